/*
 * Converts a font between its fields and a body of 14 fixed bytes plus a name of varying length. A
 * new font is named Arial, whose five 16-bit characters make the body 14 + 2 + 10 = 26 bytes.
 */
#include "xls/records/font_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {
constexpr uint32_t kFixedBytes = 14;
}

FontRecord::FontRecord() : Record(0x0031)
{
    name.AssignWide(u"Arial");
}

uint32_t FontRecord::BodySize() const
{
    return kFixedBytes + static_cast<uint32_t>(name.Size());
}

void FontRecord::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, height);
    PutU16(body + 2, options);
    PutU16(body + 4, colourIndex);
    PutU16(body + 6, weight);
    PutU16(body + 8, escapement);
    PutU8(body + 10, underline);
    PutU8(body + 11, family);
    PutU8(body + 12, charSet);
    PutU8(body + 13, reserved);
    name.Emit(body + kFixedBytes);
}

bool FontRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < kFixedBytes + 2) return false;
    ShortText parsedName;
    // The name must use up exactly the rest of the body. It is parsed into a local first, so a
    // refusal leaves this font untouched.
    if (parsedName.Parse(body + kFixedBytes, size - kFixedBytes) != size - kFixedBytes) return false;
    height = GetU16(body + 0);
    options = GetU16(body + 2);
    colourIndex = GetU16(body + 4);
    weight = GetU16(body + 6);
    escapement = GetU16(body + 8);
    underline = GetU8(body + 10);
    family = GetU8(body + 11);
    charSet = GetU8(body + 12);
    reserved = GetU8(body + 13);
    name = std::move(parsedName);
    return true;
}

}  // namespace RurozAreze

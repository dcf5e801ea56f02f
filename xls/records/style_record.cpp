/*
 * Writes and reads the STYLE body, whose layout after the XF word depends on that word's built-in
 * bit: two single bytes when it is set, a string otherwise.
 */
#include "xls/records/style_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

uint32_t StyleRecord::BodySize() const
{
    return IsBuiltIn() ? 4 : 2 + static_cast<uint32_t>(name.Size());
}

void StyleRecord::EmitBody(uint8_t* body) const
{
    PutU16(body, xfWord);
    if (IsBuiltIn()) {
        PutU8(body + 2, builtInStyle);
        PutU8(body + 3, outlineLevel);
    } else {
        name.Emit(body + 2);
    }
}

bool StyleRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < 2) return false;
    const uint16_t word = GetU16(body);
    if (word & kBuiltIn) {
        if (size != 4) return false;
        builtInStyle = GetU8(body + 2);
        outlineLevel = GetU8(body + 3);
    } else {
        LongText parsedName;
        // The name has to fill the rest of the body exactly. It is parsed into a local, so a bad
        // one leaves the record as it was.
        if (parsedName.Parse(body + 2, size - 2) != size - 2) return false;
        name = std::move(parsedName);
    }
    xfWord = word;
    return true;
}

}  // namespace RurozAreze

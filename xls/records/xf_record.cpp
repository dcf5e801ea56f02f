/*
 * Writes and reads the 20-byte XF body: three 16-bit fields, four single bytes, two 32-bit fields
 * at 10 and 14, and a 16-bit one at 18. Packed fields are moved whole, so their bits are not
 * interpreted here.
 */
#include "xls/records/xf_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

void XFRecord::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, fontIndex);
    PutU16(body + 2, formatIndex);
    PutU16(body + 4, protection);
    PutU8(body + 6, alignment);
    PutU8(body + 7, rotation);
    PutU8(body + 8, textFlags);
    PutU8(body + 9, usedAttributes);
    PutU32(body + 10, borderLines);
    PutU32(body + 14, borderColours);
    PutU16(body + 18, fillColours);
}

bool XFRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    // Refusing other lengths first keeps the record unchanged on failure.
    if (size != kBodySize) return false;
    fontIndex = GetU16(body + 0);
    formatIndex = GetU16(body + 2);
    protection = GetU16(body + 4);
    alignment = GetU8(body + 6);
    rotation = GetU8(body + 7);
    textFlags = GetU8(body + 8);
    usedAttributes = GetU8(body + 9);
    borderLines = GetU32(body + 10);
    borderColours = GetU32(body + 14);
    fillColours = GetU16(body + 18);
    return true;
}

}  // namespace RurozAreze

/*
 * Writes and reads the WINDOW2 body: seven 16-bit fields, then a 32-bit one at offset 14, which
 * makes 14 + 4 = 18 bytes.
 */
#include "xls/records/window2_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

void Window2Record::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, options);
    PutU16(body + 2, firstRow);
    PutU16(body + 4, firstColumn);
    PutU16(body + 6, gridColour);
    PutU16(body + 8, reserved1);
    PutU16(body + 10, pageBreakZoom);
    PutU16(body + 12, normalZoom);
    PutU32(body + 14, reserved2);
}

bool Window2Record::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size != kBodySize) return false;
    options = GetU16(body + 0);
    firstRow = GetU16(body + 2);
    firstColumn = GetU16(body + 4);
    gridColour = GetU16(body + 6);
    // The reserved fields are kept as read, so a parsed record is written back with the same body.
    reserved1 = GetU16(body + 8);
    pageBreakZoom = GetU16(body + 10);
    normalZoom = GetU16(body + 12);
    reserved2 = GetU32(body + 14);
    return true;
}

}  // namespace RurozAreze

/*
 * Maps a row's fields to and from a fixed 16-byte body, in the same order both ways; Record adds
 * the header.
 */
#include "xls/records/row_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

void RowRecord::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, row);
    PutU16(body + 2, firstColumn);
    PutU16(body + 4, lastColumnPlus1);
    PutU16(body + 6, height);
    PutU16(body + 8, reserved1);
    PutU16(body + 10, reserved2);
    PutU32(body + 12, options);
}

bool RowRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    // Tested before the first assignment, so a body of another length leaves the fields as they
    // were.
    if (size != kBodySize) return false;
    row = GetU16(body + 0);
    firstColumn = GetU16(body + 2);
    lastColumnPlus1 = GetU16(body + 4);
    height = GetU16(body + 6);
    reserved1 = GetU16(body + 8);
    reserved2 = GetU16(body + 10);
    options = GetU32(body + 12);
    return true;
}

}  // namespace RurozAreze

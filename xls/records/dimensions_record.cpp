/*
 * Moves the used range between its fields and a fixed 14-byte body. The upper bounds are
 * exclusive, stored as last plus one, and pass through unchanged in both directions.
 */
#include "xls/records/dimensions_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

void DimensionsRecord::EmitBody(uint8_t* body) const
{
    PutU32(body + 0, firstRow);
    PutU32(body + 4, lastRowPlus1);
    PutU16(body + 8, firstColumn);
    PutU16(body + 10, lastColumnPlus1);
    PutU16(body + 12, reserved);
}

bool DimensionsRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size != kBodySize) return false;
    firstRow = GetU32(body + 0);
    lastRowPlus1 = GetU32(body + 4);
    firstColumn = GetU16(body + 8);
    lastColumnPlus1 = GetU16(body + 10);
    reserved = GetU16(body + 12);
    return true;
}

}  // namespace RurozAreze

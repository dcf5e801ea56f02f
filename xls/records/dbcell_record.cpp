/*
 * Stores a 32-bit offset followed by a variable number of 16-bit ones.
 */
#include "xls/records/dbcell_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

uint32_t DBCellRecord::BodySize() const
{
    return 4 + 2 * static_cast<uint32_t>(rowOffsets.size());
}

void DBCellRecord::EmitBody(uint8_t* body) const
{
    PutU32(body, firstRowOffset);
    WriteU16Array(body, 4, rowOffsets.data(), rowOffsets.size());
}

bool DBCellRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    // The entry count is not stored but derived from the length: 68 bytes give (68 - 4) / 2 = 32
    // offsets.
    if (size < 4 || (size - 4) % 2 != 0) return false;
    firstRowOffset = GetU32(body);
    rowOffsets.resize((size - 4) / 2);
    ReadU16Array(body, 4, rowOffsets.data(), rowOffsets.size());
    return true;
}

}  // namespace RurozAreze

/*
 * Lays out an index body as sixteen fixed bytes followed by one 4-byte stream position per row
 * block, and reads it back; headers and CONTINUE cuts are left to Record.
 */
#include "xls/records/index_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

uint32_t IndexRecord::BodySize() const
{
    return kFixedSize + 4 * static_cast<uint32_t>(dbCellPositions.size());
}

void IndexRecord::EmitBody(uint8_t* body) const
{
    PutU32(body + 0, reserved);
    PutU32(body + 4, firstRow);
    PutU32(body + 8, lastRowPlus1);
    PutU32(body + 12, defColWidthPosition);
    for (size_t i = 0; i < dbCellPositions.size(); ++i) PutU32(body + kFixedSize + 4 * i, dbCellPositions[i]);
}

bool IndexRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    // The first test keeps the unsigned subtraction from wrapping. A size of 24 gives two
    // positions, 16 gives none, and 18 is refused before a field changes.
    if (size < kFixedSize || (size - kFixedSize) % 4 != 0) return false;
    reserved = GetU32(body + 0);
    firstRow = GetU32(body + 4);
    lastRowPlus1 = GetU32(body + 8);
    defColWidthPosition = GetU32(body + 12);
    dbCellPositions.resize((size - kFixedSize) / 4);
    for (size_t i = 0; i < dbCellPositions.size(); ++i)
        dbCellPositions[i] = GetU32(body + kFixedSize + 4 * i);
    return true;
}

}  // namespace RurozAreze

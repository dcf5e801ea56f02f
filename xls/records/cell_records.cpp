/*
 * Reads the fixed-length bodies of the single-cell records, and writes the one body not emitted
 * inline in the header. Each ParseBody compares the size with its exact constant before touching a
 * field, so a rejected body leaves the record as it was.
 */
#include "xls/records/cell_records.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {

// LABELSST and RK both go through here: the word sits after the six position bytes, so 6 + 4 gives
// the expected 10.
bool ParseWordCell(const uint8_t* body, uint32_t size, uint32_t expected, uint32_t& word)
{
    if (size != expected) return false;
    word = GetU32(body + CellRecord::kPositionSize);
    return true;
}

}  // namespace

// Does no length check; callers must have established that six bytes are readable.
void CellRecord::ParsePosition(const uint8_t* body)
{
    row = GetU16(body + 0);
    column = GetU16(body + 2);
    xfIndex = GetU16(body + 4);
}

bool BlankRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size != kBodySize) return false;
    ParsePosition(body);
    return true;
}

void BoolErrRecord::EmitBody(uint8_t* body) const
{
    EmitPosition(body);
    PutU8(body + 6, value);
    PutU8(body + 7, kind);
}

bool BoolErrRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size != kBodySize) return false;
    ParsePosition(body);
    value = GetU8(body + 6);
    kind = GetU8(body + 7);
    return true;
}

bool LabelSSTRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (!ParseWordCell(body, size, kBodySize, sstIndex)) return false;
    ParsePosition(body);
    return true;
}

bool RKRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (!ParseWordCell(body, size, kBodySize, rk)) return false;
    ParsePosition(body);
    return true;
}

bool NumberRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size != kBodySize) return false;
    ParsePosition(body);
    value = GetF64(body + 6);
    return true;
}

}  // namespace RurozAreze

/*
 * Writes and reads a run of adjacent cells in one row, with either a bare XF index or an XF index
 * and an RK value per cell. Both readers first let EntryCount reconcile the columns with the body
 * length, and only then size their lists and fill the fields. The entries lie between the two
 * column numbers, so the last column's place depends on how many there are.
 */
#include "xls/records/mul_records.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {

// Number of entries the two columns promise, or -1 when the body's length
// disagrees with it (or the columns are reversed).
long EntryCount(const uint8_t* body, uint32_t size, uint32_t entrySize)
{
    if (size < 6) return -1;
    // Signed arithmetic lets reversed columns show up as a count below 1. Columns 3 to 5 give 3
    // entries, which for MULRK needs a body of 6 + 6 * 3 = 24 bytes.
    const long first = GetU16(body + 2);
    const long last = GetU16(body + size - 2);
    const long count = last - first + 1;
    if (count < 1 || size != 6 + entrySize * static_cast<uint32_t>(count)) return -1;
    return count;
}

}  // namespace

uint32_t MulBlankRecord::BodySize() const
{
    return 6 + 2 * static_cast<uint32_t>(xfIndexes.size());
}

void MulBlankRecord::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, row);
    PutU16(body + 2, firstColumn);
    WriteU16Array(body, 4, xfIndexes.data(), xfIndexes.size());
    // The stored value is written as it is, not derived from the list; if the two disagree,
    // ParseBody refuses the body when it is read back.
    PutU16(body + 4 + 2 * xfIndexes.size(), lastColumn);
}

bool MulBlankRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    const long count = EntryCount(body, size, 2);
    if (count < 0) return false;
    row = GetU16(body + 0);
    firstColumn = GetU16(body + 2);
    lastColumn = GetU16(body + size - 2);
    xfIndexes.resize(static_cast<size_t>(count));
    ReadU16Array(body, 4, xfIndexes.data(), xfIndexes.size());
    return true;
}

uint32_t MulRKRecord::BodySize() const
{
    return 6 + kEntrySize * static_cast<uint32_t>(entries.size());
}

void MulRKRecord::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, row);
    PutU16(body + 2, firstColumn);
    uint8_t* entry = body + 4;
    for (const auto& e : entries) {
        PutU16(entry, e.xfIndex);
        PutU32(entry + 2, e.rk);
        entry += kEntrySize;
    }
    // After the loop `entry` points just past the last cell, which is where the closing column
    // belongs.
    PutU16(entry, lastColumn);
}

bool MulRKRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    const long count = EntryCount(body, size, kEntrySize);
    if (count < 0) return false;
    row = GetU16(body + 0);
    firstColumn = GetU16(body + 2);
    lastColumn = GetU16(body + size - 2);
    entries.resize(static_cast<size_t>(count));
    const uint8_t* entry = body + 4;
    for (auto& e : entries) {
        e.xfIndex = GetU16(entry);
        e.rk = GetU32(entry + 2);
        entry += kEntrySize;
    }
    return true;
}

}  // namespace RurozAreze

/*
 * Holds a sheet's merged ranges as one list and spreads it over as many self-contained records as
 * it needs, instead of letting Record cut one long body with CONTINUE. Reading goes the other way:
 * one record per Parse call, with the ranges gathered in the same list.
 */
#include "xls/records/merged_cells.h"

#include <algorithm>

#include "xls/records/byte_order.h"

namespace RurozAreze {

uint32_t MergedCell::Parse(const uint8_t* data)
{
    firstRow = GetU16(data + 0);
    lastRow = GetU16(data + 2);
    firstColumn = GetU16(data + 4);
    lastColumn = GetU16(data + 6);
    return kSize;
}

uint32_t MergedCell::Emit(uint8_t* destination) const
{
    PutU16(destination + 0, firstRow);
    PutU16(destination + 2, lastRow);
    PutU16(destination + 4, firstColumn);
    PutU16(destination + 6, lastColumn);
    return kSize;
}

uint32_t MergedCellsRecord::BodySize() const
{
    // Each record has its own 2-byte count. 1028 ranges need two records: 4 + 8224 = 8228 body
    // bytes, and 8236 with both headers.
    return static_cast<uint32_t>(2 * RecordCount() + MergedCell::kSize * ranges.size());
}

uint32_t MergedCellsRecord::FullSize() const
{
    return BodySize() + 4 * static_cast<uint32_t>(RecordCount());
}

uint32_t MergedCellsRecord::Emit(uint8_t* destination) const
{
    uint8_t* out = destination;
    for (size_t first = 0; first < ranges.size(); first += kRangesPerRecord) {
        const size_t count = std::min(kRangesPerRecord, ranges.size() - first);
        PutU16(out, kCode);
        PutU16(out + 2, static_cast<uint16_t>(2 + MergedCell::kSize * count));
        PutU16(out + 4, static_cast<uint16_t>(count));
        out += 6;
        for (size_t i = 0; i < count; ++i) out += ranges[first + i].Emit(out);
    }
    return static_cast<uint32_t>(out - destination);
}

uint32_t MergedCellsRecord::Parse(const uint8_t* data, size_t available)
{
    const uint32_t consumed = Record::Parse(data, available);
    // Our own Emit cuts the list afresh, so a parsed CONTINUE split is not kept.
    SetContinuePositions({});
    return consumed;
}

bool MergedCellsRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < 2) return false;
    const uint32_t count = GetU16(body);
    // The length must match the count exactly, and this is tested before the list grows, so a
    // refused record adds no ranges. Clear `ranges` first when an object is reused for another
    // sheet.
    if (size != 2 + MergedCell::kSize * count) return false;
    ranges.reserve(ranges.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        MergedCell range;
        range.Parse(body + 2 + MergedCell::kSize * i);
        ranges.push_back(range);
    }
    return true;
}

}  // namespace RurozAreze

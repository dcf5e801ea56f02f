/*
 * Reads and writes column-range records singly and as a list. The list holds no bytes of its own:
 * its sizes and output are the sums over its items, and an empty list writes nothing.
 */
#include "xls/records/colinfo_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

void ColInfoRecord::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, firstColumn);
    PutU16(body + 2, lastColumn);
    PutU16(body + 4, width);
    PutU16(body + 6, xfIndex);
    PutU16(body + 8, options);
    PutU16(body + 10, reserved);
}

bool ColInfoRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size != kBodySize) return false;
    firstColumn = GetU16(body + 0);
    lastColumn = GetU16(body + 2);
    width = GetU16(body + 4);
    xfIndex = GetU16(body + 6);
    options = GetU16(body + 8);
    reserved = GetU16(body + 10);
    return true;
}

// Consumes one record per call, so a run of them takes repeated calls. A return of zero means the
// record was refused and the list is unchanged.
uint32_t ColInfoList::Parse(const uint8_t* data, size_t available)
{
    ColInfoRecord item;
    const uint32_t consumed = item.Parse(data, available);
    if (consumed != 0) items.push_back(std::move(item));
    return consumed;
}

uint32_t ColInfoList::Emit(uint8_t* destination) const
{
    uint32_t written = 0;
    for (const auto& item : items) written += item.Emit(destination + written);
    return written;
}

// Counts bodies without headers, so three items give 36; FullSize is the one to use for sizing a
// buffer.
uint32_t ColInfoList::BodySize() const
{
    uint32_t size = 0;
    for (const auto& item : items) size += item.BodySize();
    return size;
}

uint32_t ColInfoList::FullSize() const
{
    uint32_t size = 0;
    for (const auto& item : items) size += item.FullSize();
    return size;
}

}  // namespace RurozAreze

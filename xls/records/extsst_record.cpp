/*
 * Converts the bucket index between its entries and a body of a 16-bit bucket size followed by
 * eight-byte entries.
 */
#include "xls/records/extsst_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {
constexpr uint32_t kEntryBytes = 8;
}

uint32_t ExtSSTRecord::BodySize() const
{
    return 2 + kEntryBytes * static_cast<uint32_t>(entries.size());
}

void ExtSSTRecord::EmitBody(uint8_t* body) const
{
    PutU16(body, stringsPerBucket);
    uint8_t* out = body + 2;
    for (const Entry& e : entries) {
        PutU32(out, e.position);
        PutU16(out + 4, e.offset);
        PutU16(out + 6, e.reserved);
        out += kEntryBytes;
    }
}

bool ExtSSTRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    // Only whole entries are accepted, and their number follows from the length: 26 bytes give (26
    // - 2) / 8 = 3, while 2 bytes give an empty list.
    if (size < 2 || (size - 2) % kEntryBytes != 0) return false;
    stringsPerBucket = GetU16(body);
    entries.resize((size - 2) / kEntryBytes);
    const uint8_t* in = body + 2;
    for (Entry& e : entries) {
        e.position = GetU32(in);
        e.offset = GetU16(in + 4);
        e.reserved = GetU16(in + 6);
        in += kEntryBytes;
    }
    return true;
}

}  // namespace RurozAreze

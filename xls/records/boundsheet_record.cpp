/*
 * Reads and writes a BOUNDSHEET body: six fixed bytes, then the sheet name, which alone makes the
 * size vary.
 */
#include "xls/records/boundsheet_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {
constexpr uint32_t kFixedBytes = 6;
}

BoundSheetRecord::BoundSheetRecord() : Record(0x0085)
{
    name.AssignNarrow("Sheet1");
}

uint32_t BoundSheetRecord::BodySize() const
{
    return kFixedBytes + static_cast<uint32_t>(name.Size());
}

void BoundSheetRecord::EmitBody(uint8_t* body) const
{
    PutU32(body + 0, position);
    PutU8(body + 4, visibility);
    PutU8(body + 5, sheetType);
    name.Emit(body + kFixedBytes);
}

bool BoundSheetRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < kFixedBytes + 2) return false;
    ShortText parsedName;
    // The name must fill the rest of the body exactly: with size 14 it has to consume 8 bytes.
    // Parsing into a local keeps the old fields when it does not.
    if (parsedName.Parse(body + kFixedBytes, size - kFixedBytes) != size - kFixedBytes) return false;
    position = GetU32(body + 0);
    visibility = GetU8(body + 4);
    sheetType = GetU8(body + 5);
    name = std::move(parsedName);
    return true;
}

}  // namespace RurozAreze

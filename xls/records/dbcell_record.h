#pragma once
// DBCELL (0x00D7): closes a row block and points back at its ROW records and
// at the first cell record of each row.

#include <vector>

#include "xls/records/record.h"

namespace RurozAreze {

class DBCellRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x00D7;

    DBCellRecord() : Record(kCode) {}

    // From the start of this record back to the block's first ROW record.
    uint32_t firstRowOffset = 0;
    // One per row of the block, to the row's first cell record.
    std::vector<uint16_t> rowOffsets;

    uint32_t BodySize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

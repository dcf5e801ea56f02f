#pragma once
// MULBLANK and MULRK: one record for a run of adjacent cells in one row.
// Body: row, first column, one entry per cell, last column. A reader takes
// the number of entries from the two columns, so a writer must keep
// lastColumn == firstColumn + entries - 1.

#include <vector>

#include "xls/records/record.h"

namespace RurozAreze {

class MulBlankRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x00BE;

    MulBlankRecord() : Record(kCode) {}

    uint16_t row = 0;
    uint16_t firstColumn = 0;
    std::vector<uint16_t> xfIndexes;  // one per cell
    uint16_t lastColumn = 0;

    uint32_t BodySize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

class MulRKRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x00BD;
    static constexpr uint32_t kEntrySize = 6;

    struct Entry {
        uint16_t xfIndex = 0;
        uint32_t rk = 0;  // encoded as in an RK record
        bool operator==(const Entry&) const = default;
    };

    MulRKRecord() : Record(kCode) {}

    uint16_t row = 0;
    uint16_t firstColumn = 0;
    std::vector<Entry> entries;  // one per cell
    uint16_t lastColumn = 0;

    uint32_t BodySize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

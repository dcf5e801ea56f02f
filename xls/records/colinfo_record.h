#pragma once
// COLINFO (0x007D): width, format and flags of a range of columns; and the
// list of them a sheet keeps, which writes one COLINFO per entry.

#include <vector>

#include "xls/records/record.h"

namespace RurozAreze {

class ColInfoRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x007D;
    static constexpr uint32_t kBodySize = 12;

    ColInfoRecord() : Record(kCode) {}

    uint16_t firstColumn = 0;
    uint16_t lastColumn = 0x00FF;
    uint16_t width = 0x0A00;  // 1/256 of a character: ten characters
    uint16_t xfIndex = 0;
    uint16_t options = 0;  // hidden, outline level, collapsed
    uint16_t reserved = 0;

    uint32_t BodySize() const override { return kBodySize; }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

// Has no header of its own: it stands for its COLINFO records in a row.
class ColInfoList : public Record {
public:
    ColInfoList() : Record(ColInfoRecord::kCode) {}

    std::vector<ColInfoRecord> items;

    // Reads one COLINFO record and appends it.
    uint32_t Parse(const uint8_t* data, size_t available) override;
    uint32_t Emit(uint8_t* destination) const override;
    // Bodies of all items together.
    uint32_t BodySize() const override;
    uint32_t FullSize() const override;
};

}  // namespace RurozAreze

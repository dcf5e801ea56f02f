#pragma once
// ROW (0x0208): one row of a row block, with the span of columns that hold
// cell records.

#include "xls/records/record.h"

namespace RurozAreze {

class RowRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x0208;
    static constexpr uint32_t kBodySize = 16;

    RowRecord() : Record(kCode) {}

    uint16_t row = 0;
    uint16_t firstColumn = 0;
    uint16_t lastColumnPlus1 = 0;
    uint16_t height = 0x00FF;  // twips
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    // Outline level, collapsed, hidden, height changed, own XF, XF index in
    // bits 16-27; bit 8 is always set.
    uint32_t options = 0x00000100;

    uint32_t BodySize() const override { return kBodySize; }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

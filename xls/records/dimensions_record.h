#pragma once
// DIMENSIONS (0x0200): the range of rows and columns a sheet uses.

#include "xls/records/record.h"

namespace RurozAreze {

class DimensionsRecord : public Record {
public:
    static constexpr uint16_t kCode = 0x0200;
    static constexpr uint32_t kBodySize = 14;

    DimensionsRecord() : Record(kCode) {}

    uint32_t firstRow = 0;
    uint32_t lastRowPlus1 = 0;
    uint16_t firstColumn = 0;
    uint16_t lastColumnPlus1 = 0;
    uint16_t reserved = 0;

    uint32_t BodySize() const override { return kBodySize; }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

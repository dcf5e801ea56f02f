#pragma once
// WINDOW2 (0x023E): how the sheet is shown in its window.

#include "xls/records/record.h"

namespace RurozAreze {

class Window2Record : public Record {
public:
    static constexpr uint16_t kCode = 0x023E;
    static constexpr uint32_t kBodySize = 18;
    // Cleared on every sheet but the first, so only one sheet is selected.
    static constexpr uint16_t kSelected = 0x0200;

    Window2Record() : Record(kCode) {}

    // Gridlines, headings, zero values, default grid colour, outline symbols,
    // selected, shown in the window.
    uint16_t options = 0x06B6;
    uint16_t firstRow = 0;
    uint16_t firstColumn = 0;
    uint16_t gridColour = 0x0040;
    uint16_t reserved1 = 0;
    uint16_t pageBreakZoom = 0;
    uint16_t normalZoom = 0;
    uint32_t reserved2 = 0;

    uint32_t BodySize() const override { return kBodySize; }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

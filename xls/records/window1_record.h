#pragma once
// WINDOW1 (0x003D): position and size of the workbook window and the sheet tabs.

#include "xls/records/record.h"

namespace RurozAreze {

class Window1Record : public Record {
public:
    static constexpr uint32_t kBodySize = 18;

    Window1Record() : Record(0x003D) {}

    uint16_t x = 0x0078;  // twips
    uint16_t y = 0x0078;
    uint16_t width = 0x3B1F;
    uint16_t height = 0x2454;
    uint16_t options = 0x0038;  // both scroll bars and the sheet tabs shown
    uint16_t activeSheet = 0;
    uint16_t firstTab = 0;
    uint16_t selectedSheets = 1;
    uint16_t tabRatio = 0x0258;  // tab bar width, thousandths of the window

    uint32_t BodySize() const override { return kBodySize; }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

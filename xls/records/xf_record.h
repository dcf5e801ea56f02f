#pragma once
// XF (0x00E0): one cell format (font, number format, alignment, borders, fill).

#include "xls/records/record.h"

namespace RurozAreze {

class XFRecord : public Record {
public:
    static constexpr uint32_t kBodySize = 20;

    XFRecord() : Record(0x00E0) {}

    uint16_t fontIndex = 0;
    uint16_t formatIndex = 0;
    // bit 0 locked, bit 1 hidden, bit 2 style XF, bit 3 prefix, bits 4-15 parent XF
    uint16_t protection = 0xFFF5;
    // bits 0-2 horizontal, bit 3 wrap, bits 4-6 vertical, bit 7 justify last line
    uint8_t alignment = 0x20;
    uint8_t rotation = 0;
    uint8_t textFlags = 0;  // indent, shrink to fit, reading order
    uint8_t usedAttributes = 0;
    uint32_t borderLines = 0;       // line styles, left/right colours, diagonal flags
    uint32_t borderColours = 0;     // top/bottom/diagonal colours, diagonal style, pattern
    uint16_t fillColours = 0x20C0;  // bits 0-6 pattern colour, bits 7-13 background

    uint32_t BodySize() const override { return kBodySize; }

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

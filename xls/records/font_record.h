#pragma once
// FONT (0x0031): one font of the workbook's font table.

#include "xls/records/record.h"
#include "xls/records/short_text.h"

namespace RurozAreze {

class FontRecord : public Record {
public:
    FontRecord();

    uint16_t height = 200;  // twentieths of a point
    uint16_t options = 0;   // italic, strike-out, ...
    uint16_t colourIndex = 0x7FFF;
    uint16_t weight = 400;
    uint16_t escapement = 0;  // 0 none, 1 superscript, 2 subscript
    uint8_t underline = 0;
    uint8_t family = 0;
    uint8_t charSet = 0;
    uint8_t reserved = 0;
    ShortText name;  // "Arial", 16-bit characters

    // 14 fixed bytes, then the name: 2 + its character bytes.
    uint32_t BodySize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

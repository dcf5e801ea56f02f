#pragma once
// STYLE (0x0293): names a cell style. A built-in style (bit 15 of the XF word)
// carries its style number and outline level; a user style carries its name.

#include "xls/records/long_text.h"
#include "xls/records/record.h"

namespace RurozAreze {

class StyleRecord : public Record {
public:
    static constexpr uint16_t kBuiltIn = 0x8000;

    StyleRecord() : Record(0x0293) {}

    uint16_t xfWord = kBuiltIn;  // bits 0-11 XF index, bit 15 built-in
    uint8_t builtInStyle = 0;    // 0: Normal
    uint8_t outlineLevel = 0xFF;
    LongText name;  // user styles only

    bool IsBuiltIn() const { return xfWord & kBuiltIn; }
    uint32_t BodySize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

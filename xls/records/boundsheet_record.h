#pragma once
// BOUNDSHEET (0x0085): one sheet of the workbook, with the stream position of
// its BOF record.

#include "xls/records/record.h"
#include "xls/records/short_text.h"

namespace RurozAreze {

class BoundSheetRecord : public Record {
public:
    BoundSheetRecord();

    uint32_t position = 0;   // filled when the stream is laid out
    uint8_t visibility = 0;  // 0 visible
    uint8_t sheetType = 0;   // 0 worksheet
    ShortText name;          // "Sheet1", 8-bit characters

    uint32_t BodySize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

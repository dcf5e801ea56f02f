#pragma once
// FORMAT (0x041E): a user-defined number format. Indexes below 164 name the
// built-in formats, which a workbook never writes.

#include "xls/records/long_text.h"
#include "xls/records/record.h"

namespace RurozAreze {

class FormatRecord : public Record {
public:
    static constexpr uint16_t kFirstUserIndex = 164;

    FormatRecord() : Record(0x041E) {}

    uint16_t formatIndex = 0;
    LongText code;

    uint32_t BodySize() const override;

protected:
    void EmitBody(uint8_t* body) const override;
    bool ParseBody(const uint8_t* body, uint32_t size) override;
};

}  // namespace RurozAreze

/*
 * Converts a number format between its fields and a body of a 16-bit index followed by the format
 * text.
 */
#include "xls/records/format_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

uint32_t FormatRecord::BodySize() const
{
    return 2 + static_cast<uint32_t>(code.Size());
}

void FormatRecord::EmitBody(uint8_t* body) const
{
    PutU16(body, formatIndex);
    code.Emit(body + 2);
}

bool FormatRecord::ParseBody(const uint8_t* body, uint32_t size)
{
    if (size < 2) return false;
    LongText parsedCode;
    // The text must fill the remainder exactly; trailing bytes refuse the record before any field
    // changes.
    if (parsedCode.Parse(body + 2, size - 2) != size - 2) return false;
    formatIndex = GetU16(body);
    code = std::move(parsedCode);
    return true;
}

}  // namespace RurozAreze

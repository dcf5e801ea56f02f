/*
 * Writes and reads the WINDOW1 body as nine 16-bit fields at even offsets 0 to 16, which together
 * fill its 18 bytes.
 */
#include "xls/records/window1_record.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

void Window1Record::EmitBody(uint8_t* body) const
{
    PutU16(body + 0, x);
    PutU16(body + 2, y);
    PutU16(body + 4, width);
    PutU16(body + 6, height);
    PutU16(body + 8, options);
    PutU16(body + 10, activeSheet);
    PutU16(body + 12, firstTab);
    PutU16(body + 14, selectedSheets);
    PutU16(body + 16, tabRatio);
}

bool Window1Record::ParseBody(const uint8_t* body, uint32_t size)
{
    // Tested before a field is set, so a body of another length leaves the record unchanged and no
    // read runs past the end.
    if (size != kBodySize) return false;
    x = GetU16(body + 0);
    y = GetU16(body + 2);
    width = GetU16(body + 4);
    height = GetU16(body + 6);
    options = GetU16(body + 8);
    activeSheet = GetU16(body + 10);
    firstTab = GetU16(body + 12);
    selectedSheets = GetU16(body + 14);
    tabRatio = GetU16(body + 16);
    return true;
}

}  // namespace RurozAreze

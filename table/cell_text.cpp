/*
 * Chooses between 8-bit and 16-bit storage for a cell's text, either on the spot or once ahead for
 * a text that goes into many cells.
 */
#include "table/cell_text.h"

#include <cstdint>

#include "text/utf8_text.h"
#include "xls/model/excel_cell.h"

namespace Rozideve {

namespace {

bool StoredWide(std::string_view bytes)
{
    // Bytes C3 A9 are valid UTF-8 and go wide as U+00E9; a lone E9 is not, and stays one byte.
    return !IsAscii(bytes) && IsValidUtf8(bytes);
}

}  // namespace

void AssignCellText(ExcelCell& cell, std::string_view bytes)
{
    if (StoredWide(bytes))
        cell.AssignWideText(DecodeUtf8(bytes));
    else
        cell.AssignText(bytes);
}

PreparedCellText::PreparedCellText(std::string_view bytes) : wide(StoredWide(bytes))
{
    if (wide)
        wideText = DecodeUtf8(bytes);
    else
        narrow = bytes;
}

void PreparedCellText::AssignTo(ExcelCell& cell) const
{
    if (wide)
        cell.AssignWideText(wideText);
    else
        cell.AssignText(narrow);
}

}  // namespace Rozideve

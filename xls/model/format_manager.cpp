/*
 * Maps number formats, fonts and cell styles to the indexes that file records use. Formats are
 * loaded once, at construction, into a map for each direction. Fonts and XFs are searched in the
 * book's own tables on each request and appended when no entry matches, so equal requests share
 * one record. A style needs its font and format indexes settled before its XF index is resolved,
 * because they are part of the comparison.
 */
#include "xls/model/format_manager.h"

#include <utility>

#include "xls/model/excel_book.h"

namespace Rozideve {

namespace {

// The built-in number formats of the file format (23 to 36 are not defined).
const std::pair<int32_t, const char16_t*> kBuiltInFormats[] = {
    {0, u"General"},
    {1, u"0"},
    {2, u"0.00"},
    {3, u"#,##0"},
    {4, u"#,##0.00"},
    {5, u"\"$\"#,##0_);(\"$\"#,##0)"},
    {6, u"\"$\"#,##0_);[Red](\"$\"#,##0)"},
    {7, u"\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {8, u"\"$\"#,##0.00_);[Red](\"$\"#,##0.00)"},
    {9, u"0%"},
    {10, u"0.00%"},
    {11, u"0.00E+00"},
    {12, u"# ?/?"},
    {13, u"# ?\?/??"},
    {14, u"M/D/YY"},
    {15, u"D-MMM-YY"},
    {16, u"D-MMM"},
    {17, u"MMM-YY"},
    {18, u"h:mm AM/PM"},
    {19, u"h:mm:ss AM/PM"},
    {20, u"h:mm"},
    {21, u"h:mm:ss"},
    {22, u"M/D/YY h:mm"},
    {37, u"_(#,##0_);(#,##0)"},
    {38, u"_(#,##0_);[Red](#,##0)"},
    {39, u"_(#,##0.00_);(#,##0.00)"},
    {40, u"_(#,##0.00_);[Red](#,##0.00)"},
    {41, u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)"},
    {42, u"_($* #,##0_);_($* (#,##0);_($* \"-\"_);_(@_)"},
    {43, u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)"},
    {44, u"_($* #,##0.00_);_($* (#,##0.00);_($* \"-\"?\?_);_(@_)"},
    {45, u"mm:ss"},
    {46, u"[h]:mm:ss"},
    {47, u"mm:ss.0"},
    {48, u"##0.0E+0"},
    {49, u"@"},
};

std::u16string Widen(const std::string& narrow)
{
    std::u16string wide;
    wide.reserve(narrow.size());
    // Through unsigned char, so that byte 0xE9 becomes 0x00E9 and is not sign-extended to 0xFFE9
    // where char is signed.
    for (unsigned char c : narrow) wide.push_back(static_cast<char16_t>(c));
    return wide;
}

// FONT index 4 does not exist in the file format: positions from 4 on are one higher.
int32_t FontIndexOfPosition(size_t position)
{
    // Position 3 stays 3, while position 4 becomes index 5.
    return static_cast<int32_t>(position < 4 ? position : position + 1);
}

}  // namespace

FormatManager::FormatManager(ExcelBook& owner) : book(&owner)
{
    // Built-in formats go in first, so that a book's own format with the same index replaces the
    // built-in text.
    for (const auto& [index, text] : kBuiltInFormats) formatsByIndex[index] = text;
    for (const auto& format : book->globals.formats) {
        const int32_t index = format.formatIndex;
        formatsByIndex[index] = format.code.IsWide() ? format.code.wide : Widen(format.code.narrow);
        // Keeps the next free index above every index the book uses: a format with index 170 moves
        // it to at least 171.
        if (index >= nextFormatIndex) nextFormatIndex = index + 1;
    }
    // Built only after the overrides, so that replaced built-in texts do not appear in it. Where
    // two indexes share a text, the one visited last is kept.
    for (const auto& [index, text] : formatsByIndex) indexesByFormat[text] = index;
}

int32_t FormatManager::FontIndexFor(const FontSpec& wanted)
{
    // A reference to the book's own table: an appended font becomes part of the workbook at once.
    auto& fonts = book->globals.fonts;
    for (size_t p = 0; p < fonts.size(); ++p) {
        const auto& font = fonts[p];
        // Names are compared in wide form, so a face name matches whether its record stores it
        // narrow or wide. Every other field of the request must be equal too.
        if (font.name.AsWide() == wanted.faceName && font.height == wanted.height &&
            font.weight == wanted.weight && font.options == wanted.options &&
            font.colourIndex == wanted.colourIndex && font.escapement == wanted.escapement &&
            font.underline == wanted.underline && font.family == wanted.family &&
            font.charSet == wanted.charSet)
            return FontIndexOfPosition(p);
    }
    RurozAreze::Workbook::Font font;
    font.height = wanted.height;
    font.options = wanted.options;
    font.colourIndex = wanted.colourIndex;
    font.weight = wanted.weight;
    font.escapement = wanted.escapement;
    font.underline = wanted.underline;
    font.family = wanted.family;
    font.charSet = wanted.charSet;
    font.name.AssignWide(wanted.faceName);
    fonts.push_back(font);
    // The result is a FONT index as records store it, not a position in `fonts`. In a table of
    // four fonts, a new one lands at position 4 and gets index 5.
    return FontIndexOfPosition(fonts.size() - 1);
}

int32_t FormatManager::XfIndexFor(const CellStyle& style)
{
    auto& xfs = book->globals.xfs;
    for (size_t p = 0; p < xfs.size(); ++p) {
        const auto& xf = xfs[p];
        // Records hold 16-bit indexes, so the style's wider ones are cut the same way here as when
        // they are stored below. Protection and used attributes are not compared: an XF that
        // differs only in those is reused.
        if (xf.fontIndex == static_cast<uint16_t>(style.fontIndex) &&
            xf.formatIndex == static_cast<uint16_t>(style.formatIndex) && xf.alignment == style.alignment &&
            xf.rotation == style.rotation && xf.textFlags == style.textFlags &&
            xf.borderLines == style.borderLines && xf.borderColours == style.borderColours &&
            xf.fillColours == style.fillColours)
            return static_cast<int32_t>(p);
    }
    RurozAreze::Workbook::XF xf;
    xf.fontIndex = static_cast<uint16_t>(style.fontIndex);
    xf.formatIndex = static_cast<uint16_t>(style.formatIndex);
    xf.alignment = style.alignment;
    xf.rotation = style.rotation;
    xf.textFlags = style.textFlags;
    xf.borderLines = style.borderLines;
    xf.borderColours = style.borderColours;
    xf.fillColours = style.fillColours;
    xf.protection = 0x0078;
    xf.usedAttributes = 0;
    xfs.push_back(xf);
    // Unlike fonts, XF indexes have no gap, so the position is the index.
    return static_cast<int32_t>(xfs.size() - 1);
}

int32_t CellStyle::ResolveXfIndex()
{
    // -1 means not looked up yet. Once set, the index is returned as it is, so a field changed
    // afterwards has no effect here unless xfIndex is put back to -1.
    if (xfIndex == -1) xfIndex = manager->XfIndexFor(*this);
    return xfIndex;
}

}  // namespace Rozideve

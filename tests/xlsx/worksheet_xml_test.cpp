// A worksheet part byte for byte, as WorksheetXml hands it on: the layout
// before the rows (the fit to the page, the extent, the selected tab, the
// frozen panes, the column widths) and the filter and the page setup after
// them, each element where the schema's order puts it; cells with and
// without their references, inline and shared texts, numbers and styles;
// the pieces it sends, which join to the whole part; and which sheets fit a
// page's width readably.

#include "xlsx/worksheet_xml.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Rozideve::SheetLayout;
using Rozideve::Style;
using Rozideve::WorksheetXml;

namespace {

// The part `write` makes on a sheet of `layout`, the pieces joined.
std::string Part(const SheetLayout& layout, const std::function<void(WorksheetXml&)>& write)
{
    // Declared before the sheet, whose callback appends to it by reference, so it outlives the
    // sheet.
    std::string xml;
    WorksheetXml sheet([&xml](std::string_view piece) { xml.append(piece); }, layout);
    // The sheet has already been given its layout here, so `write` adds rows and cells and nothing
    // else; the frame around them is the sheet's own work.
    write(sheet);
    // End has to come before the text is returned: it sends what is still held back, with the
    // closing elements, and without it the part would break off.
    sheet.End();
    return xml;
}

// `layout` with `widths`. Given in place in a table of cases, a layout's
// widths are taken for uninitialised by GCC 12 at -O3.
SheetLayout WithWidths(SheetLayout layout, std::vector<SheetLayout::Width> widths)
{
    // Both parameters are taken by value, so the caller's layout stays as it is and the vector is
    // moved into the copy. It replaces the empty widths given in the case.
    layout.widths = std::move(widths);
    return layout;
}

}  // namespace

// No case writes a row, so the expected text is the frame that a layout alone puts around an empty
// sheetData. The dimension and the filter therefore come from the layout's counts and not from the
// cells written. Elements for things not asked for are left out and not written empty: no cols
// without widths, no autoFilter without a filter, no pageSetup without landscape or a fit to the
// width.
TEST(WorksheetXml, TheLayoutGoesBeforeTheRowsAndTheFilterAndPageSetupAfterThem)
{
    // Designated initialisers have to follow the order in which SheetLayout declares its fields,
    // so moving a field there breaks these tables. Fields not named keep their defaults.
    const struct {
        const char* what;
        // Rows and columns are counts, while a width entry holds the first and the last column
        // from 0, both included, and the width. So 30 columns reach AD, and {2, 29, 2.7} becomes
        // min 3, max 30. Frozen counts give the first cell that still scrolls: 1 row and 2 columns
        // give C2, 1 row alone A2, 2 columns alone C1. The active pane changes with them:
        // bottomRight, bottomLeft and topRight.
        SheetLayout layout;
        // The fit to the width shows in two places that belong together: fitToPage in sheetPr,
        // ahead of the dimension, switches it on, and pageSetup at the end says how. A fitToHeight
        // of 0 leaves the number of pages downwards open. Landscape shares that one pageSetup
        // element and does not need sheetPr when it stands alone.
        std::string xml;
    } cases[] = {
        {"one cell",
         {},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<dimension ref="A1"/>)"
         R"(<sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(</worksheet>)"},
        {"the selected tab",
         {.rows = 3, .columns = 4, .widths = {}, .selected = true},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<dimension ref="A1:D3"/>)"
         R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(</worksheet>)"},
        {"frozen rows only",
         {.rows = 5, .columns = 3, .widths = {}, .frozenRows = 1},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<dimension ref="A1:C5"/>)"
         R"(<sheetViews><sheetView workbookViewId="0">)"
         R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
         R"(<selection pane="bottomLeft"/></sheetView></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(</worksheet>)"},
        {"frozen columns only",
         {.rows = 3, .columns = 4, .widths = {}, .frozenColumns = 2},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<dimension ref="A1:D3"/>)"
         R"(<sheetViews><sheetView workbookViewId="0">)"
         R"(<pane xSplit="2" topLeftCell="C1" activePane="topRight" state="frozen"/>)"
         R"(<selection pane="topRight"/></sheetView></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(</worksheet>)"},
        {"frozen rows and columns",
         {.rows = 10, .columns = 30, .widths = {}, .frozenRows = 1, .frozenColumns = 2},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<dimension ref="A1:AD10"/>)"
         R"(<sheetViews><sheetView workbookViewId="0">)"
         R"(<pane xSplit="2" ySplit="1" topLeftCell="C2" activePane="bottomRight" state="frozen"/>)"
         R"(<selection pane="bottomRight"/></sheetView></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(</worksheet>)"},
        {"a filter",
         {.rows = 5, .columns = 3, .widths = {}, .filter = true},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<dimension ref="A1:C5"/>)"
         R"(<sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<autoFilter ref="A1:C5"/>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(</worksheet>)"},
        {"widths of single columns and of a run",
         WithWidths({.rows = 2, .columns = 31, .widths = {}},
                    {{0, 0, 11}, {1, 1, 7}, {2, 29, 2.7}, {30, 30, 60}}),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<dimension ref="A1:AE2"/>)"
         R"(<sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<cols>)"
         R"(<col min="1" max="1" width="11" customWidth="1"/>)"
         R"(<col min="2" max="2" width="7" customWidth="1"/>)"
         R"(<col min="3" max="30" width="2.7" customWidth="1"/>)"
         R"(<col min="31" max="31" width="60" customWidth="1"/></cols>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(</worksheet>)"},
        {"everything at once",
         WithWidths({.rows = 4,
                     .columns = 5,
                     .widths = {},
                     .frozenRows = 1,
                     .frozenColumns = 2,
                     .filter = true,
                     .selected = true},
                    {{0, 0, 11}, {1, 3, 2.7}, {4, 4, 9}}),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<dimension ref="A1:E4"/>)"
         R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
         R"(<pane xSplit="2" ySplit="1" topLeftCell="C2" activePane="bottomRight" state="frozen"/>)"
         R"(<selection pane="bottomRight"/></sheetView></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<cols>)"
         R"(<col min="1" max="1" width="11" customWidth="1"/>)"
         R"(<col min="2" max="4" width="2.7" customWidth="1"/>)"
         R"(<col min="5" max="5" width="9" customWidth="1"/></cols>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<autoFilter ref="A1:E4"/>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(</worksheet>)"},
        {"landscape",
         {.rows = 2, .columns = 2, .widths = {}, .landscape = true},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<dimension ref="A1:B2"/>)"
         R"(<sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(<pageSetup orientation="landscape"/>)"
         R"(</worksheet>)"},
        {"fitted to the width in portrait",
         {.rows = 2, .columns = 2, .widths = {}, .fitToWidth = true},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>)"
         R"(<dimension ref="A1:B2"/>)"
         R"(<sheetViews><sheetView workbookViewId="0"/></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(<pageSetup fitToWidth="1" fitToHeight="0"/>)"
         R"(</worksheet>)"},
        // The print titles are the workbook's (WorkbookXml): the part is as
        // without them.
        {"everything at once, printed",
         WithWidths({.rows = 4,
                     .columns = 5,
                     .widths = {},
                     .frozenRows = 1,
                     .frozenColumns = 2,
                     .filter = true,
                     .selected = true,
                     .titleRows = 1,
                     .titleColumns = 2,
                     .landscape = true,
                     .fitToWidth = true},
                    {{0, 0, 11}, {1, 3, 2.7}, {4, 4, 9}}),
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>)"
         R"(<dimension ref="A1:E4"/>)"
         R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
         R"(<pane xSplit="2" ySplit="1" topLeftCell="C2" activePane="bottomRight" state="frozen"/>)"
         R"(<selection pane="bottomRight"/></sheetView></sheetViews>)"
         R"(<sheetFormatPr defaultRowHeight="15"/>)"
         R"(<cols>)"
         R"(<col min="1" max="1" width="11" customWidth="1"/>)"
         R"(<col min="2" max="4" width="2.7" customWidth="1"/>)"
         R"(<col min="5" max="5" width="9" customWidth="1"/></cols>)"
         R"(<sheetData>)"
         R"(</sheetData>)"
         R"(<autoFilter ref="A1:E4"/>)"
         R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
         R"(<pageSetup fitToWidth="1" fitToHeight="0" orientation="landscape"/>)"
         R"(</worksheet>)"},
    };
    // The empty lambda writes no rows; Part still calls End, which closes the part.
    for (const auto& c : cases) EXPECT_EQ(Part(c.layout, [](WorksheetXml&) {}), c.xml) << c.what;
}

// Follows cells of both kinds through one sheet: Text and Number are told their column and write a
// reference, appended cells write none. A cell without a reference stands right after the one
// before it, so the two kinds can share a row only if the appended cells fill the columns without
// a gap.
TEST(WorksheetXml, CellsWithAndWithoutTheirReferences)
{
    const SheetLayout layout{.rows = 4,
                             .columns = 5,
                             .widths = {{0, 0, 11}, {1, 3, 2.7}, {4, 4, 9}},
                             .frozenRows = 1,
                             .frozenColumns = 2,
                             .filter = true,
                             .selected = true};
    // Part runs this lambda between making the sheet and ending it. Rows and columns are given
    // from 0 and written from 1 or as letters: StartRow(0) gives r="1" and column 3 in it D1.
    const std::string xml = Part(layout, [](WorksheetXml& sheet) {
        sheet.StartRow(0);
        // The style becomes s="1", its index among the cell formats. Text without a style has no s
        // attribute at all, as D1 shows, since format 0 is the default.
        sheet.Text(0, "Haplotype", Style::Header);
        sheet.Number(1, 12, Style::RotatedHeader);
        // Leaving the cell out does not shift the next one, because D1 names its own place.
        sheet.Text(2, "");  // no cell
        // Blanks at the ends may be dropped by a reader unless the element asks to preserve them,
        // hence xml:space on this text and not on Haplotype. The markup characters are escaped as
        // well.
        sheet.Text(3, " a & <b> ");
        sheet.EndRow();
        // The second argument is the row's height. It is written together with customHeight,
        // without which the height would not count as set by hand; the rows started without it
        // have neither attribute.
        sheet.StartRow(1, 20.5);
        // The three appended cells take columns 0, 1 and 2 by their order alone, which is why the
        // Number after them goes to column 3 and is written as D2.
        sheet.Append(WorksheetXml::InlineTextCell("H1", Style::Header));
        // The argument is an index into the shared string table, not a value: the cell says t="s"
        // and v holds the index.
        sheet.Append(WorksheetXml::SharedStringCell(0));
        sheet.Append(WorksheetXml::SharedStringCell(1));
        sheet.Number(3, 0.5, Style::Centred);
        sheet.EndRow();
        // Row 3 left out; a Latin-1 text with a control character.
        sheet.StartRow(3);
        // The bytes are read as Latin-1 and written as UTF-8, so E9 becomes C3 A9. XML 1.0 does
        // not allow the character 01, and U+FFFD, the bytes EF BF BD, stands in its place.
        sheet.Text(0, "caf\xE9\x01");
        sheet.Number(1, -3);
        // Sixteen digits are written for a third, enough to read the same double back; whole
        // numbers such as 12 and -3 have no decimal point.
        sheet.Number(2, 1.0 / 3);
        sheet.EndRow();
    });
    EXPECT_EQ(xml,
              R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
              "\n"
              R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
              R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
              R"(<dimension ref="A1:E4"/>)"
              R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
              R"(<pane xSplit="2" ySplit="1" topLeftCell="C2" activePane="bottomRight" state="frozen"/>)"
              R"(<selection pane="bottomRight"/></sheetView></sheetViews>)"
              R"(<sheetFormatPr defaultRowHeight="15"/>)"
              R"(<cols>)"
              R"(<col min="1" max="1" width="11" customWidth="1"/>)"
              R"(<col min="2" max="4" width="2.7" customWidth="1"/>)"
              R"(<col min="5" max="5" width="9" customWidth="1"/></cols>)"
              R"(<sheetData>)"
              R"(<row r="1">)"
              R"(<c r="A1" s="1" t="inlineStr"><is><t>Haplotype</t></is></c>)"
              R"(<c r="B1" s="2"><v>12</v></c>)"
              R"(<c r="D1" t="inlineStr"><is><t xml:space="preserve"> a &amp; &lt;b&gt; </t></is></c></row>)"
              R"(<row r="2" ht="20.5" customHeight="1">)"
              R"(<c s="1" t="inlineStr"><is><t>H1</t></is></c>)"
              R"(<c t="s"><v>0</v></c>)"
              R"(<c t="s"><v>1</v></c>)"
              R"(<c r="D2" s="3"><v>0.5</v></c></row>)"
              R"(<row r="4">)"
              R"(<c r="A4" t="inlineStr"><is><t>caf)"
              "\xC3\xA9\xEF\xBF\xBD"
              R"(</t></is></c>)"
              R"(<c r="B4"><v>-3</v></c>)"
              R"(<c r="C4"><v>0.3333333333333333</v></c></row>)"
              R"(</sheetData>)"
              R"(<autoFilter ref="A1:E4"/>)"
              R"(<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
              R"(</worksheet>)");
}

// These cells are built without a sheet, by static functions that return the finished text, so one
// text can be made once and appended in many places. That works because they hold no reference:
// with one, the text would fit a single cell only.
TEST(WorksheetXml, CellsToAppendCarryNoReference)
{
    const struct {
        // `cell` is made while the table is set up, so the loop below compares two finished
        // strings. The cases cover style, blanks at the end, markup and both ends of the index
        // range tried: a line break at the end asks for xml:space like a blank does, and 1048575
        // is written out in plain digits.
        std::string cell, xml;
    } cases[] = {
        {WorksheetXml::InlineTextCell("H1"), R"(<c t="inlineStr"><is><t>H1</t></is></c>)"},
        {WorksheetXml::InlineTextCell("H1", Style::Header),
         R"(<c s="1" t="inlineStr"><is><t>H1</t></is></c>)"},
        {WorksheetXml::InlineTextCell("b\n"), R"(<c t="inlineStr"><is><t xml:space="preserve">b)"
                                              "\n"
                                              R"(</t></is></c>)"},
        {WorksheetXml::InlineTextCell("<&>"), R"(<c t="inlineStr"><is><t>&lt;&amp;&gt;</t></is></c>)"},
        {WorksheetXml::SharedStringCell(0), R"(<c t="s"><v>0</v></c>)"},
        {WorksheetXml::SharedStringCell(1048575), R"(<c t="s"><v>1048575</v></c>)"},
    };
    // On a mismatch both strings are printed, and they are short enough to name the case.
    for (const auto& c : cases) EXPECT_EQ(c.cell, c.xml);
}

// Pass is called between rows and may send what has gathered so far; End sends the remainder. The
// test holds that Pass keeps small amounts back, that it does send before the end of a large
// sheet, and that the places where the text is cut leave the text itself unchanged.
TEST(WorksheetXml, PassSendsLargePiecesThatJoinToTheWholePart)
{
    // A thousand rows of a hundred shared-string cells, some 2 MB in all.
    const SheetLayout layout{.rows = 1000, .columns = 100, .widths = {}};
    // Shared by the run with Pass and the run without, so both write the same cells. k % 5 keeps
    // the index to one digit: a cell is 21 characters, a row about 2100 and a thousand rows some
    // 2.1 million.
    const auto row = [](WorksheetXml& sheet, size_t r) {
        sheet.StartRow(r);
        for (size_t k = 0; k < 100; ++k) sheet.Append(WorksheetXml::SharedStringCell(k % 5));
        sheet.EndRow();
    };
    std::vector<std::string> pieces;
    size_t sentAfterFewRows = 0, sentBeforeEnd = 0;
    {
        // Each piece is copied into a string of its own, since a string_view does not own the
        // characters it shows.
        WorksheetXml sheet([&pieces](std::string_view piece) { pieces.emplace_back(piece); }, layout);
        for (size_t r = 0; r < 1000; ++r) {
            row(sheet, r);
            // Called after EndRow, so what may be sent here ends with a finished row.
            sheet.Pass();
            // r == 2 is the third row, some 6 KB into the sheet.
            if (r == 2) sentAfterFewRows = pieces.size();
        }
        sentBeforeEnd = pieces.size();
        sheet.End();
    }
    EXPECT_EQ(sentAfterFewRows, 0u);  // far less than a piece
    // With no piece before End, the whole 2 MB would have been gathered in memory, which is what
    // Pass is there to prevent.
    EXPECT_GE(sentBeforeEnd, 1u);
    // End adds exactly one piece. The sheet has been destroyed by now, so the count also shows
    // that its destructor sends nothing more.
    EXPECT_EQ(pieces.size(), sentBeforeEnd + 1);
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    // The comparison run never calls Pass, so the text cannot depend on it.
    EXPECT_EQ(joined, Part(layout, [&](WorksheetXml& sheet) {
                  for (size_t r = 0; r < 1000; ++r) row(sheet, r);
              }));
}

// A sheet counts as readable when its columns together fit the page's width at no less than 60% of
// their size. The cases close in on that limit from both sides: 219 characters pass and 220 do
// not, first in one column, then with columns that have no width of their own, then with the runs
// of narrow columns the layouts really use.
TEST(WorksheetXml, OnlySheetsThatStayLargeEnoughFitThePageWidth)
{
    // A landscape Letter page holds some 131 characters of the default font
    // between its margins; at 60% of their size, some 219.
    const struct {
        const char* what;
        // The widths are added up over each run. For 56 positions that is 11 + 7 + 56 * 2.7 + 9 =
        // 178.2, within 219; for 80 positions it is 11 + 7 + 80 * 2.7 + 9 = 243, beyond it.
        // Columns without an entry count with the default width, about 9 characters: 23 make some
        // 207 and 25 some 225, and beside a column of 200 two of them make 218, beside one of 202
        // they make 220.
        SheetLayout layout;
        // The first case, 24 + 90 = 114 characters, fits at full size; the other readable ones
        // have to be shrunk.
        bool readable;
    } cases[] = {
        {"a term and its explanation",
         WithWidths({.rows = 20, .columns = 2, .widths = {}}, {{0, 0, 24}, {1, 1, 90}}), true},
        {"one column of 219 characters", WithWidths({.rows = 2, .columns = 1, .widths = {}}, {{0, 0, 219}}),
         true},
        {"one column of 220 characters", WithWidths({.rows = 2, .columns = 1, .widths = {}}, {{0, 0, 220}}),
         false},
        {"23 columns of the default width", {.rows = 2, .columns = 23, .widths = {}}, true},
        {"25 columns of the default width", {.rows = 2, .columns = 25, .widths = {}}, false},
        {"a column of 200 and two of the default width",
         WithWidths({.rows = 2, .columns = 3, .widths = {}}, {{0, 0, 200}}), true},
        {"a column of 202 and two of the default width",
         WithWidths({.rows = 2, .columns = 3, .widths = {}}, {{0, 0, 202}}), false},
        // Labels, counts, 56 positions and short sample names (the woodmouse
        // data), then 80 positions.
        {"56 positions",
         WithWidths({.rows = 16, .columns = 59, .widths = {}},
                    {{0, 0, 11}, {1, 1, 7}, {2, 57, 2.7}, {58, 58, 9}}),
         true},
        {"80 positions",
         WithWidths({.rows = 16, .columns = 83, .widths = {}},
                    {{0, 0, 11}, {1, 1, 7}, {2, 81, 2.7}, {82, 82, 9}}),
         false},
    };
    // Called without a second argument, so the columns' own widths decide.
    for (const auto& c : cases) EXPECT_EQ(Rozideve::ReadableAtPageWidth(c.layout), c.readable) << c.what;

    // Sample lists running on past their column, 30 and 50 characters.
    const SheetLayout lists = WithWidths({.rows = 16, .columns = 59, .widths = {}},
                                         {{0, 0, 11}, {1, 1, 7}, {2, 57, 2.7}, {58, 58, 9}});
    // The second argument is the text reaching beyond the last column, which widens what has to
    // fit. The columns take 178.2 characters as in the case of 56 positions, so 30 more make 208.2
    // and still fit.
    EXPECT_TRUE(Rozideve::ReadableAtPageWidth(lists, 30));
    // 178.2 + 50 = 228.2, past the 219 that stay readable.
    EXPECT_FALSE(Rozideve::ReadableAtPageWidth(lists, 50));
}

// The part xl/workbook.xml byte for byte: the sheets in order, their names
// escaped; the hidden filter name of each sheet with an autofilter and the
// print titles of each sheet with them, every name with its sheet's index
// from 0, its range absolute and the sheet's name quoted as a formula quotes
// it, the filter names before the print titles.

#include "xlsx/workbook_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Rozideve::WorkbookSheet;
using Rozideve::WorkbookXml;

// Two numberings run side by side here. The sheetId and the r:id count from 1, while localSheetId
// counts from 0 over the same list, so the third sheet, Samples, is sheetId 3 but localSheetId 2.
// Sheets without a filter or titles get no defined name but still count, which is why the second
// case goes from localSheetId 0 straight to 2.
TEST(WorkbookXml, SheetsInOrderWithTheFilterNamesAndThePrintTitlesOfTheirSheets)
{
    // The cases go from a workbook without defined names, where the definedNames element is left
    // out altogether, to one with both kinds of name. Then the filter names of the whole workbook
    // come first and the print titles follow, each group in the order of the sheets.
    const struct {
        const char* what;
        // A sheet is given as its name, its filter range (empty for no filter), its number of
        // title rows and its number of title columns. The counts become whole rows and columns
        // from the first on: 1 row and 2 columns give $A:$B and $1:$1, columns first and joined by
        // a comma, and 28 columns reach $AB. A count of 0 leaves that half out, and two zeros
        // leave out the name.
        std::vector<WorkbookSheet> sheets;
        // A sheet's name takes two forms. In the sheet element it is escaped for XML alone; in a
        // range it is first put in single quotes, with an apostrophe inside it doubled, and then
        // escaped. The quotes are there even for a plain name such as Haplotypes. The filter range
        // gets a $ before each column and each row, so A1:D3 turns into $A$1:$D$3.
        std::string xml;
    } cases[] = {
        {"one sheet without a filter",
         {{"Haplotypes", "", 0, 0}},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<workbookPr/><bookViews><workbookView/></bookViews>)"
         R"(<sheets>)"
         R"(<sheet name="Haplotypes" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"one sheet with a filter to the last row",
         {{"Haplotypes", "A1:AB1048576", 0, 0}},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<workbookPr/><bookViews><workbookView/></bookViews>)"
         R"(<sheets>)"
         R"(<sheet name="Haplotypes" sheetId="1" r:id="rId1"/></sheets>)"
         R"(<definedNames>)"
         R"(<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">)"
         R"('Haplotypes'!$A$1:$AB$1048576</definedName></definedNames></workbook>)"},
        {"a filter on the first and the third sheet",
         {{"Haplotypes", "A1:T9", 0, 0}, {"Statistics", "", 0, 0}, {"Samples", "A1:E12", 0, 0}},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<workbookPr/><bookViews><workbookView/></bookViews>)"
         R"(<sheets>)"
         R"(<sheet name="Haplotypes" sheetId="1" r:id="rId1"/>)"
         R"(<sheet name="Statistics" sheetId="2" r:id="rId2"/>)"
         R"(<sheet name="Samples" sheetId="3" r:id="rId3"/></sheets>)"
         R"(<definedNames>)"
         R"(<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">'Haplotypes'!$A$1:$T$9)"
         R"(</definedName>)"
         R"(<definedName name="_xlnm._FilterDatabase" localSheetId="2" hidden="1">'Samples'!$A$1:$E$12)"
         R"(</definedName></definedNames></workbook>)"},
        {"names with markup and quotes",
         {{"North & South <\"x\">", "A1:D3", 0, 0}, {"O'Brien's", "A1:C5", 0, 0}},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<workbookPr/><bookViews><workbookView/></bookViews>)"
         R"(<sheets>)"
         R"(<sheet name="North &amp; South &lt;&quot;x&quot;&gt;" sheetId="1" r:id="rId1"/>)"
         R"(<sheet name="O'Brien's" sheetId="2" r:id="rId2"/></sheets>)"
         R"(<definedNames>)"
         R"(<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">)"
         R"('North &amp; South &lt;&quot;x&quot;&gt;'!$A$1:$D$3</definedName>)"
         R"(<definedName name="_xlnm._FilterDatabase" localSheetId="1" hidden="1">)"
         R"('O''Brien''s'!$A$1:$C$5</definedName></definedNames></workbook>)"},
        {"print titles of rows, of columns, of both, beside the filters",
         {{"Haplotypes", "A1:T9", 1, 2},
          {"Samples", "A1:E12", 1, 0},
          {"About", "", 0, 0},
          {"Wide", "", 0, 28},
          {"O'Brien's", "", 3, 1}},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
         R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<workbookPr/><bookViews><workbookView/></bookViews>)"
         R"(<sheets>)"
         R"(<sheet name="Haplotypes" sheetId="1" r:id="rId1"/>)"
         R"(<sheet name="Samples" sheetId="2" r:id="rId2"/>)"
         R"(<sheet name="About" sheetId="3" r:id="rId3"/>)"
         R"(<sheet name="Wide" sheetId="4" r:id="rId4"/>)"
         R"(<sheet name="O'Brien's" sheetId="5" r:id="rId5"/></sheets>)"
         R"(<definedNames>)"
         R"(<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">'Haplotypes'!$A$1:$T$9)"
         R"(</definedName>)"
         R"(<definedName name="_xlnm._FilterDatabase" localSheetId="1" hidden="1">'Samples'!$A$1:$E$12)"
         R"(</definedName>)"
         R"(<definedName name="_xlnm.Print_Titles" localSheetId="0">'Haplotypes'!$A:$B,'Haplotypes'!$1:$1)"
         R"(</definedName>)"
         R"(<definedName name="_xlnm.Print_Titles" localSheetId="1">'Samples'!$1:$1</definedName>)"
         R"(<definedName name="_xlnm.Print_Titles" localSheetId="3">'Wide'!$A:$AB</definedName>)"
         R"(<definedName name="_xlnm.Print_Titles" localSheetId="4">'O''Brien''s'!$A:$A,'O''Brien''s'!$1:$3)"
         R"(</definedName></definedNames></workbook>)"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run shows each case that differs, named
    // by `what`.
    for (const auto& c : cases) EXPECT_EQ(WorkbookXml(c.sheets), c.xml) << c.what;
}

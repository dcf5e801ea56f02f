// The part xl/_rels/workbook.xml.rels byte for byte: sheet k as rId{k}, the
// styles and the shared strings numbered after the last sheet.

#include "xlsx/workbook_rels_xml.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using Rozideve::WorkbookRelsXml;

// The ids tie this part to xl/workbook.xml, where sheet k carries r:id rId{k}; if the two
// numberings drift apart, a sheet's entry leads to the wrong part. The styles and the shared
// strings are not named by id in the workbook part and are found by their relationship type, so
// their ids may move with the number of sheets.
TEST(WorkbookRelsXml, TheSheetsInOrderThenTheStylesAndTheSharedStrings)
{
    const struct {
        // With n sheets the styles take rId n + 1 and the shared strings n + 2: rId2 and rId3 for
        // one sheet, rId4 and rId5 for three.
        size_t sheets;
        // Targets are relative to the folder of the workbook part, xl, so they do not repeat it.
        std::string xml;
    } cases[] = {
        {1, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            "\n"
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1")"
            R"( Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet")"
            R"( Target="worksheets/sheet1.xml"/>)"
            R"(<Relationship Id="rId2")"
            R"( Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles")"
            R"( Target="styles.xml"/>)"
            R"(<Relationship Id="rId3")"
            R"( Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings")"
            R"( Target="sharedStrings.xml"/></Relationships>)"},
        {3, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            "\n"
            R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1")"
            R"( Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet")"
            R"( Target="worksheets/sheet1.xml"/>)"
            R"(<Relationship Id="rId2")"
            R"( Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet")"
            R"( Target="worksheets/sheet2.xml"/>)"
            R"(<Relationship Id="rId3")"
            R"( Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet")"
            R"( Target="worksheets/sheet3.xml"/>)"
            R"(<Relationship Id="rId4")"
            R"( Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles")"
            R"( Target="styles.xml"/>)"
            R"(<Relationship Id="rId5")"
            R"( Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings")"
            R"( Target="sharedStrings.xml"/></Relationships>)"},
    };
    for (const auto& c : cases) EXPECT_EQ(WorkbookRelsXml(c.sheets), c.xml) << c.sheets << " sheets";
}

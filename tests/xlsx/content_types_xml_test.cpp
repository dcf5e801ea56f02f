// The part [Content_Types].xml byte for byte: one override for the workbook,
// one for each worksheet in order, then the styles and the shared strings.

#include "xlsx/content_types_xml.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using Rozideve::ContentTypesXml;

// A package reader looks up a part's type by its name among the overrides and falls back on the
// default for its extension. The relationship parts are covered by the default for rels and so
// have no override, while the default for xml is too general for the workbook, the sheets, the
// styles and the strings, which are each named.
TEST(ContentTypesXml, NamesTheWorkbookEverySheetTheStylesAndTheSharedStrings)
{
    // The expected texts are raw literals, which spare escaping the quotes; the compiler joins
    // neighbouring literals into one string. The line break after the XML declaration needs an
    // ordinary literal, since a raw one would keep the backslash.
    const struct {
        // The count is the function's one input. Parts are numbered from 1, so 3 gives sheet1.xml
        // to sheet3.xml, placed between the workbook and the styles.
        size_t sheets;
        std::string xml;
    } cases[] = {
        {1,
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels")"
         R"( ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/xl/workbook.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
         R"(<Override PartName="/xl/worksheets/sheet1.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
         R"(<Override PartName="/xl/styles.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
         R"(<Override PartName="/xl/sharedStrings.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
         R"(</Types>)"},
        {3,
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels")"
         R"( ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/xl/workbook.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
         R"(<Override PartName="/xl/worksheets/sheet1.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
         R"(<Override PartName="/xl/worksheets/sheet2.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
         R"(<Override PartName="/xl/worksheets/sheet3.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
         R"(<Override PartName="/xl/styles.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
         R"(<Override PartName="/xl/sharedStrings.xml")"
         R"( ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
         R"(</Types>)"},
    };
    // The message gives the sheet count, which tells the two long texts apart when one differs.
    for (const auto& c : cases) EXPECT_EQ(ContentTypesXml(c.sheets), c.xml) << c.sheets << " sheets";
}

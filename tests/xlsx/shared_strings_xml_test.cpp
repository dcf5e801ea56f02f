// The part xl/sharedStrings.xml byte for byte: the texts in the order of
// their indices, escaped, those with blanks at their ends marked to keep
// them; an empty table when no cell names a shared string.

#include "xlsx/shared_strings_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xlsx/xml_text.h"

using Rozideve::SharedStringsXml;
using Rozideve::XlsxText;

TEST(SharedStringsXml, TextsInTheOrderOfTheirIndices)
{
    const struct {
        const char* what;
        std::vector<std::string> texts;
        std::string xml;
    } cases[] = {
        {"none",
         {},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" uniqueCount="0">)"
         R"(</sst>)"},
        {"bases",
         {"A", "C", "G", "T", "-"},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" uniqueCount="5">)"
         R"(<si><t>A</t></si>)"
         R"(<si><t>C</t></si>)"
         R"(<si><t>G</t></si>)"
         R"(<si><t>T</t></si>)"
         R"(<si><t>-</t></si></sst>)"},
        {"texts to escape or keep the blanks of",
         {" padded", "a&b<c>\"d\"", "line\r\nnext\t", XlsxText("caf\xE9")},
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         "\n"
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" uniqueCount="4">)"
         R"(<si><t xml:space="preserve"> padded</t></si>)"
         R"(<si><t>a&amp;b&lt;c&gt;&quot;d&quot;</t></si>)"
         R"(<si><t xml:space="preserve">line&#13;)"
         "\n"
         R"(next)"
         "\t"
         R"(</t></si>)"
         R"(<si><t>caf)"
         "\xC3\xA9"
         R"(</t></si></sst>)"},
    };
    for (const auto& c : cases) EXPECT_EQ(SharedStringsXml(c.texts), c.xml) << c.what;
}

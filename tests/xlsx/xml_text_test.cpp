// Texts as the .xlsx parts carry them: cell texts made valid for XML,
// escaping, cell references and numbers.

#include "xlsx/xml_text.h"

#include <gtest/gtest.h>

#include <string>

using Rozideve::AppendXml;
using Rozideve::CellName;
using Rozideve::ColumnName;
using Rozideve::NumberText;
using Rozideve::XlsxText;

TEST(XmlText, CellTextsAreValidUtf8WithoutWhatXmlCannotCarry)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain & <odd>", "plain & <odd>"},
        {"S\xC3\xBC"
         "d",
         "S\xC3\xBC"
         "d"},                                                         // UTF-8 kept
        {"caf\xE9", "caf\xC3\xA9"},                                    // Latin-1 read as such
        {"a\x01z", "a\xEF\xBF\xBDz"},                                  // a control character
        {"tab\tline\nret\r", "tab\tline\nret\r"},                      // the ones XML carries
        {"x\xEF\xBF\xBEy\xEF\xBF\xBF", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},  // U+FFFE, U+FFFF
        {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(XlsxText(c.in), c.out) << c.in;
}

TEST(XmlText, EscapesMarkupQuotesAndCarriageReturns)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"ACGT", "ACGT"},
        {"a & b <c> \"d\" 'e'", "a &amp; b &lt;c&gt; &quot;d&quot; 'e'"},
        {"&&", "&amp;&amp;"},
        {"line\r\nnext", "line&#13;\nnext"},
    };
    for (const auto& c : cases) {
        std::string out = "<t>";
        AppendXml(out, c.in);
        EXPECT_EQ(out, "<t>" + c.out) << c.in;
    }
}

TEST(XmlText, TextElementsKeepTheBlanksAtTheirEnds)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"", "<t></t>"},
        {"a b", "<t>a b</t>"},
        {" a", "<t xml:space=\"preserve\"> a</t>"},
        {"a\t", "<t xml:space=\"preserve\">a\t</t>"},
        {"\n", "<t xml:space=\"preserve\">\n</t>"},
        {"<&>", "<t>&lt;&amp;&gt;</t>"},
    };
    for (const auto& c : cases) {
        std::string out;
        Rozideve::AppendTextElement(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(XmlText, TextElementsEscapeALiteralCharacterEscape)
{
    // Readers decode _xHHHH_ in a cell's text as the character U+HHHH; its
    // underscore written as _x005F_ reads back as the underscore itself.
    const struct {
        std::string in, out;
    } cases[] = {
        {"_x0042_", "<t>_x005F_x0042_</t>"},
        {"a_x00e9_b_X0042_", "<t>a_x005F_x00e9_b_X0042_</t>"},  // hex of either case; only a small x
        {"_x0041_x0042_", "<t>_x005F_x0041_x005F_x0042_</t>"},  // sharing an underscore
        {"__x005F_", "<t>__x005F_x005F_</t>"},
        {" _xABCD_&", "<t xml:space=\"preserve\"> _x005F_xABCD_&amp;</t>"},
        {"_x004_ _x00G0_ _x0042 x0042_ _x_", "<t>_x004_ _x00G0_ _x0042 x0042_ _x_</t>"},  // not escapes
        {"_x12345_", "<t>_x12345_</t>"},
    };
    for (const auto& c : cases) {
        std::string out;
        Rozideve::AppendTextElement(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(XmlText, CellReferencesAndNumbers)
{
    const struct {
        size_t column;
        const char* name;
    } columns[] = {{0, "A"},   {25, "Z"},   {26, "AA"},   {51, "AZ"},
                   {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto& c : columns) EXPECT_EQ(ColumnName(c.column), c.name) << c.column;
    EXPECT_EQ(CellName(0, 0), "A1");
    EXPECT_EQ(CellName(1048575, 16383), "XFD1048576");

    const struct {
        double value;
        const char* text;
    } numbers[] = {{12, "12"}, {0.5, "0.5"}, {-3, "-3"}, {1.0 / 3, "0.3333333333333333"}, {29903, "29903"}};
    for (const auto& n : numbers) EXPECT_EQ(NumberText(n.value), n.text) << n.value;
}

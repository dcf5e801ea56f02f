// The part xl/styles.xml byte for byte. The cell formats are named by their
// index in the cells (s="1"), so their order is that of Style.

#include "xlsx/styles_xml.h"

#include <gtest/gtest.h>

// The order of cellXfs is a contract with the worksheet parts: Style::Header must be entry 1,
// RotatedHeader 2 and Centred 3, because cells carry just that number. A format inserted in the
// middle would restyle the cells of the formats after it, so a new one belongs at the end of both
// Style and this list, and the count of 6 grows with it.
TEST(StylesXml, CellFormatsInTheOrderOfStyle)
{
    // Entries refer to each other by position from 0: fontId 1 is the bold font, and xfId 0 the
    // single entry of cellStyleXfs. The first two fills are reserved in spreadsheets, none and
    // gray125, so both are listed although the formats use fill 0 alone.
    EXPECT_EQ(Rozideve::StylesXml(),
              // Plain, then Header (bold), RotatedHeader (bold, upwards,
              // centred), Centred, Top (top left), Wrapped (top, wrapped).
              R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
              "\n"
              R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
              R"(<fonts count="2">)"
              R"(<font><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
              R"(<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
              R"(<fills count="2">)"
              R"(<fill><patternFill patternType="none"/></fill>)"
              R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
              R"(<borders count="1">)"
              R"(<border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
              R"(<cellStyleXfs count="1">)"
              R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
              R"(<cellXfs count="6">)"
              R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
              R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1")"
              R"( applyAlignment="1"><alignment vertical="bottom"/></xf>)"
              R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1")"
              R"( applyAlignment="1"><alignment horizontal="center" textRotation="90"/></xf>)"
              R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1">)"
              R"(<alignment horizontal="center"/></xf>)"
              R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1">)"
              R"(<alignment horizontal="left" vertical="top"/></xf>)"
              R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1">)"
              R"(<alignment vertical="top" wrapText="1"/></xf></cellXfs>)"
              R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
              R"(<dxfs count="0"/><tableStyles count="0"/></styleSheet>)");
}

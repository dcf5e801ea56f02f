// The part _rels/.rels byte for byte: the one relationship, to the workbook.

#include "xlsx/package_rels_xml.h"

#include <gtest/gtest.h>

TEST(PackageRelsXml, PointsAtTheWorkbook)
{
    EXPECT_EQ(Rozideve::PackageRelsXml(),
              R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
              "\n"
              R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
              R"(<Relationship Id="rId1")"
              R"( Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument")"
              R"( Target="xl/workbook.xml"/></Relationships>)");
}

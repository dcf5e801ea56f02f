// Workbooks written through the container and read back by python3-xlrd.

#include <gtest/gtest.h>

#include "tests/support/expected_workbook.h"
#include "tests/support/test_support.h"
#include "xls/model/excel_book.h"

using namespace Rozideve;
using namespace rozideve_test;

namespace {

// Puts the book into a new container at `path`. Each step runs only if the one before it
// succeeded, and AddStream has to give 1. In the return, Close stands before `stored` so that it
// also runs after a failed step; the other way round, && would skip it and leave the container
// open.
bool Save(ExcelBook& book, const std::filesystem::path& path)
{
    const bool stored = book.storage.Close() && book.storage.CreateContainer(path.string()) &&
                        book.storage.AddStream() == 1 && book.StoreWorkbookStream();
    return book.storage.Close() && stored;
}

}  // namespace

TEST(XlrdReadback, EveryCellKindOnThreeSheets)
{
    TempDir dir;
    ExcelBook book;
    book.CreateNew();
    ExpectedWorkbook expected;

    // Sheet 1: texts, numbers, empty cells, widths, a merged range.
    ExcelSheet& first = *book.SheetAt(0);
    ExpectedSheet& want1 = expected.Sheet("Sheet1");
    first.CellAt(0, 0)->AssignText("plain");
    want1.Latin1(0, 0, "plain");
    first.CellAt(0, 1)->AssignText("caf\xe9 \xb5m \xff");
    want1.Latin1(0, 1, "caf\xe9 \xb5m \xff");
    first.CellAt(0, 2)->AssignWideText(u"\u03b1\u03b2\u03b3 \u4e2d\u6587 \U0001F9EC");
    want1.Text(0, 2, u"\u03b1\u03b2\u03b3 \u4e2d\u6587 \U0001F9EC");
    // 536870911 and -536870912 are the ends of a signed 30-bit integer, the range an RK record can
    // hold; 536870912 is the first value beyond it. The smallest int32_t is written as a
    // difference because the literal 2147483648 does not fit an int.
    const int32_t integers[] = {0, 7, -7, 536870911, -536870912, 536870912, -2147483647 - 1, 2147483647};
    for (int c = 0; c < 8; ++c) {
        first.CellAt(1, c)->AssignInteger(integers[c]);
        want1.Number(1, c, integers[c]);
    }
    // Doubles of different make: 1.5 and 0.125 need few mantissa bits, 12.34 is a whole number of
    // hundredths, and 1.0 / 3 and 1e-300 are neither.
    const double doubles[] = {1.5, 2.25, 12.34, -0.5, 0.125, 1.0 / 3, 5242.89, 1e-300, 6.02214076e23};
    for (int c = 0; c < 9; ++c) {
        first.CellAt(2, c)->AssignDouble(doubles[c]);
        want1.Number(2, c, doubles[c]);
    }
    first.CellAt(3, 0)->SetXfIndex(15);
    want1.Blank(3, 0).Blank(3, 1);
    // Asking for the cell is enough to create it: nothing is assigned, yet a blank is expected at
    // (3, 1).
    first.CellAt(3, 1);
    first.CellAt(4, 0)->AssignText("merged");
    // The counts include the cell itself, so 2 rows and 3 columns from (4, 0) cover rows 4 to 5
    // and columns 0 to 2.
    first.CellAt(4, 0)->SetMergeRows(2);
    first.CellAt(4, 0)->SetMergeColumns(3);
    want1.Latin1(4, 0, "merged").Merged(4, 5, 0, 2);
    first.SetColumnWidth(0, 3000);
    first.SetColumnWidth(2, 5000);
    first.SetColumnWidth(7, 900);
    want1.Width(0, 3000).Width(2, 5000).Width(7, 900);

    // Sheet 2: 100 rows (several row blocks), enough text to split the shared
    // string table over CONTINUE records, and one string of 32767 characters.
    ExcelSheet& second = *book.AddSheet();
    ExpectedSheet& want2 = expected.Sheet("Sheet2");
    for (int r = 0; r < 100; ++r) {
        std::string text =
            "row " + std::to_string(r) + " " + std::string(150 + r, static_cast<char>('a' + r % 26));
        second.CellAt(r, 0)->AssignText(text);
        want2.Latin1(r, 0, text);
        second.CellAt(r, 1)->AssignInteger(r * r);
        want2.Number(r, 1, r * r);
        // Appended, not u"..." + ...: GCC 12 at -O3 takes that for a copy out of bounds.
        std::u16string wide = u"\u00e9\u4e2d";
        wide.append(100 + r, static_cast<char16_t>(0x3b1 + r % 20));
        second.CellAt(r, 2)->AssignWideText(wide);
        want2.Text(r, 2, wide);
    }
    const std::string longest(32767, 'q');
    second.CellAt(100, 0)->AssignText(longest);
    want2.Latin1(100, 0, longest);
    std::u16string longestWide(32767, u'\u00e9');
    // U+00E9 alone would fit in one byte a character; a single U+4E2D takes the whole text out of
    // Latin-1.
    longestWide[0] = u'\u4e2d';
    second.CellAt(101, 0)->AssignWideText(longestWide);
    want2.Text(101, 0, longestWide);
    want2.checkMerged = true;  // and none on this sheet

    // Sheet 3: a sheet never written to.
    book.AddSheet();
    expected.Sheet("Sheet3");

    const auto path = dir / "kinds.xls";
    ASSERT_TRUE(Save(book, path));
    // The texts fill an SST of several CONTINUE records.
    book.BuildSheetRecords();
    // The size itself is not needed here; the call goes before ContinuePositions is read.
    book.globals.sst.FullSize();
    EXPECT_GT(book.globals.sst.ContinuePositions().size(), 2u);
    EXPECT_EQ(DifferencesFromXlrd(path, expected), "");
}

TEST(XlrdReadback, ManyRowsAndFullWidth)
{
    TempDir dir;
    ExcelBook book;
    book.CreateNew();
    ExpectedWorkbook expected;
    ExpectedSheet& want = expected.Sheet("Sheet1");
    ExcelSheet& sheet = *book.SheetAt(0);
    const char* bases[] = {"A", "C", "G", "T", ".", "N", "-"};
    for (int r = 0; r < 300; ++r) {
        for (int c = 0; c < 256; ++c) {
            // Each column moves on by 3 of the 7 texts, so columns 0 to 6 hold A, T, -, G, N, C
            // and the dot, and 76800 cells share seven strings. The 300 rows fill nine blocks of
            // 32 and one of 12.
            const char* text = bases[(r * 7 + c * 3) % 7];
            sheet.CellAt(r, c)->AssignText(text);
            want.Latin1(r, c, text);
        }
    }
    const auto path = dir / "grid.xls";
    ASSERT_TRUE(Save(book, path));
    EXPECT_EQ(DifferencesFromXlrd(path, expected), "");
}

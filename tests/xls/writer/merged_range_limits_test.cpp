// Merge spans that run past the sheet's last row or column: the range is cut
// at the sheet's edge instead of wrapping round to row 0 or naming columns
// the format does not have.

#include <gtest/gtest.h>

#include "tests/support/expected_workbook.h"
#include "tests/support/test_support.h"
#include "xls/model/excel_book.h"

using namespace Rozideve;
using namespace rozideve_test;

TEST(MergedRangeLimits, SpansPastTheSheetEndAtItsLastRowAndColumn)
{
    TempDir dir;
    ExcelBook book;
    book.CreateNew();
    ExpectedWorkbook expected;

    ExcelSheet& wide = *book.SheetAt(0);
    wide.CellAt(2, 250)->AssignText("wide");
    wide.CellAt(2, 250)->SetMergeRows(2);
    wide.CellAt(2, 250)->SetMergeColumns(10);
    wide.CellAt(5, 255)->SetMergeColumns(32767);
    expected.Sheet("Sheet1").Latin1(2, 250, "wide").Merged(2, 3, 250, 255).Merged(5, 5, 255, 255);

    // One column, so that the sheet can reach its last row cheaply.
    ExcelSheet& tall = *book.AddSheet();
    tall.CellAt(65534, 0)->AssignText("tall");
    tall.CellAt(65534, 0)->SetMergeRows(3);
    expected.Sheet("Sheet2").Latin1(65534, 0, "tall").Merged(65534, 65535, 0, 0);

    const auto path = dir / "limits.xls";
    const bool stored = book.storage.CreateContainer(path.string()) && book.storage.AddStream() == 1 &&
                        book.StoreWorkbookStream();
    ASSERT_TRUE(book.storage.Close() && stored);
    EXPECT_EQ(DifferencesFromXlrd(path, expected), "");
}

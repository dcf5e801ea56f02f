/*
 * Checks where the records of a workbook stream lie, by building small books in memory and reading
 * codes, positions and offsets back out of the bytes. Each test starts from CreateNew, fills cells
 * through CellAt and hands the book to BuildStream or, in the last test, to StoreWorkbookStream.
 * BuildStream also leaves its results in the book (sheet positions, INDEX and DBCELL contents,
 * string counts), so those fields are read after the call and compared with the bytes.
 */
#include <gtest/gtest.h>

#include "tests/xls/writer/writer_test_helpers.h"
#include "xls/model/excel_book.h"

using namespace Rozideve;
using namespace rozideve_test;

namespace {

// Codes as they stand in the first two bytes of a record, low byte first; two bytes of body length
// follow, so a body begins 4 bytes after its record's position.
constexpr uint16_t kBof = 0x0809, kDbCell = 0x00D7, kIndex = 0x020B, kEof = 0x000A;

void FillAbAc(ExcelSheet& sheet)
{
    sheet.CellAt(0, 0)->AssignText("A");
    sheet.CellAt(0, 1)->AssignText("B");
    sheet.CellAt(1, 0)->AssignText("A");
    sheet.CellAt(1, 1)->AssignText("C");
}

}  // namespace

TEST(StreamLayout, SmallBookToTheByte)
{
    ExcelBook book;
    book.CreateNew();
    FillAbAc(*book.SheetAt(0));
    const auto stream = BuildStream(book);

    // U16At and U32At index the vector without a bounds check, so the size is asserted first: a
    // stream of another length ends the test here.
    ASSERT_EQ(stream.size(), 866u);
    EXPECT_EQ(book.globals.boundSheets[0].position, 670u);
    EXPECT_EQ(U16At(stream, 670), kBof);
    // INDEX right behind the sheet's BOF holds the DBCELL position.
    ASSERT_EQ(U16At(stream, 690), kIndex);
    EXPECT_EQ(U32At(stream, 690 + 4 + 16), 828u);
    ASSERT_EQ(U16At(stream, 828), kDbCell);
    // 828 - 732 = 96: two ROW records of 20 bytes and four LABELSST records of 14.
    EXPECT_EQ(U32At(stream, 832), 96u);     // back to the first ROW
    EXPECT_EQ(U16At(stream, 836), 20u);     // second ROW to the first cell record
    EXPECT_EQ(U16At(stream, 838), 28u);     // row 0's two LABELSST records
    EXPECT_EQ(U16At(stream, 732), 0x0208);  // the first ROW
    EXPECT_EQ(U16At(stream, 862), kEof);
    EXPECT_EQ(book.globals.sst.totalCount, 4u);
    EXPECT_EQ(book.globals.sst.uniqueCount, 3u);
}

TEST(StreamLayout, ColumnInfoShiftsTheCellTable)
{
    for (int n : {0, 1, 3}) {
        ExcelBook book;
        book.CreateNew();
        FillAbAc(*book.SheetAt(0));
        for (int c = 0; c < n; ++c) book.SheetAt(0)->SetColumnWidth(c, 1000);
        const auto stream = BuildStream(book);
        const uint32_t p0 = book.globals.boundSheets[0].position;
        // With n = 0 these are the numbers of the small book above: 670 + 62 = 732, 670 + 158 =
        // 828 and 866 - 670 = 196. Each width set puts one more record of 16 bytes before the cell
        // table, even when the widths are equal.
        EXPECT_EQ(U16At(stream, p0 + 62 + 16 * n), 0x0208) << n;
        EXPECT_EQ(book.worksheets[0].index.dbCellPositions[0], p0 + 158 + 16 * n) << n;
        EXPECT_EQ(stream.size() - p0, 196u + 16 * n) << n;
    }
}

TEST(StreamLayout, EveryIndexPositionPointsAtItsDbcell)
{
    // 33 rows give two row blocks; a second sheet starts where the first ends.
    ExcelBook book;
    book.CreateNew();
    for (int r = 0; r < 33; ++r) book.SheetAt(0)->CellAt(r, 1)->AssignInteger(r);
    ExcelSheet* second = book.AddSheet();
    for (int r = 0; r < 70; ++r) second->CellAt(r, 0)->AssignText(r % 2 ? "x" : "y");
    const auto stream = BuildStream(book);

    ASSERT_EQ(book.worksheets[0].index.dbCellPositions.size(), 2u);
    ASSERT_EQ(book.worksheets[1].index.dbCellPositions.size(), 3u);
    EXPECT_EQ(book.globals.boundSheets[1].position,
              book.globals.boundSheets[0].position + book.worksheets[0].FullSize());
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(U16At(stream, book.globals.boundSheets[s].position), kBof);
        for (uint32_t position : book.worksheets[s].index.dbCellPositions)
            EXPECT_EQ(U16At(stream, position), kDbCell) << "sheet " << s << " at " << position;
    }
    const auto& firstBlocks = book.worksheets[0].cellTable.rowBlocks;
    ASSERT_EQ(firstBlocks.size(), 2u);
    EXPECT_EQ(firstBlocks[1].rows.size(), 1u);
    EXPECT_EQ(firstBlocks[1].dbCell.rowOffsets, std::vector<uint16_t>{0});
    const auto& index = book.worksheets[0].index.dbCellPositions;
    // Between the two DBCELLs lie the first of them, the 20 bytes of row 32's ROW and that row's
    // two cells: column 1 was assigned, and column 0 has a cell as well.
    EXPECT_EQ(index[1], index[0] + firstBlocks[0].dbCell.FullSize() + 20 + firstBlocks[1].Cell(0).FullSize() +
                            firstBlocks[1].Cell(1).FullSize());
    // DBCELL offsets lead from each DBCELL back to its block's first ROW.
    for (const auto& record : WalkRecords(stream)) {
        if (record.code != kDbCell) continue;
        EXPECT_EQ(U16At(stream, record.position - U32At(stream, record.position + 4)), 0x0208);
    }
    EXPECT_EQ(U16At(stream, stream.size() - 4), kEof);
}

TEST(StreamLayout, SheetNeverWrittenTo)
{
    ExcelBook book;
    book.CreateNew();
    BuildStream(book);
    const auto& sheet = book.worksheets[0];
    ASSERT_EQ(sheet.cellTable.rowBlocks.size(), 1u);
    const auto& block = sheet.cellTable.rowBlocks[0];
    EXPECT_EQ(block.rows.size(), 1u);
    ASSERT_EQ(block.CellCount(), 1u);
    EXPECT_EQ(block.Cell(0).Type(), 0x0201);
    // The ROW record of 20 bytes and the blank cell's record of 10.
    EXPECT_EQ(block.dbCell.firstRowOffset, 30u);
    EXPECT_EQ(block.dbCell.rowOffsets, std::vector<uint16_t>{0});
    EXPECT_EQ(sheet.dimensions.lastRowPlus1, 1u);
    EXPECT_EQ(sheet.dimensions.lastColumnPlus1, 1u);
}

TEST(StreamLayout, SavingTwiceGivesTheSameStream)
{
    ExcelBook book;
    book.CreateNew();
    FillAbAc(*book.SheetAt(0));
    book.AddSheet()->CellAt(3, 3)->AssignDouble(0.125);
    const auto first = BuildStream(book);
    // The book still holds the first build's positions, offsets and string counts. They must be
    // replaced and not added to, or the total below would be 8; the double takes no shared string.
    const auto second = BuildStream(book);
    EXPECT_EQ(first, second);
    EXPECT_EQ(book.globals.sst.totalCount, 4u);
}

TEST(StreamLayout, WithoutContainerNothingIsBuilt)
{
    ExcelBook book;
    book.CreateNew();
    book.SheetAt(0)->CellAt(2, 2)->AssignText("x");
    const auto before = book.worksheets[0].cellTable.rowBlocks.size();
    // No container was created, so the call has to refuse before it builds: the row blocks stay as
    // they were and the text is not counted.
    EXPECT_FALSE(book.StoreWorkbookStream());
    EXPECT_EQ(book.worksheets[0].cellTable.rowBlocks.size(), before);
    EXPECT_EQ(book.globals.sst.totalCount, 0u);
}

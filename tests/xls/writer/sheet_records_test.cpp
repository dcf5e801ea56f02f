/*
 * Fills small workbooks cell by cell, has BuildSheetRecords turn them into BIFF records, and
 * checks those records in memory without writing a file. Cells must be set before that call,
 * because the checks read what it leaves in the book: cell records, merged ranges and window
 * options for each sheet, and one string table shared by the sheets. The RK number encoding is
 * also tried on its own, by encoding a double and decoding it again. The last test closes the
 * circle by loading a sheet from the built records and comparing it with its source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "tests/xls/writer/writer_test_helpers.h"
#include "xls/model/excel_book.h"
#include "xls/writer/rk_number.h"

using namespace Rozideve;
using namespace rozideve_test;
using CellBlock = RurozAreze::Worksheet::CellTable::RowBlock::CellBlock;

namespace {

// The record kinds of sheet 0's first row block, in order.
std::vector<int> RecordTypes(ExcelBook& book)
{
    // Row blocks exist only once the records are built, and block 0 is read without a check, so
    // the sheet needs at least one cell.
    book.BuildSheetRecords();
    std::vector<int> types;
    const auto& block = book.worksheets[0].cellTable.rowBlocks[0];
    for (size_t i = 0; i < block.CellCount(); ++i) types.push_back(block.Cell(i).Type());
    return types;
}

// The sign, the exponent and the top 20 mantissa bits of a double. An RK number keeps the upper 30
// of these 32 bits and uses the lowest two as flags.
uint32_t UpperBitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return static_cast<uint32_t>(bits >> 32);
}

// kLabel is the LABELSST record, which holds an index into the shared string table and not the
// text itself.
constexpr int kBlank = 0x0201, kRk = 0x027E, kMulRk = 0x00BD, kNumber = 0x0203, kLabel = 0x00FD;

}  // namespace

TEST(SheetRecords, CellKindsBecomeRecords)
{
    struct Case {
        const char* what;
        std::function<void(ExcelSheet&)> fill;
        std::vector<int> types;
    };
    // Neighbours join into one MULRK only if they are of the same kind: 1 beside 2.5 stays two RK
    // records although both fit the form. An unset cell to the left of a filled one becomes a
    // blank record and ends the run.
    const std::vector<Case> cases = {
        {"integer run",
         [](ExcelSheet& s) {
             for (int c = 0; c < 3; ++c) s.CellAt(0, c)->AssignInteger(c + 1);
         },
         {kMulRk}},
        {"integer, empty, integer",
         [](ExcelSheet& s) {
             s.CellAt(0, 0)->AssignInteger(1);
             s.CellAt(0, 2)->AssignInteger(3);
         },
         {kRk, kBlank, kRk}},
        {"integer then double",
         [](ExcelSheet& s) {
             s.CellAt(0, 0)->AssignInteger(1);
             s.CellAt(0, 1)->AssignDouble(2.5);
         },
         {kRk, kRk}},
        {"two eligible doubles",
         [](ExcelSheet& s) {
             s.CellAt(0, 0)->AssignDouble(1.5);
             s.CellAt(0, 1)->AssignDouble(2.25);
         },
         {kMulRk}},
        {"eligible then not",
         [](ExcelSheet& s) {
             s.CellAt(0, 0)->AssignDouble(1.5);
             // 0.125 has three decimals, so a hundredfold it is 12.5, not a whole number, and it
             // needs a full NUMBER record.
             s.CellAt(0, 1)->AssignDouble(0.125);
         },
         {kRk, kNumber}},
        {"three not eligible",
         [](ExcelSheet& s) {
             for (int c = 0; c < 3; ++c) s.CellAt(0, c)->AssignDouble(0.123 + c / 3.0);
         },
         {kNumber, kNumber, kNumber}},
        {"integers beyond 30 bits",
         [](ExcelSheet& s) {
             // RK integers have 30 bits with sign, from -536870912 to 536870911. 1 << 29 is one
             // too high, the next value one too low, and the third is the lowest that fits.
             s.CellAt(0, 0)->AssignInteger(1 << 29);
             s.CellAt(0, 1)->AssignInteger(-(1 << 29) - 1);
             s.CellAt(0, 2)->AssignInteger(-(1 << 29));
         },
         {kNumber, kNumber, kRk}},
        {"texts", [](ExcelSheet& s) { s.CellAt(0, 1)->AssignText("x"); }, {kBlank, kLabel}},
    };
    for (const auto& c : cases) {
        ExcelBook book;
        book.CreateNew();
        c.fill(*book.SheetAt(0));
        EXPECT_EQ(RecordTypes(book), c.types) << c.what;
    }
}

TEST(SheetRecords, RkValues)
{
    ExcelBook book;
    book.CreateNew();
    ExcelSheet& sheet = *book.SheetAt(0);
    for (int c = 0; c < 3; ++c) sheet.CellAt(0, c)->AssignInteger(c + 1);
    sheet.CellAt(1, 0)->AssignDouble(1.5);
    sheet.CellAt(1, 1)->AssignDouble(2.25);
    book.BuildSheetRecords();
    const auto& block = book.worksheets[0].cellTable.rowBlocks[0];
    const auto& ints = block.Cell(0).Get<CellBlock::MulRK>();
    EXPECT_EQ(ints.firstColumn, 0);
    EXPECT_EQ(ints.lastColumn, 2);
    ASSERT_EQ(ints.entries.size(), 3u);
    // An RK integer is shifted left by two, with bit 1 set to mark it as an integer: 1 gives 4 + 2
    // = 6, 2 gives 10 and 3 gives 14.
    EXPECT_EQ(ints.entries[0].rk, 6u);
    EXPECT_EQ(ints.entries[1].rk, 10u);
    EXPECT_EQ(ints.entries[2].rk, 14u);
    const auto& doubles = block.Cell(1).Get<CellBlock::MulRK>();
    ASSERT_EQ(doubles.entries.size(), 2u);
    // 1.5 is stored as 150 with bit 0 set, which tells the reader to divide by 100. Bit 1 stays
    // clear because the rest is the top of a double, not an integer.
    EXPECT_EQ(doubles.entries[0].rk, (UpperBitsOf(150.0) & ~3u) | 1u);
    EXPECT_EQ(doubles.entries[1].rk, (UpperBitsOf(225.0) & ~3u) | 1u);
}

TEST(SheetRecords, NoDoubleIsWrittenRounded)
{
    // Values that pass the two-decimals test but lose bits in RK form, and
    // values RK holds exactly.
    struct Case {
        double value;
        bool rk;
    };
    // 5242.89 shows the lost bits: a hundredfold it is 524289, or 2^19 + 1, which needs 20
    // significant bits where the RK form of a double keeps 19. Its last bit would vanish, so the
    // encoder must refuse it.
    const std::vector<Case> cases = {
        {1.5, true},        {-2.25, true},  {12.34, true},    {1000.0, true},    {1e6, false},
        {0.0, true},        {-0.0, true},   {5242.89, false}, {0.125, false},    {1.0 / 3, false},
        {123456.78, false}, {1e300, false}, {NAN, false},     {INFINITY, false}, {0.01, true},
    };
    for (const auto& c : cases) {
        uint32_t rk = 0;
        const bool encoded = EncodeDoubleRk(c.value, rk);
        EXPECT_EQ(encoded, c.rk) << c.value;
        if (encoded) {
            ExcelCell cell;
            cell.AssignRk(static_cast<int32_t>(rk));
            // AssignRk may leave the cell as an integer or as a double, so the type decides which
            // field holds the number.
            const double decoded = cell.type == CellInteger ? cell.intValue : cell.doubleValue;
            // The comparison by value lets -0.0 come back as 0.0, which is equal but differs in
            // its sign bit.
            EXPECT_EQ(std::memcmp(&decoded, &c.value, sizeof decoded) == 0 || decoded == c.value, true)
                << c.value;
        }
    }
}

TEST(SheetRecords, MergedRangesAndSelection)
{
    ExcelBook book;
    book.CreateNew();
    ExcelCell* cell = book.SheetAt(0)->CellAt(1, 2);
    cell->SetMergeRows(2);
    cell->SetMergeColumns(3);
    book.AddSheet();
    book.AddSheet();
    book.BuildSheetRecords();
    const auto& ranges = book.worksheets[0].mergedCells.ranges;
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].firstRow, 1);
    // Last rows and columns are inclusive: 2 rows from row 1 end at 1 + 2 - 1 = 2, and 3 columns
    // from column 2 end at 4.
    EXPECT_EQ(ranges[0].lastRow, 2);
    EXPECT_EQ(ranges[0].firstColumn, 2);
    EXPECT_EQ(ranges[0].lastColumn, 4);
    // Only the first sheet has bit 0x0200, which marks a sheet as selected in WINDOW2. The other
    // options are the same for the three sheets.
    EXPECT_EQ(book.worksheets[0].window2.options, 0x06B6);
    EXPECT_EQ(book.worksheets[1].window2.options, 0x04B6);
    EXPECT_EQ(book.worksheets[2].window2.options, 0x04B6);
}

TEST(SheetRecords, SharedStringsInOrderOfFirstUse)
{
    ExcelBook book;
    book.CreateNew();
    ExcelSheet& sheet = *book.SheetAt(0);
    sheet.CellAt(0, 0)->AssignText("A");
    sheet.CellAt(0, 1)->AssignText("B");
    sheet.CellAt(1, 0)->AssignText("A");
    sheet.CellAt(1, 1)->AssignWideText(u"A");
    // A second sheet that uses "B" again adds to the total but not to the unique strings, as the
    // table belongs to the whole workbook.
    book.AddSheet()->CellAt(0, 0)->AssignText("B");
    book.BuildSheetRecords();
    const auto& sst = book.globals.sst;
    EXPECT_EQ(sst.totalCount, 5u);
    ASSERT_EQ(sst.uniqueCount, 3u);
    EXPECT_EQ(sst.strings[0].narrow, "A");
    EXPECT_EQ(sst.strings[1].narrow, "B");
    EXPECT_EQ(sst.strings[2].wide, u"A");  // a 16-bit text is its own entry
    const auto& block = book.worksheets[0].cellTable.rowBlocks[0];
    std::vector<uint32_t> indexes;
    for (size_t i = 0; i < block.CellCount(); ++i)
        indexes.push_back(block.Cell(i).Get<CellBlock::LabelSST>().sstIndex);
    // Row by row, the cells A, B, A and wide A. The repeated "A" points back to entry 0, while the
    // 16-bit one gets entry 2.
    EXPECT_EQ(indexes, (std::vector<uint32_t>{0, 1, 0, 2}));
}

TEST(SheetRecords, ImportGivesBackTheSheet)
{
    ExcelBook book;
    book.CreateNew();
    ExcelSheet& sheet = *book.SheetAt(0);
    sheet.CellAt(0, 0)->AssignText("label");
    sheet.CellAt(0, 1)->AssignWideText(u"\u03b1\u03b2");
    // Four integers in a row are stored as one MULRK, so the import has to split a joined record
    // into cells again.
    for (int c = 2; c < 6; ++c) sheet.CellAt(0, c)->AssignInteger(c * 1000);
    sheet.CellAt(1, 0)->AssignDouble(0.125);
    sheet.CellAt(1, 1)->AssignDouble(12.34);
    sheet.CellAt(1, 2)->AssignInteger(1 << 29);
    // A cell with a format but no content must survive as well, carried by a blank record.
    sheet.CellAt(1, 3)->SetXfIndex(17);
    sheet.CellAt(1, 4)->AssignText("x");
    sheet.CellAt(1, 4)->SetXfIndex(21);
    // Row 40 lies in the second row block, with empty rows before it, so the import has to cross a
    // block border and keep the gap.
    sheet.CellAt(40, 1)->AssignDouble(-7.5);
    // The merge starts at a cell without content, so its spans have to come back from the merged
    // ranges alone.
    sheet.CellAt(2, 2)->SetMergeRows(3);
    sheet.CellAt(2, 2)->SetMergeColumns(2);
    book.BuildSheetRecords();

    // This constructor reads the book's records for sheet 0, not its cells, so it has to come
    // after BuildSheetRecords.
    ExcelSheet imported(&book, 0);
    // These two checks end the test on a mismatch, because the loops below index the imported rows
    // with the source sheet's dimensions.
    ASSERT_EQ(imported.rowCount, sheet.rowCount);
    ASSERT_EQ(imported.columnCount, sheet.columnCount);
    for (int r = 0; r < sheet.rowCount; ++r) {
        for (int c = 0; c < sheet.columnCount; ++c) {
            const ExcelCell& want = sheet.rows[r][c];
            const ExcelCell& got = imported.rows[r][c];
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            EXPECT_EQ(got.xfIndex, want.xfIndex);
            EXPECT_EQ(got.MergeRows(), want.MergeRows());
            EXPECT_EQ(got.MergeColumns(), want.MergeColumns());
            // A 32-bit integer beyond RK's 30 bits comes back as the same number.
            if (want.type == CellInteger && got.type == CellDouble) {
                // 1 << 29 in row 1 takes this path: it was stored as a NUMBER record, which does
                // not tell that it was an integer. The type check below would fail, so it is
                // skipped.
                EXPECT_EQ(got.doubleValue, want.intValue);
                continue;
            }
            ASSERT_EQ(got.type, want.type);
            if (want.type == CellInteger) {
                EXPECT_EQ(got.intValue, want.intValue);
            } else if (want.type == CellDouble) {
                EXPECT_EQ(got.doubleValue, want.doubleValue);
            } else if (want.type == CellText) {
                EXPECT_EQ(got.Text(), want.Text());
            } else if (want.type == CellWideText) {
                EXPECT_EQ(got.WideText(), want.WideText());
            }
        }
    }
}

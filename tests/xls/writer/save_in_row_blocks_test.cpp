// The save keeps one row block's records at a time; its stream must be the
// one that building every record first gives, byte for byte.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/xls/writer/writer_test_helpers.h"
#include "xls/model/excel_book.h"

using namespace Rozideve;
using namespace rozideve_test;

namespace {

// Every choice is drawn from `random`, so two generators in the same state give the same book. The
// caller relies on this to build one book several times.
void FillRandomBook(ExcelBook& book, std::mt19937& random)
{
    book.CreateNew();
    const int sheetCount = 1 + random() % 3;
    for (int s = 1; s < sheetCount; ++s) book.AddSheet();
    for (int s = 0; s < sheetCount; ++s) {
        ExcelSheet& sheet = *book.SheetAt(s);
        const int rows = 1 + random() % 140;
        const int columns = 1 + random() % 40;
        // Positions can repeat, so at most half the cells are touched and a later draw may land on
        // a cell that already has content. A sheet of 1 by 1 gets no draw, which puts sheets
        // without cells into the mix.
        for (int n = 0; n < rows * columns / 2; ++n) {
            ExcelCell* cell = sheet.CellAt(random() % rows, random() % columns);
            switch (random() % 8) {
                case 7: {
                    RurozAreze::Worksheet::CellTable::RowBlock::CellBlock::Formula formula;
                    // One byte value repeated 1 to 12 times. Nothing here evaluates the
                    // expression, the test only compares bytes, so it need not be a meaningful
                    // formula.
                    formula.expression.assign(1 + random() % 12, static_cast<uint8_t>(random()));
                    if (random() % 2) formula.string.text = std::u16string(1 + random() % 9, u'f');
                    cell->AssignFormula(formula);
                    break;
                }
                case 0:
                    // The shift of 0 to 31 spreads the magnitudes from full 32-bit values down to
                    // 0 or -1, so integers fall on both sides of RK's 30-bit limit.
                    cell->AssignInteger(static_cast<int32_t>(random()) >> (random() % 32));
                    break;
                case 1:
                    // Gives -100.00 to 99.99 in steps of a hundredth. The cast comes before the
                    // subtraction because the generator's results are unsigned and would wrap
                    // below zero.
                    cell->AssignDouble((static_cast<int>(random() % 20000) - 10000) / 100.0);
                    break;
                case 2:
                    cell->AssignDouble(
                        std::ldexp(static_cast<double>(random()), -static_cast<int>(random() % 40)));
                    break;
                case 3:
                    // Seven one-letter texts over many cells make repeats common, so shared
                    // strings are met again in later blocks and sheets.
                    cell->AssignText(std::string(1, "ACGT.N-"[random() % 7]));
                    break;
                case 4:
                    // About one text in eight may have up to 9000 characters, more than the 8224
                    // bytes a BIFF8 record can hold; the rest stay within 20.
                    cell->AssignText(
                        std::string(1 + random() % (random() % 8 ? 20 : 9000), 'a' + random() % 26));
                    break;
                case 5:
                    // These letters start at U+03B1, outside Latin-1, so they cannot be stored
                    // with one byte per character.
                    cell->AssignWideText(
                        std::u16string(1 + random() % 30, static_cast<char16_t>(0x3b1 + random() % 20)));
                    break;
                default:
                    cell->SetXfIndex(random() % 30);
                    break;
            }
            if (random() % 50 == 0) {
                // Nothing keeps these ranges apart, so they may overlap, and a span of 1 by 1 is
                // possible too.
                cell->SetMergeRows(static_cast<int16_t>(1 + random() % 3));
                cell->SetMergeColumns(static_cast<int16_t>(1 + random() % 3));
            }
        }
        // The step is drawn anew each time, leaving gaps of 0 to 4 columns without a width of
        // their own.
        for (int c = 0; c < columns; c += 1 + random() % 5)
            sheet.SetColumnWidth(c, static_cast<uint16_t>(random()));
    }
}

uint32_t CountTexts(ExcelBook& book)
{
    uint32_t texts = 0;
    for (int s = 0; s < book.SheetCount(); ++s)
        for (const auto& row : book.SheetAt(s)->rows)
            for (const ExcelCell& cell : row) texts += cell.type == CellText || cell.type == CellWideText;
    return texts;
}

}  // namespace

TEST(SaveInRowBlocks, SameBytesAsBuildingEveryRecordFirst)
{
    std::mt19937 random(20261215);
    for (int round = 0; round < 40; ++round) {
        // Every size of book takes the save on several threads here: the
        // halves of the sheets meet their texts apart and their tables must
        // join up.
        for (const unsigned threads : {1u, 2u, 4u}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", " << threads << " threads");
            // A copy of the generator, so that each thread count starts from the same state and
            // gets the same book. `random` itself stays put until the thread loop is over.
            std::mt19937 same = random;
            ExcelBook book;
            FillRandomBook(book, same);
            const std::vector<uint8_t> saved = SaveStream(book, threads);
            const std::vector<uint8_t> expected = BuildStream(book);
            ASSERT_EQ(saved.size(), expected.size());
            ASSERT_TRUE(saved == expected);
            // Checked after both ways of writing have run on this book, so a count that added to
            // an earlier one would come out too high.
            EXPECT_EQ(book.globals.sst.totalCount, CountTexts(book)) << "each text cell counted once";
        }
        ExcelBook skipped;
        // Built only to move `random` past the draws of this round's book; without it every round
        // would test the same one.
        FillRandomBook(skipped, random);
    }
}

TEST(SaveInRowBlocks, CountsEachTextCellOnce)
{
    ExcelBook book;
    book.CreateNew();
    // 70 rows reach into a third row block, and both texts occur in each block: 35 cells hold "x"
    // and 35 hold "yy".
    for (int r = 0; r < 70; ++r) book.SheetAt(0)->CellAt(r, 0)->AssignText(r % 2 ? "x" : "yy");
    const auto stream = SaveStream(book);
    ASSERT_FALSE(stream.empty());
    RurozAreze::Workbook globals;
    // The counts are read back from the saved bytes, not from the book in memory, so they are the
    // ones a reader of the file would see.
    ASSERT_GT(globals.Parse(stream.data(), stream.size()), 0u);
    EXPECT_EQ(globals.sst.totalCount, 70u);
    EXPECT_EQ(globals.sst.uniqueCount, 2u);
}

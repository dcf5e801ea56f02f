// Worksheet records, the cell table with its shared holders, the sheet
// container, and every sheet-side record class through one size/round-trip
// table.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/xls/records/record_test_helpers.h"
#include "xls/records/byte_order.h"
#include "xls/records/worksheet.h"

using namespace RurozAreze;
using rozideve_test::Codes;
using rozideve_test::EmitToVector;
using rozideve_test::FromHex;
using rozideve_test::Hex;
using rozideve_test::RoundTrip;

namespace {

using Block = Worksheet::CellTable::RowBlock;
using Holder = Block::CellBlock;

// Emits a whole worksheet with 16 sentinel bytes behind it, so output beyond FullSize() fails here
// and not in some later comparison.
std::vector<uint8_t> EmitSheet(const Worksheet& sheet)
{
    std::vector<uint8_t> out(sheet.FullSize() + 16, 0xEE);
    const uint32_t written = sheet.Emit(out.data());
    EXPECT_EQ(written, sheet.FullSize());
    for (size_t i = written; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "wrote past FullSize at " << i;
    out.resize(written);
    return out;
}

std::vector<uint8_t> EmitBlock(const Block& block)
{
    std::vector<uint8_t> out(block.FullSize() + 8, 0xEE);
    EXPECT_EQ(block.Emit(out.data()), block.FullSize());
    EXPECT_EQ(out[block.FullSize()], 0xEE);
    out.resize(block.FullSize());
    return out;
}

// Drops the 4-byte header. The record must have no CONTINUE, whose header would remain in the
// middle of the result.
std::vector<uint8_t> Body(const std::vector<uint8_t>& record)
{
    return {record.begin() + 4, record.end()};
}

// Adds a ROW record together with its entry in the DBCELL. The two lists have to grow in step,
// because each entry adds two bytes to the DBCELL. The offset itself stays 0, as these tests do
// not depend on its value.
void AddRow(Block& block, uint16_t row, uint16_t lastColumnPlus1)
{
    Block::Row r;
    r.row = row;
    r.lastColumnPlus1 = lastColumnPlus1;
    block.rows.push_back(r);
    block.dbCell.rowOffsets.push_back(0);
}

// Appends a holder, chooses its record type and then sets the position. For the multi-cell records
// only the first column is set; the caller fills in the entries and the matching last column.
Holder& AddCell(Block& block, int type, uint16_t row, uint16_t column)
{
    Holder& h = block.AppendCell();
    h.SetType(type);
    // MULRK and MULBLANK have a first and a last column instead of a single one, so they must be
    // sorted out before the cast to CellRecord below.
    if (auto* mul = h.GetIf<Holder::MulRK>()) {
        mul->row = row, mul->firstColumn = column;
    } else if (auto* blanks = h.GetIf<Holder::MulBlank>()) {
        blanks->row = row, blanks->firstColumn = column;
    } else {
        auto* cell = static_cast<CellRecord*>(h.Held());
        cell->row = row, cell->column = column;
    }
    return h;
}

// Each range has its own first row, so a lost, doubled or reordered range makes the lists differ.
// Range 0 covers rows 0 to 1 and columns 0 to 2; the columns wrap at 200 and so stay small for any
// count.
std::vector<MergedCell> Ranges(size_t n)
{
    std::vector<MergedCell> ranges;
    for (size_t i = 0; i < n; ++i)
        ranges.emplace_back(static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1),
                            static_cast<uint16_t>(i % 200), static_cast<uint16_t>(i % 200 + 2));
    return ranges;
}

// A sheet with something in every part: two column ranges, two row blocks
// holding each kind of cell record, a formula with its followers, and enough
// merged ranges for two MERGEDCELLS records.
Worksheet SampleSheet(size_t mergedRanges = 1028)
{
    // The default of 1028 ranges is one more than a MERGEDCELLS record holds. Tests that do not
    // need the second record pass a smaller number.
    Worksheet sheet;
    sheet.index.firstRow = 0;
    sheet.index.lastRowPlus1 = 33;
    // Not computed from the layout: Emit writes these values as they are set, and the round trip
    // expects them back unchanged.
    sheet.index.dbCellPositions = {0x1111, 0x2222};
    Worksheet::ColInfo narrow;
    narrow.firstColumn = narrow.lastColumn = 1;
    narrow.width = 0x0C00;
    Worksheet::ColInfo pair;
    pair.firstColumn = 3, pair.lastColumn = 4, pair.width = 0x0500;
    sheet.colInfos.items = {narrow, pair};
    sheet.dimensions.lastRowPlus1 = 33;
    sheet.dimensions.lastColumnPlus1 = 5;
    sheet.window2.options = 0x04B6;

    auto& blocks = sheet.cellTable.rowBlocks;
    // Both blocks are created before any rows or cells go in. The first gets rows 0 to 2, the
    // second row 32, which agrees with the last row plus 1 of 33 set above.
    blocks.resize(2);
    AddRow(blocks[0], 0, 5);
    AddRow(blocks[0], 1, 5);
    AddRow(blocks[0], 2, 3);
    AddCell(blocks[0], LabelSSTRecord::kCode, 0, 0).Get<Holder::LabelSST>().sstIndex = 1;
    // An RK with bit 1 set holds an integer in its upper 30 bits, so this value reads back as 7.
    AddCell(blocks[0], RKRecord::kCode, 0, 1).Get<Holder::RK>().rk = (7u << 2) | 2u;
    AddCell(blocks[0], NumberRecord::kCode, 0, 2).Get<Holder::Number>().value = 1.5;
    AddCell(blocks[0], BoolErrRecord::kCode, 0, 3).Get<Holder::BoolErr>().value = 1;
    auto& error = AddCell(blocks[0], BoolErrRecord::kCode, 0, 4).Get<Holder::BoolErr>();
    // The kind decides how the value is read: 7 is an error code here, while the cell before it
    // holds the boolean 1.
    error.value = 0x07, error.kind = BoolErrRecord::kError;
    auto& run = AddCell(blocks[0], MulRKRecord::kCode, 1, 0).Get<Holder::MulRK>();
    // Pairs of format index and RK value: 6, 10 and 14 are the integers 1, 2 and 3 shifted left by
    // two with bit 1 set. Three entries from column 0 need the last column 2.
    run.entries = {{15, 6}, {16, 10}, {17, 14}};
    run.lastColumn = 2;
    AddCell(blocks[0], BlankRecord::kCode, 1, 3).Get<Holder::Blank>().xfIndex = 15;
    auto& formula = AddCell(blocks[0], FormulaRecord::kCode, 2, 0).Get<Holder::Formula>();
    formula.cachedResult = 0xFFFF000000000000ull;  // a text result, in the STRING record
    formula.expression = {0x17, 0x02, 0x00, 0x61, 0x62};
    // Selects which attached record is written behind the formula; the text set below adds a
    // STRING record after that.
    formula.attachedCode = ShrFmla1Record::kCode;
    formula.shrFmla1.lastRow = 2;
    formula.shrFmla1.expression = {0x1E, 0x01, 0x00};
    formula.string.text = u"ab";
    auto& blanks = AddCell(blocks[0], MulBlankRecord::kCode, 2, 1).Get<Holder::MulBlank>();
    blanks.xfIndexes = {15, 15};
    // Two format indexes starting at column 1 end at column 2, and both must agree.
    blanks.lastColumn = 2;
    blocks[0].dbCell.firstRowOffset = 0x0123;

    AddRow(blocks[1], 32, 1);
    AddCell(blocks[1], NumberRecord::kCode, 32, 0).Get<Holder::Number>().value = -2.75;

    sheet.mergedCells.ranges = Ranges(mergedRanges);
    return sheet;
}

}  // namespace

TEST(SheetRecords, FixedFacts)
{
    const Worksheet empty;
    const auto bytes = EmitSheet(empty);
    // BOF 20, INDEX 24, DIMENSIONS 18, WINDOW2 22 and EOF 4 bytes, headers included.
    EXPECT_EQ(bytes.size(), 88u);
    EXPECT_EQ(Codes(bytes), (std::vector<uint16_t>{0x0809, 0x020B, 0x0200, 0x023E, 0x000A}))
        << "no COLINFO, row block or MERGEDCELLS in a default sheet";
    EXPECT_EQ(Hex(bytes.data(), 20), "09 08 10 00 00 06 10 00 A0 19 CD 07 C9 C0 00 00 06 03 00 00");

    EXPECT_EQ(Hex(Body(EmitToVector(Worksheet::Window2()))),
              "B6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(Hex(Body(EmitToVector(Worksheet::ColInfo()))), "00 00 FF 00 00 0A 00 00 00 00 00 00");
    // Without any positions the body still has 0x14 = 20 bytes, while the three positions below
    // give 16 + 3 * 4 = 28. An empty list thus takes as much room as one position.
    EXPECT_EQ(Hex(EmitToVector(Worksheet::Index())),
              "0B 02 14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

    Worksheet::Index index;
    index.dbCellPositions = {0x10, 0x20, 0x0A0B0C0D};
    EXPECT_EQ(index.BodySize(), 28u);
    const auto indexBytes = EmitToVector(index);
    EXPECT_EQ(indexBytes.size(), 32u);
    // The positions begin behind the 4-byte header and 16 fixed bytes, and are written low byte
    // first.
    EXPECT_EQ(Hex(indexBytes.data() + 20, 12), "10 00 00 00 20 00 00 00 0D 0C 0B 0A");

    Block::DBCell dbCell;
    dbCell.rowOffsets.assign(32, 0);
    // Four bytes for the offset of the first row and two for each of the 32 rows.
    EXPECT_EQ(dbCell.BodySize(), 68u);
    EXPECT_EQ(EmitToVector(dbCell).size(), 72u);

    Worksheet::Dimensions dimensions;
    // 0x010000 does not fit into 16 bits, which shows that rows are written as four bytes and
    // columns as two.
    dimensions.firstRow = 1, dimensions.lastRowPlus1 = 0x010000, dimensions.firstColumn = 2,
    dimensions.lastColumnPlus1 = 0x100;
    EXPECT_EQ(Hex(EmitToVector(dimensions)), "00 02 0E 00 01 00 00 00 00 00 01 00 02 00 00 01 00 00");
}

TEST(SheetRecords, MergedCellsSplitIntoRecordsOf1027Ranges)
{
    struct Case {
        size_t ranges;
        uint32_t fullSize;
        std::vector<uint16_t> countPerRecord;
    };
    // A record body is a 2-byte count and 8 bytes for each range: 1027 ranges give 8218 bytes,
    // while 1028 would give 8226 and exceed the limit of 8224. The surplus goes into a further
    // MERGEDCELLS record with its own header and count, not into a CONTINUE, so 1028 ranges take
    // 8222 + 14 bytes. An empty list writes nothing at all.
    const std::vector<Case> cases = {
        {0, 0, {}},
        {1, 14, {1}},
        {1027, 8222, {1027}},
        {1028, 8236, {1027, 1}},
        {2100, 2100 * 8 + 3 * 6, {1027, 1027, 46}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ranges);
        Worksheet::MergedCells merged;
        merged.ranges = Ranges(c.ranges);
        ASSERT_EQ(merged.FullSize(), c.fullSize);
        auto bytes = EmitToVector(merged);

        // Walk the records: each holds the next run of ranges, in list order.
        Worksheet::MergedCells parsed;
        std::vector<uint16_t> counts;
        // Lets the last record be parsed too, as Parse looks for the code that follows it. The
        // loop stops when just these two bytes are left.
        bytes.insert(bytes.end(), {0x0A, 0x00});
        for (size_t at = 0; at + 2 < bytes.size();) {
            EXPECT_EQ(GetU16(&bytes[at]), 0x00E5);
            counts.push_back(GetU16(&bytes[at + 4]));
            EXPECT_EQ(GetU16(&bytes[at + 2]), 2 + 8 * counts.back());
            // Each call takes one record and appends its ranges to those already parsed, so the
            // same object collects the whole list.
            const uint32_t used = parsed.Parse(&bytes[at], bytes.size() - at);
            // Fatal, since a result of 0 would leave the position where it is and the loop would
            // never end.
            ASSERT_NE(used, 0u);
            at += used;
        }
        EXPECT_EQ(counts, c.countPerRecord);
        EXPECT_EQ(parsed.ranges, merged.ranges);
    }
    // The third record of 2100 starts with range 2055 (position 2054).
    Worksheet::MergedCells merged;
    merged.ranges = Ranges(2100);
    const auto bytes = EmitToVector(merged);
    // Two full records of 4 + 2 + 8 * 1027 = 8222 bytes come first; six more bytes skip the header
    // and count of the third.
    const size_t third = 2 * (6 + 8 * 1027);
    MergedCell first;
    first.Parse(&bytes[third + 6]);
    EXPECT_EQ(first, merged.ranges[2054]);
}

TEST(SheetRecords, MergedCellsRefuseACountTheBodyDoesNotHold)
{
    // The first record announces two ranges in a body of 10 bytes, which has room for one. The
    // second has a body of one byte, too short even for the count.
    for (const char* hex : {"E5 00 0A 00 02 00 01 00 02 00 03 00 04 00 0A 00", "E5 00 01 00 00 0A 00"}) {
        Worksheet::MergedCells merged;
        // Parse appends, so a list that already holds a range shows whether a refused record left
        // anything behind.
        merged.ranges = Ranges(1);
        const auto bytes = FromHex(hex);
        EXPECT_EQ(merged.Parse(bytes.data(), bytes.size()), 0u) << hex;
        EXPECT_EQ(merged.ranges.size(), 1u) << "nothing appended from a bad record";
    }
}

TEST(RowBlock, WritesRowsThenCellsThenDBCell)
{
    Block block;
    AddRow(block, 5, 2);
    AddRow(block, 6, 1);
    AddCell(block, BlankRecord::kCode, 5, 0);
    AddCell(block, RKRecord::kCode, 5, 1);
    AddCell(block, NumberRecord::kCode, 6, 0);
    // Each ROW takes 4 + 16 bytes. The DBCELL adds 4 + 4 + 2 * 2 = 12 for two rows.
    EXPECT_EQ(block.RowsSize(), 40u);
    EXPECT_EQ(block.CellsSize(), 10u + 14u + 18u);
    EXPECT_EQ(block.FullSize(), 40u + 42u + 12u);
    // All rows come first, then the cells in the order they were added, and the DBCELL closes the
    // block.
    EXPECT_EQ(Codes(EmitBlock(block)),
              (std::vector<uint16_t>{0x0208, 0x0208, 0x0201, 0x027E, 0x0203, 0x00D7}));
}

TEST(RowBlock, CopiesShareHoldersUntilTheirListChanges)
{
    // Held by pointer so that it can be destroyed before the blocks that share its holders.
    auto original = std::make_unique<Block>();
    AddRow(*original, 0, 1);
    AddCell(*original, NumberRecord::kCode, 0, 0).Get<Holder::Number>().value = 1;

    Block copy = *original;
    ASSERT_EQ(copy.CellCount(), 1u);
    copy.Cell(0).Get<Holder::Number>().value = 2;
    EXPECT_EQ(original->Cell(0).Get<Holder::Number>().value, 2) << "a copy refers to the same holders";
    copy.rows[0].row = 9;
    EXPECT_EQ(original->rows[0].row, 0u) << "ROW records are copied";

    AddCell(copy, BlankRecord::kCode, 0, 1);
    EXPECT_EQ(copy.CellCount(), 2u);
    EXPECT_EQ(original->CellCount(), 1u) << "appending gives the copy a list of its own";
    // The append separated the cell records as well as the list: a change made through the copy no
    // longer reaches the original.
    copy.Cell(0).Get<Holder::Number>().value = 3;
    EXPECT_EQ(original->Cell(0).Get<Holder::Number>().value, 2);

    // The last block referring to holders keeps them alive.
    Block second = *original;
    original.reset();
    EXPECT_EQ(second.Cell(0).Get<Holder::Number>().value, 2);
    Block assigned;
    assigned = second;
    // Both blocks refer to the same holder at this point. The assignment has to release the old
    // reference and take over the one from the source, so exactly one remains.
    assigned = std::move(second);
    EXPECT_EQ(assigned.Cell(0).Get<Holder::Number>().value, 2);
    EXPECT_EQ(assigned.Cell(0).refCount, 1u);

    // Copies of a sheet share their row blocks' holders the same way.
    Worksheet sheet = SampleSheet(0);
    const Worksheet sheetCopy = sheet;
    // Changes the sheet after it was copied, so the new value can show up in the const copy only
    // through a shared holder.
    sheet.cellTable.rowBlocks[1].Cell(0).Get<Holder::Number>().value = 8;
    EXPECT_EQ(sheetCopy.cellTable.rowBlocks[1].Cell(0).Get<Holder::Number>().value, 8);
}

TEST(RowBlock, HolderListKeepsRoomInStepsOf1000)
{
    Block block;
    EXPECT_EQ(block.CellCapacity(), 0u);
    block.AppendCell();
    EXPECT_EQ(block.CellCapacity(), 1000u);
    while (block.CellCount() < 999) block.AppendCell();
    // With 999 holders one place is still free. The 1000th append fills it and at once makes room
    // for 1000 more, so the capacity stays above the count at each step checked here.
    EXPECT_EQ(block.CellCapacity(), 1000u);
    block.AppendCell();
    EXPECT_EQ(block.CellCapacity(), 2000u) << "grows to the count plus 1000 on reaching a multiple of 1000";
    while (block.CellCount() < 2000) block.AppendCell();
    EXPECT_EQ(block.CellCapacity(), 3000u);
    block.ReserveCells(5000);
    EXPECT_GE(block.CellCapacity(), 5000u);
    // Growing the list must carry the holders over without taking extra references, or they would
    // outlive their block.
    for (size_t i = 0; i < block.CellCount(); ++i) ASSERT_EQ(block.Cell(i).refCount, 1u);
}

TEST(Worksheet, EmitThenParseGivesTheSameSheet)
{
    const Worksheet sheet = SampleSheet();
    const auto bytes = EmitSheet(sheet);
    // The nine holders of the first block give eleven records, because the formula also writes its
    // shared formula (0x04BC) and its STRING (0x0207). Its MULBLANK must come after these two, as
    // they belong to the formula before them.
    EXPECT_EQ(Codes(bytes), (std::vector<uint16_t>{0x0809, 0x020B, 0x007D, 0x007D, 0x0200, 0x0208, 0x0208,
                                                   0x0208, 0x00FD, 0x027E, 0x0203, 0x0205, 0x0205, 0x00BD,
                                                   0x0201, 0x0006, 0x04BC, 0x0207, 0x00BE, 0x00D7, 0x0208,
                                                   0x0203, 0x00D7, 0x023E, 0x00E5, 0x00E5, 0x000A}));

    Worksheet parsed;
    ASSERT_EQ(parsed.Parse(bytes.data(), bytes.size()), bytes.size()) << "EOF needs nothing after it";
    // Comparing the bytes written again also covers the fields that are not checked one by one
    // below.
    EXPECT_EQ(Hex(EmitSheet(parsed)), Hex(bytes));
    ASSERT_EQ(parsed.cellTable.rowBlocks.size(), 2u);
    EXPECT_EQ(parsed.cellTable.rowBlocks[0].rows.size(), 3u);
    EXPECT_EQ(parsed.cellTable.rowBlocks[0].CellCount(), 9u);
    EXPECT_EQ(parsed.cellTable.rowBlocks[0].dbCell.firstRowOffset, 0x0123u);
    EXPECT_EQ(parsed.cellTable.rowBlocks[1].Cell(0).Get<Holder::Number>().value, -2.75);
    EXPECT_EQ(parsed.colInfos.items.size(), 2u);
    EXPECT_EQ(parsed.mergedCells.ranges.size(), 1028u);
    EXPECT_EQ(parsed.index.dbCellPositions, (std::vector<uint32_t>{0x1111, 0x2222}));
    EXPECT_EQ(parsed.window2.options, 0x04B6);
}

TEST(Worksheet, ParseStepsOverRecordsItDoesNotKeep)
{
    const Worksheet sheet = SampleSheet(1);
    auto bytes = EmitSheet(sheet);
    // A DEFAULTROWHEIGHT with a CONTINUE behind it, after the BOF.
    const auto extra = FromHex("25 02 04 00 00 00 FF 00 3C 00 01 00 00");
    // The BOF takes 20 bytes, so the 13 extra bytes land between it and the INDEX.
    bytes.insert(bytes.begin() + 20, extra.begin(), extra.end());
    Worksheet parsed;
    ASSERT_EQ(parsed.Parse(bytes.data(), bytes.size()), bytes.size());
    // Both the unknown record and its CONTINUE must leave no trace. The consumed size above still
    // counts them, as it is measured on the input.
    EXPECT_EQ(Hex(EmitSheet(parsed)), Hex(EmitSheet(sheet)));
}

TEST(Worksheet, ParseStartsANewRowBlockAtARowAfterCellsWhenNoDBCellClosedIt)
{
    // Two ROW records, each followed by a BLANK, with no DBCELL between them. INDEX, DIMENSIONS
    // and WINDOW2 are missing too, and the parse must still succeed.
    const auto bytes = FromHex(
        "09 08 10 00 00 06 10 00 A0 19 CD 07 C9 C0 00 00 06 03 00 00 "
        "08 02 10 00 00 00 00 00 01 00 FF 00 00 00 00 00 00 01 00 00 "
        "01 02 06 00 00 00 00 00 0F 00 "
        "08 02 10 00 01 00 00 00 01 00 FF 00 00 00 00 00 00 01 00 00 "
        "01 02 06 00 01 00 00 00 10 00 "
        "0A 00 00 00");
    Worksheet parsed;
    ASSERT_EQ(parsed.Parse(bytes.data(), bytes.size()), bytes.size());
    const auto& blocks = parsed.cellTable.rowBlocks;
    // A ROW that follows a cell starts a new block. Rows are written before cells within a block,
    // so one shared block would be emitted in a different order.
    ASSERT_EQ(blocks.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        ASSERT_EQ(blocks[k].rows.size(), 1u);
        EXPECT_EQ(blocks[k].rows[0].row, k);
        ASSERT_EQ(blocks[k].CellCount(), 1u);
        EXPECT_EQ(blocks[k].Cell(0).RecordRow(), k);
    }
}

TEST(Worksheet, ParseRefusesTruncatedOrCorruptStreamsAndKeepsTheSheet)
{
    const auto bytes = EmitSheet(SampleSheet(2));
    // One object goes through every refused input. Any partial change would add up and show when
    // its bytes are compared with those taken here.
    Worksheet kept = SampleSheet(0);
    const auto keptBytes = EmitSheet(kept);
    // Tries every shorter length from 0 on, including cuts that fall exactly between two records,
    // where the missing EOF is the reason to refuse.
    for (size_t length = 0; length < bytes.size(); ++length)
        ASSERT_EQ(kept.Parse(bytes.data(), length), 0u) << "cut after " << length << " bytes";
    EXPECT_EQ(Hex(EmitSheet(kept)), Hex(keptBytes));

    // Wraps the given records in a valid BOF and EOF, so the middle part is what makes the stream
    // bad.
    const auto bofThenEof = [](const std::string& middle) {
        return "09 08 10 00 00 06 10 00 A0 19 CD 07 C9 C0 00 00 06 03 00 00 " + middle + " 0A 00 00 00";
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The third case keeps the first 60 characters, which are the 20 bytes of the BOF, and adds an
    // EOF with a body of one byte. INDEX with 0x12 = 18 bytes falls short of the smallest size
    // written, 20. The last length, 0x2021, is 8225, one above the limit for a record.
    const std::vector<Case> cases = {
        {"no BOF", "0A 00 00 00"},
        {"BOF of the wrong length", "09 08 02 00 00 06 0A 00 00 00"},
        {"EOF with a body", bofThenEof("").substr(0, 60) + "0A 00 01 00 00"},
        {"INDEX of 18 bytes",
         bofThenEof("0B 02 12 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")},
        {"BLANK of 5 bytes", bofThenEof("01 02 05 00 00 00 00 00 00")},
        {"MERGEDCELLS counting two ranges, holding one",
         bofThenEof("E5 00 0A 00 02 00 00 00 00 00 00 00 01 00")},
        {"a record longer than 8224 bytes", bofThenEof("25 02 21 20")},
    };
    for (const auto& c : cases) {
        const auto input = FromHex(c.bytes);
        EXPECT_EQ(kept.Parse(input.data(), input.size()), 0u) << c.what;
    }
    EXPECT_EQ(Hex(EmitSheet(kept)), Hex(keptBytes));

    // A well-formed minimal stream, for contrast.
    const auto minimal = FromHex(bofThenEof(""));
    Worksheet parsed;
    // A BOF of 20 bytes and an EOF of 4 are enough; the records between them are optional.
    EXPECT_EQ(parsed.Parse(minimal.data(), minimal.size()), 24u);
}

TEST(Worksheet, IndependentReaderSeesTheCells)
{
    const auto bytes = EmitSheet(SampleSheet(1));
    rozideve_test::TempDir dir;
    rozideve_test::WriteFileBytes(dir / "sheet.bin", bytes);
    // The two letters stand in for the shared string table, which is not part of the sheet. The
    // LABELSST cell with index 1 therefore reads as 'B'.
    const auto result =
        rozideve_test::RunPython("read_sheet_substream.py", {(dir / "sheet.bin").string(), "A", "B"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The multi-cell records appear as single cells: MULRK as columns 0 to 2 of row 1, MULBLANK as
    // columns 1 and 2 of row 2. The COLINFO for columns 3 to 4 gives two width lines, with 0x0500
    // = 1280. The formula shows the text of its STRING record.
    EXPECT_EQ(result.output,
              "size 33 5\n"
              "cell 0 0 text 'B' xf=0\n"
              "cell 0 1 number 7.0 xf=0\n"
              "cell 0 2 number 1.5 xf=0\n"
              "cell 0 3 bool 1 xf=0\n"
              "cell 0 4 error 7 xf=0\n"
              "cell 1 0 number 1.0 xf=15\n"
              "cell 1 1 number 2.0 xf=16\n"
              "cell 1 2 number 3.0 xf=17\n"
              "cell 1 3 blank '' xf=15\n"
              "cell 2 0 text 'ab' xf=0\n"
              "cell 2 1 blank '' xf=15\n"
              "cell 2 2 blank '' xf=15\n"
              "cell 32 0 number -2.75 xf=0\n"
              "merged 0 1 0 2\n"
              "width 1 3072\n"
              "width 3 1280\n"
              "width 4 1280\n");
}

TEST(SheetRecordClasses, EachWritesExactlyFullSizeAndReadsBackTheSameBytes)
{
    {
        Worksheet::Index index;
        index.firstRow = 2, index.lastRowPlus1 = 70, index.dbCellPositions = {100, 200, 300};
        SCOPED_TRACE("INDEX");
        EXPECT_EQ(RoundTrip(index).dbCellPositions, index.dbCellPositions);
        // An empty list has to survive as well, although its body keeps room for one position.
        index.dbCellPositions.clear();
        RoundTrip(index);
    }
    {
        Worksheet::ColInfo info;
        info.firstColumn = 3, info.lastColumn = 4, info.width = 0x1234, info.xfIndex = 16, info.options = 1;
        SCOPED_TRACE("COLINFO");
        EXPECT_EQ(RoundTrip(info).width, 0x1234);
        Worksheet::ColInfos list;
        list.items = {info};
        EXPECT_EQ(RoundTrip(list).items.size(), 1u);
        list.items.push_back(Worksheet::ColInfo());
        // Two records of 4 + 12 bytes, written one after the other without a header for the list.
        EXPECT_EQ(EmitToVector(list).size(), 32u);
    }
    {
        Worksheet::Dimensions d;
        // 65536 is one more than 16 bits can hold, so a row bound narrowed on the way would come
        // back as 0.
        d.firstRow = 1, d.lastRowPlus1 = 65536, d.lastColumnPlus1 = 256;
        SCOPED_TRACE("DIMENSIONS");
        EXPECT_EQ(RoundTrip(d).lastRowPlus1, 65536u);
    }
    {
        Worksheet::Window2 w;
        // Reserved fields are carried through unchanged, so an odd value must come back exactly.
        w.options = 0x04B6, w.normalZoom = 100, w.reserved2 = 0xA1B2C3D4;
        SCOPED_TRACE("WINDOW2");
        EXPECT_EQ(RoundTrip(w).reserved2, 0xA1B2C3D4u);
    }
    {
        Worksheet::MergedCells m;
        // The largest list that fits one record; RoundTrip makes a single Parse call, which would
        // not read a second one.
        m.ranges = Ranges(1027);
        SCOPED_TRACE("MERGEDCELLS");
        EXPECT_EQ(RoundTrip(m).ranges, m.ranges);
    }
    {
        Block::DBCell d;
        d.firstRowOffset = 0x00012345, d.rowOffsets = {20, 28, 0xFFFF};
        SCOPED_TRACE("DBCELL");
        EXPECT_EQ(RoundTrip(d).rowOffsets, d.rowOffsets);
    }
    {
        Block::Row r;
        r.row = 65535, r.lastColumnPlus1 = 256, r.height = 300, r.options = 0x0FFF0140;
        SCOPED_TRACE("ROW");
        EXPECT_EQ(RoundTrip(r).options, 0x0FFF0140u);
    }
    {
        Holder::Blank b;
        b.row = 1, b.column = 2, b.xfIndex = 3;
        SCOPED_TRACE("BLANK");
        RoundTrip(b);
        Holder::BoolErr e;
        e.value = 0x2A, e.kind = 1;
        // Traces in one scope add up, so a failure further down also lists the names set before
        // it; the one set last is the record concerned.
        SCOPED_TRACE("BOOLERR");
        EXPECT_EQ(RoundTrip(e).value, 0x2A);
        Holder::LabelSST l;
        l.sstIndex = 0xFFFFFFFF;
        SCOPED_TRACE("LABELSST");
        EXPECT_EQ(RoundTrip(l).sstIndex, 0xFFFFFFFFu);
        Holder::RK rk;
        rk.rk = 0x80000003;
        SCOPED_TRACE("RK");
        EXPECT_EQ(RoundTrip(rk).rk, 0x80000003u);
        Holder::Number n;
        n.value = -1e300;
        SCOPED_TRACE("NUMBER");
        EXPECT_EQ(RoundTrip(n).value, -1e300);
    }
    {
        Holder::MulRK m;
        m.row = 3, m.firstColumn = 254, m.lastColumn = 255, m.entries = {{1, 2}, {3, 4}};
        SCOPED_TRACE("MULRK");
        EXPECT_EQ(RoundTrip(m).entries, m.entries);
        // The same record cut by two CONTINUE records.
        m.SetContinuePositions({5, 9});
        // Both cuts fall inside the entries, so the values come out right only if the pieces are
        // joined before the fields are read.
        const auto split = EmitToVector(m);
        EXPECT_EQ(Codes(split), (std::vector<uint16_t>{0x00BD, 0x003C, 0x003C}));
        // Unlike the string table, which lays itself out anew, this record keeps the positions it
        // was parsed with and writes the same pieces again.
        EXPECT_EQ(RoundTrip(m).ContinuePositions(), (std::vector<uint32_t>{5, 9}));
    }
    {
        Holder::MulBlank m;
        // One format index for each of the columns 0 to 255, the full width of a sheet row.
        m.row = 3, m.firstColumn = 0, m.lastColumn = 255, m.xfIndexes.assign(256, 15);
        SCOPED_TRACE("MULBLANK");
        EXPECT_EQ(RoundTrip(m).xfIndexes.size(), 256u);
    }
    {
        Holder::Formula f;
        f.row = 1, f.expression.assign(9000, 0x42);  // longer than one record: a CONTINUE follows
        f.attachedCode = Holder::Formula::Array::kCode;
        f.array.expression = {1, 2, 3};
        f.string.text = u"long";
        SCOPED_TRACE("FORMULA");
        // The CONTINUE belongs to the formula itself and must come directly behind it, before the
        // attached ARRAY and the STRING. A single Parse of the formula has to take in all four
        // records.
        EXPECT_EQ(Codes(EmitToVector(f)), (std::vector<uint16_t>{0x0006, 0x003C, 0x0221, 0x0207}));
        EXPECT_EQ(RoundTrip(f).expression.size(), 9000u);
        Holder::Formula::Array a;
        a.lastColumn = 200, a.reserved = 7, a.expression = {9};
        SCOPED_TRACE("ARRAY");
        RoundTrip(a);
        Holder::Formula::ShrFmla s;
        s.reserved = 0x0102, s.expression = {9, 8};
        SCOPED_TRACE("SHRFMLA");
        RoundTrip(s);
        Holder::Formula::ShrFmla1 s1;
        s1.firstRow = 4;
        SCOPED_TRACE("SHRFMLA 0x04BC");
        // The second byte is the high half of the code, which tells 0x04BC from the other shared
        // formula class.
        EXPECT_EQ(EmitToVector(s1)[1], 0x04);
        RoundTrip(s1);
        Holder::Formula::Table t;
        t.inputCells = {5, 6, 7, 8};
        SCOPED_TRACE("TABLE");
        RoundTrip(t);
        Holder::Formula::String str;
        // Assigning an empty text is not the same as leaving it unset: the record must still be
        // written and read back as present.
        str.text = u"";
        SCOPED_TRACE("STRING, empty but present");
        EXPECT_TRUE(RoundTrip(str).HasText());
        // 5000 characters of two bytes are 10000 bytes, more than one record can hold.
        str.text = std::u16string(5000, u'\u0416');
        str.options = 1;
        SCOPED_TRACE("STRING with a CONTINUE");
        EXPECT_EQ(RoundTrip(str).text, str.text);
    }
}

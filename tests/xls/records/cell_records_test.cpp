// Cell records, ROW, FORMULA with its followers, and the cell holder.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/xls/records/record_test_helpers.h"
#include "xls/records/byte_order.h"
#include "xls/records/cell_block.h"
#include "xls/records/row_record.h"

using namespace RurozAreze;
using rozideve_test::Codes;
using rozideve_test::EmitToVector;
using rozideve_test::FromHex;
using rozideve_test::Hex;
using rozideve_test::RoundTrip;

namespace {

using Holder = CellBlock;

// Emits a holder into a buffer with eight spare bytes and checks that the returned count equals
// FullSize. A byte inside the record that Emit skipped would show as EE instead of passing for a
// zero.
std::vector<uint8_t> EmitHolder(const Holder& holder)
{
    std::vector<uint8_t> out(holder.FullSize() + 8, 0xEE);
    EXPECT_EQ(holder.Emit(out.data()), holder.FullSize());
    out.resize(holder.FullSize());
    return out;
}

// SetType has to come first: it creates the record that Get then refers to.
Holder MakeBlank(uint16_t row, uint16_t column, uint16_t xf)
{
    Holder h;
    h.SetType(BlankRecord::kCode);
    auto& r = h.Get<Holder::Blank>();
    r.row = row;
    r.column = column;
    r.xfIndex = xf;
    return h;
}

// A formula shared by several tests. Its body is 23 bytes, 20 fixed and 3 of expression, and those
// that parse it back rely on row 7 and column 3.
FormulaRecord SampleFormula()
{
    FormulaRecord f;
    f.row = 7;
    f.column = 3;
    f.xfIndex = 21;
    f.cachedResult = 0xFFFF000000000000ull;  // a text result
    f.options = 0x0008;
    f.expression = {0x1E, 0x2A, 0x00};
    return f;
}

}  // namespace

// Expected bytes start with the record code and the body length, both low byte first. The length
// leaves out these four bytes: BLANK has 06 00 for three 16-bit fields.
TEST(CellRecords, WriteTheirBodiesByteForByte)
{
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> emit;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"BLANK at (3, 2), XF 15", [] { return EmitToVector(MakeBlank(3, 2, 15).Get<Holder::Blank>()); },
         "01 02 06 00 03 00 02 00 0F 00"},
        {"NUMBER 1.5",
         [] {
             // 1.5 is 0x3FF8000000000000 as a double; low byte first, F8 3F comes last. The row,
             // column and XF keep their default 0.
             NumberRecord n;
             n.value = 1.5;
             return EmitToVector(n);
         },
         "03 02 0E 00 00 00 00 00 00 00 00 00 00 00 00 00 F8 3F"},
        {"BOOLERR error 0x07",
         [] {
             BoolErrRecord b;
             // The value is written before the kind, so the body ends in 07 01.
             b.row = 1, b.column = 2, b.xfIndex = 3, b.value = 0x07, b.kind = BoolErrRecord::kError;
             return EmitToVector(b);
         },
         "05 02 08 00 01 00 02 00 03 00 07 01"},
        {"LABELSST index 0x01020304",
         [] {
             LabelSSTRecord l;
             // Values with unequal bytes expose a wrong byte order: 0x0100 must come out as 00 01
             // and the index as 04 03 02 01.
             l.row = 0x0100, l.column = 2, l.xfIndex = 0x0F, l.sstIndex = 0x01020304;
             return EmitToVector(l);
         },
         "FD 00 0A 00 00 01 02 00 0F 00 04 03 02 01"},
        {"RK 7 as an integer",
         [] {
             RKRecord r;
             // The integer is shifted past two low bits and the second of them is set: 7 * 4 + 2 =
             // 30, written as 1E.
             r.row = 4, r.column = 5, r.xfIndex = 6, r.rk = (7u << 2) | 2u;
             return EmitToVector(r);
         },
         "7E 02 0A 00 04 00 05 00 06 00 1E 00 00 00"},
        {"MULRK of three cells in columns 4 to 6",
         [] {
             MulRKRecord m;
             // The last column follows the entries, not the first column. The length is 2 + 2 + 3
             // * 6 + 2 = 24, or 0x18, with six bytes for each XF and value pair.
             m.row = 1, m.firstColumn = 4, m.lastColumn = 6;
             m.entries = {{15, 6}, {16, 10}, {17, 0x3FF80000}};
             return EmitToVector(m);
         },
         "BD 00 18 00 01 00 04 00 0F 00 06 00 00 00 10 00 0A 00 00 00 11 00 00 00 F8 3F 06 00"},
        {"MULBLANK of two cells",
         [] {
             MulBlankRecord m;
             // The same shape with bare XF indexes: 2 + 2 + 2 * 2 + 2 = 10 bytes, again with the
             // last column at the end.
             m.row = 2, m.firstColumn = 8, m.lastColumn = 9;
             m.xfIndexes = {15, 16};
             return EmitToVector(m);
         },
         "BE 00 0A 00 02 00 08 00 0F 00 10 00 09 00"},
        {"default ROW", [] { return EmitToVector(RowRecord()); },
         "08 02 10 00 00 00 00 00 00 00 FF 00 00 00 00 00 00 01 00 00"},
        {"STRING flags 0x01 \"ab\"",
         [] {
             FormulaStringRecord s;
             // Flag 0x01 selects two bytes a character, so the body is 3 + 2 * 2 = 7 bytes, while
             // the count field still says 2.
             s.options = 0x01;
             s.text = u"ab";
             return EmitToVector(s);
         },
         "07 02 07 00 02 00 01 61 00 62 00"},
        {"STRING flags 0 narrows, '?' for units above 0xFF",
         [] {
             FormulaStringRecord s;
             // With flags 0 each unit takes one byte: 0xE9 fits and is kept, 0x101 does not and
             // becomes 3F. The count stays 3.
             s.text = u"a\u00E9\u0101";
             return EmitToVector(s);
         },
         "07 02 06 00 03 00 00 61 E9 3F"},
        {"STRING without text is not written", [] { return EmitToVector(FormulaStringRecord()); }, ""},
        {"FORMULA writes its reserved field as 0",
         [] {
             FormulaRecord f = SampleFormula();
             // A nonzero value proves that the field is ignored when writing: the four bytes
             // between the options 08 00 and the expression come out as zeros.
             f.reserved = 0x12345678;
             return EmitToVector(f);
         },
         "06 00 17 00 07 00 03 00 15 00 00 00 00 00 00 00 FF FF 08 00 00 00 00 00 1E 2A 00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(c.emit()), c.bytes) << c.what;
}

TEST(CellRecords, FormulaKeepsParsedReservedButWritesZero)
{
    // FORMULA with reserved bytes AA BB CC DD, then EOF.
    const auto input =
        FromHex("06 00 14 00 01 00 02 00 03 00 00 00 00 00 00 00 F0 3F 00 00 AA BB CC DD 0A 00");
    FormulaRecord f;
    // 24 is the four-byte header plus the body of 0x14 = 20. The code of the next record is not
    // part of the count.
    ASSERT_EQ(f.Parse(input.data(), input.size()), 24u);
    // Read low byte first, so AA BB CC DD becomes 0xDDCCBBAA.
    EXPECT_EQ(f.reserved, 0xDDCCBBAAu);
    EXPECT_EQ(f.cachedResult, 0x3FF0000000000000ull);
    // What follows is EOF, neither an attached record nor a STRING, so both followers must be
    // reported as absent.
    EXPECT_EQ(f.attachedCode, FormulaRecord::kNoAttachment);
    EXPECT_FALSE(f.string.HasText());
    EXPECT_EQ(Hex(EmitToVector(f)),
              "06 00 14 00 01 00 02 00 03 00 00 00 00 00 00 00 F0 3F 00 00 00 00 00 00");
}

// A FORMULA can be followed by one attached record and then by a STRING with its text result. The
// test writes each combination, checks the order of the codes, and parses the bytes back.
TEST(CellRecords, FormulaWritesAndReadsItsFollowers)
{
    struct Case {
        uint16_t attached;
        bool text;
        // The record codes expected in the output, in order, with the FORMULA's own code first.
        std::vector<uint16_t> codes;
    };
    const std::vector<Case> cases = {
        {FormulaRecord::kNoAttachment, false, {0x0006}},
        {FormulaRecord::kNoAttachment, true, {0x0006, 0x0207}},
        {0x0221, false, {0x0006, 0x0221}},
        {0x00BC, true, {0x0006, 0x00BC, 0x0207}},
        {0x04BC, true, {0x0006, 0x04BC, 0x0207}},
        {0x0036, false, {0x0006, 0x0036}},
        {0x1234, true, {0x0006, 0x0207}},  // not a follower's code: none is written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attached);
        FormulaRecord f = SampleFormula();
        f.attachedCode = c.attached;
        // The array, both shared formulas and the table are filled in whatever the case, so the
        // output shows that attachedCode alone decides which of them is written.
        f.array.firstRow = 7, f.array.lastRow = 9, f.array.lastColumn = 4, f.array.expression = {1, 2};
        f.shrFmla.firstRow = 5, f.shrFmla.reserved = 0x0203, f.shrFmla.expression = {3};
        f.shrFmla1.lastRow = 12, f.shrFmla1.firstColumn = 2, f.shrFmla1.expression = {4, 5, 6};
        f.table.options = 0x0004, f.table.inputCells = {1, 2, 3, 4};
        // The second character is above 0xFF, so it needs the two-byte flag; with flags 0 it would
        // be written as '?' and the round trip would lose it.
        if (c.text) f.string.text = u"x\u0416", f.string.options = 1;

        const auto bytes = EmitToVector(f);
        EXPECT_EQ(Codes(bytes), c.codes);
        const FormulaRecord parsed = RoundTrip(f);
        // An unknown code writes nothing, so after parsing it comes back as kNoAttachment, while
        // the STRING behind it survives.
        const bool known = c.attached != 0x1234;
        EXPECT_EQ(parsed.attachedCode, known ? c.attached : FormulaRecord::kNoAttachment);
        EXPECT_EQ(parsed.expression, f.expression);
        EXPECT_EQ(parsed.string.text, f.string.text);
        if (c.attached == 0x0221) {
            EXPECT_EQ(parsed.array.expression, f.array.expression);
        }
        // 0x00BC and 0x04BC have separate fields, shrFmla and shrFmla1; checking each on its own
        // shows that the two are not mixed up.
        if (c.attached == 0x00BC) {
            EXPECT_EQ(parsed.shrFmla.reserved, 0x0203);
        }
        if (c.attached == 0x04BC) {
            EXPECT_EQ(parsed.shrFmla1.expression, f.shrFmla1.expression);
        }
        if (c.attached == 0x0036) {
            EXPECT_EQ(parsed.table.inputCells, f.table.inputCells);
        }
    }
}

TEST(CellRecords, RecordSplitByTwoContinuesReadsWholeAndWritesTheSameSplit)
{
    // A FORMULA whose expression runs on through two CONTINUE records.
    const auto input = FromHex(
        "06 00 16 00 01 00 02 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 11 22 "
        "3C 00 01 00 33 "
        "3C 00 02 00 44 55 "
        "0A 00");
    Holder h;
    // Parse consumes the FORMULA and both CONTINUE records, 26 + 5 + 6 = 37 bytes, and stops
    // before the two bytes of the EOF code.
    ASSERT_EQ(h.Parse(input.data(), input.size()), input.size() - 2);
    const auto& f = h.Get<Holder::Formula>();
    EXPECT_EQ(f.expression, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55}));
    // Positions are offsets into the joined body, headers not counted: the first piece ends at 20
    // + 2 = 22, and the next adds one byte, giving 23.
    EXPECT_EQ(f.ContinuePositions(), (std::vector<uint32_t>{22, 23}));
    // The remembered positions are what lets Emit cut the 25-byte body at the same places again,
    // so that the file's bytes do not change.
    EXPECT_EQ(Hex(EmitHolder(h)), Hex(input.data(), input.size() - 2));
}

// Takes one holder through its states: empty, holding a record, knowing a code without a record,
// and cleared.
TEST(CellBlock, SetTypeKeepsReplacesOrDropsTheRecord)
{
    Holder h;
    EXPECT_EQ(h.Type(), -1);
    EXPECT_EQ(h.Held(), nullptr);

    h.SetType(RKRecord::kCode);
    h.Get<Holder::RK>().rk = 99;
    h.SetType(RKRecord::kCode);
    EXPECT_EQ(h.Get<Holder::RK>().rk, 99u) << "the same type keeps the fields";

    // Going to NUMBER and back destroys the first RK record, so its 99 must not reappear.
    h.SetType(NumberRecord::kCode);
    h.SetType(RKRecord::kCode);
    EXPECT_EQ(h.Get<Holder::RK>().rk, 0u) << "another type replaces the record by a default one";

    // A code outside the cell records is remembered by Type, but there is no record behind it: the
    // size is 0 and Emit leaves the buffer alone.
    h.SetType(0x1234);
    EXPECT_EQ(h.Type(), 0x1234);
    EXPECT_EQ(h.Held(), nullptr);
    EXPECT_EQ(h.FullSize(), 0u);
    uint8_t untouched[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(h.Emit(untouched), 0u);
    EXPECT_EQ(Hex(untouched, 4), "EE EE EE EE");

    // Only the 16 bits of a record number count: 0x10006 is FORMULA.
    h.SetType(0x10006);
    EXPECT_EQ(h.Type(), FormulaRecord::kCode);
    ASSERT_NE(h.GetIf<Holder::Formula>(), nullptr);

    // Clear also forgets the code, unlike an unknown type, and GetIf answers null instead of a
    // record.
    h.Clear();
    EXPECT_EQ(h.Type(), -1);
    EXPECT_EQ(h.Held(), nullptr);
    EXPECT_EQ(h.GetIf<Holder::Formula>(), nullptr);
}

// The record's own code is compared with the one asked for, which would catch two codes mapped to
// each other's records.
TEST(CellBlock, EachOfTheEightCodesMakesItsRecord)
{
    for (const uint16_t code : {0x0006, 0x00BD, 0x00BE, 0x00FD, 0x0201, 0x0203, 0x0205, 0x027E}) {
        Holder h;
        h.SetType(code);
        ASSERT_NE(h.Held(), nullptr) << code;
        EXPECT_EQ(h.Held()->Code(), code);
        EXPECT_EQ(h.Type(), code);
    }
}

TEST(CellBlock, CopiesAreDeepAndMovesEmptyTheSource)
{
    Holder formula;
    formula.SetType(FormulaRecord::kCode);
    formula.Get<Holder::Formula>().expression = {1, 2, 3};
    Holder number;
    number.SetType(NumberRecord::kCode);
    number.Get<Holder::Number>().value = 2.5;

    // Covers both ways of copying, construction and assignment, with a record that owns a vector
    // and one that is plain values.
    Holder formulaCopy = formula;
    Holder numberCopy;
    numberCopy = number;
    // Changing the copies must leave the originals alone; a shared record would show 4 bytes and
    // the value 9 there.
    formulaCopy.Get<Holder::Formula>().expression.push_back(4);
    numberCopy.Get<Holder::Number>().value = 9;
    EXPECT_EQ(formula.Get<Holder::Formula>().expression.size(), 3u);
    EXPECT_EQ(number.Get<Holder::Number>().value, 2.5);

    // The count belongs to the holder, not to the record it is given.
    Holder counted;
    // Assignment replaces the record but not the count, because those who refer to this holder are
    // the same before and after.
    counted.refCount = 1;
    counted = formula;
    EXPECT_EQ(counted.refCount, 1u);
    EXPECT_EQ(counted.Get<Holder::Formula>().expression.size(), 3u);

    // The moved record keeps the fourth byte added to the copy above, so it is that very content
    // and not a default record.
    Holder moved = std::move(formulaCopy);
    EXPECT_EQ(moved.Get<Holder::Formula>().expression.size(), 4u);
    EXPECT_EQ(formulaCopy.Type(), -1);  // a moved-from holder is empty
    EXPECT_EQ(formulaCopy.Held(), nullptr);
}

// Writes each kind of record, parses it through the holder, and expects the same type, position
// and bytes.
TEST(CellBlock, ParsesEveryCellRecordByItsCode)
{
    MulRKRecord mulRk;
    mulRk.row = 40, mulRk.firstColumn = 10, mulRk.lastColumn = 11, mulRk.entries = {{1, 2}, {3, 4}};
    MulBlankRecord mulBlank;
    mulBlank.row = 41, mulBlank.firstColumn = 12, mulBlank.lastColumn = 14, mulBlank.xfIndexes = {5, 6, 7};
    FormulaRecord formula = SampleFormula();
    // Gives the formula a STRING follower, so the holder must take in both records as one cell.
    formula.string.text = u"ok";
    BoolErrRecord boolErr;
    boolErr.row = 42, boolErr.column = 1, boolErr.value = 1;
    LabelSSTRecord label;
    label.row = 43, label.column = 2, label.sstIndex = 70000;
    NumberRecord number;
    number.row = 44, number.column = 3, number.value = -0.25;
    RKRecord rk;
    rk.row = 45, rk.column = 4, rk.rk = 0x3FF00000;
    const Holder blank = MakeBlank(46, 5, 0);

    struct Case {
        const Record* record;
        // For the multi-cell records the expected column is the first one: 10 for MULRK and 12 for
        // MULBLANK.
        uint16_t row, column;
    };
    // The table stores pointers to the records above, and the last one points into the blank
    // holder, so they must all outlive the loop.
    const std::vector<Case> cases = {{&mulRk, 40, 10},  {&mulBlank, 41, 12},  {&formula, 7, 3},
                                     {&boolErr, 42, 1}, {&label, 43, 2},      {&number, 44, 3},
                                     {&rk, 45, 4},      {blank.Held(), 46, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record->Code());
        auto bytes = EmitToVector(*c.record);
        const size_t size = bytes.size();
        // A cell record is accepted only when another record's code follows, so the code of EOF is
        // added. It is not counted in Parse's result and is removed again before the bytes are
        // compared.
        bytes.insert(bytes.end(), {0x0A, 0x00});
        Holder h;
        ASSERT_EQ(h.Parse(bytes.data(), bytes.size()), size);
        EXPECT_EQ(h.Type(), c.record->Code());
        EXPECT_EQ(h.RecordRow(), c.row);
        EXPECT_EQ(h.RecordColumn(), c.column);
        bytes.resize(size);
        EXPECT_EQ(Hex(EmitHolder(h)), Hex(bytes));
    }
}

// A refusal is all or nothing: Parse returns 0 and the holder keeps the record it had.
TEST(CellBlock, RefusesForeignAndMalformedRecordsAndStaysUnchanged)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Several cases have a sound header and fail on their contents. Columns 4 to 5 need 2 + 2 + 2
    // * 6 + 2 = 18 bytes where the record has 12, and the STRING counts five characters but holds
    // two. A bad follower makes the whole FORMULA fail.
    const std::vector<Case> cases = {
        {"not a cell record (ROW)", "08 02 10 00 00 00 00 00 00 00 FF 00 00 00 00 00 00 01 00 00 0A 00"},
        {"one byte", "01"},
        {"BLANK one byte short", "01 02 05 00 03 00 02 00 0F 0A 00"},
        {"NUMBER one byte long", "03 02 0F 00 00 00 00 00 00 00 00 00 00 00 00 00 F8 3F 00 0A 00"},
        {"BLANK length past the end", "01 02 06 00 03 00 02 00"},
        {"BLANK without a following record code", "01 02 06 00 03 00 02 00 0F 00"},
        {"MULRK with its columns reversed", "BD 00 0C 00 01 00 05 00 0F 00 06 00 00 00 04 00 0A 00"},
        {"MULRK whose columns promise two cells but hold one",
         "BD 00 0C 00 01 00 04 00 0F 00 06 00 00 00 05 00 0A 00"},
        {"MULBLANK shorter than its columns", "BE 00 04 00 01 00 02 00 0A 00"},
        {"FORMULA shorter than its fixed part", "06 00 04 00 01 00 02 00 0A 00"},
        {"FORMULA then STRING counting more characters than it holds",
         "06 00 14 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF 00 00 00 00 00 00 "
         "07 02 05 00 05 00 00 61 62 0A 00"},
        {"FORMULA then a TABLE of the wrong length",
         "06 00 14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "36 00 02 00 00 00 0A 00"},
        {"FORMULA then a truncated ARRAY",
         "06 00 14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 21 02 0C 00 00"},
    };
    for (const auto& c : cases) {
        // The holder starts with a BLANK in row 9. Some inputs are BLANKs for row 3, so parsing
        // straight into the held record would leave the type right and change the row.
        Holder h = MakeBlank(9, 8, 7);
        const auto bytes = FromHex(c.bytes);
        EXPECT_EQ(h.Parse(bytes.data(), bytes.size()), 0u) << c.what;
        EXPECT_EQ(h.Type(), BlankRecord::kCode) << c.what;
        EXPECT_EQ(h.RecordRow(), 9u) << c.what;
    }
}

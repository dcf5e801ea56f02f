/*
 * Checks that the workbook-level records of an XLS stream, and the container holding them, are
 * written byte for byte as expected and read back without loss. Samples supplies values per record
 * type; the typed test emits each, checks its framing and round-trips it, while other tests
 * compare with fixed hex text. The container tests start from NewWorkbookGlobals, whose 658-byte
 * stream gives the offsets 42, 72 and 642 used to splice or damage input. Parse signals refusal
 * with 0 and otherwise returns the bytes consumed, leaving out the following record code that the
 * inputs carry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/xls/records/bare_workbook_stream.h"
#include "tests/xls/records/record_test_helpers.h"
#include "xls/records/byte_order.h"
#include "xls/records/workbook.h"

using namespace RurozAreze;
using rozideve_test::EmitToVector;
using rozideve_test::Hex;
using rozideve_test::RoundTrip;

namespace {

// Cycles through the 32 code points U+0410 to U+042F, so index 32 gives U+0410 again. None of them
// fits in one byte, so the text needs 16-bit storage, and a dropped character shows as a shift in
// the sequence.
std::u16string WideLetters(size_t n)
{
    std::u16string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(0x0410 + i % 32));
    return s;
}

// One-byte counterpart of WideLetters, repeating after 26 letters: index 26 gives 'a' again.
std::string NarrowLetters(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

// Records chosen to exercise every field and both string widths; some have
// bodies longer than one record, so they travel with CONTINUE records.
template <class T>
std::vector<T> Samples();

template <>
std::vector<Workbook::Window1> Samples()
{
    Workbook::Window1 moved;
    // All 16 bits set, so a reader that kept fewer of them would not give the same value back.
    moved.x = 0xFFFF;
    moved.activeSheet = 3;
    moved.firstTab = 2;
    moved.selectedSheets = 4;
    moved.tabRatio = 0x0123;
    return {Workbook::Window1(), moved};
}

template <>
std::vector<Workbook::Font> Samples()
{
    Workbook::Font narrow;
    narrow.height = 0x0100;
    narrow.options = 0x0002;
    narrow.weight = 700;
    narrow.escapement = 1;
    narrow.underline = 1;
    narrow.family = 2;
    narrow.charSet = 0xCC;
    narrow.name.AssignNarrow("Courier New");
    Workbook::Font longest;
    // The name's length travels in a single byte, which makes 255 the largest count it can hold.
    // With two bytes per letter the body comes to 14 + 2 + 510 = 526 bytes.
    longest.name.AssignWide(WideLetters(255));
    Workbook::Font absentName;  // flags ask for 16-bit text that is not there
    absentName.name.AssignNarrow("x");
    absentName.name.SetOptions(0x01);
    // Order matters here and in the other specializations: later tests pick samples by position,
    // for instance index 2 for the 255-letter name, so a new sample belongs at the end.
    return {Workbook::Font(), narrow, longest, absentName};
}

template <>
std::vector<Workbook::Format> Samples()
{
    Workbook::Format narrow;
    // 164 is the lowest index the container writes; it leaves out 163. Every sample stays at or
    // above 164, so that the container test can expect all three back.
    narrow.formatIndex = 164;
    narrow.code = LongText::Narrow("0.000");
    Workbook::Format wide;
    wide.formatIndex = 0xFFFF;
    wide.code = LongText::Wide(u"#,##0 \u20AC");
    Workbook::Format empty;
    empty.formatIndex = 165;
    empty.code = LongText::Narrow("");
    return {narrow, wide, empty};
}

template <>
std::vector<Workbook::XF> Samples()
{
    Workbook::XF full;
    full.fontIndex = 0xFFFF;
    full.formatIndex = 0xFFFE;
    full.protection = 0x0078;
    // Neighbouring fields of the same width get different values, so two that were swapped on the
    // way would not compare equal.
    full.alignment = 0xFF;
    full.rotation = 0xFE;
    full.textFlags = 0xFD;
    full.usedAttributes = 0xFC;
    full.borderLines = 0xFFFFFFFF;
    full.borderColours = 0xFFFFFFFE;
    full.fillColours = 0xFFFF;
    return {Workbook::XF(), full};
}

template <>
std::vector<Workbook::Style> Samples()
{
    Workbook::Style heading;
    heading.xfWord = 0x0011;
    heading.name = LongText::Wide(u"\u00DCberschrift");
    Workbook::Style unnamed;  // user style whose name was never set
    unnamed.xfWord = 0x0001;
    Workbook::Style comma;
    // Bit 0x8000 selects the built-in form, whose 4-byte body holds this word, builtInStyle and
    // outlineLevel. With the bit clear, as in the two samples before, a name follows the word
    // instead.
    comma.xfWord = 0x8010;
    comma.builtInStyle = 3;
    comma.outlineLevel = 1;
    return {Workbook::Style(), heading, unnamed, comma};
}

template <>
std::vector<Workbook::BoundSheet> Samples()
{
    Workbook::BoundSheet hidden;
    // Four different bytes with the top bit set, which exposes both a wrong byte order and a sign
    // extension.
    hidden.position = 0x89ABCDEF;
    hidden.visibility = 1;
    hidden.sheetType = 2;
    hidden.name.AssignWide(u"\u0416\u0443\u0440\u043D\u0430\u043B");
    return {Workbook::BoundSheet(), hidden};
}

template <>
std::vector<Workbook::ExtSST> Samples()
{
    Workbook::ExtSST few;
    few.stringsPerBucket = 8;
    few.entries = {{12, 12, 0}, {0x01020304, 0x0506, 0x0708}};
    Workbook::ExtSST many;  // 8802 body bytes: one CONTINUE
    many.stringsPerBucket = 8;
    // Positions climb to 109900, past what 16 bits can hold, while the second field ends at 1099,
    // so the cast loses nothing.
    for (uint32_t i = 0; i < 1100; ++i) many.entries.push_back({i * 100, static_cast<uint16_t>(i), 0});
    return {Workbook::ExtSST(), few, many};
}

template <>
std::vector<Workbook::SharedStringTable> Samples()
{
    Workbook::SharedStringTable small;
    // The total may exceed the number of stored strings, since it counts uses; uniqueCount has to
    // match strings.size() and is set by hand.
    small.totalCount = 7;
    small.strings = {LongText::Narrow("A"), LongText::Wide(u"\u03B1\u03B2"), LongText::Narrow("")};
    small.uniqueCount = 3;
    Workbook::SharedStringTable split;
    split.totalCount = 3;
    // The wide text alone takes 18000 bytes, more than two full pieces of 8224, so it must be cut
    // at least twice. The short string after it shows whether reading finds its place again once
    // the long ones end.
    split.strings = {LongText::Narrow(NarrowLetters(8200)), LongText::Wide(WideLetters(9000)),
                     LongText::Narrow("tail")};
    split.uniqueCount = 3;
    return {Workbook::SharedStringTable(), small, split};
}

// Record lengths of a framed byte run, checking that every piece after the
// first is a CONTINUE of at most 8224 bytes.
std::vector<uint32_t> PieceLengths(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> lengths;
    size_t offset = 0;
    while (offset + 4 <= bytes.size()) {
        if (!lengths.empty()) {
            EXPECT_EQ(GetU16(&bytes[offset]), kContinueCode) << "piece " << lengths.size();
        }
        lengths.push_back(GetU16(&bytes[offset + 2]));
        EXPECT_LE(lengths.back(), kMaxPieceSize);
        offset += 4 + lengths.back();
    }
    // Fails both when one to three bytes are left, too few for another header, and when the last
    // length runs past the end. EXPECT is needed throughout because ASSERT returns no value and so
    // cannot be used in a function that returns a vector.
    EXPECT_EQ(offset, bytes.size()) << "pieces do not add up to the record";
    return lengths;
}

// Empty on purpose: typed tests need a fixture template to instantiate, and the values come from
// Samples instead of members.
template <class T>
class GlobalsRecordTest : public ::testing::Test {
};

using GlobalsRecordTypes =
    ::testing::Types<Workbook::Window1, Workbook::Font, Workbook::Format, Workbook::XF, Workbook::Style,
                     Workbook::BoundSheet, Workbook::ExtSST, Workbook::SharedStringTable>;
// A type added to the list also needs its own Samples specialization, because the primary template
// is declared without a body.
TYPED_TEST_SUITE(GlobalsRecordTest, GlobalsRecordTypes);

TYPED_TEST(GlobalsRecordTest, EmitWritesExactlyFullSizeAndRoundTrips)
{
    int index = 0;
    for (const TypeParam& record : Samples<TypeParam>()) {
        // The number counts from zero, so it matches the index into Samples() for the failing
        // type.
        SCOPED_TRACE("sample " + std::to_string(index++));
        const std::vector<uint8_t> bytes = EmitToVector(record);
        PieceLengths(bytes);
        RoundTrip(record);
        // A copy is independent of its source and writes the same bytes.
        TypeParam copy = record;
        EXPECT_EQ(Hex(EmitToVector(copy)), Hex(bytes));
    }
}

// Pins the exact bytes, which a round trip cannot do: Emit and Parse could share the same wrong
// order and still agree. Each expected text opens with the little-endian code and body length, so
// "31 00 11 00" is code 0x0031 with 17 bytes: 14 fixed, 2 of name header and 1 letter.
TEST(GlobalsRecords, ByteLayouts)
{
    Workbook::Font font;
    font.height = 0x0102;
    font.options = 0x0304;
    font.colourIndex = 0x0506;
    font.weight = 0x0708;
    font.escapement = 0x090A;
    font.underline = 0x0B;
    font.family = 0x0C;
    font.charSet = 0x0D;
    font.reserved = 0x0E;
    font.name.AssignNarrow("A");

    // Values are chosen so that the little-endian body reads 01, 02, up to 14 in hex; a misplaced
    // or reversed field breaks the run visibly.
    Workbook::XF xf;
    xf.fontIndex = 0x0201;
    xf.formatIndex = 0x0403;
    xf.protection = 0x0605;
    xf.alignment = 0x07;
    xf.rotation = 0x08;
    xf.textFlags = 0x09;
    xf.usedAttributes = 0x0A;
    xf.borderLines = 0x0E0D0C0B;
    xf.borderColours = 0x1211100F;
    xf.fillColours = 0x1413;

    Workbook::Style named;
    named.xfWord = 0x0011;
    named.name = LongText::Narrow("Hi");

    Workbook::BoundSheet sheet;
    sheet.position = 0x04030201;
    sheet.visibility = 0x05;
    sheet.sheetType = 0x06;
    sheet.name.AssignWide(u"\u0416");

    Workbook::Format format;
    format.formatIndex = 164;
    format.code = LongText::Narrow("0.0");

    Workbook::ExtSST extSst;
    extSst.stringsPerBucket = 8;
    extSst.entries = {{0x04030201, 0x0605, 0}};

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"default WINDOW1", "3D 00 12 00 78 00 78 00 1F 3B 54 24 38 00 00 00 00 00 01 00 58 02"},
        {"default FONT",
         "31 00 1A 00 C8 00 00 00 FF 7F 90 01 00 00 00 00 00 00 05 01 41 00 72 00 69 00 61 00 6C 00"},
        {"default XF", "E0 00 14 00 00 00 00 00 F5 FF 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"},
        {"default STYLE", "93 02 04 00 00 80 00 FF"},
        {"default BOUNDSHEET", "85 00 0E 00 00 00 00 00 00 00 06 00 53 68 65 65 74 31"},
        {"empty EXTSST", "FF 00 02 00 00 00"},
        {"FONT fields", "31 00 11 00 02 01 04 03 06 05 08 07 0A 09 0B 0C 0D 0E 01 00 41"},
        {"XF fields", "E0 00 14 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14"},
        {"user STYLE", "93 02 07 00 11 00 02 00 00 48 69"},
        {"BOUNDSHEET fields", "85 00 0A 00 01 02 03 04 05 06 01 01 16 04"},
        {"FORMAT", "1E 04 08 00 A4 00 03 00 00 30 2E 30"},
        {"EXTSST entry", "FF 00 0A 00 08 00 01 02 03 04 05 06 00 00"},
    };
    // Paired with the cases above by index alone, so both lists must be changed together and in
    // the same order.
    const std::vector<std::vector<uint8_t>> emitted = {
        EmitToVector(Workbook::Window1()),
        EmitToVector(Workbook::Font()),
        EmitToVector(Workbook::XF()),
        EmitToVector(Workbook::Style()),
        EmitToVector(Workbook::BoundSheet()),
        EmitToVector(Workbook::ExtSST()),
        EmitToVector(font),
        EmitToVector(xf),
        EmitToVector(named),
        EmitToVector(sheet),
        EmitToVector(format),
        EmitToVector(extSst),
    };
    // Must stop the test on a mismatch, since the loop indexes both lists with one bound.
    ASSERT_EQ(cases.size(), emitted.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Hex(emitted[i]), cases[i].second) << cases[i].first;
}

// Looks at the fields of the record that RoundTrip returns, so a value cut short is reported by
// name and not as a difference in hex text. The indexes select the samples with extreme values.
TEST(GlobalsRecords, ParsedFieldsKeepTheirFullWidth)
{
    const Workbook::XF xf = RoundTrip(Samples<Workbook::XF>()[1]);
    EXPECT_EQ(xf.fontIndex, 0xFFFF);
    EXPECT_EQ(xf.formatIndex, 0xFFFE);
    EXPECT_EQ(xf.protection, 0x0078);
    EXPECT_EQ(xf.alignment, 0xFF);
    EXPECT_EQ(xf.rotation, 0xFE);
    EXPECT_EQ(xf.textFlags, 0xFD);
    EXPECT_EQ(xf.usedAttributes, 0xFC);
    EXPECT_EQ(xf.borderLines, 0xFFFFFFFFu);
    EXPECT_EQ(xf.borderColours, 0xFFFFFFFEu);
    EXPECT_EQ(xf.fillColours, 0xFFFF);

    const Workbook::Font font = RoundTrip(Samples<Workbook::Font>()[2]);
    EXPECT_EQ(font.name.Wide(), WideLetters(255));

    const Workbook::Style style = RoundTrip(Samples<Workbook::Style>()[1]);
    EXPECT_EQ(style.xfWord, 0x0011);
    EXPECT_EQ(style.name.wide, u"\u00DCberschrift");

    const Workbook::BoundSheet sheet = RoundTrip(Samples<Workbook::BoundSheet>()[1]);
    EXPECT_EQ(sheet.position, 0x89ABCDEFu);
    EXPECT_EQ(sheet.name.Wide(), u"\u0416\u0443\u0440\u043D\u0430\u043B");

    const Workbook::ExtSST extSst = RoundTrip(Samples<Workbook::ExtSST>()[2]);
    // Has to abort on failure because the next checks read entry 1099. That entry lies behind the
    // CONTINUE boundary, its bytes starting at 2 + 1099 * 8 = 8794 of the body.
    ASSERT_EQ(extSst.entries.size(), 1100u);
    EXPECT_EQ(extSst.entries[1099].position, 109900u);
    EXPECT_EQ(extSst.entries[1099].offset, 1099);
}

// A record with `body`, followed by the next record's code.
// Sized once and filled in place: GCC 12 at -O3 misjudges the bounds of an
// insert that grows a vector.
std::vector<uint8_t> Framed(uint16_t code, std::vector<uint8_t> body)
{
    std::vector<uint8_t> bytes(4 + body.size() + 2);
    PutU16(&bytes[0], code);
    PutU16(&bytes[2], static_cast<uint16_t>(body.size()));
    std::copy(body.begin(), body.end(), bytes.begin() + 4);
    // Not counted in the length field, so a 17-byte body gives 4 + 17 + 2 = 23 bytes in all.
    PutU16(&bytes[4 + body.size()], 0x000A);
    return bytes;
}

// Stands in for the fixed fields of a record, with the tail supplying the variable part. Zeros(14,
// {5, 0, 'A'}) is a FONT body whose name claims 5 narrow letters but holds one.
std::vector<uint8_t> Zeros(size_t n, std::vector<uint8_t> tail = {})
{
    std::vector<uint8_t> bytes(n + tail.size());
    std::copy(tail.begin(), tail.end(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    return bytes;
}

// Covers lengths that are wrong in either direction as well as a wrong code. Fixed-size bodies
// must match exactly, so XF accepts neither 19 nor 21 bytes. In the last row the 20-byte length
// suits an XF, which leaves the code as the only reason to refuse.
TEST(GlobalsRecords, ParseRefusesBodiesTheRecordCannotHold)
{
    Workbook::Window1 window1;
    Workbook::XF xf;
    Workbook::Font font;
    Workbook::Style style;
    Workbook::BoundSheet sheet;
    Workbook::Format format;
    Workbook::ExtSST extSst;
    // Holds pointers to the records declared above, which lets one loop drive different types
    // through their Record base.
    const struct {
        const char* what;
        Record* record;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"WINDOW1 one byte short", &window1, Framed(0x003D, Zeros(17))},
        {"XF of 19 bytes", &xf, Framed(0x00E0, Zeros(19))},
        {"XF of 21 bytes", &xf, Framed(0x00E0, Zeros(21))},
        {"FONT name past the body", &font, Framed(0x0031, Zeros(14, {5, 0, 'A'}))},
        {"FONT without a name", &font, Framed(0x0031, Zeros(14))},
        {"FONT with bytes after its name", &font, Framed(0x0031, Zeros(14, {1, 0, 'A', 'B'}))},
        {"built-in STYLE of 5 bytes", &style, Framed(0x0293, {0x00, 0x80, 0x00, 0xFF, 0x00})},
        {"user STYLE name past the body", &style, Framed(0x0293, {0x01, 0x00, 9, 0, 0, 'A'})},
        {"BOUNDSHEET name past the body", &sheet, Framed(0x0085, Zeros(6, {6, 0, 'S'}))},
        {"FORMAT code past the body", &format, Framed(0x041E, {0xA4, 0x00, 2, 0, 0, '0'})},
        {"EXTSST with half an entry", &extSst, Framed(0x00FF, {8, 0, 1, 2, 3, 4})},
        {"a FONT record given to an XF", &xf, Framed(0x0031, Zeros(20))},
    };
    for (const auto& c : cases) EXPECT_EQ(c.record->Parse(c.bytes.data(), c.bytes.size()), 0u) << c.what;
}

// ----- the globals container -----

// What the workbook object makes of a fresh container for a new workbook.
Workbook NewWorkbookGlobals()
{
    Workbook book;
    book.fonts.resize(1);
    book.xfs.resize(21);
    book.styles.resize(6);
    book.boundSheets.resize(1);
    return book;
}

// Emits into a buffer 16 bytes longer than FullSize and filled with a marker, so that a write
// beyond the promised size shows as a changed marker byte. The extra bytes are cut off before
// returning, which leaves exactly the stream.
std::vector<uint8_t> EmitBook(const Workbook& book)
{
    constexpr uint8_t kSentinel = 0xEE;
    const uint32_t full = book.FullSize();
    std::vector<uint8_t> out(full + 16, kSentinel);
    EXPECT_EQ(book.Emit(out.data()), full) << "Emit and FullSize disagree";
    for (size_t i = full; i < out.size(); ++i) EXPECT_EQ(out[i], kSentinel) << "wrote past FullSize at " << i;
    out.resize(full);
    return out;
}

// (record code, bytes including CONTINUEs) of every record in a substream.
std::vector<std::pair<uint16_t, uint32_t>> RecordList(const std::vector<uint8_t>& stream)
{
    std::vector<std::pair<uint16_t, uint32_t>> records;
    size_t offset = 0;
    while (offset + 4 <= stream.size()) {
        const uint16_t code = GetU16(&stream[offset]);
        const uint32_t size = 4 + GetU16(&stream[offset + 2]);
        // A CONTINUE is added to the record before it, header included. One at the very start has
        // nothing to join and is listed by itself.
        if (code == kContinueCode && !records.empty())
            records.back().second += size;
        else
            records.emplace_back(code, size);
        offset += size;
    }
    EXPECT_EQ(offset, stream.size());
    return records;
}

// Parse needs to see the code after the EOF but does not count it, so callers compare its result
// with the length before these two bytes were added.
std::vector<uint8_t> WithNextCode(std::vector<uint8_t> bytes)
{
    bytes.push_back(0x09);  // a following BOF
    bytes.push_back(0x08);
    return bytes;
}

// The total is 20 + 22 + 30 + 21 * 24 + 6 * 8 + 18 + 12 + 4 = 658. The SST therefore starts at
// 642, and its 12 bytes plus the 4 of the EOF make up the last 16 checked below.
TEST(WorkbookGlobals, NewWorkbookIs658BytesInStreamOrder)
{
    const Workbook book = NewWorkbookGlobals();
    ASSERT_EQ(book.FullSize(), 658u);
    const std::vector<uint8_t> stream = EmitBook(book);

    std::vector<std::pair<uint16_t, uint32_t>> expected = {{0x0809, 20}, {0x003D, 22}, {0x0031, 30}};
    for (int i = 0; i < 21; ++i) expected.emplace_back(0x00E0, 24);
    for (int i = 0; i < 6; ++i) expected.emplace_back(0x0293, 8);
    expected.insert(expected.end(), {{0x0085, 18}, {0x00FC, 12}, {0x000A, 4}});
    EXPECT_EQ(RecordList(stream), expected);
    EXPECT_EQ(Hex(stream.data(), 20), "09 08 10 00 00 06 05 00 A0 19 CD 07 C9 C0 00 00 06 03 00 00");
    EXPECT_EQ(Hex(stream.data() + 642, 16), "FC 00 08 00 00 00 00 00 00 00 00 00 0A 00 00 00");
}

// Has an independent reader, the Python library xlrd, judge the stream. In the font line, 200, 400
// and 32767 are the default FONT's height, weight and colour index. The newline ending each
// searched text keeps "xfs 21" from matching a longer number.
TEST(WorkbookGlobals, NewWorkbookAsXlrdReadsIt)
{
    const auto result = rozideve_test::ReadWithXlrd(NewWorkbookGlobals());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("sheets Sheet1\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("fonts 1 first Arial 200 400 32767\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("xfs 21\n"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("strings 0\n"), std::string::npos) << result.output;
}

// Sets the two indexes on either side of the limit, 163 and 164, and expects only the second in
// the stream. Its record adds 4 + 2 + 3 + 4 = 13 bytes and starts at 72, right after BOF, WINDOW1
// and FONT.
TEST(WorkbookGlobals, OnlyUserFormatsAreWrittenBetweenFontsAndXfs)
{
    Workbook book = NewWorkbookGlobals();
    Workbook::Format builtIn;
    builtIn.formatIndex = 163;
    builtIn.code = LongText::Narrow("0.0");
    Workbook::Format user;
    user.formatIndex = 164;
    user.code = LongText::Narrow("0.00");
    book.formats = {builtIn, user};

    const std::vector<uint8_t> stream = EmitBook(book);
    const auto records = RecordList(stream);
    ASSERT_EQ(book.FullSize(), 658u + 13);
    ASSERT_GE(records.size(), 5u);
    EXPECT_EQ(records[2], (std::pair<uint16_t, uint32_t>{0x0031, 30}));
    EXPECT_EQ(records[3], (std::pair<uint16_t, uint32_t>{0x041E, 13}));
    EXPECT_EQ(records[4].first, 0x00E0);
    EXPECT_EQ(Hex(stream.data() + 72, 13), "1E 04 09 00 A4 00 04 00 00 30 2E 30 30");
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.first == 0x041E; }),
              1);
}

// Fills the container with more than the defaults, including a string table that needs CONTINUE
// records, then compares both the bytes written again and the element counts. The index records
// are expected to be empty after reading because Emit leaves them out.
TEST(WorkbookGlobals, ParseReadsBackWhatEmitWrote)
{
    Workbook book = NewWorkbookGlobals();
    book.window1.activeSheet = 1;
    book.fonts.push_back(Samples<Workbook::Font>()[1]);
    book.formats = Samples<Workbook::Format>();
    book.xfs.push_back(Samples<Workbook::XF>()[1]);
    book.styles.push_back(Samples<Workbook::Style>()[1]);
    book.boundSheets.push_back(Samples<Workbook::BoundSheet>()[1]);
    book.sst = Samples<Workbook::SharedStringTable>()[2];
    book.extSst = Samples<Workbook::ExtSST>()[1];  // held, never written

    const std::vector<uint8_t> stream = EmitBook(book);
    const std::vector<uint8_t> input = WithNextCode(stream);
    Workbook read;
    ASSERT_EQ(read.Parse(input.data(), input.size()), stream.size());
    EXPECT_EQ(Hex(EmitBook(read)), Hex(stream));
    EXPECT_EQ(read.window1.activeSheet, 1);
    EXPECT_EQ(read.fonts.size(), 2u);
    EXPECT_EQ(read.formats.size(), 3u);
    EXPECT_EQ(read.xfs.size(), 22u);
    EXPECT_EQ(read.styles.size(), 7u);
    EXPECT_EQ(read.boundSheets.size(), 2u);
    EXPECT_EQ(read.sst.strings, book.sst.strings);
    EXPECT_TRUE(read.extSst.entries.empty());
}

TEST(WorkbookGlobals, ParseStepsOverRecordsItDoesNotHold)
{
    const Workbook book = NewWorkbookGlobals();
    const std::vector<uint8_t> plain = EmitBook(book);
    // CODEPAGE after WINDOW1, an unknown record with a CONTINUE after the FONT,
    // and an EXTSST after the SST.
    const std::vector<uint8_t> codepage = {0x42, 0x00, 0x02, 0x00, 0xE4, 0x04};
    const std::vector<uint8_t> continued = {0x99, 0x01, 0x01, 0x00, 0x07, 0x3C, 0x00, 0x02, 0x00, 0x08, 0x09};
    Workbook::ExtSST index;
    index.stringsPerBucket = 8;
    index.entries = {{650, 12, 0}};
    const std::vector<uint8_t> extSst = EmitToVector(index);

    // Offset 42 is the end of WINDOW1 (20 + 22), 72 the end of FONT, and the last 4 bytes are the
    // EOF. The insertions add 6, 11 and 14 bytes, so Parse should consume 658 + 31 = 689.
    std::vector<uint8_t> input(plain.begin(), plain.begin() + 42);
    input.insert(input.end(), codepage.begin(), codepage.end());
    input.insert(input.end(), plain.begin() + 42, plain.begin() + 72);
    input.insert(input.end(), continued.begin(), continued.end());
    input.insert(input.end(), plain.begin() + 72, plain.end() - 4);
    input.insert(input.end(), extSst.begin(), extSst.end());
    input.insert(input.end(), plain.end() - 4, plain.end());
    const size_t size = input.size();
    input = WithNextCode(input);

    Workbook read;
    ASSERT_EQ(read.Parse(input.data(), input.size()), size);
    // The skipped records are not kept, so writing again gives the plain stream, although the
    // EXTSST entries were read and are held.
    EXPECT_EQ(Hex(EmitBook(read)), Hex(plain));
    EXPECT_EQ(read.extSst.entries, index.entries);
}

TEST(WorkbookGlobals, ParseRefusesBrokenSubstreamsAndKeepsItsContent)
{
    const std::vector<uint8_t> stream = EmitBook(NewWorkbookGlobals());
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(stream.begin(), stream.begin() + n); };
    // The patched streams get the following code because its absence alone makes Parse fail, as
    // one case below shows; with it, the changed bytes are the only cause. Byte 6 is the low byte
    // of the BOF's substream type, 5 for workbook globals.
    std::vector<uint8_t> sheetBof = WithNextCode(stream);
    sheetBof[6] = 0x10;
    std::vector<uint8_t> badXf = WithNextCode(stream);
    badXf[74] = 0x13;  // the first XF claims 19 bytes
    std::vector<uint8_t> bigSst = WithNextCode(stream);
    PutU32(&bigSst[642 + 8], 1000);  // unique count beyond the body

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"nothing", {}},
        {"half a BOF", cut(10)},
        {"no BOF first", std::vector<uint8_t>(stream.begin() + 20, stream.end())},
        {"a sheet BOF", sheetBof},
        {"ends inside the XF records", cut(200)},
        {"ends before the EOF", cut(654)},
        {"no code after the EOF", stream},
        {"a malformed XF", badXf},
        {"SST count beyond its body", bigSst},
    };
    for (const auto& [what, bytes] : cases) {
        Workbook read;
        // Three fonts mark the old content: the streams hold at most one FONT record, so storing
        // what was read before the failure would change the count.
        read.fonts.resize(3);
        EXPECT_EQ(read.Parse(bytes.data(), bytes.size()), 0u) << what;
        EXPECT_EQ(read.fonts.size(), 3u) << what << ": content changed on failure";
    }
}

// Alters text at three depths of a copy and expects the original to emit the same bytes as before.
// Assigning the original back then tests copy assignment over differing content, where the first
// copy tested construction.
TEST(WorkbookGlobals, CopiesAreDeep)
{
    Workbook original = NewWorkbookGlobals();
    original.sst.strings = {LongText::Narrow("kept")};
    original.sst.uniqueCount = 1;
    const std::vector<uint8_t> before = EmitBook(original);

    Workbook copy = original;
    copy.fonts[0].name.AssignNarrow("Times");
    copy.sst.strings[0].narrow = "changed";
    copy.boundSheets[0].name.AssignNarrow("Other");
    EXPECT_EQ(Hex(EmitBook(original)), Hex(before));

    copy = original;
    EXPECT_EQ(Hex(EmitBook(copy)), Hex(before));
}

}  // namespace

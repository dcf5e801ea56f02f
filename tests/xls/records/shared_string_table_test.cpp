/*
 * Checks how the shared string table is laid out over an SST record and its CONTINUE records, and
 * how it is read back. Writing tests build tables with Table, emit them and take the result apart
 * with Pieces; reading tests assemble raw records with RawSst and parse them. The central rule is
 * that a string cut between characters resumes behind a new option byte, while a string that
 * begins a CONTINUE has just its own header. Split tables are also read through xlrd, since a
 * mistake shared by Emit and Parse would survive a round trip.
 */
#include "xls/records/shared_string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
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

// Strings whose characters depend on their position and on `seed`, so a
// character written at the wrong offset shows up.
LongText NarrowText(size_t n, int seed)
{
    std::string s;
    // Cycles through the 58 characters from 'A' to 'z', all ASCII, so each is one byte both in the
    // record and in UTF-8. The seed shifts the start: seed 1 begins with 'B', seed 2 with 'C'.
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + (i + seed) % 58));
    return LongText::Narrow(s);
}

LongText WideText(size_t n, int seed)
{
    std::u16string s;
    // Values run from 0x0400 to 0x04F9. The high byte is never zero, so such text cannot pass for
    // 8-bit characters, and a cut between the two bytes of a character would change the values
    // read.
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(0x0400 + (i + seed) % 250));
    return LongText::Wide(s);
}

Workbook::SharedStringTable Table(std::vector<LongText> strings)
{
    Workbook::SharedStringTable sst;
    sst.totalCount = static_cast<uint32_t>(strings.size());
    sst.uniqueCount = static_cast<uint32_t>(strings.size());
    // Moved last, because both counts above are read from the same vector.
    sst.strings = std::move(strings);
    return sst;
}

// Gives the strings as UTF-8, one per line, as the expected text for the xlrd check. Each 16-bit
// unit is encoded on its own, so the text must not contain surrogate pairs.
std::string Utf8Lines(const std::vector<LongText>& strings)
{
    std::string out;
    for (const LongText& text : strings) {
        if (!text.IsWide()) {
            out += text.narrow;  // ASCII only here
        } else {
            for (char16_t c : text.wide) {
                if (c < 0x80) {
                    out.push_back(static_cast<char>(c));
                } else if (c < 0x800) {
                    // Two-byte form, which all of WideText takes: U+0416 becomes 0xC0 | 0x10 and
                    // 0x80 | 0x16, that is D0 96.
                    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                } else {
                    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                }
            }
        }
        out.push_back('\n');
    }
    return out;
}

// Record lengths and the first bytes of every piece of an emitted SST.
struct Piece {
    uint16_t code;
    uint32_t length;
    std::string head;  // up to 3 bytes
};

// Walks from header to header by the declared lengths. Three bytes of each body are enough to show
// an option byte and one whole 16-bit character behind it.
std::vector<Piece> Pieces(const std::vector<uint8_t>& bytes)
{
    std::vector<Piece> pieces;
    size_t offset = 0;
    while (offset + 4 <= bytes.size()) {
        const uint32_t length = GetU16(&bytes[offset + 2]);
        pieces.push_back(
            {GetU16(&bytes[offset]), length, Hex(&bytes[offset + 4], std::min<uint32_t>(length, 3))});
        offset += 4 + length;
    }
    // Holds only if the last declared length ends exactly at the end of the buffer.
    EXPECT_EQ(offset, bytes.size());
    return pieces;
}

// A raw SST (and CONTINUEs) from its pieces, followed by the next record's code.
std::vector<uint8_t> RawSst(const std::vector<std::vector<uint8_t>>& pieces)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const uint16_t code = i == 0 ? 0x00FC : kContinueCode;
        // Code and length are written low byte first. The length field has 16 bits, so a piece
        // must stay below 65536 bytes.
        bytes.insert(bytes.end(),
                     {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
                      static_cast<uint8_t>(pieces[i].size()), static_cast<uint8_t>(pieces[i].size() >> 8)});
        bytes.insert(bytes.end(), pieces[i].begin(), pieces[i].end());
    }
    // Parse wants to see the code of a following record; these two bytes are not part of the
    // table, so a successful parse consumes the size minus 2.
    bytes.insert(bytes.end(), {0x0A, 0x00});
    return bytes;
}

TEST(SharedStringTable, EmptyTableAndCounts)
{
    EXPECT_EQ(Hex(EmitToVector(Workbook::SharedStringTable())), "FC 00 08 00 00 00 00 00 00 00 00 00");

    Workbook::SharedStringTable sst = Table({LongText::Narrow("ab"), LongText::Wide(u"\u00E9")});
    sst.totalCount = 5;
    // The body is 0x12 = 18 bytes: two 4-byte counts, then 3 + 2 bytes for each string. A string
    // header is a 2-byte character count and an option byte, whose bit 0 marks 16-bit characters.
    // The total of 5 is written as set, whatever the list holds.
    EXPECT_EQ(Hex(EmitToVector(sst)), "FC 00 12 00 05 00 00 00 02 00 00 00 02 00 00 61 62 01 00 01 E9 00");
}

TEST(SharedStringTable, WrittenUniqueCountIsTheNumberOfStringsCarried)
{
    // A count out of step with the list must not announce strings that are
    // not there (nor hide ones that are).
    for (uint32_t claimed : {0u, 1u, 5u}) {
        Workbook::SharedStringTable sst = Table({LongText::Narrow("a"), LongText::Narrow("b")});
        sst.uniqueCount = claimed;
        const auto bytes = EmitToVector(sst);
        // The unique count follows the 4-byte record header and the 4-byte total count, hence
        // offset 8.
        EXPECT_EQ(GetU32(&bytes[8]), 2u) << "claimed " << claimed;
        EXPECT_EQ(RoundTrip(sst).strings, sst.strings);
    }
}

// Where a CONTINUE begins: inside string `index` before character `character`
// (so it opens with the string's option byte), or, with kHeader, at the start
// of that string.
constexpr size_t kHeader = SIZE_MAX;
struct ContinueStart {
    size_t index;
    // Counted in characters, not bytes, so a 16-bit string advances two bytes for each.
    size_t character;
};

std::string ExpectedHead(const std::vector<LongText>& strings, ContinueStart start)
{
    const LongText& text = strings[start.index];
    // Room for either form: a 3-byte header with all characters, or an option byte with the
    // remaining ones. It is at least 4 bytes long, so the three bytes read at the end always
    // exist.
    std::vector<uint8_t> bytes(3 + text.CharacterBytes() + 1);
    if (start.character == kHeader) {
        text.Emit(bytes.data());
    } else {
        const size_t width = text.IsWide() ? 2 : 1;
        std::vector<uint8_t> whole(text.Size());
        text.Emit(whole.data());
        // A continuation repeats nothing of the string header but the width bit.
        bytes[0] = text.options & 0x01;
        // Skips the 3-byte header and the characters already written: character 5 of a 16-bit
        // string lies at 3 + 2 * 5 = 13.
        std::copy(whole.begin() + 3 + width * start.character, whole.end(), bytes.begin() + 1);
    }
    return Hex(bytes.data(), 3);
}

TEST(SharedStringTable, LayoutAcrossContinueRecords)
{
    struct Case {
        const char* what;
        std::vector<LongText> strings;
        // Includes the option byte added at each cut inside a string: 8 + 8203 + 103 + 1 = 8315
        // for the second case.
        uint32_t body;
        uint32_t fullSize;
        std::vector<uint32_t> pieceLengths;
        // One entry for each CONTINUE, in order; the first piece has none.
        std::vector<ContinueStart> continueStarts;
    };
    // In the second case the counts and the first string take 8 + 8203 = 8211 bytes and the next
    // header ends at 8214, so 10 characters fit and the CONTINUE holds 1 + 90 bytes. With 8199 and
    // 16-bit text, 11 bytes remain behind the header; they hold 5 characters, and the record
    // closes at 8223 instead of splitting a sixth. With 8205 just 8 bytes are left, and the whole
    // string moves on without an extra option byte.
    const std::vector<Case> cases = {
        {"all in one record", {NarrowText(5000, 1), WideText(1500, 2)}, 8014, 8018, {8014}, {}},
        {"8200 + 100: split inside the second string",
         {NarrowText(8200, 1), NarrowText(100, 2)},
         8315,
         8323,
         {8224, 91},
         {{1, 10}}},
        {"8199 + 16-bit 100: even room moves the cut back one byte",
         {NarrowText(8199, 1), WideText(100, 2)},
         8414,
         8422,
         {8223, 191},
         {{1, 5}}},
        {"8200 + 16-bit 100: odd room, cut at the record end",
         {NarrowText(8200, 1), WideText(100, 2)},
         8415,
         8423,
         {8224, 191},
         {{1, 5}}},
        {"8205 + 100: too little room, the string starts a CONTINUE",
         {NarrowText(8205, 1), NarrowText(100, 2)},
         8319,
         8327,
         {8216, 103},
         {{1, kHeader}}},
        {"8213 + 1: the first string fills the record exactly",
         {NarrowText(8213, 1), NarrowText(1, 2)},
         8228,
         8236,
         {8224, 4},
         {{1, kHeader}}},
        {"strings after a split share its CONTINUE",
         {NarrowText(8200, 1), NarrowText(100, 2), WideText(3, 3)},
         8324,
         8332,
         {8224, 100},
         {{1, 10}}},
        {"one 8-bit string of 20000",
         {NarrowText(20000, 1)},
         20013,
         20025,
         {8224, 8224, 3565},
         {{0, 8213}, {0, 16436}}},
        {"one 16-bit string of 10000",
         {WideText(10000, 1)},
         20013,
         20025,
         {8223, 8223, 3567},
         {{0, 4106}, {0, 8217}}},
        {"16436 characters fill their CONTINUE exactly",
         {NarrowText(16436, 1)},
         16448,
         16456,
         {8224, 8224},
         {{0, 8213}}},
        {"and a next string starts a new CONTINUE",
         {NarrowText(16436, 1), NarrowText(5, 2)},
         16456,
         16468,
         {8224, 8224, 8},
         {{0, 8213}, {1, kHeader}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Workbook::SharedStringTable sst = Table(c.strings);
        EXPECT_EQ(sst.BodySize(), c.body);
        EXPECT_EQ(sst.FullSize(), c.fullSize);
        const std::vector<Piece> pieces = Pieces(EmitToVector(sst));
        std::vector<uint32_t> lengths;
        std::vector<std::string> heads, expectedHeads;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].code, i == 0 ? 0x00FC : kContinueCode);
            lengths.push_back(pieces[i].length);
            // The SST piece is left out, since it opens with the counts and not with a string.
            if (i > 0) heads.push_back(pieces[i].head);
        }
        for (const ContinueStart& start : c.continueStarts)
            expectedHeads.push_back(ExpectedHead(c.strings, start));
        EXPECT_EQ(lengths, c.pieceLengths);
        EXPECT_EQ(heads, expectedHeads);
        // An option byte mistaken for text, or a character lost at a cut, would show here.
        EXPECT_EQ(RoundTrip(sst).strings, c.strings);
    }
}

TEST(SharedStringTable, XlrdReadsTheSplitStrings)
{
    const std::vector<std::vector<LongText>> tables = {
        {NarrowText(8200, 1), NarrowText(100, 2), WideText(3, 3)},
        {NarrowText(8199, 1), WideText(100, 2), NarrowText(8205, 3), NarrowText(100, 4)},
        {NarrowText(20000, 1), WideText(10000, 2), NarrowText(16436, 3), NarrowText(5, 4),
         LongText::Narrow("")},
    };
    for (const auto& strings : tables) {
        Workbook book;
        book.fonts.resize(1);
        book.xfs.resize(21);
        book.sst = Table(strings);
        const auto result = rozideve_test::ReadWithXlrd(book, Utf8Lines(strings));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // The marker may stand anywhere in the output, so other lines around it do not matter.
        EXPECT_NE(result.output.find("sst same\n"), std::string::npos) << result.output;
    }
}

TEST(SharedStringTable, ParseFollowsTheOptionByteOfEachContinuation)
{
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> pieces;
        std::vector<LongText> strings;
    };
    // Each first piece opens with the total and unique counts, four bytes each. In the last case
    // the options 0x0D combine 16-bit text (0x01), a phonetic block (0x04) and rich-text runs
    // (0x08). The header therefore also carries a run count of 1 and a phonetic size of 3, and 4 +
    // 3 bytes must be skipped after the characters before "z" is found.
    const std::vector<Case> cases = {
        {"8-bit string continued in 16-bit is promoted",
         {{1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0x00, 'a', 'b'}, {0x01, 0x16, 0x04, 'd', 0x00}},
         {LongText::Wide(u"ab\u0416d")}},
        {"16-bit string continued in 8-bit stays 16-bit",
         {{1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0x01, 0x16, 0x04}, {0x00, 0xE9, 'y'}},
         {LongText::Wide(u"\u0416\u00E9y")}},
        {"header closing the record: characters follow their option byte",
         {{3, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0x00, 'a', 2, 0, 0x00}, {0x00, 'b', 'c', 1, 0, 0x00, 'd'}},
         {LongText::Narrow("a"), LongText::Narrow("bc"), LongText::Narrow("d")}},
        // Runs and phonetic bytes cross the boundary raw, without an option byte.
        {"rich text and phonetic data are stepped over",
         {{2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0x0D, 1, 0, 3, 0, 0, 0, 0x16, 0x04, 0x17, 0x04, 9, 9},
          {9, 9, 7, 7, 7, 1, 0, 0x00, 'z'}},
         {LongText::Wide(u"\u0416\u0417"), LongText::Narrow("z")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> input = RawSst(c.pieces);
        Workbook::SharedStringTable sst;
        ASSERT_EQ(sst.Parse(input.data(), input.size()), input.size() - 2);
        // Fatal, because the loop below indexes both lists by the expected count.
        ASSERT_EQ(sst.strings.size(), c.strings.size());
        for (size_t i = 0; i < c.strings.size(); ++i) {
            // Comparing the width and both buffers catches text of the right characters stored in
            // the wrong form.
            EXPECT_EQ(sst.strings[i].IsWide(), c.strings[i].IsWide()) << "string " << i;
            EXPECT_EQ(sst.strings[i].narrow, c.strings[i].narrow) << "string " << i;
            EXPECT_EQ(sst.strings[i].wide, c.strings[i].wide) << "string " << i;
        }
        // Written again with the writer's own layout: one record, plain strings.
        const auto again = EmitToVector(sst);
        EXPECT_EQ(Pieces(again).size(), 1u);
        EXPECT_EQ(RoundTrip(sst).strings.size(), c.strings.size());
    }
}

TEST(SharedStringTable, ParseRefusesCorruptTables)
{
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> pieces;
    };
    // Every size taken from the input has to be checked against the bytes really there. A unique
    // count of 0xE8 0x03 = 1000 meets 4 remaining bytes, and 5 runs of 4 bytes need 20 where 4 are
    // left. Leftovers are refused too: the last case has a "b" that belongs to no string.
    const std::vector<Case> cases = {
        {"shorter than the two counts", {{0, 0, 0, 0, 0, 0, 0}}},
        {"unique count beyond the body", {{1, 0, 0, 0, 0xE8, 0x03, 0, 0, 1, 0, 0, 'a'}}},
        {"unique count of 2^32 - 1", {{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 'a'}}},
        {"second string missing", {{2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 'a', 0}}},
        {"string length past the end", {{1, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 'a', 'b', 'c'}}},
        {"string length past the end of the CONTINUEs",
         {{1, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 'a', 'b'}, {0x00, 'c', 'd'}}},
        {"count above 32767", {{1, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x80, 0, 'a'}}},
        {"16-bit character cut by a CONTINUE",
         {{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 0x16, 0x04, 0x17}, {0x01, 0x04, 0x00}}},
        {"continuation without its option byte", {{1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 'a'}, {}}},
        {"rich-text runs past the end", {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x08, 5, 0, 'a', 1, 2, 3, 4}}},
        {"phonetic block past the end", {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}}},
        {"bytes after the last string", {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 'a', 'b'}}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> input = RawSst(c.pieces);
        // Starts with known content, so a refused Parse that had already replaced part of the
        // table would be noticed.
        Workbook::SharedStringTable sst = Table({LongText::Narrow("before")});
        EXPECT_EQ(sst.Parse(input.data(), input.size()), 0u) << c.what;
        EXPECT_EQ(sst.strings, std::vector<LongText>{LongText::Narrow("before")}) << c.what;
    }
}

}  // namespace

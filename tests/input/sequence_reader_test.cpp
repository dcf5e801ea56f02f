/*
 * Checks how records are read from a ByteSource, in two ways: against tables of short inputs with
 * their expected records, and against LiteralReader, a slow model that applies the same rules to a
 * plain string. The free ReadAll drives the reader under test, StartReading first and then
 * ReadRecord until the source ends, fails or refuses, and gathers records and uncomplemented bytes
 * into a ReadResult. The model fills the same FastaRecord and Unhandled types, so both sides
 * compare with ==. A change to the reading rules has to be made in the model as well as in the
 * reader. The random inputs come from fixed seeds, so a failing one comes back on the next run.
 */
#include "input/sequence_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using namespace Rozideve;

namespace {

struct FastaRecord {
    std::string name;
    std::string sequence;
    bool operator==(const FastaRecord&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print records when a
// comparison fails, so it must stay in the same namespace as the type.
std::ostream& operator<<(std::ostream& out, const FastaRecord& record)
{
    return out << "{\"" << record.name << "\", \"" << record.sequence << "\"}";
}

// What the reverse complement left as it was: how many, which bytes (in
// byte order), and the first one's record and position.
struct Unhandled {
    size_t count = 0;
    std::string kinds;
    // Records and positions count from 1, and 0 means that there was none. Positions are those in
    // the cleaned sequence, before it is reversed: in `AC\nGTQ` the Q is at 5, as the line feed no
    // longer counts.
    size_t firstRecord = 0;
    size_t firstPosition = 0;
    bool operator==(const Unhandled&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Unhandled& unhandled)
{
    out << "{" << unhandled.count << ", \"";
    // The cast through uint8_t keeps bytes above 127 from being sign-extended: 0xC8 prints as c8,
    // not ffffffc8. Going back to decimal matters for the record and position printed next.
    for (const char c : unhandled.kinds) out << "\\x" << std::hex << int(static_cast<uint8_t>(c)) << std::dec;
    return out << "\", record " << unhandled.firstRecord << ", position " << unhandled.firstPosition << "}";
}

struct ReadResult {
    std::vector<FastaRecord> records;
    Unhandled unhandled;
};

// Reads like the conversion run: until the source is ended or failed, or a read returns false.
ReadResult ReadAll(ByteSource& input, bool reverseComplement)
{
    // The checks in here are EXPECT and ADD_FAILURE because the ASSERT macros return without a
    // value and so cannot be used in a function that returns one.
    ReadResult result;
    UncomplementedBytes uncomplemented;
    EXPECT_TRUE(StartReading(input));
    // One record serves all the reads, so a name or sequence that ReadRecord failed to clear would
    // show up in the next record and break the comparison.
    FastaRecord record;
    while (!input.Ended() && !input.Failed() &&
           ReadRecord(input, reverseComplement, record.name, record.sequence, uncomplemented)) {
        // The push comes before the record number is taken, so that size() is the 1-based number
        // of the record just read. It is stored once only, after the first record that raises the
        // count; later records leave it alone.
        result.records.push_back(record);
        if (uncomplemented.count > 0 && uncomplemented.firstRecord == 0)
            uncomplemented.firstRecord = result.records.size();
        // Stops a reader that never reports its end. The largest input here holds 3300 records, so
        // a test with more than 10000 would need a higher limit.
        if (result.records.size() > 10000) {
            ADD_FAILURE() << "the reader does not stop";
            break;
        }
    }
    // Whatever stopped the loop, the reader must now refuse further records.
    EXPECT_FALSE(ReadRecord(input, reverseComplement, record.name, record.sequence, uncomplemented));
    result.unhandled.count = uncomplemented.count;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    // Going upwards puts kinds in unsigned byte order, the order the model sorts into.
    for (int byte = 0; byte < 256; ++byte)
        if (uncomplemented.kinds[byte]) result.unhandled.kinds += static_cast<char>(byte);
    result.unhandled.firstRecord = uncomplemented.firstRecord;
    result.unhandled.firstPosition = uncomplemented.firstPosition;
    return result;
}

ReadResult ReadAll(const std::string& bytes, bool reverseComplement)
{
    ByteSource input;
    input.OpenMemory(bytes);
    return ReadAll(input, reverseComplement);
}

struct ReaderCase {
    const char* what;
    std::string input;
    std::vector<FastaRecord> expected;
};

TEST(SequenceReader, DeliversRecordsFromEveryInputShape)
{
    // Several results follow from the sequence being cut at the next `>` before comments are
    // removed. In `AC\n;c >s2 x\nGT` the cut falls inside the comment, leaving `AC` and starting a
    // record named `s2 x`. Only a comment line directly after the header is skipped before the
    // cut, so its `>` does no harm.
    const std::vector<ReaderCase> cases = {
        {"line feeds", ">s1\nACGT\n>s2\nAC\nGT\n", {{"s1", "ACGT"}, {"s2", "ACGT"}}},
        {"CR LF", ">s1\r\nAC\r\nGT\r\n>s2\r\nTT\r\n", {{"s1", "ACGT"}, {"s2", "TT"}}},
        {"lone CR", ">s1\rAC\rGT\r>s2\rTT", {{"s1", "ACGT"}, {"s2", "TT"}}},
        {"trailing blanks go, inner and leading ones stay",
         ">a b  \nAC GT\n> \tc\t \nA\n",
         {{"a b", "ACGT"}, {" \tc\t", "A"}}},
        {"normalisation", ">x\nac\ngt?n*\n", {{"x", "ACGTNN"}}},
        {"tabs, digits, gaps and dots stay", ">x\nAC\tGT-.09\n", {{"x", "AC\tGT-.09"}}},
        {"byte 255 dropped, 128-254 unchanged", ">x\nA\xC8\xFF\xFE\xE9t\n", {{"x", "A\xC8\xFE\xE9T"}}},
        {"byte 0 skipped whatever it is", "Xs1\nAC\n", {{"s1", "AC"}}},
        {"blank lines before the first record",
         "\n\r\n \t\n\n>s1\nAC\n>s2\nGT\n",
         {{"s1", "AC"}, {"s2", "GT"}}},
        {"a byte order mark", "\xEF\xBB\xBF>s1\nAC\n", {{"s1", "AC"}}},
        {"a byte order mark, then blank lines", "\xEF\xBB\xBF\r\n\r\n>s1\nAC\n", {{"s1", "AC"}}},
        {"blanks before other text: byte 0 skipped as ever", "\n x\n>s1\nAC\n", {{" x", ""}, {"s1", "AC"}}},
        {"a byte order mark before other text", "\xEF\xBB\xBFs1\nAC\n", {{"\xBB\xBFs1", "AC"}}},
        {"a second byte order mark is text",
         "\xEF\xBB\xBF\xEF\xBB\xBF>s1\nAC\n",
         {{"\xBB\xBF\xEF\xBB\xBF>s1", "AC"}}},
        {"only blanks", "\n\n \n", {{"", ""}}},
        {"comment right after the header may hold >",
         ">s1\n;note >not a record\nACGT\n>s2\nGG\n",
         {{"s1", "ACGT"}, {"s2", "GG"}}},
        {"comment after a CR LF header", ">s1\r\n;c>x\r\nAC\r\n", {{"s1", "AC"}}},
        {"later comment with > starts the next record",
         ">s1\nAC\n;c >s2 x\nGT\n",
         {{"s1", "AC"}, {"s2 x", "GT"}}},
        {"comments inside the sequence", ">s1\nAC;comment\nGT\n;more\nTT", {{"s1", "ACGTTT"}}},
        // A comment runs to a line feed only, so with lone CRs it takes the rest of the record.
        {"comment in a lone-CR file", ">s1\rAC;x\rGT\r>s2\rT", {{"s1", "AC"}, {"s2", "T"}}},
        {"header as last line without line end", ">s1\nAC\n>s2", {{"s1", "AC"}, {"s2", ""}}},
        {"header as last line with a CR", ">s1\nAC\n>s2\r", {{"s1", "AC"}, {"s2", ""}}},
        {"header and comment line at the end", ">s1\n;comment", {{"s1", ""}}},
        {"empty names and sequences", ">\nAC\n>\n>z\n", {{"", "AC"}, {"", ""}, {"z", ""}}},
        {"> as the last byte", ">s1\nAC>", {{"s1", "AC"}}},
        {"empty file", "", {}},
        {"a lone >", ">", {}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult result = ReadAll(c.input, false);
        EXPECT_EQ(result.records, c.expected);
        // Nothing may be counted when no complement is asked for, even for inputs with tabs,
        // digits or bytes above 127.
        EXPECT_EQ(result.unhandled, Unhandled{});
    }
}

struct ComplementCase {
    std::string sequence;
    std::string expected;
    Unhandled unhandled;  // in the first record
};

TEST(SequenceReader, ReverseComplementsAndCountsTheBytesWithoutAComplement)
{
    // In `UE1ZU\x1b` both U become A, while E, 1, Z and the escape byte have no complement and
    // stay, though they are reversed with the rest. That makes a count of 4 with the first, E, at
    // position 2. The escape byte has a literal of its own because a hexadecimal escape takes in
    // all hex digits after it, and A is one.
    const std::vector<ComplementCase> cases = {
        {"ACGGTN", "NACCGT", {}},
        {"aC-g", "C-GT", {}},
        {"BDHKMRYSWX.?", "N.XWSRYKMDHV", {}},
        {"AUGu", "ACAT", {}},
        {"AC\tGT", "AC\tGT", {1, "\t", 1, 3}},
        {"UE1ZU\x1b",
         "\x1b"
         "AZ1EA",
         {4,
          "\x1b"
          "1EZ",
          1, 2}},
        {"A\xC8", "\xC8T", {1, "\xC8", 1, 2}},
    };
    for (const ComplementCase& c : cases) {
        SCOPED_TRACE(c.sequence);
        // The second record shows that reading goes on correctly after a reversed one. All its
        // bases have complements, so it must not change the counts of the first.
        const ReadResult result = ReadAll(">x y \n" + c.sequence + "\n>z\nAC\n", true);
        EXPECT_EQ(result.records, (std::vector<FastaRecord>{{"x y", c.expected}, {"z", "GT"}}));
        EXPECT_EQ(result.unhandled, c.unhandled);
    }
    // The first is the first met in the input, in a later record.
    const ReadResult later = ReadAll(">a\nACGT\n>b\nAC\nGTQ\nQ\n>c\nZ\n", true);
    EXPECT_EQ(later.records, (std::vector<FastaRecord>{{"a", "ACGT"}, {"b", "QQACGT"}, {"c", "Z"}}));
    // Record b cleans to `ACGTQQ`, so its first Q is at position 5 of record 2. The Z in record c
    // raises the count to 3 and adds a kind, but must not move the first place.
    EXPECT_EQ(later.unhandled, (Unhandled{3, "QZ", 2, 5}));
}

TEST(SequenceReader, WithoutReverseComplementNothingIsCounted)
{
    const ReadResult result = ReadAll(">x\nAUG\nAC\tGT\n", false);
    EXPECT_EQ(result.records, (std::vector<FastaRecord>{{"x", "AUGAC\tGT"}}));
    EXPECT_EQ(result.unhandled, Unhandled{});
}

TEST(ComplementBase, HasTheNineteenIupacPairsAndUAsAAndNoneForEveryOtherByte)
{
    // U gives A, but A gives T, so complementing twice turns a U into a T: the table is not its
    // own inverse in that row.
    const std::map<char, char> table = {{'A', 'T'}, {'T', 'A'}, {'C', 'G'}, {'G', 'C'}, {'B', 'V'},
                                        {'V', 'B'}, {'D', 'H'}, {'H', 'D'}, {'K', 'M'}, {'M', 'K'},
                                        {'R', 'Y'}, {'Y', 'R'}, {'N', 'N'}, {'S', 'S'}, {'W', 'W'},
                                        {'X', 'X'}, {'-', '-'}, {'.', '.'}, {'?', '?'}, {'U', 'A'}};
    // A map drops repeated keys silently, so a row entered twice would show here as a smaller
    // size.
    ASSERT_EQ(table.size(), 20u);
    for (int value = 0; value < 256; ++value) {
        const char base = static_cast<char>(value);
        const auto row = table.find(base);
        EXPECT_EQ(ComplementBase(base), row != table.end() ? row->second : '\0') << "for byte " << value;
    }
}

TEST(ReadDelimited, LineModeEndsAtEachLineEndAndMarksTheEndOnlyWhenNothingWasRead)
{
    ByteSource input;
    input.OpenMemory("a\nb\r\nc\rd\r\re");
    std::string text;
    // The empty text comes from the second of two CRs in a row, an empty line. It looks the same
    // as the end of the input, and only Ended() tells them apart. The last line, `e`, has no line
    // end but is still text, so the end is marked by the read after it.
    for (const char* expected : {"a", "b", "c", "d", "", "e"}) {
        ReadDelimited(input, text);
        EXPECT_EQ(text, expected);
        EXPECT_FALSE(input.Ended()) << "after " << expected;
    }
    ReadDelimited(input, text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(input.Ended());
}

TEST(ReadDelimited, DelimiterModeKeepsLineEndsAndNeverMarksTheEnd)
{
    ByteSource input;
    input.OpenMemory("ab\r\ncd>ef");
    std::string text;
    ReadDelimited(input, text, '>');
    EXPECT_EQ(text, "ab\r\ncd");
    // The delimiter is consumed but not stored, so the next read starts right behind it.
    EXPECT_EQ(input.Peek(), 'e');
    ReadDelimited(input, text, '>');
    EXPECT_EQ(text, "ef");
    EXPECT_FALSE(input.Ended());
}

TEST(SequenceReader, FailsWithoutAnOpenSource)
{
    ByteSource input;
    // Starting on a source that was never opened must both return false and mark it failed, as the
    // loop in ReadAll stops on Failed().
    EXPECT_FALSE(StartReading(input));
    EXPECT_TRUE(input.Failed());
    UncomplementedBytes uncomplemented;
    std::string name = "old";
    std::string sequence;
    EXPECT_FALSE(ReadRecord(input, false, name, sequence, uncomplemented));
}

TEST(SequenceReader, ReadsAFileAcrossBufferRefillsLikeMemory)
{
    // Records of 1000 bases over 4 lines each, about 3.3 MiB, with CR LF line ends.
    std::mt19937 random(11);
    std::string fasta = ">";
    std::vector<FastaRecord> expected;
    for (int r = 0; r < 3300; ++r) {
        FastaRecord record{"seq" + std::to_string(r), ""};
        if (r > 0) fasta += ">";
        fasta += record.name + "\r\n";
        for (int line = 0; line < 4; ++line) {
            for (int i = 0; i < 250; ++i) {
                const char base = "acgtN?"[random() % 6];
                fasta += base;
                // The expected base is worked out here without the reader: `?` becomes N and lower
                // case becomes upper case, while the line ends go into the file only.
                record.sequence += base == '?' ? 'N' : static_cast<char>(std::toupper(base));
            }
            fasta += "\r\n";
        }
        expected.push_back(record);
    }
    rozideve_test::TempDir dir;
    rozideve_test::WriteFileBytes(dir / "big.fas", fasta);
    ByteSource input;
    ASSERT_TRUE(input.Open((dir / "big.fas").string()));
    const ReadResult result = ReadAll(input, false);
    EXPECT_EQ(result.records.size(), expected.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of bases; the size
    // check above gives a readable hint instead.
    EXPECT_TRUE(result.records == expected);
}

// The reading rules applied as literally as they can be, over a string:
// read the raw text, then edit it position by position.
class LiteralReader {
public:
    explicit LiteralReader(std::string bytes) : bytes(std::move(bytes)) {}

    // Expects a fresh Unhandled, since counts and kinds are added to what it holds.
    std::vector<FastaRecord> ReadAll(bool reverseComplement, Unhandled& unhandled)
    {
        std::vector<FastaRecord> records;
        position = FirstName();
        ended = false;
        for (;;) {
            if (ended) break;
            FastaRecord record;
            ReadLine(record.name);
            // An end met with no text makes no record, which is how a lone `>` or a `>` as the
            // last byte yields none. A header as the last line has text, so it gets through; Peek
            // then marks the end, and the loop stops after storing it with an empty sequence.
            if (ended) break;
            while (!record.name.empty() && record.name.back() == ' ') record.name.pop_back();
            // Skips one comment line at most and leaves its line end for ReadSequence to drop.
            // Unlike a comment within the sequence, this one also ends at a CR.
            if (Peek() == ';') {
                for (;;) {
                    Get();
                    const int next = Peek();
                    if (next == '\n' || next == '\r' || next < 0) break;
                }
            }
            record.sequence = ReadSequence(reverseComplement, records.size() + 1, unhandled);
            records.push_back(record);
        }
        // Sorted as unsigned bytes because a signed char would put those above 127 first and
        // disagree with the free ReadAll. The sort also brings equal bytes together, which unique
        // relies on.
        std::sort(unhandled.kinds.begin(), unhandled.kinds.end(),
                  [](char a, char b) { return static_cast<uint8_t>(a) < static_cast<uint8_t>(b); });
        unhandled.kinds.erase(std::unique(unhandled.kinds.begin(), unhandled.kinds.end()),
                              unhandled.kinds.end());
        return records;
    }

private:
    // After a byte order mark and blanks up to the first `>`, if that is what
    // the input begins with; else after byte 0.
    size_t FirstName() const
    {
        size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        at = std::min(bytes.find_first_not_of(std::string(" \t\r\n"), at), bytes.size());
        // The fallback is 1 even after a byte order mark, so `\xEF\xBB\xBFs1` gives a name that
        // starts with its last two bytes. For empty input 1 lies past the end, which is why
        // position is compared with < and >= rather than for equality.
        return at < bytes.size() && bytes[at] == '>' ? at + 1 : 1;
    }
    int Get()
    {
        // The cast makes byte 0xFF come back as 255, distinct from the -1 that means the end.
        return position < bytes.size() ? static_cast<uint8_t>(bytes[position++]) : (ended = true, -1);
    }
    int Peek()
    {
        return position < bytes.size() ? static_cast<uint8_t>(bytes[position]) : (ended = true, -1);
    }

    void ReadLine(std::string& text)
    {
        for (;;) {
            if (position >= bytes.size()) {
                // Reaching the end counts as ended only if this line gave no text, so a last line
                // without a line end is still delivered.
                ended = text.empty();
                return;
            }
            const char c = bytes[position++];
            if (c == '\n') return;
            if (c == '\r') {
                if (position < bytes.size() && bytes[position] == '\n') ++position;
                return;
            }
            text += c;
        }
    }

    std::string ReadSequence(bool reverseComplement, size_t record, Unhandled& unhandled)
    {
        std::string text;
        while (position < bytes.size() && bytes[position] != '>') text += bytes[position++];
        // Steps over the `>` so that the next ReadLine starts at the name.
        if (position < bytes.size()) ++position;
        size_t i = 0;
        while (i < text.size()) {
            char& c = text[i];
            if (c == '\n' || c == '\r' || c == ' ' || c == '*' || c == '\xFF') {
                // The index stays put after an erase, because the next byte has moved into place i
                // and must be looked at too.
                text.erase(i, 1);
                continue;
            }
            if (c == ';') {
                // Erases up to the line feed but not the line feed itself, which the rule above
                // then drops. With none left in the record the comment takes all the rest, CRs
                // included.
                const size_t lineFeed = text.find('\n', i);
                text.erase(i, lineFeed == std::string::npos ? std::string::npos : lineFeed - i);
                continue;
            }
            if (c == '?') c = 'N';
            // Upper case has to come before the lookup, as the table holds capitals only: u
            // becomes U, then A. The plain range test leaves bytes above 127 alone whatever the
            // locale.
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (reverseComplement) {
                // The two strings are paired by index, so they must keep the same length and
                // order: B is at 4 in the first, V at 4 in the second.
                static const std::string from = "ATCGBVDHKMRYNSWX-.?U";
                static const std::string to = "TAGCVBHDMKYRNSWX-.?A";
                const size_t row = from.find(c);
                if (row == std::string::npos) {
                    // Whatever was dropped before this byte has already been erased, so i + 1 is
                    // its position in the cleaned sequence.
                    if (unhandled.count++ == 0)
                        unhandled.firstRecord = record, unhandled.firstPosition = i + 1;
                    unhandled.kinds += c;
                } else {
                    c = to[row];
                }
            }
            ++i;
        }
        // Reversed only after the loop, so that the first unhandled byte is the first in input
        // order.
        if (reverseComplement) std::reverse(text.begin(), text.end());
        return text;
    }

    std::string bytes;
    size_t position = 0;
    bool ended = false;
};

TEST(SequenceReader, AgreesWithTheLiteralRulesOnRandomInput)
{
    // Heavy on the bytes with rules of their own.
    const std::string alphabet =
        ">>;;\n\n\r\r  **??acgACGTNnU\t-.\xFF\xC8\xEF\xBB\xBF"
        "0";
    std::mt19937 random(2024);
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 39, so empty input is tried as well.
        std::string input(random() % 40, '\0');
        // A byte repeated in the alphabet is drawn more often: `>` is there twice and so comes up
        // twice as often as `0`.
        for (char& byte : input) byte = alphabet[random() % alphabet.size()];
        for (const bool reverseComplement : {false, true}) {
            // The input is shown in hexadecimal because it holds control bytes and bytes that are
            // not valid text.
            SCOPED_TRACE(::testing::Message()
                         << "input "
                         << rozideve_test::Hex(reinterpret_cast<const uint8_t*>(input.data()), input.size())
                         << (reverseComplement ? " reverse complement" : ""));
            Unhandled unhandled;
            const std::vector<FastaRecord> expected =
                LiteralReader(input).ReadAll(reverseComplement, unhandled);
            const ReadResult result = ReadAll(input, reverseComplement);
            ASSERT_EQ(result.records, expected);
            ASSERT_EQ(result.unhandled, unhandled);
        }
    }
}

TEST(SequenceReader, RunsOfPlainBasesEndAtEveryOtherByteWhereverItFalls)
{
    // The bytes next to the plain ranges A-Z and '-', and their images above
    // 127, placed at every position of runs around the 16-byte scan width.
    const std::string neighbours = std::string("@[`{,.az\n;>?*\x80\xC1\xDA\xAD\xFF") + '\0';
    for (size_t length : {1, 15, 16, 17, 31, 32, 33, 70}) {
        for (size_t at = 0; at < length; ++at) {
            // Includes byte 0, which is appended separately because building a string from a
            // literal stops at the first zero.
            for (char other : neighbours) {
                std::string input = ">s\n" + std::string(length, 'A');
                // The sequence starts at index 3, behind `>s\n`. Z is a plain letter without a
                // complement, so with the reverse complement the runs also test the counting and
                // its position.
                for (size_t i = 0; i < length; ++i) input[3 + i] = "ACGTZ-"[i % 6];
                input[3 + at] = other;
                for (const bool reverseComplement : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "length " << length << " at " << at << " byte "
                                                      << static_cast<int>(static_cast<uint8_t>(other))
                                                      << (reverseComplement ? " reverse complement" : ""));
                    Unhandled unhandled;
                    const auto expected = LiteralReader(input).ReadAll(reverseComplement, unhandled);
                    const ReadResult result = ReadAll(input, reverseComplement);
                    ASSERT_EQ(result.records, expected);
                    ASSERT_EQ(result.unhandled, unhandled);
                }
            }
        }
    }
}

TEST(SequenceReader, AgreesWithTheLiteralRulesOnLongRecords)
{
    // Mostly bases with the odd line end, comment and unhandled byte, so that
    // records run to tens of thousands of bases.
    std::mt19937 random(77);
    for (int round = 0; round < 6; ++round) {
        // There is no line end after the name, so the first record's name also takes in what is
        // drawn up to the first one.
        std::string input = ">first";
        for (int i = 0; i < 60000; ++i) {
            // Out of 1000 values, 20 give line ends and one each a comment, a new header and a U
            // or Q; the other 977 give a plain symbol. Comments are drawn in even rounds only, so
            // odd rounds run without them.
            const unsigned roll = random() % 1000;
            if (roll < 20) {
                input += roll < 10 ? "\n" : "\r\n";
            } else if (roll == 20 && round % 2 == 0) {
                input += "\n;note\n";
            } else if (roll == 21) {
                input += "\n>next \n";
            } else if (roll == 22) {
                input += "UQ"[random() % 2];
            } else {
                input += "ACGTacgtN?-"[random() % 11];
            }
        }
        for (const bool reverseComplement : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "round " << round << (reverseComplement ? " reverse complement" : ""));
            Unhandled unhandled;
            const std::vector<FastaRecord> expected =
                LiteralReader(input).ReadAll(reverseComplement, unhandled);
            const ReadResult result = ReadAll(input, reverseComplement);
            EXPECT_TRUE(result.records == expected);
            EXPECT_EQ(result.records.size(), expected.size());
            EXPECT_EQ(result.unhandled, unhandled);
        }
    }
}

}  // namespace

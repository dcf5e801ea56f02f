// Whole conversions: a FASTA file on disk in, the saved workbook read back by
// python3-xlrd, and every message and status text the user sees on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "input/byte_source.h"
#include "run/conversion_run.h"
#include "table/table_size.h"
#include "tests/support/expected_workbook.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_support.h"

using namespace Rozideve;
using rozideve_test::DifferencesFromXlrd;
using rozideve_test::ErrorMessage;
using rozideve_test::ExpectedSheet;
using rozideve_test::ExpectedWorkbook;
using rozideve_test::ReadFileBytes;
using rozideve_test::RecordingMessages;
using rozideve_test::ShownMessage;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// Runs whole conversions and checks together what the user would see: the saved workbook, the
// messages, the status texts and the summary. The fixture writes a FASTA text into its own folder,
// opens it and hands it to RunConversion with a recorder for the messages. Header and Row build
// the expected worksheet, which DifferencesFromXlrd compares with the saved file. Tests of refused
// input check instead how far the status texts got and that the output was left as it was.
const std::vector<std::string> kStagesOfARun = {"Reading...", "Processing...", "Writing...", "Done!"};
// A run refused because of its input shows the first stage and then the failure. Refusals made
// before the reading lack "Reading..." and do not use this list.
const std::vector<std::string> kStoppedWhileReading = {"Reading...", "Conversion failed"};
const ShownMessage kConverted = rozideve_test::ConvertedMessage();

std::u16string U(const std::string& ascii)
{
    // Each byte becomes one UTF-16 unit, which is right for ASCII only; names with other
    // characters have to be written as u"" literals.
    return std::u16string(ascii.begin(), ascii.end());
}

// Row 0 of a worksheet: the three headers, then the position numbers from
// column 3 on; with the column widths every worksheet gets.
ExpectedSheet& Header(ExpectedSheet& sheet, const std::vector<int>& positions)
{
    sheet.Text(0, 0, u"Haplotype").Text(0, 1, u"Number of haplotype individuals").Text(0, 2, u"ID");
    sheet.Width(0, 3000).Width(1, 3000).Width(2, 5000);
    // Positions are those of the alignment, counted from 1, while columns count from 0: {3, 4}
    // puts 3 into column 3 and 4 into column 4, but {1, 4} puts 1 into column 3.
    for (size_t k = 0; k < positions.size(); ++k) {
        const int column = 3 + static_cast<int>(k);
        sheet.Number(0, column, positions[k]).Width(column, 900);
    }
    // Returning the sheet lets a call to Header stand as the first argument of Row.
    return sheet;
}

// Row n: label, number of individuals, the ID text (an empty one is a blank,
// formatted cell), then the texts under the position columns.
ExpectedSheet& Row(ExpectedSheet& sheet, int n, const std::u16string& label, int count,
                   const std::u16string& ids, const std::vector<std::u16string>& bases)
{
    // The label is passed apart from n because it depends on the identifier of the run: row 1 is
    // "H1" with "H" and "1" without one.
    sheet.Text(n, 0, label).Number(n, 1, count);
    if (ids.empty())
        sheet.Blank(n, 2);
    else
        sheet.Text(n, 2, ids);
    for (size_t k = 0; k < bases.size(); ++k) sheet.Text(n, 3 + static_cast<int>(k), bases[k]);
    return sheet;
}

// What one run left behind. It starts as not converted, so a run that could not even open its
// input does not pass for a success.
struct Conversion {
    bool converted = false;
    RecordingMessages messages;
};

class ConversionEndToEnd : public ::testing::Test {
protected:
    fs::path Output() const { return dir / "table.xls"; }

    Conversion Convert(const std::string& fasta, const std::string& identifier = "", bool reverse = false)
    {
        return ConvertTo(fasta, Output(), identifier, reverse);
    }

    Conversion ConvertTo(const std::string& fasta, const fs::path& output, const std::string& identifier = "",
                         bool reverse = false)
    {
        // The refusal tests build their expected texts with this same file name, so the two must
        // change together. A second conversion in one test replaces the input of the first.
        const fs::path input = dir / "input.fasta";
        WriteFileBytes(input, fasta);
        Conversion result;
        ByteSource source;
        // A gtest ASSERT returns without a value and cannot stand in a function that returns one,
        // so the failure is added by hand and the unconverted result returned.
        if (!source.Open(input.string())) {
            ADD_FAILURE() << "cannot open " << input;
            return result;
        }
        result.converted = RunConversion(source, output.string(), identifier, reverse, result.messages);
        return result;
    }

    // gtest makes a new fixture object for each test, so the tests do not see one another's files.
    TempDir dir;
};

std::string Repeat(const std::string& piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The five records of the worked example: ACGT three times, ACAT and ACGA once.
const std::string kExample = ">a\nACGT\n>b\nACAT\n>c\nACGT\n>d\nACGA\n>e\nACGT\n";

ExpectedWorkbook ExampleTable()
{
    ExpectedWorkbook book;
    // ACGT, ACAT and ACGA agree at positions 1 and 2, so only 3 and 4 get columns. Row 1 shows its
    // bases in full; below it a dot means the same base as in row 1. ACAT differs at 3 and agrees
    // at 4, hence "A" and ".".
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {3, 4});
    Row(sheet, 1, u"H1", 3, u"a, c, e", {u"G", u"T"});
    Row(sheet, 2, u"H2", 1, u"b", {u"A", u"."});
    Row(sheet, 3, u"H3", 1, u"d", {u".", u"A"});
    return book;
}

// Callers count only the sequences that reach the table: records without bases are not part of the
// first number.
ConversionSummary Summary(size_t sequences, size_t haplotypes, size_t positions, size_t sheets,
                          const fs::path& output)
{
    ConversionSummary summary;
    summary.sequences = sequences;
    summary.haplotypes = haplotypes;
    summary.variablePositions = positions;
    summary.sheets = sheets;
    summary.outputPath = output.string();
    return summary;
}

TEST_F(ConversionEndToEnd, WorkedExampleShowsVariablePositionsWithDotsForHaplotypeOnesBases)
{
    const Conversion run = Convert(kExample, "H");
    EXPECT_TRUE(run.converted);
    EXPECT_EQ(run.messages.messages, std::vector<ShownMessage>{kConverted});
    EXPECT_EQ(run.messages.statusTexts, kStagesOfARun);
    // Five records, three different sequences, two variable positions, one worksheet.
    EXPECT_EQ(run.messages.summaries, std::vector<ConversionSummary>{Summary(5, 3, 2, 1, Output())});
    EXPECT_EQ(DifferencesFromXlrd(Output(), ExampleTable()), "");
}

TEST_F(ConversionEndToEnd, LineEndsCommentsAndSpacingDoNotChangeTheTable)
{
    struct Case {
        const char* what;
        std::string fasta;
    };
    // Each text must give the table of the worked example. Together they show that a ">" inside a
    // comment starts no record, that a comment may follow bases on their line, that blanks after a
    // name and within a sequence are dropped, that lower case equals upper case, and that a "*" at
    // the end of a sequence is not a base.
    const std::vector<Case> cases = {
        {"CR LF", ">a\r\nACGT\r\n>b\r\nACAT\r\n>c\r\nACGT\r\n>d\r\nACGA\r\n>e\r\nACGT\r\n"},
        {"lone CR", ">a\rACGT\r>b\rACAT\r>c\rACGT\r>d\rACGA\r>e\rACGT\r"},
        {"comments",
         ">a\n; sampled twice > see notes\nAC\nGT\n>b\nACAT ; checked\n>c  \nac gt\n"
         ">d\nAC\n; note in the middle\nGA\n>e\r\n;x\r\nACGT*\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that a table left by an earlier case cannot be taken for the
        // result of this one.
        TempDir scratch;
        WriteFileBytes(scratch / "input.fasta", c.fasta);
        ByteSource source;
        ASSERT_TRUE(source.Open((scratch / "input.fasta").string()));
        RecordingMessages messages;
        EXPECT_TRUE(RunConversion(source, (scratch / "table.xls").string(), "H", false, messages));
        EXPECT_EQ(messages.messages, std::vector<ShownMessage>{kConverted});
        EXPECT_EQ(DifferencesFromXlrd(scratch / "table.xls", ExampleTable()), "");
    }
}

TEST_F(ConversionEndToEnd, HaplotypeOneHasTheMostIndividualsAndTiesGoToTheEarlier)
{
    // Founded in the order x, y, z with 2, 5 and 5 individuals.
    const Conversion run = Convert(
        ">x1\nACGT\n>y1\nACGA\n>z1\nTCGA\n>y2\nACGA\n>z2\nTCGA\n>x2\nACGT\n>y3\nACGA\n>z3\nTCGA\n"
        ">y4\nACGA\n>z4\nTCGA\n>y5\nACGA\n>z5\nTCGA\n");
    EXPECT_TRUE(run.converted);

    ExpectedWorkbook book;
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {1, 4});
    // y and z both have 5 individuals and y was founded first, so y becomes haplotype 1. The count
    // decides that first place alone: x comes next with 2 although z has 5, because the others
    // keep the order in which they were founded.
    Row(sheet, 1, u"1", 5, u"y1, y2, y3, y4, y5", {u"A", u"A"});
    Row(sheet, 2, u"2", 2, u"x1, x2", {u".", u"T"});
    Row(sheet, 3, u"3", 5, u"z1, z2, z3, z4, z5", {u"T", u"."});
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

TEST_F(ConversionEndToEnd, GapsAndWildcardsAreShownAsThemselvesEvenWhereTheyEqualHaplotypeOne)
{
    const Conversion run =
        Convert(">h1a\nA-NC\n>h1b\na-?c\n>h1c\nA-NC\n>h2\nA--G\n>h3\nT-NC\n>h4\nA-GG\n>h5\nACNC\n");
    EXPECT_TRUE(run.converted);

    ExpectedWorkbook book;
    // "a-?c" joins "A-NC": case does not matter and "?" goes with "N". The dot stands for equal
    // bases only. h3 agrees with haplotype 1 at positions 2, 3 and 4, yet shows "-" and "N" at the
    // first two and a dot just for its C.
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {1, 2, 3, 4});
    Row(sheet, 1, u"1", 3, u"h1a, h1b, h1c", {u"A", u"-", u"N", u"C"});
    Row(sheet, 2, u"2", 1, u"h2", {u".", u"-", u"-", u"G"});
    Row(sheet, 3, u"3", 1, u"h3", {u"T", u"-", u"N", u"."});
    Row(sheet, 4, u"4", 1, u"h4", {u".", u"-", u"G", u"G"});
    Row(sheet, 5, u"5", 1, u"h5", {u".", u"C", u"N", u"."});
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

// The XF index xlrd reports for a cell of the first worksheet, or -1.
int XfIndexOf(const fs::path& workbook, int row, int column)
{
    // The dump is kept in a variable because the match below refers into its text and would dangle
    // if that were a temporary.
    const auto dump = rozideve_test::RunPython("xls_dump.py", {workbook.string()});
    // A cell is looked up as [row, column, "type", value, index] and the index is captured. The
    // value may not contain "]", which holds for the names used here.
    const std::regex cell("\\[" + std::to_string(row) + ", " + std::to_string(column) +
                          ", \"[a-z]+\", [^\\]]*, ([0-9]+)\\]");
    std::smatch match;
    // The search takes the first cell that fits, which is why the result belongs to the first
    // worksheet.
    if (dump.exitCode != 0 || !std::regex_search(dump.output, match, cell)) return -1;
    return std::stoi(match[1]);
}

TEST_F(ConversionEndToEnd, NamesAreJoinedAndAnEmptyNameLeavesAFormattedBlankIdCell)
{
    // The last record has bases but no name, so it is kept as a haplotype; it is a missing
    // sequence, not a missing name, that leaves a record out.
    const Conversion run = Convert(">a\nAC\n>b\nAC\n>c\nAC\n>\nGC\n", "H");
    EXPECT_TRUE(run.converted);

    ExpectedWorkbook book;
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {1});
    Row(sheet, 1, u"H1", 3, u"a, b, c", {u"A"});
    Row(sheet, 2, u"H2", 1, u"", {u"G"});
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");

    const int formatted = XfIndexOf(Output(), 1, 2);
    // Without this check two failed lookups, both -1, would count as equal formats.
    EXPECT_GT(formatted, 0);
    EXPECT_EQ(XfIndexOf(Output(), 2, 2), formatted);
}

TEST_F(ConversionEndToEnd, OneHaplotypeHasNoPositionColumnsAndEmptySequencesAreSkippedWithAWarning)
{
    const ShownMessage leftOut{
        MessageOwner::None,
        "3 records without a sequence are left out of the table; the first is record 1 "
        "(\"empty\").",
        "Warning", MessageIcon::Warning};
    // Records 1, 3 and 5 have no bases, and the warning's numbers count them along with the rest.
    // ACNT joins ACGT because its N fits the G, so one haplotype remains and no position is
    // variable.
    const Conversion run = Convert(">empty\n>a\nACGT\n>b\n>c\nACNT\n>d\n");
    EXPECT_TRUE(run.converted);
    EXPECT_EQ(run.messages.messages, (std::vector<ShownMessage>{leftOut, kConverted}));
    // The records without bases are not in the table, nor in its count.
    EXPECT_EQ(run.messages.summaries, std::vector<ConversionSummary>{Summary(2, 1, 0, 1, Output())});

    ExpectedWorkbook book;
    Row(Header(book.Sheet("Sheet1"), {}), 1, u"1", 2, u"a, c", {});
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");

    // Run after the first table has been checked, since it writes to the same output. It covers
    // the singular wording, which names the record directly.
    const Conversion one = Convert(">a\nACGT\n>b\n");
    EXPECT_EQ(
        one.messages.messages,
        (std::vector<ShownMessage>{
            {MessageOwner::None, "1 record without a sequence is left out of the table: record 2 (\"b\").",
             "Warning", MessageIcon::Warning},
            kConverted}));
}

TEST_F(ConversionEndToEnd, ReverseComplementIsReadAndUnhandledBasesDoNotStopTheRun)
{
    // Reversed, the one difference between a and b moves from position 4 to
    // 1; d's U becomes A, its Q stays Q.
    const Conversion run = Convert(">a\nAACG\n>b\nAACC\n>c\naacg\n>d\nUACQ\n", "", true);
    EXPECT_TRUE(run.converted);
    // Both warnings mean the same Q. The first counts in the sequence as it was read, the reversed
    // QGTA, and finds it at position 1; the second counts in UACQ, as the input holds it, and
    // finds it at position 4.
    EXPECT_EQ(run.messages.messages,
              (std::vector<ShownMessage>{
                  {MessageOwner::None,
                   "The input holds 1 character that no nucleotide code stands for (Q), in record 4 (\"d\") "
                   "at position 1. Each is read as a base of its own; check that the input is aligned DNA.",
                   "Warning", MessageIcon::Warning},
                  {MessageOwner::None,
                   "The reverse complement found no complement for 1 character (Q), in record 4 (\"d\") at "
                   "position 4 as the input holds it, before the reversal. Each is kept as it is.",
                   "Warning", MessageIcon::Warning},
                  kConverted}));

    ExpectedWorkbook book;
    // The reversed sequences are CGTT for a and c, GGTT for b and QGTA for d, so the middle
    // positions agree and only 1 and 4 get columns.
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {1, 4});
    Row(sheet, 1, u"1", 2, u"a, c", {u"C", u"T"});
    Row(sheet, 2, u"2", 1, u"b", {u"G", u"."});
    Row(sheet, 3, u"3", 1, u"d", {u"Q", u"A"});
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

// Three haplotypes over 2·v bases: the even positions (1-based) are the v
// variable ones. p and q carry A there, r carries C, s is like p but for a T at
// the last one.
TEST_F(ConversionEndToEnd, PositionsBeyondColumn255ContinueOnAnotherWorksheetThatRepeatsTheLabels)
{
    // A worksheet has 256 columns and three hold the labels, which leaves 253 for positions. So
    // 253 is the most that fits on one worksheet and 254 the least that needs a second.
    for (const int variable : {253, 254}) {
        SCOPED_TRACE(std::to_string(variable) + " variable positions");
        std::string p, r;
        for (int k = 0; k < variable; ++k) {
            p += "GA";
            r += "GC";
        }
        std::string s = p;
        // The last base is a variable position, so the one difference between s and p falls into
        // the last column of the table, on whichever worksheet that is.
        s.back() = 'T';
        const fs::path output = dir / ("table" + std::to_string(variable) + ".xls");
        const Conversion run =
            ConvertTo(">p\n" + p + "\n>q\n" + p + "\n>r\n" + r + "\n>s\n" + s + "\n", output);
        EXPECT_TRUE(run.converted);
        EXPECT_EQ(run.messages.messages, std::vector<ShownMessage>{kConverted});
        EXPECT_EQ(run.messages.summaries,
                  std::vector<ConversionSummary>{
                      Summary(4, 3, static_cast<size_t>(variable), variable == 253 ? 1 : 2, output)});

        ExpectedWorkbook book;
        // The number of position columns on the first worksheet, 253 in both rounds.
        const int onFirst = std::min(variable, 253);
        std::vector<int> positions;
        std::vector<std::u16string> a, c, dots;
        for (int k = 0; k < onFirst; ++k) {
            // k = 0 gives position 2 and k = 252 gives 506; the 254th variable position is then
            // 508, the one header on the second worksheet.
            positions.push_back(2 * (k + 1));
            a.push_back(u"A");
            c.push_back(u"C");
            dots.push_back(u".");
        }
        // With 253 positions the T of s is on the first worksheet. With 254 it has moved to the
        // second, and the row of s on the first is dots throughout.
        if (variable == 253) dots.back() = u"T";
        ExpectedSheet& first = Header(book.Sheet("Sheet1"), positions);
        Row(first, 1, u"1", 2, u"p, q", a);
        Row(first, 2, u"2", 1, u"r", c);
        Row(first, 3, u"3", 1, u"s", dots);
        if (variable == 254) {
            ExpectedSheet& second = Header(book.Sheet("Sheet2"), {508});
            Row(second, 1, u"1", 2, u"p, q", {u"A"});
            Row(second, 2, u"2", 1, u"r", {u"C"});
            Row(second, 3, u"3", 1, u"s", {u"T"});
        }
        EXPECT_EQ(DifferencesFromXlrd(output, book), "");
    }
}

TEST_F(ConversionEndToEnd, RefusedInputWritesNothingAndStopsAtReading)
{
    struct Case {
        const char* what;
        std::string fasta;
        std::string message;
    };
    const std::string unequal = "Sequences are not the same length, cannot continue.\n";
    const std::string none =
        "No sequences found in input file " + (dir / "input.fasta").string() + ", cannot continue.";
    // Record numbers count records without bases too, so the one after two empty records is number
    // 4. Lengths are compared with the first record that has a sequence, and the text names that
    // record when it is not record 1. Names are cut after 60 characters, not bytes: 61 times "ü"
    // keeps 60 of them, which are 120 bytes. Escape, tab and delete each appear as "?", so a name
    // cannot act on the terminal or break the line.
    const std::vector<Case> cases = {
        {"unequal lengths", ">a\nACGT\n>b\nACG\n>c\nACGT\n",
         unequal + "Record 2 (\"b\") has 3 characters; the first record has 4 characters."},
        {"after an empty first record, the first with a sequence sets the length", ">a\n>b\nACGT\n>c\nACG\n",
         unequal + "Record 3 (\"c\") has 3 characters; record 2 (\"b\"), the first with a sequence, has 4 "
                   "characters."},
        {"only records without bases", ">a\n>b\n", none},
        {"records without bases count, as read", ">a\nACGT\n>b\n>c\n>lab sample 4\nA\n",
         unequal + "Record 4 (\"lab sample 4\") has 1 character; the first record has 4 characters."},
        {"a long name is cut", ">a\nA\n>" + std::string(70, 'x') + "\nAC\n",
         unequal + "Record 2 (\"" + std::string(60, 'x') +
             "...\") has 2 characters; the first record has 1 character."},
        {"control bytes in a name are shown as ?", ">a\nA\n>\x1b[2J\tname\x7f\nAC\n",
         unequal + "Record 2 (\"?[2J?name?\") has 2 characters; the first record has 1 character."},
        {"a name in UTF-8 is cut between its characters", ">a\nA\n>" + Repeat("ü", 61) + "\nAC\n",
         unequal + "Record 2 (\"" + Repeat("ü", 60) +
             "...\") has 2 characters; the first record has 1 character."},
        {"empty file", "", none},
        {"one byte", ">", none},
    };
    // Holds bytes that are not text, and is compared byte for byte after the run.
    const std::string earlier = "an earlier table \x01\xff, kept as it is";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused run must neither touch a table that is already there nor leave a new, empty
        // one, so both starts are tried.
        for (const bool outputExists : {true, false}) {
            std::error_code ignored;
            // Clears what the round before left. The form with an error code is used so that a
            // failure here does not throw.
            fs::remove(Output(), ignored);
            if (outputExists) WriteFileBytes(Output(), earlier);

            const Conversion run = Convert(c.fasta, "H");
            EXPECT_FALSE(run.converted);
            EXPECT_EQ(run.messages.messages, std::vector<ShownMessage>{ErrorMessage(c.message)});
            EXPECT_EQ(run.messages.statusTexts, kStoppedWhileReading);
            EXPECT_EQ(run.messages.summaries, std::vector<ConversionSummary>{});
            if (outputExists)
                EXPECT_EQ(ReadFileBytes(Output()), std::vector<uint8_t>(earlier.begin(), earlier.end()));
            else
                EXPECT_FALSE(fs::exists(Output()));
        }
    }
}

TEST_F(ConversionEndToEnd, OutputInAMissingFolderIsReportedBeforeReadingAndNoSuccessIsShown)
{
    // The folder is deliberately not created.
    const fs::path output = dir / "missing" / "table.xls";
    const Conversion run = ConvertTo(kExample, output, "H");
    EXPECT_FALSE(run.converted);
    EXPECT_EQ(run.messages.messages,
              std::vector<ShownMessage>{ErrorMessage("Error writing file at " + output.string() +
                                                     "\nFolder " + (dir / "missing").string() +
                                                     ": No such file or directory\nMake sure the folder "
                                                     "exists, and is not currently open.")});
    // Found before the input is read, as the save would find it.
    EXPECT_EQ(run.messages.statusTexts, std::vector<std::string>{"Conversion failed"});
    EXPECT_EQ(run.messages.statusUnderMessages, std::vector<std::string>{"Conversion failed"});
    // The run must not make the folder itself in order to save.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(ConversionEndToEnd, LongOutputPathIsWrittenWhereAsked)
{
    fs::path folder = dir.path();
    // Six nested folders with names of 60 letters add 366 characters with their separators, while
    // each name stays below the usual limit of 255 for a single one.
    for (char name = 'a'; name <= 'f'; ++name) folder /= std::string(60, name);
    fs::create_directories(folder);
    const fs::path output = folder / "haplotypes.xls";
    // If the path were shorter, the test would pass without having tried a long one.
    ASSERT_GT(output.string().size(), 300u);

    const Conversion run = ConvertTo(kExample, output, "H");
    EXPECT_TRUE(run.converted);
    EXPECT_EQ(run.messages.messages, std::vector<ShownMessage>{kConverted});
    // The table must be the only file there, so a temporary file left beside it would fail the
    // test.
    EXPECT_EQ(rozideve_test::ListFolder(folder), std::vector<std::string>{"haplotypes.xls"});
    EXPECT_EQ(DifferencesFromXlrd(output, ExampleTable()), "");
}

TEST_F(ConversionEndToEnd, NamesInUtf8BecomeTheirCharactersOtherBytesStayLatin1)
{
    // The byte \xe9 is followed by a line end and so is not valid UTF-8, which makes that name
    // Latin-1 while its neighbours are decoded. The two records named Zürich have the same
    // sequence and are listed both times: a repeated name is not merged. The identifier is UTF-8
    // too.
    const Conversion run =
        Convert(">Zürich\nAA\n>東京\nCA\n>caf\xe9\nGA\n>\xf0\x9f\xa7\xac lab\nTA\n>Zürich\nAA\n", "Ü-");
    EXPECT_TRUE(run.converted);

    ExpectedWorkbook book;
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {1});
    Row(sheet, 1, u"Ü-1", 2, u"Zürich, Zürich", {u"A"});
    Row(sheet, 2, u"Ü-2", 1, u"東京", {u"C"});
    // Written out cell by cell because Row takes its ID text as UTF-16, and this cell is expected
    // as Latin-1 bytes.
    sheet.Text(3, 0, u"Ü-3").Number(3, 1, 1).Latin1(3, 2, "caf\xe9").Text(3, 3, u"G");
    // The character lies beyond U+FFFF, so it takes two UTF-16 units in the cell.
    Row(sheet, 4, u"Ü-4", 1, u"\U0001F9EC lab", {u"T"});
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

TEST_F(ConversionEndToEnd, IdListsLongerThanACellEndWithACountOfTheRestAndOneWarning)
{
    std::string fasta;
    std::u16string kept;
    char name[32];
    for (int i = 0; i < 5000; ++i) {
        // "individual_" and four digits make 15 characters; the width of 4 is enough for 0 to 4999
        // and keeps the names equally long.
        std::snprintf(name, sizeof name, "individual_%04d", i);
        fasta += std::string(">") + name + "\nAA\n";
        // 15 characters and a separator each: 1926 names and ", ... (3074
        // more)" make 32757 characters; a 1927th name would pass 32767.
        if (i < 1926) kept += (i ? u", " : u"") + U(name);
    }
    fasta += ">" + std::string(32767, 'x') + "\nCA\n";  // exactly fits
    fasta += ">" + std::string(32768, 'y') + "\nGA\n";  // one over: no whole name fits
    fasta += ">" + Repeat("é", 32767) + "\nTA\n";       // 65534 bytes, 32767 characters
    const Conversion run = Convert(fasta, "H");
    EXPECT_TRUE(run.converted);

    // Only H1 and H3 are shortened. H2 and H4 fill their cells exactly, and counting the bytes of
    // H4 instead of its characters would make it a third.
    const ShownMessage warning{
        MessageOwner::None,
        "The ID lists of 2 haplotypes were longer than one cell can hold (32767 characters) and shortened to "
        "the names that fit, followed by \"... (N more)\".",
        "Warning", MessageIcon::Warning};
    EXPECT_EQ(run.messages.messages, (std::vector<ShownMessage>{warning, kConverted}));
    EXPECT_EQ(run.messages.statusTexts, kStagesOfARun);

    ExpectedWorkbook book;
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {1});
    Row(sheet, 1, u"H1", 5000, kept + u", ... (3074 more)", {u"A"});
    Row(sheet, 2, u"H2", 1, std::u16string(32767, u'x'), {u"C"});
    // Not even one name fits, so the count stands alone, without the ", " that comes before it in
    // H1.
    Row(sheet, 3, u"H3", 1, u"... (1 more)", {u"G"});
    Row(sheet, 4, u"H4", 1, std::u16string(32767, u'é'), {u"T"});
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

// n distinct sequences of 17 bases: A, then i in binary as A (0) and C (1).
std::string DistinctSequences(int count)
{
    // Only bits 15 to 0 are written, so the sequences are distinct up to a count of 65536 and
    // would repeat beyond it. For i = 5 the result is A, thirteen more A, then CAC.
    std::string fasta;
    fasta.reserve(static_cast<size_t>(count) * 28);
    for (int i = 0; i < count; ++i) {
        fasta += ">s" + std::to_string(i) + "\nA";
        for (int bit = 15; bit >= 0; --bit) fasta += ((i >> bit) & 1) ? 'C' : 'A';
        fasta += '\n';
    }
    return fasta;
}

TEST_F(ConversionEndToEnd, MoreHaplotypesThanRowsAreRefused)
{
    // A worksheet has 65536 rows and the header takes one, so this is a single haplotype too many.
    const Conversion run = Convert(DistinctSequences(65536));
    EXPECT_FALSE(run.converted);
    EXPECT_EQ(run.messages.messages,
              std::vector<ShownMessage>{ErrorMessage(
                  "Too many haplotypes for one worksheet of an .xls file (more than 65535), "
                  "cannot continue.\nSave the table as .xlsx or .tsv instead (a file name ending in "
                  ".xlsx or .tsv, or --format xlsx or --format tsv): they hold larger tables.")});
    // The limit is noticed while the records are still being read, so neither processing nor
    // writing begins.
    EXPECT_EQ(run.messages.statusTexts, kStoppedWhileReading);
    EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(ConversionEndToEnd, AsManyHaplotypesAsRowsFillTheWorksheetToItsLastRow)
{
    // The sequences differ from one another, so each record is its own haplotype and the last one
    // lands in the last row.
    const Conversion run = Convert(DistinctSequences(65535));
    EXPECT_TRUE(run.converted);
    EXPECT_EQ(run.messages.messages, std::vector<ShownMessage>{kConverted});

    ExpectedWorkbook book;
    std::vector<int> positions;
    // Position 1 is A in all the sequences and gets no column; the 16 bits stand at positions 2 to
    // 17, the highest bit first.
    for (int p = 2; p <= 17; ++p) positions.push_back(p);
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), positions);
    for (int n = 1; n <= 65535; ++n) {
        // With one individual each, all haplotypes tie, so the first founded, i = 0, is haplotype
        // 1 and the rest follow in input order.
        const int i = n - 1;
        std::vector<std::u16string> bases;
        // Haplotype 1 is A throughout, so it shows "A" in each column, and in the later rows a 0
        // bit equals it and becomes a dot. Row 2, where i = 1, has fifteen dots and then "C".
        for (int bit = 15; bit >= 0; --bit) bases.push_back(((i >> bit) & 1) ? u"C" : (n == 1 ? u"A" : u"."));
        std::string sample = "s";
        sample += std::to_string(i);
        Row(sheet, n, U(std::to_string(n)), 1, U(sample), bases);
    }
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

}  // namespace

// Input that is not a FASTA file of aligned sequences, or stretches what one
// can be: the conversion either refuses it with a message and leaves an
// earlier output file as it was, or writes a table that a spreadsheet reader
// opens, with every cell text within the 32767 characters a cell can hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "fault_test_helpers.h"
#include "input/byte_source.h"
#include "run/conversion_run.h"
#include "tests/support/compressed_bytes.h"
#include "tests/support/expected_workbook.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_support.h"

using namespace Rozideve;
using rozideve_test::Compressed;
using rozideve_test::DifferencesFromXlrd;
using rozideve_test::ErrorMessage;
using rozideve_test::ExpectedSheet;
using rozideve_test::ExpectedWorkbook;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::RecordingMessages;
using rozideve_test::ShownMessage;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Success is expected as the last entry of a run's message list, after the warnings the run gave.
const ShownMessage kConverted = rozideve_test::ConvertedMessage();
// Expected when a single haplotype's names overflow their cell; the text left in the cell is
// checked separately, against the workbook.
const ShownMessage kOneListShortened{
    MessageOwner::None,
    "The ID list of 1 haplotype was longer than one cell can hold (32767 "
    "characters) and shortened to the names that fit, followed by \"... (N more)\".",
    "Warning", MessageIcon::Warning};

// What one in-process run gave back: RunConversion's result and the messages and status texts it
// showed. `converted` stays false when the input could not even be opened.
struct Outcome {
    bool converted = false;
    RecordingMessages messages;
};

// Each test gets its own folder with a valid out.xls already in it, so a refused input can be told
// from one that damaged or replaced the earlier table.
class InputFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The earlier table is made from a FASTA file in a scratch folder of its own, so out.xls
        // is the only file here at the start. Empty bytes mean that the program failed, and the
        // assertion then keeps the test body from running.
        earlier = fault_test::MakeEarlierFile(Output());
        ASSERT_FALSE(earlier.empty());
    }

    fs::path Output() const { return dir / "out.xls"; }
    std::string NoSequences() const
    {
        return "No sequences found in input file " + (dir / "in.fasta").string() + ", cannot continue.";
    }

    // Runs the conversion inside the test process, so that messages can be compared one by one
    // with their owner, title and icon; fault_test::Convert starts the program and yields only its
    // exit code and printed text.
    Outcome Convert(const std::string& bytes)
    {
        WriteFileBytes(dir / "in.fasta", bytes);
        Outcome run;
        ByteSource source;
        if (!source.Open((dir / "in.fasta").string())) {
            // ASSERT_* returns without a value and so cannot be used in a function that returns an
            // Outcome: the failure is recorded and the default Outcome handed back.
            ADD_FAILURE() << "cannot open the input";
            return run;
        }
        run.converted = RunConversion(source, Output().string(), "H", false, run.messages);
        return run;
    }

    // Refused: the earlier file as it was, and nothing else beside it.
    void ExpectNothingWritten()
    {
        // Call this after Convert, which creates in.fasta. The listing must match exactly, so a
        // temporary file left behind fails the test even when out.xls is untouched.
        EXPECT_EQ(ReadFileBytes(Output()), earlier);
        EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"in.fasta", "out.xls"}));
    }

    // Row 0 of a sheet with the given position numbers, without widths.
    static ExpectedSheet& Header(ExpectedSheet& sheet, const std::vector<int>& positions)
    {
        sheet.Text(0, 0, u"Haplotype").Text(0, 1, u"Number of haplotype individuals").Text(0, 2, u"ID");
        // Position numbers count from 1 and start in column 3, after name, count and IDs: {4} puts
        // the number 4 in column 3, and the rows below hold their bases for position 4 there.
        for (size_t k = 0; k < positions.size(); ++k) sheet.Number(0, 3 + static_cast<int>(k), positions[k]);
        return sheet;
    }

    TempDir dir;
    std::vector<uint8_t> earlier;
};

// Bytes of every value in no order a text editor would make.
std::string BinaryBytes(size_t size)
{
    std::string bytes(size, '\0');
    // A fixed seed gives the same bytes on every run. The first state is 1873839200, which shifted
    // right by 23 is 223, so the data begins with 0xDF and not with ">".
    uint32_t state = 99;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 23);
    }
    return bytes;
}

}  // namespace

TEST_F(InputFaults, DirectoryAsInputIsReportedByTheProgram)
{
    fs::create_directory(dir / "folder.fasta");
    // Run as a program because the text and exit code for an input that cannot be opened come from
    // the command line; RunConversion is handed a source that is already open.
    const auto result = fault_test::Convert(dir / "folder.fasta", Output());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "Error: Unable to open input file\n  " + (dir / "folder.fasta").string() +
                                 ": Is a directory\n");
    // No in.fasta is written here, so ExpectNothingWritten would not match the folder; the earlier
    // bytes are compared alone.
    EXPECT_EQ(ReadFileBytes(Output()), earlier);
}

// A warning, not a refusal: the run goes on, and a later error may follow it in the list.
const ShownMessage kNotFasta{MessageOwner::None,
                             "The input file does not look like FASTA: it does not begin with \">\".\nIt is "
                             "converted all the same; check that this is the file you meant.",
                             "Warning", MessageIcon::Warning};

TEST_F(InputFaults, BinaryFileIsRefusedAsNotFastaBeforeItIsRead)
{
    // The refusal is the only message expected: the milder warning about a missing ">" must not
    // come before it.
    const Outcome run = Convert(BinaryBytes(64 * 1024));
    EXPECT_FALSE(run.converted);
    EXPECT_EQ(
        run.messages.messages,
        std::vector<ShownMessage>{ErrorMessage(
            "The input file " + (dir / "in.fasta").string() +
            " is not FASTA, cannot continue.\nIt looks like binary data, not text (it holds NUL bytes); "
            "Rozideve reads aligned FASTA, where a line \">name\" comes before each sequence.")});
    EXPECT_EQ(run.messages.statusTexts, (std::vector<std::string>{"Reading...", "Conversion failed"}));
    ExpectNothingWritten();
}

// A table of what was decoded before the damage would look complete: the
// run stops, and the message names the file and the cause.
TEST_F(InputFaults, DamagedOrCutCompressedInputIsRefusedWithItsCause)
{
    const std::string fasta = fault_test::VariedFasta(50, 300);
    std::string flipped = Compressed(Compression::Xz, fasta);
    // One flipped bit in the middle leaves the length and the start of the file as they were, so
    // the damage is met only while decoding.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    std::string cut = Compressed(Compression::Bzip2, fasta);
    // A bzip2 stream ends with a 48-bit marker and a 32-bit checksum, ten bytes together. The cut
    // takes these and leaves the sequence data whole, so only the missing end shows that the file
    // is incomplete.
    cut.resize(cut.size() - 10);
    const std::string path = (dir / "in.fasta").string();
    const struct {
        std::string bytes;
        std::string cause;
    } cases[] = {
        {flipped, "xz data is damaged: compressed data is corrupt"},
        {cut, "the bzip2 data ends too early: the file is incomplete"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const Outcome refused = Convert(c.bytes);
        EXPECT_FALSE(refused.converted);
        EXPECT_EQ(refused.messages.messages,
                  std::vector<ShownMessage>{
                      ErrorMessage("Error reading input file, cannot continue.\n" + path + ": " + c.cause)});
        ExpectNothingWritten();
    }
}

// Compressed nothing is an empty file.
TEST_F(InputFaults, EmptyCompressedInputHoldsNoSequence)
{
    // The compressed file itself is not empty. The missing-sequence error must stand alone,
    // without the warning that the input does not begin with ">".
    const Outcome refused = Convert(Compressed(Compression::Zstd, ""));
    EXPECT_FALSE(refused.converted);
    EXPECT_EQ(refused.messages.messages, std::vector<ShownMessage>{ErrorMessage(NoSequences())});
    ExpectNothingWritten();
}

// Header marks alone are records without bases: nothing to tabulate.
TEST_F(InputFaults, OnlyHeaderMarksAreRefusedAsHoldingNoSequence)
{
    // A lone mark, one line of 1000 marks, records with empty names, and named records without
    // bases: all begin with ">", so no warning precedes the error.
    for (const std::string& fasta :
         {std::string(">"), std::string(1000, '>'), std::string(">\n>\n>\n>\n"), std::string(">a\n>b\n")}) {
        SCOPED_TRACE(fasta.substr(0, 8));
        const Outcome refused = Convert(fasta);
        EXPECT_FALSE(refused.converted);
        EXPECT_EQ(refused.messages.messages, std::vector<ShownMessage>{ErrorMessage(NoSequences())});
        ExpectNothingWritten();
    }
}

TEST_F(InputFaults, HeaderOfAHundredThousandCharactersFitsItsCellAsACount)
{
    // Built by appending: GCC 12 at -O3 misreads ">" + std::string(...) as an overlapping copy.
    std::string fasta = ">";
    fasta.append(100000, 'n');
    fasta += "\nACGT\n>b\nACGA\n";
    const Outcome run = Convert(fasta);
    EXPECT_TRUE(run.converted);
    EXPECT_EQ(run.messages.messages, (std::vector<ShownMessage>{kOneListShortened, kConverted}));

    ExpectedWorkbook book;
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {4});
    // The name of 100000 characters exceeds the 32767 a cell holds and is not cut: no name fits,
    // so the cell holds only the count of those left out. The other haplotype's list is
    // unaffected.
    sheet.Text(1, 0, u"H1").Number(1, 1, 1).Text(1, 2, u"... (1 more)").Text(1, 3, u"T");
    sheet.Text(2, 0, u"H2").Number(2, 1, 1).Text(2, 2, u"b").Text(2, 3, u"A");
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

TEST_F(InputFaults, EnormousLinesAreReadWhole)
{
    // The generated text starts with ">s0" and a line end, four characters; skipping them and
    // taking 4 << 20 leaves the bases without the final line end.
    const std::string bases = fault_test::VariedFasta(1, 4 << 20).substr(4, 4 << 20);
    std::string changed = bases;
    // Whatever base is there, the replacement differs from it, so the two records differ at
    // exactly one place. Index 3'000'000 is position 3'000'001 in the table's header.
    changed[3'000'000] = changed[3'000'000] == 'A' ? 'C' : 'A';
    const Outcome run = Convert(">a\n" + bases + "\n>b\n" + changed);
    EXPECT_TRUE(run.converted);
    EXPECT_EQ(run.messages.messages, std::vector<ShownMessage>{kConverted});

    ExpectedWorkbook book;
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {3'000'001});
    sheet.Text(1, 0, u"H1").Number(1, 1, 1).Text(1, 2, u"a").Text(1, 3, std::u16string(1, bases[3'000'000]));
    sheet.Text(2, 0, u"H2")
        .Number(2, 1, 1)
        .Text(2, 2, u"b")
        .Text(2, 3, std::u16string(1, changed[3'000'000]));
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

// One enormous line without a line end is read whole as a header: a name with
// no bases, so there is no sequence to tabulate.
TEST_F(InputFaults, OneEnormousLineWithoutLineEndHoldsNoSequence)
{
    const Outcome run = Convert(std::string(8 << 20, 'A'));
    EXPECT_FALSE(run.converted);
    EXPECT_EQ(run.messages.messages, (std::vector<ShownMessage>{kNotFasta, ErrorMessage(NoSequences())}));
    ExpectNothingWritten();
}

TEST_F(InputFaults, NulBytesEndNamesAndLeaveTheirBaseCellBlank)
{
    // The length is given because a plain C string would end at the first NUL: 7 + 5 characters
    // for the first record and 3 + 5 for the second make 20.
    const Outcome run = Convert(std::string(">ab\0cd\nAC\0T\n>e\nACGT\n", 20));
    EXPECT_TRUE(run.converted);
    // The message shows the whole name with "?" for the NUL, while the table's ID cell ends before
    // it, at "ab".
    EXPECT_EQ(
        run.messages.messages,
        (std::vector<ShownMessage>{{MessageOwner::None,
                                    "The input holds 1 character that no nucleotide code stands for (byte "
                                    "0x00), in record 1 (\"ab?cd\") at position 3. Each is read as a base of "
                                    "its own; check that the input is aligned DNA.",
                                    "Warning", MessageIcon::Warning},
                                   kConverted}));

    ExpectedWorkbook book;
    ExpectedSheet& sheet = Header(book.Sheet("Sheet1"), {3});
    // The NUL counts as a base that differs from G, so position 3 gets a column and the records
    // stay two haplotypes, though the cell itself is blank.
    sheet.Text(1, 0, u"H1").Number(1, 1, 1).Text(1, 2, u"ab").Blank(1, 3);
    sheet.Text(2, 0, u"H2").Number(2, 1, 1).Text(2, 2, u"e").Text(2, 3, u"G");
    EXPECT_EQ(DifferencesFromXlrd(Output(), book), "");
}

// What a conversion checks before it reads: an output path that is missing or
// names the input itself is refused with nothing read or written; input that
// does not look like FASTA is read all the same after one warning.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "input/byte_source.h"
#include "run/conversion_run.h"
#include "tests/support/expected_workbook.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_support.h"

using namespace Rozideve;
using rozideve_test::ErrorMessage;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::RecordingMessages;
using rozideve_test::ShownMessage;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// Records of unequal length: a run that read them would say so instead.
const std::string kUnequal = ">a\nACGT\n>b\nACG\n";

// This warning does not end the run. Where a case below expects it, it comes before whatever the
// reading or the conversion reports.
const ShownMessage kNotFasta{MessageOwner::None,
                             "The input file does not look like FASTA: it does not begin with \">\".\nIt is "
                             "converted all the same; check that this is the file you meant.",
                             "Warning", MessageIcon::Warning};

// The path appears just as it was passed to the conversion, not resolved: the case with ".."
// expects the text to contain "sub/../in.fasta".
std::string SameFileText(const std::string& output)
{
    return "The output file is the input file, cannot continue.\nWriting the table to " + output +
           " would replace the sequences it is made from; choose another output file.";
}

TEST(ConversionChecks, OutputThatIsMissingOrIsTheInputIsRefusedBeforeAnythingIsRead)
{
    struct Case {
        const char* what;
        // A function and not a fixed string, because the folder is new for each case and some
        // cases have to create a link or a subfolder in it first.
        std::function<std::string(const fs::path&)> output;  // made in the folder of the input
        bool sameFile;
    };
    const std::vector<Case> cases = {
        {"no output path", [](const fs::path&) { return std::string(); }, false},
        {"the input's own path", [](const fs::path& d) { return (d / "in.fasta").string(); }, true},
        {"the input by another path",
         [](const fs::path& d) {
             // The folder must exist, or the system could not follow the path through "sub" and
             // back to the input.
             fs::create_directory(d / "sub");
             return (d / "sub" / ".." / "in.fasta").string();
         },
         true},
        {"a symbolic link to the input",
         [](const fs::path& d) {
             // The target is relative and is looked up from the link's own folder, which is the
             // folder of the input.
             fs::create_symlink("in.fasta", d / "link.xls");
             return (d / "link.xls").string();
         },
         true},
        {"a hard link to the input",
         [](const fs::path& d) {
             // A hard link has a name and path of its own and nothing in it points at the input,
             // so comparing path texts, even resolved ones, would not find this case.
             fs::create_hard_link(d / "in.fasta", d / "hard.xls");
             return (d / "hard.xls").string();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case keeps the links made for one out of the listing of the next.
        TempDir dir;
        WriteFileBytes(dir / "in.fasta", kUnequal);
        const std::string output = c.output(dir.path());
        // Taken after the output function has run, so that its link or subfolder counts as already
        // there, and before the conversion, so that whatever that adds shows up.
        const auto before = ListFolder(dir.path());
        ByteSource input;
        ASSERT_TRUE(input.Open((dir / "in.fasta").string()));
        RecordingMessages messages;

        EXPECT_FALSE(RunConversion(input, output, "H", false, messages));

        const std::string text = c.sameFile ? SameFileText(output)
                                            : "No output file was given, cannot continue.\nChoose the "
                                              ".xls file to write the table to.";
        EXPECT_EQ(messages.messages, std::vector<ShownMessage>{ErrorMessage(text)});
        // The status goes straight to the failure; a "Reading..." before it would mean that the
        // check came too late.
        EXPECT_EQ(messages.statusTexts, std::vector<std::string>{"Conversion failed"});
        // Needed besides the listing: writing through a link would change the input's bytes
        // without changing a single name in the folder.
        EXPECT_EQ(ReadFileBytes(dir / "in.fasta"), std::vector<uint8_t>(kUnequal.begin(), kUnequal.end()));
        EXPECT_EQ(ListFolder(dir.path()), before);
    }
}

TEST(ConversionChecks, AnotherFileWithTheSameBytesIsNotTheInput)
{
    TempDir dir;
    const std::string fasta = ">a\nACGT\n>b\nACGA\n";
    WriteFileBytes(dir / "in.fasta", fasta);
    // The output exists already and equals the input byte for byte, so a check by content would
    // wrongly refuse it. Being the same file is what counts, and an ordinary earlier file is
    // replaced.
    WriteFileBytes(dir / "copy.xls", fasta);
    ByteSource input;
    ASSERT_TRUE(input.Open((dir / "in.fasta").string()));
    RecordingMessages messages;

    EXPECT_TRUE(RunConversion(input, (dir / "copy.xls").string(), "H", false, messages));
    EXPECT_EQ(messages.messages, std::vector<ShownMessage>{rozideve_test::ConvertedMessage()});
}

TEST(ConversionChecks, InputThatDoesNotBeginWithAHeaderIsReadAsBeforeAfterAWarning)
{
    const ShownMessage converted = rozideve_test::ConvertedMessage();
    struct Case {
        const char* what;
        std::string input;
        std::vector<ShownMessage> messages;
    };
    // One folder serves all the cases here, because the input's path is part of the expected texts
    // built below.
    TempDir dir;
    const std::string path = (dir / "in.fasta").string();
    const ShownMessage none = ErrorMessage("No sequences found in input file " + path + ", cannot continue.");
    const auto other = [&](const std::string& what) {
        return ErrorMessage(
            "The input file " + path + " is not FASTA, cannot continue.\nIt looks like " + what +
            "; Rozideve reads aligned FASTA, where a line \">name\" comes before each sequence.");
    };
    // The sequence is HELLOACGTHELLO. H is a nucleotide code, so each HELLO adds E, L, L and O,
    // which makes 8, and the first of them is the E at position 2.
    const ShownMessage unknownLetters{
        MessageOwner::None,
        "The input holds 8 characters that no nucleotide code stands for (E, L, O), "
        "the first in record 1 (\"?\") at position 2. Each is read as a base of its "
        "own; check that the input is aligned DNA.",
        "Warning", MessageIcon::Warning};
    // Blanks alone give the warning and then the error, while an empty file gives the error alone.
    // The case with a NUL byte passes its length, 8, because the string would otherwise end at its
    // first byte. "2 4 6" has one number too many for a PHYLIP header and so is read like any
    // other text.
    const std::vector<Case> cases = {
        // Read from its second byte on, as any input is: one record "ello world".
        {"a text", "hello world\nACGT\n", {kNotFasta, converted}},
        // One record named "\t" (shown as ?), its sequence HELLOACGTHELLO.
        {"a text after blank lines", " \t\r\n\nhello\nACGT\nHELLO\n", {kNotFasta, unknownLetters, converted}},
        {"FASTA", ">a\nACGT\n", {converted}},
        {"FASTA after a blank line", "\n>a\nACGT\n", {converted}},
        {"FASTA with Windows line ends in lower case", ">a\r\nacgt\r\n>b\r\nacgt\r\n", {converted}},
        {"FASTA with old Mac line ends", ">a\rACGT\r>b\rACGA\r", {converted}},
        {"nothing but blanks", " \n\r\n", {kNotFasta, none}},
        {"nothing at all", "", {none}},
        // Plainly another format: refused before anything is read.
        {"binary bytes",
         std::string("\0\x01>a\nAC\n", 8),
         {other("binary data, not text (it holds NUL bytes)")}},
        {"control bytes", std::string(64, '\x01') + ">a\nAC\n", {other("binary data, not text")}},
        // The other formats are read as what they are: a NEXUS file cut short
        // is refused in the library's words.
        {"NEXUS cut short",
         "#nexus\nbegin data;\n",
         {ErrorMessage("The input file " + path +
                       " cannot be read as NEXUS, cannot continue.\nLine 3, column 1: Unexpected end-of-file "
                       "while reading DATA block.")}},
        {"Clustal", "CLUSTAL W (1.83) multiple sequence alignment\n\na ACGT\n", {converted}},
        {"PHYLIP", "  2 4\na  ACGT\nb  ACGA\n", {converted}},
        {"text that begins with numbers", "2 4 6\nACGT\n", {kNotFasta, converted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir / "in.fasta", c.input);
        ByteSource input;
        ASSERT_TRUE(input.Open((dir / "in.fasta").string()));
        RecordingMessages messages;
        // The result is not checked here because the cases end differently; the last message tells
        // whether the table was written.
        RunConversion(input, (dir / "out.xls").string(), "", false, messages);
        EXPECT_EQ(messages.messages, c.messages);
    }
}

TEST(ConversionChecks, TheWarningLeavesTheReadingAsItWas)
{
    // Looking at the first bytes must not move the reading: it still skips
    // byte 0 and takes the rest of the first line as the first name.
    TempDir dir;
    // The text before the first ">" serves as a record of its own, so this input gives two
    // haplotypes.
    WriteFileBytes(dir / "in.txt", std::string("hello world\nACGT\n>b\nACGA\n"));
    ByteSource input;
    ASSERT_TRUE(input.Open((dir / "in.txt").string()));
    RecordingMessages messages;
    ASSERT_TRUE(RunConversion(input, (dir / "out.xls").string(), "H", false, messages));

    rozideve_test::ExpectedWorkbook book;
    rozideve_test::ExpectedSheet& sheet = book.Sheet("Sheet1");
    sheet.Text(0, 0, u"Haplotype").Text(0, 1, u"Number of haplotype individuals").Text(0, 2, u"ID");
    sheet.Number(0, 3, 4);
    // ACGT and ACGA differ at position 4 alone, so there is one position column. The name has lost
    // the "h", which is the skipped byte 0; a check that consumed input would cut off more or
    // shift the records.
    sheet.Text(1, 0, u"H1").Number(1, 1, 1).Text(1, 2, u"ello world").Text(1, 3, u"T");
    sheet.Text(2, 0, u"H2").Number(2, 1, 1).Text(2, 2, u"b").Text(2, 3, u"A");
    EXPECT_EQ(rozideve_test::DifferencesFromXlrd(dir / "out.xls", book), "");
}

}  // namespace

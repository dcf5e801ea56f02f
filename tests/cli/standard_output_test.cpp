// Outputs on standard output, run through the shell as a user types them:
// -, /dev/stdout and /dev/fd/1 write to the descriptor itself, as one stream,
// so that an appended log, a group of commands and a pipe get the bytes a
// file would hold, and nothing they point at is replaced. The summary line
// then goes to standard error. Other descriptors, two outputs there and a
// table there without its format are refused before anything is read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using rozideve_test::CommandResult;
using rozideve_test::ListFolder;
using rozideve_test::Quote;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunCommand;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

const char kFasta[] = ">a|North\nACGTACGT\n>b|South\nACGAACGT\n>c|North\nACGTACGA\n>d|South\nTCGTACGT\n";
const std::string kSummary = "4 sequences, 4 haplotypes, 3 variable positions, ";
const std::string kDone = "Complete: File sucessfully converted\n";
const std::string kUsage =
    "Usage: rozideve-convert [OPTIONS] INPUT OUTPUT\nTry 'rozideve-convert --help' for more information.\n";

std::string Text(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A folder with the input, and a private folder for temporary files (TMPDIR)
// that must be empty whenever the program has ended.
struct Folder {
    Folder()
    {
        WriteFileBytes(dir / "in.fasta", std::string(kFasta));
        fs::create_directory(dir / "tmp");
    }
    // `shell` run by bash in the folder, with the program as $C and TMPDIR set.
    CommandResult Run(const std::string& shell) const
    {
        return RunCommand("cd " + Quote(dir.path().string()) + " && TMPDIR=" + Quote((dir / "tmp").string()) +
                          " C=" + Quote(ROZIDEVE_CONVERT_PROGRAM) + " bash -c " + Quote(shell));
    }
    // What the program writes at a file of that name, for comparison.
    std::string FileOutput(const std::string& arguments, const std::string& name) const
    {
        const CommandResult run = Run("\"$C\" " + arguments + " 2>/dev/null");
        EXPECT_EQ(run.exitCode, 0) << arguments;
        const std::string text = Text(dir / name);
        fs::remove(dir / name);
        return text;
    }
    TempDir dir;
};

TEST(StandardOutput, EveryNameOfItWritesTheStreamWithoutReplacingWhatItLeadsTo)
{
    Folder folder;
    const std::string tsv = folder.FileOutput("in.fasta table.tsv", "table.tsv");
    ASSERT_NE(tsv.find("Haplotype\tCount\t"), std::string::npos);
    for (const std::string name : {"-", "/dev/stdout", "/dev/fd/1"}) {
        SCOPED_TRACE(name);
        // Appended to a log: its earlier lines stay, the table follows them.
        WriteFileBytes(folder.dir / "log.txt", std::string("earlier line\n"));
        CommandResult run = folder.Run("\"$C\" --format tsv in.fasta " + name + " >>log.txt 2>err.txt");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Text(folder.dir / "log.txt"), "earlier line\n" + tsv);
        EXPECT_EQ(Text(folder.dir / "err.txt"), kDone + kSummary + "1 sheet: standard output\n");

        // Between the lines of other commands writing to the same file.
        run = folder.Run("{ echo header; \"$C\" --format tsv in.fasta " + name +
                         " 2>/dev/null; echo footer; } >out.txt");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Text(folder.dir / "out.txt"), "header\n" + tsv + "footer\n");
        EXPECT_EQ(ListFolder(folder.dir / "tmp"), std::vector<std::string>{});
    }
    EXPECT_EQ(ListFolder(folder.dir.path()),
              (std::vector<std::string>{"err.txt", "in.fasta", "log.txt", "out.txt", "tmp"}));
}

// Through a pipe every format arrives as the file would hold it: the .xls,
// which is written with seeks back, by way of a private copy that leaves
// nothing behind, the others as they are made; a further file likewise,
// beside a table in a file.
TEST(StandardOutput, APipeGetsTheBytesOfTheFile)
{
    Folder folder;
    const struct {
        std::string asFile;  // the arguments that write `name`
        std::string name;
        std::string toPipe;  // the same output to standard output
        std::string summaryEnd;
    } cases[] = {
        {"in.fasta t.xls", "t.xls", "--format xls in.fasta -", "1 sheet: standard output"},
        {"in.fasta t.xlsx", "t.xlsx", "--format xlsx in.fasta /dev/stdout", "3 sheets: standard output"},
        {"in.fasta t.tsv", "t.tsv", "--format tsv in.fasta -", "1 sheet: standard output"},
        {"--population-field 2 in.fasta t.xls --counts c.tsv", "c.tsv",
         "--population-field 2 in.fasta t.xls --counts -", "1 sheet: t.xls"},
        {"in.fasta t.xls --haplotypes h.fa", "h.fa", "in.fasta t.xls --haplotypes /dev/fd/1",
         "1 sheet: t.xls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toPipe);
        const std::string expected = folder.FileOutput(c.asFile, c.name);
        ASSERT_FALSE(expected.empty());
        const CommandResult run = folder.Run("\"$C\" " + c.toPipe + " 2>err.txt | cat >piped");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Text(folder.dir / "piped"), expected);
        EXPECT_EQ(Text(folder.dir / "err.txt"), kDone + kSummary + c.summaryEnd + "\n");
        EXPECT_EQ(ListFolder(folder.dir / "tmp"), std::vector<std::string>{});
        fs::remove(folder.dir / "t.xls");
    }
}

// The statistics keep their table to read on standard output by any of its
// names; the summary line goes to standard error.
TEST(StandardOutput, TheStatisticsThereAreTheTableToRead)
{
    Folder folder;
    const CommandResult dash = folder.Run("\"$C\" --stats - in.fasta t.xls 2>/dev/null");
    ASSERT_EQ(dash.exitCode, 0);
    ASSERT_EQ(dash.output.rfind("sites ", 0), 0u) << dash.output;
    ASSERT_EQ(dash.output.find('\t'), std::string::npos) << dash.output;
    for (const std::string name : {"/dev/stdout", "/dev/fd/1"}) {
        const CommandResult run = folder.Run("\"$C\" --stats " + name + " in.fasta t.xls 2>/dev/null");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, dash.output) << name;
    }
}

TEST(StandardOutput, OtherDescriptorsTwoOutputsThereAndATableWithoutFormatAreRefused)
{
    Folder folder;
    const std::string descriptor =
        ", a descriptor of this program, not a file: give a file name, or - for standard output";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"in.fasta -",
         "the table goes to standard output, which has no extension to tell its format: give --format xls, "
         "xlsx or tsv"},
        {"in.fasta /dev/stdout",
         "the table goes to standard output, which has no extension to tell its format: give --format xls, "
         "xlsx or tsv"},
        {"--format tsv in.fasta - --map -",
         "OUTPUT and --map both name standard output; only one output can go there, give the other a file"},
        {"in.fasta t.xls --counts /dev/stdout --stats -",
         "--counts and --stats both name standard output; only one output can go there, give the other a "
         "file"},
        {"--format xls in.fasta /dev/fd/1 --nexus /proc/self/fd/1",
         "OUTPUT and --nexus both name standard output; only one output can go there, give the other a file"},
        {"in.fasta /dev/fd/3",
         "the output /dev/fd/3 is a descriptor of this program, not a file: give a file name, or - for "
         "standard output"},
        {"in.fasta t.xls --map /dev/fd/3", "option --map names /dev/fd/3" + descriptor},
        {"in.fasta t.xls --arlequin /proc/self/fd/4", "option --arlequin names /proc/self/fd/4" + descriptor},
        {"in.fasta t.xls --stats /dev/stderr", "option --stats names /dev/stderr" + descriptor},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandResult run = folder.Run("\"$C\" " + arguments + " 3>fd3.txt 4>fd4.txt");
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_EQ(run.output, "rozideve-convert: " + message + "\n" + kUsage) << arguments;
    }
    // Nothing was written anywhere: not even to the descriptors named.
    EXPECT_EQ(Text(folder.dir / "fd3.txt"), "");
    EXPECT_EQ(ListFolder(folder.dir.path()),
              (std::vector<std::string>{"fd3.txt", "fd4.txt", "in.fasta", "tmp"}));
}

// A reader that stops early, or a full disk: status 1 and the cause, and the
// files of the run are not replaced.
TEST(StandardOutput, AFailedWriteThereIsReportedAndReplacesNothing)
{
    Folder folder;
    // Large enough that the program is still writing when `head` has gone.
    std::string fasta;
    for (int i = 0; i < 400; ++i) {
        std::string sequence(2000, 'A');
        sequence[static_cast<size_t>(i)] = 'C';
        fasta += ">r" + std::to_string(i) + "\n" + sequence + "\n";
    }
    WriteFileBytes(folder.dir / "big.fasta", fasta);
    WriteFileBytes(folder.dir / "map.tsv", std::string("earlier\n"));
    const std::string brokenPipe =
        "Error: Error writing to standard output\n  Broken pipe\n  The program reading standard output "
        "stopped before the end.\n";
    const std::string fullDisk =
        "Error: Error writing to standard output\n  No space left on device\n  Make room on the disk, or "
        "save "
        "the table on another disk.\n";
    const std::string nothingReplaced = "  Nothing was replaced: every file keeps what it held.\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--format tsv big.fasta - --map map.tsv 2>err.txt | head -c 1 >/dev/null",
         brokenPipe + nothingReplaced},
        {"--format xls big.fasta - --map map.tsv 2>err.txt | head -c 1 >/dev/null",
         brokenPipe + nothingReplaced},
        {"--format tsv big.fasta - --map map.tsv 2>err.txt >/dev/full", fullDisk + nothingReplaced},
        {"--format xlsx big.fasta /dev/stdout 2>err.txt >/dev/full", fullDisk},
        {"big.fasta t.xls --map map.tsv --haplotypes - 2>err.txt >/dev/full", fullDisk + nothingReplaced},
        // No folder for the workbook's temporary copy.
        {"--format xls big.fasta - --map map.tsv 2>err.txt >t.xls",
         "Error: Error writing to standard output\n  Folder missing (for a temporary copy): No such file or "
         "directory\n" +
             nothingReplaced},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(arguments);
        const std::string tmpdir = arguments.find(">t.xls") != std::string::npos ? "TMPDIR=missing " : "";
        const CommandResult run =
            folder.Run(tmpdir + "\"$C\" " + arguments + "; echo \"status ${PIPESTATUS[0]}\"; rm -f t.xls");
        EXPECT_EQ(run.output, "status 1\n");
        EXPECT_EQ(Text(folder.dir / "err.txt"), message);
        EXPECT_EQ(Text(folder.dir / "map.tsv"), "earlier\n");
        EXPECT_EQ(ListFolder(folder.dir / "tmp"), std::vector<std::string>{});
        EXPECT_EQ(ListFolder(folder.dir.path()),
                  (std::vector<std::string>{"big.fasta", "err.txt", "in.fasta", "map.tsv", "tmp"}));
    }
}

}  // namespace

// The program started with stdin, stdout or stderr closed, or with them on a
// full disk, as a shell script may start it.
//
// A closed descriptor is taken by the next file opened: without care an
// output's temporary file would get number 1 or 2, and a warning printed
// during the run would land inside it. A write to stdout or stderr that
// fails must end the run with status 1, said on stderr while it works.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fault_test_helpers.h"
#include "tests/support/test_support.h"

using namespace fault_test;
using rozideve_test::Quote;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunCommand;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Gives a warning (record b has no sequence) while every output is open.
const std::string kWarnedInput = ">a\nACGT\n>b\n>c\nACGA\n";
const std::string kWarning =
    "Warning: 1 record without a sequence is left out of the table: record 2 (\"b\").\n";
const std::string kSummary = "2 sequences, 2 haplotypes, 1 variable position, 1 sheet: ";

// The program with `arguments` in a subshell whose redirections are
// `redirections`; the subshell's stdout and stderr together come back.
rozideve_test::CommandResult RunRedirected(const std::string& arguments, const std::string& redirections)
{
    // Built by appending: GCC 12 at -O3 takes "(" + a string for an overlapping copy.
    std::string line = "(";
    line += Quote(Program());
    line += " " + arguments + " " + redirections + ")";
    return RunCommand(line);
}

}  // namespace

TEST(StandardStreams, ClosedOnesTakeNoOutputFile)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", kWarnedInput);
    const auto files = [&](const std::string& stem) {
        return Quote((dir / "in.fasta").string()) + " " + Quote((dir / (stem + ".xls")).string()) +
               " --map " + Quote((dir / (stem + ".map.tsv")).string()) + " --counts " +
               Quote((dir / (stem + ".counts.tsv")).string());
    };
    const auto open = RunRedirected(files("open"), "");
    ASSERT_EQ(open.exitCode, 0) << open.output;
    ASSERT_NE(open.output.find(kWarning), std::string::npos) << open.output;

    const struct {
        std::string closed;
        bool stdoutOpen, stderrOpen;
    } cases[] = {
        {">&- 2>&-", false, false}, {"<&- >&- 2>&-", false, false},
        {">&-", false, true},       {"2>&-", true, false},
        {"<&-", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closed);
        const auto run = RunRedirected(files("closed"), c.closed);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // What still had somewhere to go came out as usual.
        EXPECT_EQ(run.output.find(kWarning) != std::string::npos, c.stderrOpen) << run.output;
        EXPECT_EQ(run.output.find(kSummary) != std::string::npos, c.stdoutOpen) << run.output;
        for (const std::string suffix : {".xls", ".map.tsv", ".counts.tsv"}) {
            SCOPED_TRACE(suffix);
            EXPECT_EQ(ReadFileBytes(dir / ("closed" + suffix)), ReadFileBytes(dir / ("open" + suffix)));
        }
        fs::remove(dir / "closed.xls");
        fs::remove(dir / "closed.map.tsv");
        fs::remove(dir / "closed.counts.tsv");
    }
}

TEST(StandardStreams, AFailedWriteOfTheSummaryOrAMessageIsExitOne)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", kWarnedInput);
    const std::string in = Quote((dir / "in.fasta").string());
    const std::string out = Quote((dir / "out.xls").string());
    const std::string noSpace =
        "rozideve-convert: cannot write to standard output: No space left on device\n";
    const struct {
        std::string arguments;
        std::string redirections;
        std::string printed;  // on what still works
    } cases[] = {
        // The summary line is lost; the warning and the success message went out.
        {in + " " + out, ">/dev/full", kWarning + "Complete: File sucessfully converted\n" + noSpace},
        // The statistics table on stdout is lost, the summary went with the messages.
        {in + " " + out + " --stats -", ">/dev/full",
         kWarning + "Complete: File sucessfully converted\n" + kSummary + (dir / "out.xls").string() + "\n" +
             noSpace},
        // The messages are lost, and so is the line that would say so.
        {in + " " + out, "2>/dev/full", kSummary + (dir / "out.xls").string() + "\n"},
        {"--help", ">/dev/full", noSpace},
        {"--version", ">/dev/full", noSpace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments + " " + c.redirections);
        fs::remove(dir / "out.xls");
        const auto run = RunRedirected(c.arguments, c.redirections);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, c.printed);
    }
    // The table itself is written all the same, as without the full disk.
    const auto again = RunRedirected(in + " " + Quote((dir / "again.xls").string()), "");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    ASSERT_EQ(RunRedirected(in + " " + out, ">/dev/full").exitCode, 1);
    EXPECT_EQ(ReadFileBytes(dir / "out.xls"), ReadFileBytes(dir / "again.xls"));
}

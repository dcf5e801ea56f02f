// rozideve-convert with ROZIDEVE_STAGE_TIMES=1: a line on stderr for each
// stage as it ends, then the total, besides the run's own messages.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using rozideve_test::Quote;
using rozideve_test::RunCommand;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

// Runs rozideve-convert on small FASTA inputs and checks the stage report it prints when
// ROZIDEVE_STAGE_TIMES is 1. Convert writes the input into a temporary folder and runs the program
// through the shell; Stages then sorts the captured lines into stage names and messages, so that
// times and memory figures, which vary, are matched by shape alone. The order within each list is
// checked, but not how the two interleave. The last test compares the whole output instead, so a
// single stray stage line fails it.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

rozideve_test::CommandResult Convert(const std::string& environment, const std::string& fasta,
                                     const TempDir& dir)
{
    WriteFileBytes(dir / "in.fasta", fasta);
    // env -u drops a value inherited from the calling shell before `environment` is applied, so an
    // empty `environment` really runs without the variable.
    return RunCommand("env -u ROZIDEVE_STAGE_TIMES " + environment + " " + Quote(ROZIDEVE_CONVERT_PROGRAM) +
                      " " + Quote((dir / "in.fasta").string()) + " " + Quote((dir / "out.xls").string()));
}

const std::regex kStage(R"(stage ([a-z+]+): [0-9]+\.[0-9]{3} s, peak memory [0-9]+ MB( \(stopped\))?)");

// The stage names reported, with "!" after a stopped one; the other lines go
// to `messages`.
std::vector<std::string> Stages(const std::string& output, std::vector<std::string>& messages)
{
    std::vector<std::string> stages;
    for (const std::string& line : Lines(output)) {
        std::smatch match;
        // The whole line has to match, so a stage line in another format lands in `messages` and
        // fails the comparison there. "stage read+group: 0.012 s, peak memory 5 MB (stopped)"
        // gives "read+group!".
        if (std::regex_match(line, match, kStage)) {
            stages.push_back(match[1].str() + (match[2].matched ? "!" : ""));
        } else {
            messages.push_back(line);
        }
    }
    return stages;
}

TEST(StageTimes, ReportEveryStageOfAConversionBesideItsMessages)
{
    TempDir dir;
    const auto result = Convert("ROZIDEVE_STAGE_TIMES=1", ">a\nACGT\n>b\nACGA\n", dir);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::vector<std::string> messages;
    EXPECT_EQ(Stages(result.output, messages),
              (std::vector<std::string>{"read+group", "reference+sites", "table+save", "total"}));
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Complete: File sucessfully converted",
                  "2 sequences, 2 haplotypes, 1 variable position, 1 sheet: " + (dir / "out.xls").string()}));
    EXPECT_TRUE(std::filesystem::exists(dir / "out.xls"));
}

TEST(StageTimes, MarkTheStageWhereARefusedRunStopped)
{
    TempDir dir;
    const auto result = Convert("ROZIDEVE_STAGE_TIMES=1", ">a\nACGT\n>b\nACG\n", dir);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    std::vector<std::string> messages;
    // The stages after the refusal are not reported, yet the total still comes, without the mark.
    EXPECT_EQ(Stages(result.output, messages), (std::vector<std::string>{"read+group!", "total"}));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Error: Sequences are not the same length, cannot continue.",
                            "  Record 2 (\"b\") has 3 characters; the first record has 4 characters."}));
}

TEST(StageTimes, StayOffUnlessTheVariableIsExactlyOne)
{
    // In turn: not set at all, set but empty, and two values other than 1.
    for (const std::string environment :
         {"", "ROZIDEVE_STAGE_TIMES=", "ROZIDEVE_STAGE_TIMES=0", "ROZIDEVE_STAGE_TIMES=yes"}) {
        TempDir dir;
        const auto result = Convert(environment, ">a\nACGT\n", dir);
        EXPECT_EQ(result.exitCode, 0) << environment;
        EXPECT_EQ(result.output,
                  "Complete: File sucessfully converted\n1 sequence, 1 haplotype, 0 variable "
                  "positions, 1 sheet: " +
                      (dir / "out.xls").string() + "\n")
            << environment;
    }
}

}  // namespace

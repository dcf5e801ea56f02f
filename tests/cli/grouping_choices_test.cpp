// The grouping choices on the command line: what the summary line says of
// them, the note on records that the order of the input placed, and the
// map's column that lists the other haplotypes such a record matches.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/convert_command.h"
#include "tests/support/test_support.h"

using rozideve_test::CommandResult;
using rozideve_test::ReadFileBytes;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace {

// The words of a command line that holds no quoted word.
CommandResult Convert(const TempDir& dir, const std::string& arguments)
{
    std::vector<std::string> words;
    std::istringstream in(arguments);
    for (std::string word; in >> word;) words.push_back(word);
    return rozideve_test::RunConvert(words, dir.path());
}

// a joins b's haplotype (its N filled with G) but matches c's too; e matches
// both; d only its own.
const char kOrderDecides[] = ">a\nACNT\n>b\nACGT\n>c\nACCT\n>d\nNCGT\n>e\nANNT\n";

TEST(GroupingChoices, NoteAndMapTellWhereTheOrderDecided)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(kOrderDecides));
    const CommandResult run = Convert(dir, "-i H in.fasta out.xls --map map.tsv");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "Note: 2 of 5 records match more than one haplotype, so another order of the input could group "
              "them otherwise; --map lists the other haplotypes each one matches.\n"
              "Complete: File sucessfully converted\n"
              "5 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n");
    const std::vector<uint8_t> map = ReadFileBytes(dir / "map.tsv");
    EXPECT_EQ(std::string(map.begin(), map.end()),
              "record\tname\thaplotype\talso_matches\tskipped\n"
              "1\ta\tH1\tH2\t\n"
              "2\tb\tH1\t\t\n"
              "3\tc\tH2\t\t\n"
              "4\td\tH1\t\t\n"
              "5\te\tH1\tH2\t\n");

    // In another order, c comes first and a joins it instead.
    WriteFileBytes(dir / "reordered.fasta", std::string(">c\nACCT\n>a\nACNT\n>b\nACGT\n"));
    EXPECT_EQ(Convert(dir, "-i H reordered.fasta out.xls --map map.tsv").exitCode, 0);
    const std::vector<uint8_t> reordered = ReadFileBytes(dir / "map.tsv");
    EXPECT_EQ(std::string(reordered.begin(), reordered.end()),
              "record\tname\thaplotype\talso_matches\tskipped\n"
              "1\tc\tH1\t\t\n"
              "2\ta\tH1\tH2\t\n"
              "3\tb\tH2\t\t\n");
}

TEST(GroupingChoices, SummaryNamesChoicesOtherThanTheDefaults)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(">a\nACRT-\n>b\nACAT-\n>c\nACGTA\n>d\nACGTA\n>e\nACGTA\n"));
    struct Case {
        std::string options;
        std::string summary;
    };
    const std::vector<Case> cases = {
        {"", "5 sequences, 3 haplotypes, 2 variable positions, 1 sheet: out.xls\n"},
        {"--ambiguity literal --gaps state --order first-seen",
         "5 sequences, 3 haplotypes, 2 variable positions, 1 sheet: out.xls\n"},
        {"--ambiguity match",
         "5 sequences, 2 haplotypes, 2 variable positions, 1 sheet; ambiguity match, gaps state, order "
         "first-seen: out.xls\n"},
        {"--ambiguity match --gaps missing --order frequency",
         "5 sequences, 2 haplotypes, 1 variable position, 1 sheet; ambiguity match, gaps missing, order "
         "frequency: out.xls\n"},
        {"--gaps=end-missing",
         "5 sequences, 3 haplotypes, 1 variable position, 1 sheet; ambiguity literal, gaps end-missing, "
         "order "
         "first-seen: out.xls\n"},
    };
    for (const Case& c : cases) {
        const CommandResult run = Convert(dir, c.options + " in.fasta out.xls");
        EXPECT_EQ(run.exitCode, 0) << c.options;
        const size_t summary = run.output.rfind("Complete: File sucessfully converted\n");
        ASSERT_NE(summary, std::string::npos) << run.output;
        EXPECT_EQ(run.output.substr(summary + 37), c.summary) << c.options;
    }
    const std::vector<std::pair<std::string, std::string>> mistakes = {
        {"--ambiguity iupac", "option --ambiguity takes literal or match, not \"iupac\""},
        {"--gaps", "option --gaps needs a value"},
        {"--gaps=", "option --gaps takes state, missing or end-missing, not \"\""},
        {"--order count", "option --order takes first-seen or frequency, not \"count\""},
    };
    for (const auto& [options, message] : mistakes) {
        // "--gaps" last on the line lacks its value; "--gaps=" gives an empty one.
        const CommandResult run =
            Convert(dir, options == "--gaps" ? "in.fasta out.xls --gaps" : options + " in.fasta out.xls");
        EXPECT_EQ(run.exitCode, 2) << options;
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "rozideve-convert: " + message);
    }
}

}  // namespace

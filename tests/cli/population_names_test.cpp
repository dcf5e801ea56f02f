// Lists of populations whose names differ from the records' only in blanks
// at either end, run as a user would: compared as written, the warning says
// how many records would match and shows one; --trim-names matches them, and
// every output keeps the names as the input wrote them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/convert_command.h"
#include "tests/support/test_support.h"

using rozideve_test::CommandResult;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunConvert;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// Headers written "> CY013200" keep the space in the name; one list name
// has a space after it instead.
const char kBlankFasta[] =
    "> CY013200\nACGTACGT\n"
    "> CY013201\nACGAACGT\n"
    ">CY013202\nACGAACGT\n";
// As written this list matches no record of kBlankFasta; trimmed, it matches all three.
const char kPlainList[] = "CY013200\tNorth\nCY013201\tSouth\nCY013202 \tSouth\n";

const char kUsageHint[] =
    "Usage: rozideve-convert [OPTIONS] INPUT OUTPUT\nTry 'rozideve-convert --help' for more information.\n";

// Keeps the bytes as they are, so the escape bytes and quotes of map.tsv reach the comparison.
std::string Text(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(PopulationNames, BlanksAtEitherEndAreShownAsWrittenOrTrimmedWhenAsked)
{
    TempDir dir;
    struct Case {
        const char* what;
        std::string fasta;
        std::string list;
        bool trim;
        // Everything the run prints; for a trimmed case that also shows there is no warning.
        std::string output;
        std::string map;  // whole, header and all
    };
    const std::string done = "Complete: File sucessfully converted\n";
    const std::string threeRecords = "3 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.tsv\n";
    const std::string twoRecords = "2 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.tsv\n";
    const std::string mapHeader = "record\tname\tpopulation\thaplotype\talso_matches\tskipped\n";
    // The hex escape ends at the [, which is no hex digit, so the name holds the byte 1b and then
    // [2J. The record has a tab before the name, the list has not.
    const std::string tabAndEscape = "> CY013200\nACGTACGT\n>\tCY\x1b[2J\nACGAACGT\n";
    const std::string tabAndEscapeList = "CY013200\tNorth\nCY\x1b[2J\tSouth\n";
    // Messages and map treat a name differently. In a warning the tab and the escape byte are each
    // shown as ?, so the record reads ?CY?[2J, while the map keeps the bytes and puts quotes
    // around a name with a blank. An unmatched record is counted as unknown but has an empty
    // population in the map. The last case has one unmatched record beside a matched one, for the
    // singular wording of both warnings.
    const std::vector<Case> cases = {
        {"as written", kBlankFasta, kPlainList, false,
         "Warning: 3 of 3 records have no population (not named in the list of populations); counted as "
         "\"unknown\". 3 of them match a name of the list once blanks at either end are ignored (record "
         "\" CY013200\", list \"CY013200\"); --trim-names compares names without those blanks.\n"
         "Warning: 3 names in the list of populations match no record of the input, for example "
         "\"CY013200\".\n" +
             done + threeRecords,
         mapHeader + "1\t\" CY013200\"\t\t2\t\t\n2\t\" CY013201\"\t\t1\t\t\n3\tCY013202\t\t1\t\t\n"},
        {"trimmed", kBlankFasta, kPlainList, true, done + threeRecords,
         mapHeader +
             "1\t\" CY013200\"\tNorth\t2\t\t\n2\t\" CY013201\"\tSouth\t1\t\t\n3\tCY013202\tSouth\t1\t\t\n"},
        // A tab is a blank too; the escape sequence must not reach the
        // terminal, in the first example or in a later one.
        {"a tab and control bytes, as written", ">\tCY\x1b[2J\nACGAACGT\n> CY013200\nACGTACGT\n",
         "CY\x1b[2J\tSouth\nCY013200\tNorth\n", false,
         "Warning: 2 of 2 records have no population (not named in the list of populations); counted as "
         "\"unknown\". 2 of them match a name of the list once blanks at either end are ignored (record "
         "\"?CY?[2J\", list \"CY?[2J\"); --trim-names compares names without those blanks.\n"
         "Warning: 2 names in the list of populations match no record of the input, for example "
         "\"CY?[2J\".\n" +
             done + twoRecords,
         mapHeader + "1\t\"\tCY\x1b[2J\"\t\t1\t\t\n2\t\" CY013200\"\t\t2\t\t\n"},
        {"a tab and control bytes, trimmed", tabAndEscape, tabAndEscapeList, true, done + twoRecords,
         mapHeader + "1\t\" CY013200\"\tNorth\t1\t\t\n2\t\"\tCY\x1b[2J\"\tSouth\t2\t\t\n"},
        {"one record of them", ">\tCY\x1b[2J\nACGAACGT\n>CY013200\nACGTACGT\n", tabAndEscapeList, false,
         "Warning: 1 of 2 records has no population (not named in the list of populations); counted as "
         "\"unknown\". It matches a name of the list once blanks at either end are ignored (record "
         "\"?CY?[2J\", list \"CY?[2J\"); --trim-names compares names without those blanks.\n"
         "Warning: 1 name in the list of populations matches no record of the input, for example "
         "\"CY?[2J\".\n" +
             done + twoRecords,
         mapHeader + "1\t\"\tCY\x1b[2J\"\t\t1\t\t\n2\tCY013200\tNorth\t2\t\t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both inputs are written over for each case, so one folder serves them all.
        WriteFileBytes(dir / "in.fasta", c.fasta);
        WriteFileBytes(dir / "populations.tsv", c.list);
        std::vector<std::string> arguments = {"in.fasta",        "out.tsv", "--populations",
                                              "populations.tsv", "--map",   "map.tsv"};
        if (c.trim) arguments.push_back("--trim-names");
        const CommandResult run = RunConvert(arguments, dir.path());
        // Names that match nothing are a warning, not a failure.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(Text(dir / "map.tsv"), c.map);
    }
}

// Two names of the list that are one once trimmed, of two populations: a
// record of that name could be counted under neither, so the list is
// refused. Of one population, they are one entry.
TEST(PopulationNames, NamesOneOnceTrimmedMustGiveOnePopulation)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(kBlankFasta));
    WriteFileBytes(dir / "populations.tsv",
                   std::string("CY013200\tNorth\nCY013201\tSouth\n  CY013200 \tWest\nCY013202\tSouth\n"));
    const std::vector<std::string> arguments = {"in.fasta",        "out.tsv", "--populations",
                                                "populations.tsv", "--map",   "map.tsv"};
    std::vector<std::string> trimmed = arguments;
    trimmed.push_back("--trim-names");
    CommandResult run = RunConvert(trimmed, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    // The message gives the later line first, with the name as written there, and then the line it
    // clashes with, so both can be found in the list.
    EXPECT_EQ(
        run.output,
        "Error: Unable to read the list of populations, cannot continue.\n  populations.tsv, line 3: record "
        "\"  CY013200 \" is given population \"West\"; line 1 gave \"CY013200\", the same name once blanks "
        "at either end are ignored (--trim-names), population \"North\".\n");
    // Refused before out.tsv or map.tsv is there: only the two inputs remain.
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()),
              (std::vector<std::string>{"in.fasta", "populations.tsv"}));
    // As written, the names are two: only the warnings of names that do not match.
    run = RunConvert(arguments, dir.path());
    EXPECT_EQ(run.exitCode, 0);

    WriteFileBytes(dir / "populations.tsv",
                   std::string("CY013200\tNorth\nCY013201\tSouth\n  CY013200 \tNorth\nCY013202\tSouth\n"));
    run = RunConvert(trimmed, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    // No warning of a name without a record: the two entries are one, and the record " CY013200"
    // matches it.
    EXPECT_EQ(run.output,
              "Complete: File sucessfully converted\n3 sequences, 2 haplotypes, 1 variable position, "
              "1 sheet: out.tsv\n");
    // The population is found by the trimmed name, but the name column still has the space.
    EXPECT_EQ(Text(dir / "map.tsv"),
              "record\tname\tpopulation\thaplotype\talso_matches\tskipped\n"
              "1\t\" CY013200\"\tNorth\t2\t\t\n2\t\" CY013201\"\tSouth\t1\t\t\n"
              "3\tCY013202\tSouth\t1\t\t\n");
}

TEST(PopulationNames, OutputsOtherThanThePopulationsAreTheSameTrimmedOrNot)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(kBlankFasta));
    WriteFileBytes(dir / "populations.tsv", std::string(kPlainList));
    // Both runs share the folder and the input, and the outputs take the run's name so that
    // neither is written over before they are compared.
    for (const char* run : {"plain", "trimmed"}) {
        std::vector<std::string> arguments = {"in.fasta",      std::string(run) + ".tsv",
                                              "--populations", "populations.tsv",
                                              "--haplotypes",  std::string(run) + ".fa"};
        if (std::string(run) == "trimmed") arguments.push_back("--trim-names");
        ASSERT_EQ(RunConvert(arguments, dir.path()).exitCode, 0);
    }
    // The table's samples and the haplotypes' FASTA name the records as written.
    EXPECT_EQ(Text(dir / "trimmed.tsv"), Text(dir / "plain.tsv"));
    // Equal files alone would not do: both could have lost the space. The quoted name shows that
    // the table kept it.
    EXPECT_NE(Text(dir / "trimmed.tsv").find("\" CY013200\""), std::string::npos)
        << Text(dir / "trimmed.tsv");
    EXPECT_EQ(Text(dir / "trimmed.fa"), Text(dir / "plain.fa"));
}

TEST(PopulationNames, TrimNamesNeedsAList)
{
    // The first list spells out its type so that the loop can deduce one for the braces. In the
    // second, populations come from a field of the records' names, which leaves no list for
    // --trim-names to work on.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--trim-names"}, {"--population-field", "2", "--trim-names"}}) {
        std::vector<std::string> arguments = {"in.fasta", "out.xls"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // This test makes no in.fasta, so the refusal has to come from the options alone, before
        // the input is read.
        const CommandResult run = RunConvert(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output,
                  std::string("rozideve-convert: option --trim-names needs --populations\n") + kUsageHint);
    }
}

}  // namespace

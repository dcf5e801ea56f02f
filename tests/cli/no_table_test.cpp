// rozideve-convert --no-table: the further files and statistics of a run
// without its table, as a user runs it.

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

// Two populations, a record that matches two haplotypes (the order check),
// wildcards that fill in, an empty record, gaps and codes for the rules.
const char kFasta[] =
    ">a|North\nACGTACGTNN\n"
    ">b|North\nACGTACGTAA\n"
    ">c|South\nACGAACGTAA\n"
    ">d|South\nACGTACGTAC\n"
    ">e|North\nACGNNCGTAA\n"
    ">f|South\n\n"
    ">g|South\nRCGAACGT-A\n"
    ">h|North\n--GTACGTAA\n"
    ">i|South\nACGAACGTAC\n"
    ">j|North\nACGTACGTAA\n";

// Every further output of the run, by option, and the file it goes to.
const std::vector<std::pair<std::string, std::string>> kFurtherFiles = {
    {"--map", "map.tsv"},           {"--haplotypes", "haplotypes.fa"},
    {"--counts", "counts.tsv"},     {"--nexus", "network.nex"},
    {"--arlequin", "project.arp"},  {"--stats", "stats.tsv"},
    {"--mismatch", "mismatch.tsv"}, {"--differentiation", "differentiation.tsv"},
    {"--amova", "amova.tsv"},       {"--network", "network.graphml"},
};

// Gives both runs of a case the same further options, so these differ in the folder alone. The
// paths are joined to it here because those runs are started without a working folder. With
// --permutations 20 the byte comparison also needs the permutations to come out alike in both
// runs.
std::vector<std::string> FurtherArguments(const fs::path& folder)
{
    std::vector<std::string> arguments = {
        "--population-field", "2", "--permutations", "20", "--sites", "pairwise"};
    for (const auto& [option, name] : kFurtherFiles)
        arguments.insert(arguments.end(), {option, (folder / name).string()});
    return arguments;
}

// Each further file byte for byte as a run that also writes the table
// writes it, under each grouping rule, and nothing else in the folder.
TEST(NoTable, WritesTheFurtherFilesAsARunWithATableDoes)
{
    TempDir dir;
    const std::string input = (dir / "in.fasta").string();
    WriteFileBytes(input, std::string(kFasta));
    struct Case {
        std::vector<std::string> options;
        std::string summary;  // of both runs, up to the sheets
        // One rule away from its default makes the summary name ambiguity, gaps and order
        // together; dots is named in the case that sets it.
        std::string rules;    // the summary's rules, when not the defaults
    };
    // Ten records, f without a sequence, leave 9. By default g's R and gap and h's leading gaps
    // set them apart, which makes 6 haplotypes (those of b, c, d, g, h and i) and variable columns
    // 1, 2, 4, 9 and 10. With match and missing, g falls to c and h to b: 4 haplotypes, columns 4
    // and 10. With end-missing only h's gaps go, as g's lies inside the sequence: 5 haplotypes,
    // columns 1, 4, 9 and 10.
    const std::vector<Case> cases = {
        {{}, "9 sequences, 6 haplotypes, 5 variable positions", ""},
        {{"--ambiguity", "match", "--gaps", "missing", "--order", "frequency"},
         "9 sequences, 4 haplotypes, 2 variable positions",
         "; ambiguity match, gaps missing, order frequency"},
        {{"--gaps", "end-missing", "--dots", "missing"},
         "9 sequences, 5 haplotypes, 4 variable positions",
         "; ambiguity literal, gaps end-missing, order first-seen, dots missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        // Made anew for each case and removed at its end, so the count of files below sees one
        // run's outputs alone.
        fs::create_directories(dir / "with");
        fs::create_directories(dir / "without");
        const std::string table = (dir / "with" / "table.tsv").string();
        std::vector<std::string> with = {"-i", "Hap_", input, table};
        with.insert(with.end(), c.options.begin(), c.options.end());
        const std::vector<std::string> withFiles = FurtherArguments(dir / "with");
        with.insert(with.end(), withFiles.begin(), withFiles.end());
        const CommandResult tabled = RunConvert(with);
        ASSERT_EQ(tabled.exitCode, 0) << tabled.output;

        std::vector<std::string> without = {"-i", "Hap_", "--no-table", input};
        without.insert(without.end(), c.options.begin(), c.options.end());
        const std::vector<std::string> withoutFiles = FurtherArguments(dir / "without");
        without.insert(without.end(), withoutFiles.begin(), withoutFiles.end());
        const CommandResult untabled = RunConvert(without);
        ASSERT_EQ(untabled.exitCode, 0) << untabled.output;

        // The same messages; the summary without sheets or a path.
        const std::string tabledSummary = c.summary + ", 1 sheet" + c.rules + ": " + table + "\n";
        // Stops here if the ending differs, because the next check cuts exactly this many
        // characters off to get the messages both runs share.
        ASSERT_TRUE(tabled.output.ends_with(tabledSummary)) << tabled.output;
        // In the first case ", 1 sheet" and the path give way to ", no table written"; what stands
        // before the summary must be the same text in both runs.
        EXPECT_EQ(untabled.output, tabled.output.substr(0, tabled.output.size() - tabledSummary.size()) +
                                       c.summary + ", no table written" + c.rules + "\n");
        for (const auto& [option, name] : kFurtherFiles)
            EXPECT_EQ(ReadFileBytes(dir / "without" / name), ReadFileBytes(dir / "with" / name)) << option;
        // With the names read above, an equal count rules out an extra file, such as a table.
        EXPECT_EQ(rozideve_test::ListFolder(dir / "without").size(), kFurtherFiles.size());
        fs::remove_all(dir / "with");
        fs::remove_all(dir / "without");
    }
}

// The statistics on the screen alone; the summary goes to stderr, after
// them as ever.
TEST(NoTable, PrintsTheStatisticsAlone)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(kFasta));
    const CommandResult tabled = RunConvert({"in.fasta", "table.xls", "--stats", "-"}, dir.path());
    ASSERT_EQ(tabled.exitCode, 0) << tabled.output;
    const CommandResult untabled = RunConvert({"--no-table", "in.fasta", "--stats", "-"}, dir.path());
    ASSERT_EQ(untabled.exitCode, 0) << untabled.output;
    const std::string tabledSummary = "9 sequences, 6 haplotypes, 5 variable positions, 1 sheet: table.xls\n";
    // Needed before the replace below: without a match find gives npos, and replace throws on it.
    ASSERT_NE(tabled.output.find(tabledSummary), std::string::npos) << tabled.output;
    // The expected text is the first run's output with just the summary exchanged, so the printed
    // statistics are held to the same bytes without being spelt out here.
    std::string expected = tabled.output;
    expected.replace(expected.find(tabledSummary), tabledSummary.size(),
                     "9 sequences, 6 haplotypes, 5 variable positions, no table written\n");
    EXPECT_EQ(untabled.output, expected);
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), (std::vector<std::string>{"in.fasta", "table.xls"}));
}

// No format limits the haplotypes when there is no table: more than an .xls
// holds, which the same run with one refuses.
TEST(NoTable, TakesMoreHaplotypesThanAWorkbookHolds)
{
    TempDir dir;
    std::string fasta;
    // Each i gives a sequence of its own, bit by bit: 5 has bits 0 and 2 set and gives CAC
    // followed by thirteen A. So the 65536 records are as many haplotypes, the number of rows an
    // .xls sheet has, and both letters occur in each of the 16 columns, which makes them all
    // variable.
    for (uint32_t i = 0; i < 65536; ++i) {
        std::string sequence(16, 'A');
        for (size_t bit = 0; bit < 16; ++bit)
            if (i & (1u << bit)) sequence[bit] = 'C';
        fasta += ">r\n" + sequence + "\n";
    }
    WriteFileBytes(dir / "in.fasta", fasta);
    const CommandResult tabled = RunConvert({"in.fasta", "table.xls", "--counts", "counts.tsv"}, dir.path());
    // 1 is a run that failed on its data, not the 2 of a mistake in the options.
    EXPECT_EQ(tabled.exitCode, 1);
    EXPECT_NE(tabled.output.find("Error: Too many haplotypes"), std::string::npos) << tabled.output;
    const CommandResult untabled =
        RunConvert({"--no-table", "in.fasta", "--counts", "counts.tsv"}, dir.path());
    EXPECT_EQ(untabled.exitCode, 0) << untabled.output;
    EXPECT_TRUE(untabled.output.ends_with(
        "65536 sequences, 65536 haplotypes, 16 variable positions, no table written\n"))
        << untabled.output;
    const std::vector<uint8_t> counts = ReadFileBytes(dir / "counts.tsv");
    const std::string text(counts.begin(), counts.end());
    // Haplotype 65536 is listed with its one record and the total counts them all, so the file was
    // not cut short.
    EXPECT_TRUE(text.ends_with("65536\t1\ntotal\t65536\n")) << text.substr(text.size() - 40);
}

TEST(NoTable, MistakesAreUsageErrors)
{
    // No in.fasta is written: the mistakes have to be found from the arguments alone, before the
    // input is opened, or the message would be about the missing file.
    TempDir dir;
    const std::string hint =
        "\nUsage: rozideve-convert [OPTIONS] INPUT OUTPUT\nTry 'rozideve-convert --help' for more "
        "information.\n";
    const std::string nothing =
        "option --no-table leaves nothing to write: give one of --map, --haplotypes, --counts, --nexus, "
        "--arlequin, --stats, --mismatch, --network, --differentiation or --amova";
    // A second positional argument is refused even when it is -. In the case with --map m.tsv and
    // no input, m.tsv is the option's value and does not count as the input.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--no-table", "in.fasta", "out.xls", "--map", "m.tsv"},
         "option --no-table writes no table, so it takes no OUTPUT (\"out.xls\" was given)"},
        {{"--no-table", "in.fasta", "-", "--map", "m.tsv"},
         "option --no-table writes no table, so it takes no OUTPUT (\"-\" was given)"},
        {{"--no-table", "in.fasta"}, nothing},
        // Populations and the sites name no file of their own.
        {{"--no-table", "in.fasta", "--population-field", "2", "-i", "H"}, nothing},
        {{"--no-table", "in.fasta", "--format", "tsv", "--map", "m.tsv"},
         "option --format needs a table, which --no-table leaves out"},
        {{"--no-table", "--map", "m.tsv"}, "missing input file"},
        {{"--no-table", "--loci", "out", "in.fasta", "--map", "m.tsv"},
         "option --no-table cannot be used with --loci, whose loci each get a table"},
        {{"--no-table", "in.fasta", "--map="}, "option --map needs a file name"},
    };
    for (const auto& [arguments, message] : cases) {
        SCOPED_TRACE(message);
        const CommandResult run = RunConvert(arguments, dir.path());
        EXPECT_EQ(run.exitCode, 2);
        // The whole output is compared, so a command line gets one message and the hint, with no
        // second complaint after it.
        EXPECT_EQ(run.output, "rozideve-convert: " + message + hint);
    }
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), std::vector<std::string>{});
}

}  // namespace

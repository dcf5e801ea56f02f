// The statistics of rozideve-convert, run as a user would: ape's woodmouse
// data against values worked out in R, each population's row against a run
// on that population's records alone, the table on standard output, and the
// mistakes refused.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/convert_command.h"
#include "tests/support/test_support.h"

using rozideve_test::CommandResult;
using rozideve_test::Quote;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunCommand;
using rozideve_test::RunConvert;
using rozideve_test::Split;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// The rows of a statistics file, each by column name.
std::vector<std::map<std::string, std::string>> ReadStatistics(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = Split(line, '\t');
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Split(line, '\t');
        EXPECT_EQ(fields.size(), header.size()) << line;
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

// Agrees to the six significant digits the published values have.
void ExpectValue(const std::map<std::string, std::string>& row, const std::string& column, double expected)
{
    const auto at = row.find(column);
    ASSERT_NE(at, row.end()) << column;
    ASSERT_FALSE(at->second.empty()) << column;
    EXPECT_NEAR(std::stod(at->second), expected, 5e-6 * std::fabs(expected)) << column;
}

const std::string kWoodmouse = std::string(ROZIDEVE_TEST_DATA_DIR) + "/woodmouse.fasta";

TEST(Statistics, WoodmouseGivesThePublishedValues)
{
    TempDir dir;
    // Complete deletion, as DnaSP; the values of R with ape on the 910
    // sites without missing data (pegas's -1.37 takes S = 56 from all sites).
    ASSERT_EQ(
        RunConvert({kWoodmouse, (dir / "w.xls").string(), "--stats", (dir / "c.tsv").string()}).exitCode, 0);
    const auto complete = ReadStatistics(dir / "c.tsv");
    ASSERT_EQ(complete.size(), 1u);
    const auto& c = complete[0];
    EXPECT_EQ(c.at("sites"), "complete");
    EXPECT_EQ(c.at("population"), "");
    for (const auto& [column, value] : std::map<std::string, std::string>{
             {"n", "15"}, {"L", "965"}, {"L_net", "910"}, {"h", "15"}, {"Hd", "1"}, {"S", "50"}})
        EXPECT_EQ(c.at(column), value) << column;
    ExpectValue(c, "k", 11.7810);
    ExpectValue(c, "pi", 0.0129461);
    ExpectValue(c, "thetaW", 15.3772);
    ExpectValue(c, "D", -1.00691);

    // Pairwise deletion: k and pi are the means of ape's dist.dna(model =
    // "N") and dist.dna(model = "raw") with pairwise.deletion = TRUE; S is
    // length(seg.sites(woodmouse)).
    ASSERT_EQ(RunConvert({kWoodmouse, (dir / "w.xls").string(), "--stats", (dir / "p.tsv").string(),
                          "--sites", "pairwise"})
                  .exitCode,
              0);
    const auto pairwise = ReadStatistics(dir / "p.tsv");
    ASSERT_EQ(pairwise.size(), 1u);
    const auto& p = pairwise[0];
    EXPECT_EQ(p.at("sites"), "pairwise");
    EXPECT_EQ(p.at("L_net"), "965");
    EXPECT_EQ(p.at("S"), "56");
    ExpectValue(p, "k", 12.52380952);
    ExpectValue(p, "pi", 0.01316744051);
}

// Each population's row is what a run on its records alone gives for all.
TEST(Statistics, EachPopulationRowStandsOnItsOwnRecords)
{
    TempDir dir;
    const std::string fasta =
        ">a1|North\nACGTNCGTAA\n>a2|North\nACGAACGTAA\n>a3|North\nACG-ACGTAC\n>a4|North\nTCGAACGTAA\n"
        ">b1|South\nACGTACGTAA\n>b2|South\nNNGTACGTAT\n>b3|South\nACGTACGTAT\n"
        ">c1\nACGTACRTAA\n>c2|unknown\nACGTACGTAA\n";
    WriteFileBytes(dir / "all.fasta", fasta);
    for (const char* sites : {"complete", "pairwise"}) {
        SCOPED_TRACE(sites);
        const CommandResult run = RunConvert(
            {"all.fasta", "all.xls", "--population-field", "2", "--stats", "all.tsv", "--sites", sites},
            dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto rows = ReadStatistics(dir / "all.tsv");
        ASSERT_EQ(rows.size(), 4u);
        const std::vector<std::string> populations = {"", "North", "South", "unknown"};
        size_t sum = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].at("population"), populations[i]);
            if (i > 0) sum += std::stoul(rows[i].at("n"));
        }
        EXPECT_EQ(std::to_string(sum), rows[0].at("n"));
        for (size_t i = 1; i < populations.size(); ++i) {
            // The population's records alone, cut out of the file by name.
            std::string part;
            std::istringstream in(fasta);
            std::string name, sequence;
            while (std::getline(in, name) && std::getline(in, sequence)) {
                const bool unknown = name.find('|') == std::string::npos || name.ends_with("|unknown");
                if (populations[i] == "unknown" ? unknown : name.ends_with("|" + populations[i]))
                    part += name + "\n" + sequence + "\n";
            }
            WriteFileBytes(dir / "part.fasta", part);
            ASSERT_EQ(
                RunConvert({"part.fasta", "part.xls", "--stats", "part.tsv", "--sites", sites}, dir.path())
                    .exitCode,
                0);
            auto alone = ReadStatistics(dir / "part.tsv").at(0);
            alone["population"] = populations[i];
            EXPECT_EQ(alone, rows[i]) << populations[i];
        }
    }
}

TEST(Statistics, DashPrintsTheTableAloneOnStandardOutput)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(">a|P\nACGT\n>b|P\nACGA\n>c|Q\nACTA\n"));
    const CommandResult run =
        RunCommand("(cd " + Quote(dir.path().string()) + " && " + Quote(ROZIDEVE_CONVERT_PROGRAM) +
                   " in.fasta out.xls --population-field 2 --stats - >out.txt 2>err.txt)");
    ASSERT_EQ(run.exitCode, 0);
    const std::vector<uint8_t> out = ReadFileBytes(dir / "out.txt");
    // Text to the left, numbers to the right; n = 1 leaves every diversity
    // blank, n < 4 every test of neutrality.
    // clang-format off
    EXPECT_EQ(std::string(out.begin(), out.end()),
        "sites     population  n  L  L_net  h  Hd     Hd_sd  S  eta        k        pi     pi_sd   thetaW  thetaW_site  D  haplotypes  Fs  D_star  F_star  R2  raggedness\n"
        "complete              3  4      4  3   1  0.272166  2    2  1.33333  0.333333  0.342467  1.33333     0.333333              3\n"
        "complete  P           2  4      4  2   1       0.5  1    1        1      0.25  0.353553        1         0.25              2\n"
        "complete  Q           1  4      4  1                0    0                                                                 1\n");
    // clang-format on
    const std::vector<uint8_t> err = ReadFileBytes(dir / "err.txt");
    EXPECT_EQ(
        std::string(err.begin(), err.end()),
        "Complete: File sucessfully converted\n3 sequences, 3 haplotypes, 2 variable positions, 1 sheet: "
        "out.xls\n");
}

// The .xlsx's sheet holds the file's table, each number at full precision.
TEST(Statistics, XlsxShowsThemOnASheet)
{
    TempDir dir;
    const CommandResult run = RunConvert({kWoodmouse, (dir / "w.xlsx").string(), "--population-field", "1",
                                          "--field-separator", "3", "--stats", (dir / "w.tsv").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const CommandResult sheet =
        rozideve_test::RunPython("xlsx_read.py", {"openpyxl", (dir / "w.xlsx").string(), "Statistics"});
    ASSERT_EQ(sheet.exitCode, 0) << sheet.output;
    const std::vector<uint8_t> file = ReadFileBytes(dir / "w.tsv");
    std::istringstream expected(std::string(file.begin(), file.end())), shown(sheet.output);
    std::string want, got;
    size_t lines = 0;
    while (std::getline(expected, want)) {
        ASSERT_TRUE(std::getline(shown, got)) << want;
        const std::vector<std::string> a = Split(want, '\t'), b = Split(got, '\t');
        // The sheet leaves no empty cell at the end of a row.
        ASSERT_GE(a.size(), b.size()) << got;
        for (size_t c = 0; c < a.size(); ++c) {
            const std::string cell = c < b.size() ? b[c] : "";
            if (lines == 0 || c < 2 || a[c].empty()) {
                EXPECT_EQ(cell, a[c]) << want;
            } else {
                EXPECT_NEAR(std::stod(cell), std::stod(a[c]), 1e-9 * std::fabs(std::stod(a[c]))) << want;
            }
        }
        ++lines;
    }
    // All records, then a row per name cut at its first "3": some of one record, with empty cells.
    EXPECT_GT(lines, 2u);
}

TEST(Statistics, MistakesAreRefused)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(">a\nACGT\n>b\nACGA\n"));
    const std::vector<std::pair<std::vector<std::string>, std::string>> mistakes = {
        {{"--stats", "s.tsv", "--sites", "pair"},
         "rozideve-convert: option --sites takes complete or pairwise, not \"pair\""},
        {{"--sites", "pairwise"},
         "rozideve-convert: option --sites needs --stats, --mismatch, --differentiation or --amova\n"},
        {{"--stats="}, "rozideve-convert: option --stats needs a file name"},
        {{"--stats", "out.xls"}, "Error: Two outputs name the same file, cannot continue."},
        {{"--stats", "in.fasta"}, "Error: The output file is the input file, cannot continue."},
    };
    for (const auto& [options, message] : mistakes) {
        std::vector<std::string> arguments = {"in.fasta", "out.xls"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CommandResult run = RunConvert(arguments, dir.path());
        EXPECT_NE(run.exitCode, 0) << options[0];
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(dir / "out.xls")) << options[0];
        EXPECT_FALSE(fs::exists(dir / "s.tsv"));
    }
}

}  // namespace

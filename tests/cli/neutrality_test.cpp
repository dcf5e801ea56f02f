// The tests of neutrality and the mismatch distributions of rozideve-convert,
// run as a user would: ape's woodmouse data against values worked out in R
// (tests/stats/neutrality_reference.R), each population against a run on its
// records alone, every other output the same with and without them, and the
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
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunConvert;
using rozideve_test::Split;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

using Row = std::map<std::string, std::string>;

// The lines of a tab-separated file after its header, each by column name.
std::vector<Row> ReadTable(const fs::path& path, const std::string& expectedHeader)
{
    // A different header is reported but does not stop the read: the rows are then keyed by the
    // names found in the file, so a column that is gone fails later in at() or ExpectValue.
    std::istringstream in(ReadText(path));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, expectedHeader);
    const std::vector<std::string> header = Split(line, '\t');
    std::vector<Row> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Split(line, '\t');
        // Holds for lines with empty columns only because Split returns the empty fields too: the
        // line of a population without a pair is its name, a 0 and nine empty fields, still eleven
        // in all.
        EXPECT_EQ(fields.size(), header.size()) << line;
        Row row;
        for (size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

// Compared as one string, so the order of the columns counts as well as their names. The literals
// join without a break, which makes thetaW_ and site one name, thetaW_site.
const std::string kStatisticsHeader =
    "sites\tpopulation\tn\tL\tL_net\th\tHd\tHd_sd\tS\teta\tk\tpi\tpi_sd\tthetaW\tthetaW_"
    "site\tD\thaplotypes\tFs\t"
    "D_star\tF_star\tR2\traggedness";
// Each line is one number of differences in one population; the columns from pairs to theta0
// describe the whole population and repeat on its lines.
const std::string kMismatchHeader =
    "population\tpairs\tmean\tvariance\ttau\ttheta0\tdifferences\tobserved\tfrequency\texpected_constant\t"
    "expected_expansion";

// The ASSERT macros return from this helper alone, so the calling test goes on to its next value.
// They stand before std::stod because that throws on an empty string, and an empty column is how a
// value that was not worked out is written.
void ExpectValue(const Row& row, const std::string& column, double expected)
{
    const auto at = row.find(column);
    ASSERT_NE(at, row.end()) << column;
    ASSERT_FALSE(at->second.empty()) << column;
    // The tolerance is absolute below 1 and relative above it: 0.035 may be off by 1e-9, 17.485 by
    // about 1.7e-8. That leaves room for the rounding of the written values, such as 0.3678794412.
    EXPECT_NEAR(std::stod(at->second), expected, 1e-9 * std::max(1.0, std::fabs(expected))) << column;
}

const std::string kWoodmouse = std::string(ROZIDEVE_TEST_DATA_DIR) + "/woodmouse.fasta";

TEST(Neutrality, WoodmouseGivesTheValuesOfR)
{
    TempDir dir;
    for (const char* sites : {"complete", "pairwise"}) {
        SCOPED_TRACE(sites);
        const CommandResult run = RunConvert(
            {kWoodmouse, "w.xls", "--stats", "s.tsv", "--mismatch", "m.tsv", "--sites", sites}, dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Always over the 910 sites without missing data, whatever --sites.
        const std::vector<Row> statistics = ReadTable(dir / "s.tsv", kStatisticsHeader);
        ASSERT_EQ(statistics.size(), 1u);
        ExpectValue(statistics[0], "Fs", -6.5767471697338138);
        ExpectValue(statistics[0], "D_star", -1.3502889768597752);
        ExpectValue(statistics[0], "F_star", -1.4867003101679626);
        ExpectValue(statistics[0], "R2", 0.087978197670253083);
        ExpectValue(statistics[0], "raggedness", 0.035374149659863949);

        // The mismatch follows --sites: complete from the 910 sites, pairwise
        // as ape's dist.dna(woodmouse, "N", pairwise.deletion = TRUE).
        const bool complete = std::string(sites) == "complete";
        // Index i holds the number of pairs that differ at i sites. Either list adds up to 105,
        // the pairs of 15 records (15 * 14 / 2). Zeros keep their place, because the file has a
        // line for them too.
        const std::vector<uint64_t> observed =
            complete
                ? std::vector<uint64_t>{0, 0, 4, 2, 1, 1, 1, 9, 2, 9, 13, 6, 8, 6, 11, 13, 6, 7, 1, 4, 1}
                : std::vector<uint64_t>{0, 0, 3, 1, 1, 3, 0, 3, 6, 6, 7, 9, 12, 7, 10, 7, 12, 7, 6, 4, 1};
        const std::vector<Row> mismatch = ReadTable(dir / "m.tsv", kMismatchHeader);
        ASSERT_EQ(mismatch.size(), observed.size());
        for (size_t i = 0; i < observed.size(); ++i) {
            EXPECT_EQ(mismatch[i].at("population"), "");
            EXPECT_EQ(mismatch[i].at("pairs"), "105");
            EXPECT_EQ(mismatch[i].at("differences"), std::to_string(i));
            EXPECT_EQ(mismatch[i].at("observed"), std::to_string(observed[i]));
            ExpectValue(mismatch[i], "frequency", static_cast<double>(observed[i]) / 105);
        }
        // The mean is k under either rule.
        EXPECT_EQ(mismatch[0].at("mean"), statistics[0].at("k"));
        if (!complete) continue;
        ExpectValue(mismatch[0], "mean", 11.780952380952382);
        // The squared deviations are divided by the 105 pairs, not by 104.
        ExpectValue(mismatch[0], "variance", 17.485351473922904);
        // theta0 is the square root of variance less mean, 17.48535 - 11.78095 = 5.70440, so
        // 2.38839; tau is the mean less theta0, 11.78095 - 2.38839 = 9.39256.
        ExpectValue(mismatch[0], "tau", 9.39256399273523);
        ExpectValue(mismatch[0], "theta0", 2.3883883882171513);
        // Samples of the two curves at both ends and between. For a constant size with mean m the
        // value at i is m^i / (m + 1)^(i + 1): at 0 it is 1 / 12.78095 = 0.07824, at 2 that times
        // (11.78095 / 12.78095)^2, 0.06648.
        const struct {
            size_t i;
            double constant, expansion;
        } expected[] = {{0, 0.07824143070044709, 2.4596204897598654e-05},
                        {2, 0.066476959991133885, 0.0012600034516065508},
                        {11, 0.031931976794830834, 0.10319657655596629},
                        {20, 0.015338414123654378, 0.013376664961485145}};
        for (const auto& e : expected) {
            SCOPED_TRACE(e.i);
            ExpectValue(mismatch[e.i], "expected_constant", e.constant);
            ExpectValue(mismatch[e.i], "expected_expansion", e.expansion);
        }
    }
}

// The rows of all records (those without a population too), then each
// population in the order of the counts, each what a run on its records
// alone gives; a population of one record has a line without a pair.
TEST(Neutrality, EachPopulationStandsOnItsOwnRecords)
{
    TempDir dir;
    // The missing data of North and South lie in different columns, so under complete each
    // population has its own set of sites. Column 1 shows it: a4 differs there from the rest of
    // North, while b2 of South has an N. Dropping the column for both would change North's lines
    // and break the comparison with its own run.
    const std::string fasta =
        ">a1|North\nACGTNCGTAA\n>a2|North\nACGAACGTAA\n>a3|North\nACG-ACGTAC\n>a4|North\nTCGAACGTAA\n"
        ">a5|North\nACGAACGTTA\n>b1|South\nACGTACGTAA\n>b2|South\nNNGTACGTAT\n>b3|South\nACGTACGTAT\n"
        ">c1\nACGTACRTAA\n>c2|unknown\nACGTACGTAA\n>d1|West\nACGTACGTAA\n";
    WriteFileBytes(dir / "all.fasta", fasta);
    for (const char* sites : {"complete", "pairwise"}) {
        SCOPED_TRACE(sites);
        const CommandResult run = RunConvert({"all.fasta", "all.xls", "--population-field", "2", "--stats",
                                              "all.tsv", "--mismatch", "all.mm", "--sites", sites},
                                             dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<Row> lines = ReadTable(dir / "all.mm", kMismatchHeader);
        const std::vector<Row> statistics = ReadTable(dir / "all.tsv", kStatisticsHeader);
        std::map<std::string, std::vector<Row>> byPopulation;
        std::vector<std::string> order;
        for (const Row& line : lines) {
            if (byPopulation.find(line.at("population")) == byPopulation.end())
                order.push_back(line.at("population"));
            byPopulation[line.at("population")].push_back(line);
        }
        // The order of the statistics' rows, which is the counts'.
        std::vector<std::string> statisticsOrder;
        for (const Row& row : statistics) statisticsOrder.push_back(row.at("population"));
        EXPECT_EQ(order, statisticsOrder);
        // Neither first-seen order nor size: c1 and c2 make unknown appear before West, and are
        // two records to West's one, yet West comes first.
        EXPECT_EQ(order, (std::vector<std::string>{"", "North", "South", "West", "unknown"}));
        EXPECT_EQ(byPopulation[""][0].at("pairs"), "55");
        EXPECT_EQ(byPopulation["West"].size(), 1u);
        // Looks at the raw line, since the values that need a pair must be empty, not 0.
        EXPECT_EQ(ReadText(dir / "all.mm").find("\nWest\t0\t\t\t\t\t\t\t\t\t\n") != std::string::npos, true);
        // North has 5 records: the tests of neutrality are worked out.
        EXPECT_FALSE(statistics[1].at("Fs").empty());
        EXPECT_TRUE(statistics[2].at("Fs").empty());  // South: 3 records
        for (const std::string& population : order) {
            if (population.empty()) continue;
            std::string part;
            std::istringstream in(fasta);
            std::string name, sequence;
            while (std::getline(in, name) && std::getline(in, sequence)) {
                // A header without a | has no second field and is counted as unknown, so c1 goes
                // into the same part as c2, whose field has that very name. The | in the other
                // test keeps a name from matching the end of a longer one.
                const bool unknown = name.find('|') == std::string::npos || name.ends_with("|unknown");
                if (population == "unknown" ? unknown : name.ends_with("|" + population))
                    part += name + "\n" + sequence + "\n";
            }
            WriteFileBytes(dir / "part.fasta", part);
            // No --population-field here: the part is one group, whose rows have an empty
            // population. That is why the name is filled in below before the rows are compared.
            ASSERT_EQ(RunConvert({"part.fasta", "part.xls", "--mismatch", "part.mm", "--stats", "part.tsv",
                                  "--sites", sites},
                                 dir.path())
                          .exitCode,
                      0);
            std::vector<Row> alone = ReadTable(dir / "part.mm", kMismatchHeader);
            for (Row& line : alone) line["population"] = population;
            EXPECT_EQ(alone, byPopulation[population]) << population;
            Row statisticsAlone = ReadTable(dir / "part.tsv", kStatisticsHeader).at(0);
            statisticsAlone["population"] = population;
            // The place in order serves as the row in statistics because the two orders were
            // compared above.
            EXPECT_EQ(statisticsAlone,
                      statistics[static_cast<size_t>(std::find(order.begin(), order.end(), population) -
                                                     order.begin())]);
        }
    }
}

// The mismatch file changes no other output, and the statistics' earlier
// columns are the same whatever is asked beside them.
TEST(Neutrality, OtherOutputsAreTheSameWithAndWithoutTheMismatch)
{
    TempDir dir;
    // Shared by both runs. Entries with a dot are taken for file names below and get the run's
    // folder put before them, so an option or value added here must not have a dot unless it is a
    // file.
    const std::vector<std::string> common = {
        "--population-field", "1",          "--field-separator", "3",     "--map",   "map.tsv",
        "--counts",           "counts.tsv", "--stats",           "s.tsv", "--sites", "pairwise"};
    for (const char* table : {"t.xls", "t.xlsx", "t.tsv"}) {
        SCOPED_TRACE(table);
        std::vector<std::string> without = {kWoodmouse, (dir / "a" / table).string()};
        std::vector<std::string> with = {kWoodmouse, (dir / "b" / table).string(), "--mismatch",
                                         (dir / "b" / "m.tsv").string()};
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
        for (const std::string& option : common) {
            const bool file = option.find('.') != std::string::npos;
            without.push_back(file ? (dir / "a" / option).string() : option);
            with.push_back(file ? (dir / "b" / option).string() : option);
        }
        ASSERT_EQ(RunConvert(without).exitCode, 0);
        ASSERT_EQ(RunConvert(with).exitCode, 0);
        // Byte for byte, the workbooks included, so nothing in them may depend on the folder or
        // the time of the run.
        for (const std::string& file :
             {std::string(table), std::string("map.tsv"), std::string("counts.tsv"), std::string("s.tsv")})
            EXPECT_EQ(ReadFileBytes(dir / "a" / file), ReadFileBytes(dir / "b" / file)) << file;
        // Removed before the next table, or a map.tsv left from this one could pass for one the
        // next run failed to write.
        fs::remove_all(dir / "a");
        fs::remove_all(dir / "b");
    }
}

TEST(Neutrality, MistakesAreRefused)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(">a\nACGT\n>b\nACGA\n"));
    const std::vector<std::pair<std::vector<std::string>, std::string>> mistakes = {
        {{"--sites", "pairwise"},
         "rozideve-convert: option --sites needs --stats, --mismatch, --differentiation or --amova\n"},
        {{"--mismatch="}, "rozideve-convert: option --mismatch needs a file name\n"},
        {{"--mismatch", "out.xls"},
         "Error: Two outputs name the same file, cannot continue.\n  The table and the mismatch "
         "distributions (--mismatch) are both to be written to out.xls; give each output a file of its "
         "own.\n"},
        {{"--stats", "s.tsv", "--mismatch", "s.tsv"},
         "Error: Two outputs name the same file, cannot continue.\n  the statistics (--stats) and the "
         "mismatch "
         "distributions (--mismatch) are both to be written to s.tsv; give each output a file of its own.\n"},
    };
    for (const auto& [options, message] : mistakes) {
        std::vector<std::string> arguments = {"in.fasta", "out.xls"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CommandResult run = RunConvert(arguments, dir.path());
        EXPECT_NE(run.exitCode, 0) << options[0];
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
        // The input alone is left: a refused run leaves no output behind, and the next case starts
        // from the same folder.
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"in.fasta"}) << options[0];
    }
    // --sites with --mismatch alone is taken.
    const CommandResult run =
        RunConvert({"in.fasta", "out.xls", "--mismatch", "m.tsv", "--sites", "pairwise"}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // One pair that differs at one site: the mean is 1 and the variance 0. The variance is below
    // the mean, so theta0 is 0 and tau the whole mean. The constant curve is 1/2 and 1/4, the
    // expansion curve e^-1 at both 0 and 1. The tab that opens each line follows the empty
    // population.
    EXPECT_EQ(ReadText(dir / "m.tsv"), kMismatchHeader +
                                           "\n\t1\t1\t0\t1\t0\t0\t0\t0\t0.5\t0.3678794412\n"
                                           "\t1\t1\t0\t1\t0\t1\t1\t1\t0.25\t0.3678794412\n");
}

}  // namespace

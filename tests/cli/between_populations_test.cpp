// The statistics between populations of rozideve-convert, run as a user
// would: the files and their conventions on the repository's example, the
// same numbers from the same seed, the AMOVA over the groups of a list, and
// the mistakes refused with their messages, nothing written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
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

// Goes two directories up from the macro's path by its text alone; a trailing separator there
// would use up one of the two steps.
std::string Example()
{
    return (fs::path(ROZIDEVE_TEST_PYTHON_DIR).parent_path().parent_path() / "examples" / "example.fasta")
        .string();
}

std::string Text(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Splits at every tab and keeps empty fields, so "all", two tabs and "40" give three fields with
// an empty one in the middle. Quotes have no meaning here, and a newline at the end of the text
// adds no extra row.
std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Starting with one empty field gives a blank line a row too, which the workbook test
        // needs for its row numbers to hold.
        std::vector<std::string> fields(1);
        for (const char c : line) {
            if (c == '\t')
                fields.emplace_back();
            else
                fields.back() += c;
        }
        rows.push_back(fields);
    }
    return rows;
}

// Converts the same input twice, without and with the two statistics, and compares the workbook
// and the six other outputs between the runs. Only then are the two new tables read and checked.
TEST(BetweenPopulations, WriteTheirFilesAndLeaveEveryOtherOutputAsItWas)
{
    TempDir dir;
    // Every earlier output, by its option and its file's ending.
    const std::vector<std::pair<std::string, std::string>> earlier = {
        {"--counts", ".counts"}, {"--stats", ".stats"}, {"--map", ".map"},
        {"--haplotypes", ".fa"}, {"--nexus", ".nex"},   {"--arlequin", ".arp"}};
    // Each run writes under its own tag, so both sets of files stand side by side in one
    // directory. A failed run is reported here but doesn't stop the test.
    const auto run = [&](const std::string& tag, std::vector<std::string> more) {
        std::vector<std::string> arguments = {Example(), tag + ".xls", "--population-field", "2"};
        for (const auto& [option, ending] : earlier)
            arguments.insert(arguments.end(), {option, tag + ending});
        arguments.insert(arguments.end(), more.begin(), more.end());
        const CommandResult result = RunConvert(arguments, dir.path());
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result;
    };
    run("plain", {});
    run("between", {"--differentiation", "d.tsv", "--amova", "a.tsv"});
    std::vector<std::string> endings = {".xls"};
    for (const auto& [option, ending] : earlier) endings.push_back(ending);
    // The comparison is byte for byte although the file names differ, so an output that carried
    // its own name would fail.
    for (const std::string& ending : endings)
        EXPECT_EQ(ReadFileBytes(dir / std::string("plain").append(ending)),
                  ReadFileBytes(dir / std::string("between").append(ending)))
            << ending;

    const auto differentiation = Rows(Text(dir / "d.tsv"));
    ASSERT_EQ(differentiation.size(), 12u);  // the header, all, 10 pairs of 5 populations
    EXPECT_EQ(differentiation[0],
              (std::vector<std::string>{"population1", "population2", "n1", "n2", "Dxy", "Da", "Fst", "Fst_p",
                                        "PhiST", "PhiST_p", "Snn", "Snn_p", "Nm"}));
    const std::vector<std::string>& all = differentiation[1];
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all[0], "all");
    EXPECT_EQ(all[1], "");
    EXPECT_EQ(all[2], "40");
    // Joining the fields tests four at once: n2, Dxy, Da and Nm must each be empty, as they are
    // filled for a pair only. The row over all populations puts its 40 records in n1.
    EXPECT_EQ(all[3] + all[4] + all[5] + all[12], "");
    // Pairs in the order of the counts' columns.
    const auto counts = Rows(Text(dir / "plain.counts"));
    // The counts' header has two other columns before the populations, which are skipped.
    const std::vector<std::string> populations(counts[0].begin() + 2, counts[0].end());
    // Row 0 is the header and row 1 the one over all populations, so pairs start at 2. With five
    // populations, 0 and 1 are in row 2, 0 and 4 in row 5, 1 and 2 in row 6, and 3 and 4 in row
    // 11.
    size_t row = 2;
    for (size_t a = 0; a < populations.size(); ++a)
        for (size_t b = a + 1; b < populations.size(); ++b, ++row) {
            EXPECT_EQ(differentiation[row][0], populations[a]);
            EXPECT_EQ(differentiation[row][1], populations[b]);
        }
    // The p-values of 1000 permutations are multiples of 1/1001.
    for (size_t r = 1; r < differentiation.size(); ++r)
        for (const size_t column : {7, 9, 11}) {
            // stod throws on an empty field, so this also needs a p-value in all three columns of
            // each row, the one over all populations included.
            const double p = std::stod(differentiation[r][column]);
            // A p of 25/1001 is written as about 0.024975 and must come back to 25 when
            // multiplied. The 1e-6 allowed on the product leaves room for an error of about 1e-9
            // in the written p.
            EXPECT_NEAR(p * 1001, std::round(p * 1001), 1e-6) << r;
        }

    const auto amova = Rows(Text(dir / "a.tsv"));
    ASSERT_EQ(amova.size(), 4u);
    EXPECT_EQ(amova[0], (std::vector<std::string>{"source", "df", "SS", "variance", "percent", "phi_name",
                                                  "phi", "p"}));
    EXPECT_EQ(amova[1][0], "Among populations");
    // The degrees of freedom follow from 5 populations and 40 records: 5 - 1 = 4 among, 40 - 5 =
    // 35 within and 40 - 1 = 39 in total.
    EXPECT_EQ(amova[1][1], "4");
    // Without groups there is one phi statistic, and it stands in the row within populations, so
    // the name, value and p are empty here.
    EXPECT_EQ(amova[1][5] + amova[1][6] + amova[1][7], "");
    EXPECT_EQ(amova[2][0], "Within populations");
    EXPECT_EQ(amova[2][1], "35");
    EXPECT_EQ(amova[2][5], "PhiST");
    // The same PhiST and the same permutations as the differentiation's first row.
    EXPECT_EQ(amova[2][6], all[8]);
    EXPECT_EQ(amova[2][7], all[9]);
    EXPECT_EQ(amova[3][0], "Total");
    EXPECT_EQ(amova[3][1], "39");
    EXPECT_EQ(amova[3][4], "100");
}

// Each run differs from the first in its file names and in the options passed as more, so a
// changed result can be put down to the seed or the number of permutations.
TEST(BetweenPopulations, TheSameSeedGivesTheSameFiles)
{
    TempDir dir;
    const auto run = [&](const std::string& tag, const std::vector<std::string>& more) {
        std::vector<std::string> arguments = {Example(), tag + ".xls",   "--population-field", "2",
                                              "--sites", "pairwise",     "--differentiation",  tag + ".d.tsv",
                                              "--amova", tag + ".a.tsv", "--permutations",     "200"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const CommandResult result = RunConvert(arguments, dir.path());
        EXPECT_EQ(result.exitCode, 0) << result.output;
        // Both files come back as one text, so a single comparison covers them. The
        // differentiation comes first, which the row numbers further down rely on.
        return Text(dir / (tag + ".d.tsv")) + Text(dir / (tag + ".a.tsv"));
    };
    const std::string first = run("one", {"--seed", "7"});
    EXPECT_EQ(first, run("two", {"--seed", "7"}));
    // One p-value that comes out differently, in either file, is enough to pass.
    EXPECT_NE(first, run("three", {"--seed", "8"}));
    // No permutations: the p columns are empty, the rest as before.
    const auto none = Rows(run("none", {"--permutations", "0"}));
    const auto some = Rows(first);
    ASSERT_EQ(none.size(), some.size());
    // Rows 1 to 11 belong to the differentiation; row 12 is already the AMOVA's header, whose
    // columns mean something else.
    for (size_t r = 1; r < 12; ++r) {
        EXPECT_EQ(none[r][7] + none[r][9] + none[r][11], "") << r;
        // Columns 6 and 10 are Fst and Snn. They are computed from the records as they are, so
        // they must agree although this run was given no seed.
        EXPECT_EQ(none[r][6], some[r][6]) << r;
        EXPECT_EQ(none[r][10], some[r][10]) << r;
    }
}

TEST(BetweenPopulations, TheAmovaTakesTheGroupsOfTheList)
{
    TempDir dir;
    WriteFileBytes(
        dir / "in.fasta",
        std::string(">a\nAAAA\n>b\nAAAC\n>c\nAACC\n>d\nCCCC\n>e\nCCCA\n>f\nACCC\n>g\nAAAC\n>h\nCCAA\n"));
    // The list begins with a UTF-8 byte order mark and has Windows line ends, and must still be
    // matched to the records. The mark is a literal of its own because the "a" after it is a hex
    // digit and would otherwise be read as part of the last escape.
    WriteFileBytes(dir / "groups.tsv",
                   std::string("\xEF\xBB\xBF"
                               "a\tP1\tEast\r\nb\tP1\tEast\r\nc\tP2\tEast\r\nd\tP2\tEast\r\n"
                               "e\tP3\tWest\r\nf\tP3\tWest\r\ng\tP4\tWest\r\nh\tP4\tWest\r\n"));
    const CommandResult result =
        RunConvert({"in.fasta", "out.xls", "--populations", "groups.tsv", "--amova", "a.tsv"}, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto amova = Rows(Text(dir / "a.tsv"));
    ASSERT_EQ(amova.size(), 5u);
    // Two groups, four populations and eight records give 2 - 1 = 1, 4 - 2 = 2, 8 - 4 = 4 and 8 -
    // 1 = 7 degrees of freedom. The last column is the phi statistic expected in the row.
    const std::vector<std::vector<std::string>> labels = {
        {"Among groups", "1", "PhiCT"},
        {"Among populations within groups", "2", "PhiSC"},
        {"Within populations", "4", "PhiST"},
        {"Total", "7", ""},
    };
    for (size_t r = 0; r < labels.size(); ++r) {
        EXPECT_EQ(amova[r + 1][0], labels[r][0]);
        EXPECT_EQ(amova[r + 1][1], labels[r][1]);
        EXPECT_EQ(amova[r + 1][5], labels[r][2]);
        // A p-value must stand exactly where a phi statistic is named, which leaves it out of the
        // total only.
        EXPECT_EQ(amova[r + 1][7].empty(), labels[r][2].empty()) << r;
    }
}

// Runs a table of bad command lines and bad lists through the converter, each with its exit code
// and its complete output.
TEST(BetweenPopulations, MistakesAreRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    // The third record's second field is empty, so by field 2 the records have X as their only
    // population; the case with too few populations depends on that.
    WriteFileBytes(dir / "in.fasta", std::string(">a|X\nACGT\n>b|X\nACGA\n>c|\nACGA\n"));
    WriteFileBytes(dir / "two.tsv", std::string("a\tX\tG1\nb\tY\tG1\nc\tX\tG2\n"));
    WriteFileBytes(dir / "empty.tsv", std::string("a\tX\tG1\nb\tY\t\n"));
    // Goes with exit code 2, for mistakes in the options themselves. Two outputs with one name, or
    // trouble in the records or lists, end with 1 and without this hint.
    const std::string usage =
        "Usage: rozideve-convert [OPTIONS] INPUT OUTPUT\nTry 'rozideve-convert --help' for more "
        "information.\n";
    struct Case {
        std::vector<std::string> options;
        int exitCode;
        std::string output;
    };
    // The numbers too large are each one past their limit: 1000000001, and 18446744073709551616,
    // which is 2 to the 64th and no longer fits 64 bits. Their messages name the upper limit,
    // while text that isn't a whole number from 0, such as "1e3" or "-1", gets the shorter form.
    const std::vector<Case> cases = {
        {{"--differentiation", "d.tsv"},
         2,
         "rozideve-convert: option --differentiation needs --population-field or --populations\n" + usage},
        {{"--amova", "a.tsv"},
         2,
         "rozideve-convert: option --amova needs --population-field or --populations\n" + usage},
        {{"--population-field", "2", "--permutations", "10"},
         2,
         "rozideve-convert: option --permutations needs --differentiation or --amova\n" + usage},
        {{"--population-field", "2", "--amova", "a.tsv", "--permutations", "1e3"},
         2,
         "rozideve-convert: option --permutations takes a whole number from 0, not \"1e3\"\n" + usage},
        {{"--population-field", "2", "--amova", "a.tsv", "--permutations", "1000000001"},
         2,
         "rozideve-convert: option --permutations takes a whole number from 0 to 1000000000, not "
         "\"1000000001\"\n" +
             usage},
        {{"--population-field", "2", "--amova", "a.tsv", "--seed", "-1"},
         2,
         "rozideve-convert: option --seed takes a whole number from 0, not \"-1\"\n" + usage},
        {{"--population-field", "2", "--amova", "a.tsv", "--seed", "18446744073709551616"},
         2,
         "rozideve-convert: option --seed takes a whole number from 0 to 18446744073709551615, not "
         "\"18446744073709551616\"\n" +
             usage},
        {{"--population-field", "2", "--differentiation="},
         2,
         "rozideve-convert: option --differentiation needs a file name\n" + usage},
        {{"--population-field", "2", "--differentiation", "d.tsv", "--amova", "d.tsv"},
         1,
         "Error: Two outputs name the same file, cannot continue.\n  the differentiation (--differentiation) "
         "and "
         "the AMOVA (--amova) are both to be written to d.tsv; give each output a file of its own.\n"},
        {{"--population-field", "2", "--differentiation", "d.tsv", "--amova", "a.tsv"},
         1,
         "Warning: 1 of 3 records has no population (fewer than 2 fields in the name, separated by \"|\", or "
         "field 2 is empty); counted as \"unknown\".\n"
         "Error: Too few populations, cannot continue.\n  --differentiation and --amova compare two "
         "populations "
         "at least, and the records have only one (records without a population take no part).\n"},
        {{"--populations", "two.tsv", "--amova", "a.tsv"},
         1,
         "Error: Unable to read the list of populations, cannot continue.\n  two.tsv, line 3: population "
         "\"X\" is "
         "given group \"G2\"; line 1 gave it \"G1\".\n"},
        {{"--populations", "empty.tsv", "--amova", "a.tsv"},
         1,
         "Error: Unable to read the list of populations, cannot continue.\n  empty.tsv, line 2: no group "
         "after the "
         "second tab.\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"in.fasta", "out.xls"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CommandResult result = RunConvert(arguments, dir.path());
        EXPECT_EQ(result.exitCode, c.exitCode) << c.output;
        EXPECT_EQ(result.output, c.output);
        // The cases share one directory, so a file left behind by one would also fail those after
        // it.
        for (const char* file : {"out.xls", "d.tsv", "a.tsv"})
            EXPECT_FALSE(fs::exists(dir / file)) << c.output;
    }
}

}  // namespace

namespace {

// A cell of a sheet read back against the file's: the same text, or the same
// number to the file's ten digits.
void ExpectSameCell(const std::string& sheet, const std::string& file, const std::string& where)
{
    // Text that doesn't end in a digit can't be one of the numbers and must match exactly. An
    // empty sheet cell is compared here too, since stod would throw on it below. The cast is
    // needed because isdigit is undefined for negative char values.
    if (file.empty() || sheet.empty() || !(std::isdigit(static_cast<unsigned char>(file.back())))) {
        EXPECT_EQ(sheet, file) << where;
        return;
    }
    char* end = nullptr;
    const double expected = std::strtod(file.c_str(), &end);
    // strtod stops at the first character that isn't part of a number, so a header such as "n1",
    // which ends in a digit, is still compared as text.
    if (*end != '\0') {
        EXPECT_EQ(sheet, file) << where;
        return;
    }
    // The tolerance is relative above 1 and absolute below: 1.25e-6 for 1250, but 1e-9 for 0.02.
    EXPECT_NEAR(std::stod(sheet), expected, 1e-9 * std::max(1.0, std::fabs(expected))) << where;
}

// One run writes both the workbook and the text files, so their p-values come from the same
// permutations and can be compared without giving a seed.
TEST(BetweenPopulations, TheWorkbookShowsThemAsNumbers)
{
    TempDir dir;
    const CommandResult run =
        RunConvert({Example(), "out.xlsx", "--population-field", "2", "--differentiation", "d.tsv", "--amova",
                    "a.tsv", "--permutations", "99"},
                   dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const CommandResult amova =
        rozideve_test::RunPython("xlsx_read.py", {"openpyxl", (dir / "out.xlsx").string(), "AMOVA"});
    ASSERT_EQ(amova.exitCode, 0) << amova.output;
    const auto file = Rows(Text(dir / "a.tsv"));
    const auto sheet = Rows(amova.output);
    ASSERT_EQ(sheet.size(), file.size());
    // A sheet row read back shorter than the file's counts as having empty cells at its end, so
    // only a filled field makes the difference fail.
    for (size_t r = 0; r < file.size(); ++r)
        for (size_t c = 0; c < file[r].size(); ++c)
            ExpectSameCell(c < sheet[r].size() ? sheet[r][c] : "", file[r][c],
                           std::string("AMOVA ").append(std::to_string(r)));

    const CommandResult differentiation = rozideve_test::RunPython(
        "xlsx_read.py", {"openpyxl", (dir / "out.xlsx").string(), "Differentiation"});
    ASSERT_EQ(differentiation.exitCode, 0) << differentiation.output;
    const auto table = Rows(Text(dir / "d.tsv"));
    const auto shown = Rows(differentiation.output);
    // Fst: title, names, 5 rows, a blank row; then PhiST likewise; then the table.
    ASSERT_EQ(shown.size(), 2 * 8 + table.size());
    // The first matrix takes rows 0 to 7, the second rows 8 to 15, and the table begins at row 16.
    EXPECT_EQ(shown[0][0], "Fst below the diagonal, its p-value above");
    EXPECT_EQ(shown[8][0], "PhiST below the diagonal, its p-value above");
    // The first cell of the names' row is the corner above the row labels, so it is left out.
    const std::vector<std::string> names(shown[1].begin() + 1, shown[1].end());
    ASSERT_EQ(names.size(), 5u);
    // Starts at 2 to pass over the header and the row for all populations, which has no place in a
    // matrix of pairs.
    for (size_t r = 2; r < table.size(); ++r) {
        const size_t a =
            static_cast<size_t>(std::find(names.begin(), names.end(), table[r][0]) - names.begin());
        const size_t b =
            static_cast<size_t>(std::find(names.begin(), names.end(), table[r][1]) - names.begin());
        // The table names the earlier population of a pair first. That order puts row b, column a
        // below the diagonal, where the statistic belongs, and row a, column b above it, where its
        // p-value goes.
        ASSERT_LT(a, b);
        const auto cell = [&](size_t row, size_t column) {
            return column < shown[row].size() ? shown[row][column] : std::string();
        };
        // Population k has row 2 + k, after title and names, and column 1 + k, after the label.
        // For a = 0 and b = 1, Fst is at row 3, column 1 and its p at row 2, column 2; PhiST lies
        // eight rows further down, at row 11, column 1.
        ExpectSameCell(cell(2 + b, 1 + a), table[r][6], "Fst");
        ExpectSameCell(cell(2 + a, 1 + b), table[r][7], "Fst_p");
        ExpectSameCell(cell(10 + b, 1 + a), table[r][8], "PhiST");
        ExpectSameCell(cell(10 + a, 1 + b), table[r][9], "PhiST_p");
    }
    // The table on the sheet is compared whole, with its header and the row for all populations
    // that the matrices leave out.
    for (size_t r = 0; r < table.size(); ++r)
        for (size_t c = 0; c < table[r].size(); ++c)
            ExpectSameCell(c < shown[16 + r].size() ? shown[16 + r][c] : "", table[r][c],
                           std::string("table ").append(std::to_string(r)));
}

}  // namespace

namespace {

TEST(BetweenPopulations, AWarningSaysWhenTheCompleteRuleKeptFewSites)
{
    TempDir dir;
    // Among a, b and c the first site has an N, the second a gap and the third an N, so only the
    // fourth is complete. Record d has no population; if its four N counted, no site would be
    // left.
    WriteFileBytes(dir / "in.fasta", std::string(">a|X\nACGT\n>b|X\nNCGA\n>c|Y\nA-NA\n>d|\nNNNN\n"));
    const CommandResult result = RunConvert({"in.fasta", "out.tsv", "--population-field", "2",
                                             "--differentiation", "d.tsv", "--permutations", "0"},
                                            dir.path());
    EXPECT_EQ(result.exitCode, 0);
    // Comparing the whole output also fixes the order: the warnings, then the note on haplotypes,
    // then the summary. The run still succeeds, as few complete sites are no error.
    EXPECT_EQ(
        result.output,
        "Warning: 1 of 4 records has no population (fewer than 2 fields in the name, separated by \"|\", or "
        "field 2 is empty); counted as \"unknown\".\n"
        "Warning: --sites complete kept 1 of 4 sites for --differentiation: the others have a gap, N or "
        "another code than A, C, G and T in some record with a population; --sites pairwise uses each "
        "pair's own sites.\n"
        "Note: 1 of 4 records matches more than one haplotype, so another order of the input could group "
        "them otherwise; --map lists the other haplotypes each one matches.\n"
        "Complete: File sucessfully converted\n"
        "4 sequences, 3 haplotypes, 2 variable positions, 1 sheet: out.tsv\n");
}

}  // namespace

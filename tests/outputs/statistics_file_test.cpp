// The statistics table as written: exact bytes of the file and of the
// screen, numbers in their shortest form, undefined values empty.

#include "outputs/statistics_file.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Rozideve;

// One row with its values set and one with most of them left undefined, shared by the file and
// screen tests. The values are set by hand, so a changed number here must be changed in both
// expected texts.
StatisticsTable SmallTable()
{
    StatisticsTable table;
    table.rule = SiteRule::Pairwise;
    DiversityRow all;
    all.n = 5;
    all.length = 12;
    all.sitesUsed = 11;
    all.distinct = 3;
    all.hd = 0.7;
    all.hdSd = 0.13662601021279464;
    all.segregating = 2;
    all.mutations = 3;
    all.k = 1.2;
    all.pi = 1.2 / 11;
    all.piSd = 0.0761;
    // Two segregating sites over 1 + 1/2 + 1/3 + 1/4 = 2.0833 for n = 5 gives 0.96; divided by the
    // 11 sites used, it gives 0.08727272727.
    all.thetaW = 2 / (1 + 1.0 / 2 + 1.0 / 3 + 1.0 / 4);
    all.thetaWSite = *all.thetaW / 11;
    // Negative zero must come out as a plain 0, without a sign.
    all.tajimaD = -0.0;
    all.haplotypes = 2;
    DiversityRow one;
    one.n = 1;
    one.length = 12;
    // With no site used, L_net is still written as 0, but h stays empty although distinct is 1.
    one.sitesUsed = 0;
    one.distinct = 1;
    one.haplotypes = 1;
    // The tests of neutrality are empty or not whatever the other columns.
    NeutralityRow tests;
    tests.fs = -2.0 / 3;
    tests.dStar = 0.25;
    tests.fStar = -1e-7;
    tests.r2 = 0.125;
    tests.raggedness = 1.0 / 3;
    table.rows = {{"", all, tests}, {"North\tEast", one, {}}};
    return table;
}

TEST(StatisticsFile, WritesTheHeaderThenARowPerSet)
{
    StringOutput out;
    WriteStatistics(SmallTable(), out);
    EXPECT_EQ(out.text,
              "sites\tpopulation\tn\tL\tL_net\th\tHd\tHd_sd\tS\teta\tk\tpi\tpi_sd\tthetaW\tthetaW_"
              "site\tD\thaplotypes\tFs\tD_star\tF_star\tR2\traggedness\n"
              "pairwise\t\t5\t12\t11\t3\t0.7\t0.1366260102\t2\t3\t1.2\t0.1090909091\t0.0761\t0.96\t0."
              "08727272727\t0\t2\t-0.6666666667\t0.25\t-1e-07\t0.125\t0.3333333333\n"
              "pairwise\t\"North\tEast\"\t1\t12\t0\t\t\t\t\t\t\t\t\t\t\t\t1\t\t\t\t\t\n");
}

// The screen has six significant digits where the file has ten, so -2/3 shows as -0.666667. Text
// is aligned left and numbers right, the tab in a name shows as ?, and empty cells at the end of a
// row leave no trailing spaces.
TEST(StatisticsFile, ScreenAlignsTheSameCells)
{
    // clang-format off
    EXPECT_EQ(StatisticsScreenText(SmallTable()),
        "sites     population  n   L  L_net  h   Hd     Hd_sd  S  eta    k        pi   pi_sd  thetaW  thetaW_site  D  haplotypes         Fs  D_star  F_star     R2  raggedness\n"
        "pairwise              5  12     11  3  0.7  0.136626  2    3  1.2  0.109091  0.0761    0.96    0.0872727  0           2  -0.666667    0.25  -1e-07  0.125    0.333333\n"
        "pairwise  North?East  1  12      0                                                                                    1\n");
    // clang-format on
}

TEST(StatisticsFile, DecimalsKeepTheirDigitsInTheShortestForm)
{
    // The int is a number of significant digits, so leading zeros do not count. Trailing zeros go:
    // 11.78095 rounds to 11.7810 and is written 11.781. A value with more integer digits than
    // allowed, such as 1234567 at 6, takes an exponent.
    const std::vector<std::tuple<double, int, std::string>> cases = {
        {0.012946127946127946, 10, "0.01294612795"},
        {0.012946127946127946, 6, "0.0129461"},
        {11.780952380952381, 6, "11.781"},
        {1.0, 10, "1"},
        {-1.0069123, 6, "-1.00691"},
        {3.161518758e-06, 10, "3.161518758e-06"},
        {-0.0, 6, "0"},
        {1234567.0, 6, "1.23457e+06"},
    };
    for (const auto& [value, digits, text] : cases) EXPECT_EQ(DecimalText(value, digits), text) << value;
}

}  // namespace

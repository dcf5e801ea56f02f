// The mismatch file as written: exact bytes, a line per number of
// differences, the row's values repeated on each, and a set without a pair
// or a site on a line of its own with its cells empty.

#include "outputs/mismatch_file.h"

#include <gtest/gtest.h>

namespace {

using namespace Rozideve;

TEST(MismatchFile, WritesALinePerDistanceOfEachSet)
{
    MismatchTable table;
    table.rule = SiteRule::Pairwise;
    // 6 pairs: m = 4/3, v = 5/9 < m, so theta0 = 0 and tau = m: the
    // expansion is a Poisson of mean 4/3, the constant size theta^i /
    // (1 + theta)^(i + 1) with theta = 4/3.
    MismatchDistribution all;
    all.sitesUsed = 5;
    all.pairs = {1, 2, 3};
    MismatchDistribution one;  // one record: no pair
    MismatchDistribution noSite;
    noSite.pairs = {3};
    table.rows = {{"", all}, {"North\tEast", one}, {"South", noSite}};
    StringOutput out;
    WriteMismatch(table, out);
    EXPECT_EQ(
        out.text,
        "population\tpairs\tmean\tvariance\ttau\ttheta0\tdifferences\tobserved\tfrequency\texpected_"
        "constant\texpected_expansion\n"
        "\t6\t1.333333333\t0.5555555556\t1.333333333\t0\t0\t1\t0.1666666667\t0.4285714286\t0.2635971381\n"
        "\t6\t1.333333333\t0.5555555556\t1.333333333\t0\t1\t2\t0.3333333333\t0.2448979592\t0.3514628508\n"
        "\t6\t1.333333333\t0.5555555556\t1.333333333\t0\t2\t3\t0.5\t0.139941691\t0.2343085672\n"
        "\"North\tEast\"\t0\t\t\t\t\t\t\t\t\t\n"
        "South\t3\t\t\t\t\t\t\t\t\t\n");
}

}  // namespace

// The estimators against values worked out by hand from their definitions.

#include "stats/diversity_formulas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Rozideve::DiversityFormulas;

// The sums run from 1 to n - 1, so n = 4 gives three terms and n = 1 gives none, which is 0 and
// not an error.
TEST(DiversityFormulas, HarmonicSums)
{
    EXPECT_DOUBLE_EQ(A1(4), 1 + 1.0 / 2 + 1.0 / 3);
    EXPECT_DOUBLE_EQ(A2(4), 1 + 1.0 / 4 + 1.0 / 9);
    EXPECT_DOUBLE_EQ(A1(1), 0);
}

TEST(DiversityFormulas, HaplotypeDiversityAndItsDeviation)
{
    // 4 sequences, 2 + 2: sum p^2 = 1/2, sum p^3 = 1/4.
    EXPECT_DOUBLE_EQ(*HaplotypeDiversity(4, 0.5), 4.0 / 3 * 0.5);
    // Var = 2/12 [2*2*(1/4 - 1/4) + 1/2 - 1/4] = 1/24.
    EXPECT_DOUBLE_EQ(*HaplotypeDiversitySd(4, 0.5, 0.25), std::sqrt(1.0 / 24));
    // All alike: 0 and 0, not a rounding error below 0.
    EXPECT_DOUBLE_EQ(*HaplotypeDiversity(5, 1), 0);
    EXPECT_DOUBLE_EQ(*HaplotypeDiversitySd(5, 1, 1), 0);
    // One sequence leaves no pair to compare and n / (n - 1) would divide by zero, so the result
    // is empty, unlike the 0 of identical sequences above.
    EXPECT_FALSE(HaplotypeDiversity(1, 1));
    EXPECT_FALSE(HaplotypeDiversitySd(1, 1, 1));
}

TEST(DiversityFormulas, NucleotideDiversityDeviation)
{
    // n = 4, pi = 0.1, L = 10: 5*0.1/(3*3*10) + 2*23*0.01/(9*4*3).
    EXPECT_DOUBLE_EQ(*NucleotideDiversitySd(4, 0.1, 10), std::sqrt(0.5 / 90 + 0.46 / 108));
    EXPECT_FALSE(NucleotideDiversitySd(1, 0.1, 10));
    EXPECT_FALSE(NucleotideDiversitySd(4, std::nullopt, 10));
    EXPECT_FALSE(NucleotideDiversitySd(4, 0.1, 0));
}

TEST(DiversityFormulas, WattersonAndTajima)
{
    EXPECT_DOUBLE_EQ(*WattersonTheta(4, 11), 11 / (1 + 1.0 / 2 + 1.0 / 3));
    EXPECT_FALSE(WattersonTheta(1, 0));
    // Tajima (1989) for n = 4: a1 = 11/6, a2 = 49/36, b1 = 5/9, b2 = 46/108.
    const double a1 = 11.0 / 6, a2 = 49.0 / 36;
    const double c1 = 5.0 / 9 - 1 / a1;
    const double c2 = 46.0 / 108 - 6 / (a1 * 4) + a2 / (a1 * a1);
    const double e1 = c1 / a1, e2 = c2 / (a1 * a1 + a2);
    // With S = 3 the variance is e1 * S + e2 * S * (S - 1). A tolerance is allowed because the
    // same terms may be rounded in another order.
    EXPECT_NEAR(*TajimaD(4, 2.5, 3), (2.5 - 3 / a1) / std::sqrt(e1 * 3 + e2 * 3 * 2), 1e-12);
    // D needs at least 4 sequences, a segregating site and a value of k; these three calls take
    // away one of them each.
    EXPECT_FALSE(TajimaD(3, 1.0, 2));
    EXPECT_FALSE(TajimaD(10, 0.0, 0));
    EXPECT_FALSE(TajimaD(10, std::nullopt, 2));
}

}  // namespace

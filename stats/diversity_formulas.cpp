/*
 * Turns numbers already counted over a set of sequences into diversity estimates and standard
 * deviations. The functions share no state; the two harmonic sums feed the estimators based on
 * segregating sites, which check n before dividing by them. Undefined cases and absent inputs come
 * back as nullopt.
 */
#include "stats/diversity_formulas.h"

#include <algorithm>
#include <cmath>

namespace Rozideve::DiversityFormulas {

double A1(size_t n)
{
    double sum = 0;
    // With n below 2 the loop never runs and the sum is 0, so callers must rule that out before
    // dividing; n = 4 gives 1 + 1/2 + 1/3 = 1.833.
    for (size_t i = 1; i < n; ++i) sum += 1.0 / static_cast<double>(i);
    return sum;
}

double A2(size_t n)
{
    double sum = 0;
    for (size_t i = 1; i < n; ++i) sum += 1.0 / (static_cast<double>(i) * static_cast<double>(i));
    return sum;
}

std::optional<double> HaplotypeDiversity(size_t n, double sumP2)
{
    if (n < 2) return std::nullopt;
    const double nn = static_cast<double>(n);
    // Four sequences in two equal groups have sumP2 = 0.5, giving 4/3 * 0.5 = 0.667.
    return nn / (nn - 1) * (1 - sumP2);
}

std::optional<double> HaplotypeDiversitySd(size_t n, double sumP2, double sumP3)
{
    if (n < 2) return std::nullopt;
    const double nn = static_cast<double>(n);
    const double variance =
        2 / (nn * (nn - 1)) * (2 * (nn - 2) * (sumP3 - sumP2 * sumP2) + sumP2 - sumP2 * sumP2);
    // Sequences all alike give 0, which rounding can take just below.
    return std::sqrt(std::max(variance, 0.0));
}

std::optional<double> NucleotideDiversitySd(size_t n, std::optional<double> pi, size_t sites)
{
    if (n < 2 || !pi || sites == 0) return std::nullopt;
    const double nn = static_cast<double>(n);
    const double variance = (nn + 1) * *pi / (3 * (nn - 1) * static_cast<double>(sites)) +
                            2 * (nn * nn + nn + 3) * *pi * *pi / (9 * nn * (nn - 1));
    return std::sqrt(std::max(variance, 0.0));
}

std::optional<double> WattersonTheta(size_t n, size_t segregating)
{
    if (n < 2) return std::nullopt;
    return static_cast<double>(segregating) / A1(n);
}

std::optional<double> TajimaD(size_t n, std::optional<double> k, size_t segregating)
{
    // With n = 2 or 3, c1 and c2 both work out at 0, and S = 0 cancels both terms under the root,
    // so either would divide by zero.
    if (n < 4 || segregating == 0 || !k) return std::nullopt;
    const double nn = static_cast<double>(n);
    const double s = static_cast<double>(segregating);
    const double a1 = A1(n);
    const double a2 = A2(n);
    const double b1 = (nn + 1) / (3 * (nn - 1));
    const double b2 = 2 * (nn * nn + nn + 3) / (9 * nn * (nn - 1));
    const double c1 = b1 - 1 / a1;
    const double c2 = b2 - (nn + 2) / (a1 * nn) + a2 / (a1 * a1);
    const double e1 = c1 / a1;
    const double e2 = c2 / (a1 * a1 + a2);
    return (*k - s / a1) / std::sqrt(e1 * s + e2 * s * (s - 1));
}

}  // namespace Rozideve::DiversityFormulas

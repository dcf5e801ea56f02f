#pragma once
// The estimators of the statistics table from their sufficient numbers, as
// Nei (1987) and Tajima (1983, 1989) define them. Each is empty where it is
// undefined: too few sequences, no site, or a denominator of 0.

#include <cstddef>
#include <optional>

namespace Rozideve::DiversityFormulas {

// a1 = sum of 1/i and a2 = sum of 1/i^2, for i from 1 to n - 1.
double A1(size_t n);
double A2(size_t n);

// n/(n-1) (1 - sum p^2), from sum p^2 over the distinct sequences.
std::optional<double> HaplotypeDiversity(size_t n, double sumP2);
// Its standard deviation: the square root of
// 2/(n(n-1)) [2(n-2)(sum p^3 - (sum p^2)^2) + sum p^2 - (sum p^2)^2].
std::optional<double> HaplotypeDiversitySd(size_t n, double sumP2, double sumP3);
// The standard deviation of pi from
// V = (n+1) pi / (3(n-1) L) + 2(n^2+n+3) pi^2 / (9n(n-1)).
std::optional<double> NucleotideDiversitySd(size_t n, std::optional<double> pi, size_t sites);
// S / a1.
std::optional<double> WattersonTheta(size_t n, size_t segregating);
// Tajima's D from k, the mean number of differences, and S; empty when
// S = 0 or n < 4.
std::optional<double> TajimaD(size_t n, std::optional<double> k, size_t segregating);

}  // namespace Rozideve::DiversityFormulas

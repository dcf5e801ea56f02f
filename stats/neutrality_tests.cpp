#include "stats/neutrality_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "stats/complete_site_classes.h"
#include "stats/diversity_formulas.h"
#include "stats/mismatch_distribution.h"
#include "stats/site_counts.h"

namespace Rozideve {

namespace NeutralityFormulas {

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// P(K = j) under Ewens' sampling formula, K being the sum of independent
// draws that are 1 with chance theta / (theta + i), i from 0 to n - 1:
// P_1(1) = 1, P_{m+1}(j) = P_m(j) m/(theta+m) + P_m(j-1) theta/(theta+m).
// Probabilities never overflow; the values below 1e-24 of the largest are
// dropped as they appear, which keeps the work to the values within about
// ten standard deviations of the mean and loses less than 1e-18 of the
// whole.
struct EwensWindow {
    size_t lo = 1, hi = 1;      // the values kept, j from lo to hi
    std::vector<double> value;  // by j
};

EwensWindow Distribution(size_t n, double theta)
{
    EwensWindow w;
    w.value.assign(n + 2, 0.0);
    w.value[1] = 1;
    double* p = w.value.data();
    for (size_t m = 1; m < n; ++m) {
        const double mm = static_cast<double>(m);
        const double stay = mm / (theta + mm);
        const double move = theta / (theta + mm);
        p[w.hi + 1] = p[w.hi] * move;
        double most = p[w.hi + 1];
        for (size_t j = w.hi; j > w.lo; --j) {
            p[j] = p[j] * stay + p[j - 1] * move;
            most = std::max(most, p[j]);
        }
        p[w.lo] *= stay;
        most = std::max(most, p[w.lo]);
        ++w.hi;
        const double floor = most * 1e-24;
        while (w.lo < w.hi && p[w.lo] < floor) p[w.lo++] = 0;
        while (w.hi > w.lo && p[w.hi] < floor) p[w.hi--] = 0;
    }
    return w;
}

// ln of the sum of e^terms, without overflow.
double LogSum(const std::vector<double>& terms)
{
    if (terms.empty()) return kMinusInfinity;
    const double most = *std::max_element(terms.begin(), terms.end());
    if (most == kMinusInfinity) return most;
    double sum = 0;
    for (double t : terms) sum += std::exp(t - most);
    return most + std::log(sum);
}

// The mean of K under theta.
double MeanOf(size_t n, double theta)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += theta / (theta + static_cast<double>(i));
    return sum;
}

// The theta under which K's mean is `target`, from 1 to n excluded.
double ThetaForMean(size_t n, double target)
{
    double low = std::log(1e-300), high = std::log(1e300);
    for (int step = 0; step < 200 && high - low > 1e-13; ++step) {
        const double middle = (low + high) / 2;
        (MeanOf(n, std::exp(middle)) < target ? low : high) = middle;
    }
    return std::exp((low + high) / 2);
}

// ln P(K >= h) (upper) or ln P(K < h) when that chance is too small for the
// window around K's mean: under another theta' the same K, tilted, is
// P_theta(j) = P_theta'(j) (theta/theta')^j theta'^(n)/theta^(n) with
// x^(n) = x (x+1) ... (x+n-1). With theta' chosen so that K's mean is at h
// (or h - 1), the values that make up the tail are around the new mean.
double TiltedTail(size_t n, double theta, size_t h, bool upper)
{
    if (upper && h == n) {
        // P(K = n) = prod theta / (theta + i).
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += std::log(theta / (theta + static_cast<double>(i)));
        return sum;
    }
    if (!upper && h == 2) {
        // P(K = 1) = prod_{i >= 1} i / (theta + i).
        double sum = 0;
        for (size_t i = 1; i < n; ++i) sum -= std::log1p(theta / static_cast<double>(i));
        return sum;
    }
    const double tilted = ThetaForMean(n, static_cast<double>(upper ? h : h - 1));
    const EwensWindow w = Distribution(n, tilted);
    double ratio = 0;  // ln theta'^(n) / theta^(n)
    for (size_t i = 0; i < n; ++i) ratio += std::log1p((tilted - theta) / (theta + static_cast<double>(i)));
    const double perStep = std::log(theta / tilted);
    std::vector<double> terms;
    for (size_t j = w.lo; j <= w.hi; ++j) {
        if ((j >= h) != upper || w.value[j] == 0) continue;
        terms.push_back(std::log(w.value[j]) + static_cast<double>(j) * perStep);
    }
    return ratio + LogSum(terms);
}

double A1(size_t n)
{
    return DiversityFormulas::A1(n);
}

}  // namespace

EwensTails EwensTailsOf(size_t n, double theta, size_t distinct)
{
    const EwensWindow w = Distribution(n, theta);
    double below = 0, atLeast = 0;
    for (size_t j = w.lo; j <= w.hi; ++j) (j < distinct ? below : atLeast) += w.value[j];
    // Either tail may be too small for the window: above 1e-6, what the
    // window loses is below 1e-12 of the tail.
    constexpr double kSmall = 1e-6;
    EwensTails tails;
    tails.logAtLeast = distinct <= 1      ? 0
                       : atLeast > kSmall ? std::log(atLeast)
                                          : TiltedTail(n, theta, distinct, true);
    tails.logBelow = distinct <= 1    ? kMinusInfinity
                     : below > kSmall ? std::log(below)
                                      : TiltedTail(n, theta, distinct, false);
    return tails;
}

std::optional<double> FuFs(size_t n, double k, size_t distinct)
{
    if (n < 2 || !(k > 0) || distinct < 2 || distinct > n) return std::nullopt;
    const EwensTails tails = EwensTailsOf(n, k, distinct);
    const double fs = tails.logAtLeast - tails.logBelow;
    if (!std::isfinite(fs)) return std::nullopt;
    return fs;
}

std::optional<double> FuLiDStar(size_t n, size_t eta, size_t etaS)
{
    if (n < 4 || eta == 0) return std::nullopt;
    const double nn = static_cast<double>(n);
    const double an = A1(n);
    const double bn = DiversityFormulas::A2(n);
    const double an1 = an + 1 / nn;
    const double cn = 2 * (nn * an - 2 * (nn - 1)) / ((nn - 1) * (nn - 2));
    const double dn =
        cn + (nn - 2) / ((nn - 1) * (nn - 1)) + 2 / (nn - 1) * (1.5 - (2 * an1 - 3) / (nn - 2) - 1 / nn);
    const double ratio = nn / (nn - 1);
    const double v =
        (ratio * ratio * bn + an * an * dn - 2 * nn * an * (an + 1) / ((nn - 1) * (nn - 1))) / (an * an + bn);
    const double u = ratio * (an - ratio) - v;
    const double e = static_cast<double>(eta);
    const double variance = u * e + v * e * e;
    if (!(variance > 0)) return std::nullopt;
    return (ratio * e - an * static_cast<double>(etaS)) / std::sqrt(variance);
}

std::optional<double> FuLiFStar(size_t n, double k, size_t eta, size_t etaS)
{
    if (n < 4 || eta == 0) return std::nullopt;
    const double nn = static_cast<double>(n);
    const double an = A1(n);
    const double bn = DiversityFormulas::A2(n);
    const double an1 = an + 1 / nn;
    const double v = ((2 * nn * nn * nn + 110 * nn * nn - 255 * nn + 153) / (9 * nn * nn * (nn - 1)) +
                      2 * (nn - 1) * an / (nn * nn) - 8 * bn / nn) /
                     (an * an + bn);
    const double u = (4 * nn * nn + 19 * nn + 3 - 12 * (nn + 1) * an1) / (3 * nn * (nn - 1)) / an - v;
    const double e = static_cast<double>(eta);
    const double variance = u * e + v * e * e;
    if (!(variance > 0)) return std::nullopt;
    return (k - (nn - 1) / nn * static_cast<double>(etaS)) / std::sqrt(variance);
}

}  // namespace NeutralityFormulas

NeutralityRow ComputeNeutrality(const RecordSequences& sequences, std::span<const uint32_t> numbers)
{
    if (numbers.size() < 4) return {};
    return ComputeNeutrality(sequences, numbers, SiteCounts(sequences, numbers));
}

NeutralityRow ComputeNeutrality(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                                const SiteCounts& counts)
{
    namespace F = NeutralityFormulas;
    NeutralityRow row;
    if (numbers.size() < 4) return row;
    const CompleteSiteClasses classes(sequences, numbers, counts);
    if (classes.segregating == 0) return row;
    const size_t n = numbers.size();
    const double nn = static_cast<double>(n);
    const double k = static_cast<double>(classes.differingPairs) / (nn * (nn - 1) / 2);
    row.fs = F::FuFs(n, k, classes.Count());
    row.dStar = F::FuLiDStar(n, classes.mutations, classes.singletons);
    row.fStar = F::FuLiFStar(n, k, classes.mutations, classes.singletons);
    double squares = 0;
    for (size_t c = 0; c < classes.Count(); ++c) {
        const double away = static_cast<double>(classes.SingletonsOf(c)) - k / 2;
        squares += static_cast<double>(classes.Weight(c)) * away * away;
    }
    row.r2 = std::sqrt(squares / nn) / static_cast<double>(classes.segregating);
    row.raggedness = Raggedness(classes.PairsByDistance());
    return row;
}

}  // namespace Rozideve

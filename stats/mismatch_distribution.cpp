/*
 * Turns a set of records into a histogram of pairs by number of differences and derives its
 * moments, raggedness and expansion fit. The complete rule reads the histogram off classes of
 * records, while the pairwise rule meets the records two by two. A fit is made from a mean and
 * variance, and then feeds the expected curve. Pair counts stay integers until the final
 * divisions.
 */
#include "stats/mismatch_distribution.h"

#include <cmath>
#include <numeric>

#include "stats/complete_site_classes.h"
#include "stats/pairwise_diversity.h"
#include "stats/sequence_hashes.h"
#include "stats/site_counts.h"

namespace Rozideve {

uint64_t MismatchDistribution::Pairs() const
{
    return std::accumulate(pairs.begin(), pairs.end(), uint64_t{0});
}

std::optional<double> MismatchDistribution::Mean() const
{
    const uint64_t total = Pairs();
    // Pairs sharing no site are still counted at 0 differences, so without the test on sitesUsed a
    // set with nothing to compare would report a mean of 0.
    if (total == 0 || sitesUsed == 0) return std::nullopt;
    double sum = 0;
    for (size_t i = 0; i < pairs.size(); ++i) sum += static_cast<double>(pairs[i]) * static_cast<double>(i);
    return sum / static_cast<double>(total);
}

std::optional<double> MismatchDistribution::Variance() const
{
    const std::optional<double> mean = Mean();
    if (!mean) return std::nullopt;
    double sum = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const double away = static_cast<double>(i) - *mean;
        sum += static_cast<double>(pairs[i]) * away * away;
    }
    // Divides by the number of pairs, not one less: pairs {1, 2, 1} have mean 1 and variance (1 +
    // 0 + 1) / 4 = 0.5.
    return sum / static_cast<double>(Pairs());
}

MismatchDistribution ComputeMismatch(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                                     SiteRule rule)
{
    MismatchDistribution result;
    // One record makes no pair; the result keeps 0 sites and no entries, which leaves its mean and
    // variance empty.
    if (numbers.size() < 2) return result;
    const SiteCounts counts(sequences, numbers);
    if (rule == SiteRule::Complete) {
        const CompleteSiteClasses classes(sequences, numbers, counts);
        result.sitesUsed = classes.sites;
        result.pairs = classes.PairsByDistance();
        return result;
    }
    // Upper bound on any pair's differences, used to size the histogram. Base counts {3, 1, 0, 0}
    // add 1 to it; {2, 0, 0, 0} make a used site but add nothing; {1, 0, 0, 0} are skipped, as no
    // pair can compare there.
    size_t longest = 0;
    for (size_t s = 0; s < sequences.length; ++s) {
        const SiteCounts::Counts& c = counts.At(s);
        const uint32_t bases = c[0] + c[1] + c[2] + c[3];
        if (bases < 2) continue;
        ++result.sitesUsed;
        // Two records differ at most once at a site.
        longest += (c[0] != 0) + (c[1] != 0) + (c[2] != 0) + (c[3] != 0) > 1;
    }
    const std::vector<SymbolHash> hashes =
        RecordHashes(sequences, numbers, std::vector<uint8_t>(sequences.length, 1));
    result.pairs = MeetPairwise(sequences, numbers, hashes, counts, longest).byDifferences;
    return result;
}

std::optional<double> Raggedness(std::span<const uint64_t> pairs)
{
    const uint64_t total = std::accumulate(pairs.begin(), pairs.end(), uint64_t{0});
    // Also covers an empty span, before pairs[0] is read.
    if (total == 0) return std::nullopt;
    double sum = 0;
    double before = static_cast<double>(pairs[0]) / static_cast<double>(total);
    // Runs one past the last entry to add the drop to 0: {1, 2, 1} gives steps of 0.25, -0.25 and
    // -0.25, in all 0.1875.
    for (size_t i = 1; i <= pairs.size(); ++i) {
        const double share =
            i < pairs.size() ? static_cast<double>(pairs[i]) / static_cast<double>(total) : 0;
        sum += (share - before) * (share - before);
        before = share;
    }
    return sum;
}

ExpansionFit FitExpansion(double mean, double variance)
{
    ExpansionFit fit;
    // Mean 5 and variance 9 give theta0 = 2 and tau = 3; mean 2 and variance 11 would give tau =
    // -1, so tau becomes 0 and theta0 2. Either way tau + theta0 stays the mean.
    fit.theta0 = variance > mean ? std::sqrt(variance - mean) : 0;
    fit.tau = mean - fit.theta0;
    if (fit.tau < 0) {
        fit.tau = 0;
        fit.theta0 = mean;
    }
    return fit;
}

namespace {

// theta^k / (1 + theta)^(k + 1), in logarithms so that no power overflows;
// 0^0 is 1.
double Geometric(double theta, size_t k)
{
    // The logarithm of 0 times k = 0 would be NaN, so theta 0 is answered apart.
    if (theta == 0) return k == 0 ? 1 : 0;
    const double kk = static_cast<double>(k);
    return std::exp(kk * std::log(theta) - (kk + 1) * std::log1p(theta));
}

}  // namespace

std::vector<double> ExpectedConstant(double theta, size_t largest)
{
    std::vector<double> expected(largest + 1);
    for (size_t i = 0; i <= largest; ++i) expected[i] = Geometric(theta, i);
    return expected;
}

std::vector<double> ExpectedExpansion(const ExpansionFit& fit, size_t largest)
{
    // A Poisson number of differences since the expansion (mean tau) plus a
    // geometric one before it: with r = theta0 / (1 + theta0), each term of
    // the sum is r times the one before plus the new Poisson term, so
    // E(i) = P(i) g(0) + r E(i - 1). P(j) = e^-tau tau^j / j! in logarithms,
    // which neither overflows for large j nor underflows for large tau.
    std::vector<double> expected(largest + 1);
    const double first = Geometric(fit.theta0, 0);
    const double ratio = fit.theta0 / (1 + fit.theta0);
    for (size_t i = 0; i <= largest; ++i) {
        const double ii = static_cast<double>(i);
        double poisson;
        // Same guard as for theta: log(0) times 0 is NaN. With tau 0 only the first Poisson term
        // is left and the recurrence yields the constant-size curve.
        if (fit.tau == 0)
            poisson = i == 0 ? 1 : 0;
        else
            poisson = std::exp(-fit.tau + ii * std::log(fit.tau) - std::lgamma(ii + 1));
        expected[i] = poisson * first + (i > 0 ? ratio * expected[i - 1] : 0);
    }
    return expected;
}

MismatchTable ComputeMismatchTable(const RecordSequences& sequences, std::span<const RecordGroup> groups,
                                   SiteRule rule)
{
    MismatchTable table;
    table.rule = rule;
    // Each group is computed afresh, since the sites used depend on which records are in the set.
    for (const RecordGroup& group : groups)
        table.rows.push_back({group.population, ComputeMismatch(sequences, group.numbers, rule)});
    return table;
}

}  // namespace Rozideve

#pragma once
// The mismatch distribution of a set of records: how many pairs differ at
// 0, 1, 2... sites under a site rule, its mean and variance over the pairs,
// the moment estimates of a sudden expansion (Rogers 1995) and the
// distributions expected under a constant size and after that expansion
// (Rogers & Harpending 1992, theta1 infinite).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "stats/record_sequences.h"
#include "stats/site_rule.h"
#include "stats/statistics_table.h"

namespace Rozideve {

struct MismatchDistribution {
    size_t sitesUsed = 0;         // as L_net of the statistics
    std::vector<uint64_t> pairs;  // [i]: pairs at i differences; empty without a pair

    uint64_t Pairs() const;
    // Over the pairs; empty without a pair or a site.
    std::optional<double> Mean() const;
    std::optional<double> Variance() const;
};

// Complete: each pair's differences at the sites where every record of the
// set holds a base; pairwise: at the sites where both records of the pair
// hold one (a pair without such a site differs at 0, as k counts it).
MismatchDistribution ComputeMismatch(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                                     SiteRule rule);

// Harpending's raggedness, the sum for i from 1 to d + 1 of
// (x_i - x_{i-1})^2, x_i the share of pairs at distance i, d the largest
// distance and x_{d+1} = 0; empty without a pair.
std::optional<double> Raggedness(std::span<const uint64_t> pairs);

// tau and theta0 from the mean m and variance v: theta0 = sqrt(v - m) when
// v > m, else 0; tau = m - theta0; when that is below 0, tau = 0 and
// theta0 = m.
struct ExpansionFit {
    double tau = 0;
    double theta0 = 0;
};
ExpansionFit FitExpansion(double mean, double variance);

// theta^i / (1 + theta)^(i + 1), for i from 0 to `largest`.
std::vector<double> ExpectedConstant(double theta, size_t largest);
// e^-tau sum_{j=0}^{i} tau^j/j! theta0^(i-j) / (1 + theta0)^(i-j+1), for i
// from 0 to `largest`.
std::vector<double> ExpectedExpansion(const ExpansionFit& fit, size_t largest);

// The distributions of the statistics' rows: all records, then each
// population.
struct MismatchTable {
    struct Row {
        std::string population;  // empty on the row of all records
        MismatchDistribution distribution;
    };
    SiteRule rule = SiteRule::Complete;
    std::vector<Row> rows;
};

MismatchTable ComputeMismatchTable(const RecordSequences& sequences, std::span<const RecordGroup> groups,
                                   SiteRule rule);

}  // namespace Rozideve

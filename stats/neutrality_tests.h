#pragma once
// Tests of neutrality for one set of records, always over the sites where
// every record of the set holds a base (the complete rule), whatever rule
// the other statistics follow: Fu's Fs, Fu and Li's D* and F* (without an
// outgroup, F* with the variance of Simonsen, Churchill and Aquadro 1995),
// Ramos-Onsins and Rozas's R2 and Harpending's raggedness. All are empty
// below 4 records or without a segregating site.

#include <cstddef>
#include <optional>
#include <span>

#include "stats/record_sequences.h"
#include "stats/site_counts.h"

namespace Rozideve {

struct NeutralityRow {
    std::optional<double> fs, dStar, fStar, r2, raggedness;
};

// `numbers`: records of the table (from 1), none twice.
NeutralityRow ComputeNeutrality(const RecordSequences& sequences, std::span<const uint32_t> numbers);
// The same from the site counts of `numbers`, for a caller that has them.
NeutralityRow ComputeNeutrality(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                                const SiteCounts& counts);

namespace NeutralityFormulas {

// Fu's Fs = ln(S' / (1 - S')), S' = P(K >= h) under Ewens' sampling formula
// with theta = k, for n sequences of which h are distinct; empty where it is
// infinite (h = 1) or undefined.
std::optional<double> FuFs(size_t n, double k, size_t distinct);
// ln P(K >= h) and ln P(K < h) under Ewens' sampling formula.
struct EwensTails {
    double logAtLeast;
    double logBelow;
};
EwensTails EwensTailsOf(size_t n, double theta, size_t distinct);

// From eta, the mutations, and etaS, the singletons (both counted by
// mutation: a site with three bases holds two).
std::optional<double> FuLiDStar(size_t n, size_t eta, size_t etaS);
std::optional<double> FuLiFStar(size_t n, double k, size_t eta, size_t etaS);

}  // namespace NeutralityFormulas

}  // namespace Rozideve

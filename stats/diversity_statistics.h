#pragma once
// The statistics of one set of records (all of the table's, or one
// population's) under a site rule; each set's sites used are worked out from
// its own records alone. Undefined values are empty.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "stats/record_sequences.h"
#include "stats/site_counts.h"
#include "stats/site_rule.h"

namespace Rozideve {

struct MismatchDistribution;

struct DiversityRow {
    size_t n = 0;          // sequences used
    size_t length = 0;     // L, the alignment's length
    size_t sitesUsed = 0;  // L_net
    size_t distinct = 0;   // h: distinct sequences over the sites used
    std::optional<double> hd, hdSd;
    size_t segregating = 0;  // S
    size_t mutations = 0;    // eta
    std::optional<double> k, pi, piSd, thetaW, thetaWSite, tajimaD;
    size_t haplotypes = 0;  // rows of the table among these records
};

// `numbers`: records of the table (from 1), none twice.
DiversityRow ComputeDiversity(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                              SiteRule rule);
// The same from the site counts of `numbers`, for a caller that has them.
// With `mismatch`, under the pairwise rule, the pass over the pairs that pi
// needs gives the mismatch distribution of these records there too.
DiversityRow ComputeDiversity(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                              SiteRule rule, const SiteCounts& counts,
                              MismatchDistribution* mismatch = nullptr);

}  // namespace Rozideve

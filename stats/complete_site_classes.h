#pragma once
// The records of a set over the sites where every one of them holds a base
// (the complete rule): what varies there, and the records as the distinct
// sequences over those sites with their weights. Records of one haplotype
// hold its bytes at such sites, so the work is per haplotype; each distinct
// sequence is packed two bits a segregating site, so that two compare 32
// sites a word.

#include <cstdint>
#include <span>
#include <vector>

#include "stats/record_sequences.h"
#include "stats/site_counts.h"

namespace Rozideve {

class CompleteSiteClasses {
public:
    // `counts` are the site counts of `numbers`.
    CompleteSiteClasses(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                        const SiteCounts& counts);

    size_t records = 0;
    size_t sites = 0;        // where every record holds a base
    size_t segregating = 0;  // S: of those, where two bases at least are seen
    // Mutations, the sum over sites of (bases seen - 1), and singletons,
    // the bases carried by exactly one record, summed over sites.
    size_t mutations = 0;
    size_t singletons = 0;
    uint64_t differingPairs = 0;  // summed over the sites

    // The distinct sequences over the sites.
    size_t Count() const { return weights.size(); }
    uint64_t Weight(size_t c) const { return weights[c]; }
    // The bases of sequence c's record that no other record has at their
    // site (0 for a sequence of two records or more).
    size_t SingletonsOf(size_t c) const { return singletonCounts[c]; }

    // [i]: the pairs of records that differ at i sites, up to the largest
    // distance (empty with fewer than two records).
    std::vector<uint64_t> PairsByDistance() const;

private:
    size_t words = 0;               // per sequence, a multiple of 3
    std::vector<uint64_t> packed;   // sequence c at [c * words, (c + 1) * words)
    std::vector<uint64_t> weights;  // records per sequence
    std::vector<uint32_t> singletonCounts;
};

}  // namespace Rozideve

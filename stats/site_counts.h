#pragma once
// How many of a set of records hold A, C, G, T or no base at each site. Built
// from the haplotypes, each counted once with its records' weight at the
// sites where it differs from the first, then corrected at the records'
// missing runs: the work follows the differences, not records times sites.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "stats/record_sequences.h"

namespace Rozideve {

class SiteCounts {
public:
    using Counts = std::array<uint32_t, kSymbols>;  // by symbol, missing last

    // `numbers`: records of the table (from 1), none twice.
    SiteCounts(const RecordSequences& sequences, std::span<const uint32_t> numbers);

    size_t Length() const { return counts.size(); }
    const Counts& At(size_t site) const { return counts[site]; }

private:
    std::vector<Counts> counts;
};

}  // namespace Rozideve

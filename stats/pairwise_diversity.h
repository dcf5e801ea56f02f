#pragma once
// Nucleotide diversity under the pairwise site rule: the mean, over the pairs
// of records that both hold a base at one site at least, of their differences
// divided by the sites where both hold a base. The ratio does not add up over
// sites, so pairs are met one by one (PairwiseRecords), but once per pair of
// distinct records and without walking the alignment. The same pass counts
// the pairs by their differences when asked, for the mismatch distribution
// under that rule, so that a run asking for both meets the pairs once.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "stats/record_sequences.h"
#include "stats/sequence_hashes.h"
#include "stats/site_counts.h"

namespace Rozideve {

struct PairwiseMeetings {
    std::optional<double> pi;  // empty when no pair shares a site
    // [i]: the pairs at i differences, the last entry not 0 (one entry, 0,
    // when there is no pair); empty when not asked for.
    std::vector<uint64_t> byDifferences;
};

// `hashes` are those of `numbers` over every site (RecordHashes), `counts`
// their site counts. With `largest` (the most differences a pair can have:
// the sites where two bases or more are held) the pairs are counted by
// their differences too.
PairwiseMeetings MeetPairwise(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                              std::span<const SymbolHash> hashes, const SiteCounts& counts,
                              std::optional<size_t> largest = std::nullopt);

}  // namespace Rozideve

#pragma once
// Nucleotide diversity under the pairwise site rule: the mean, over the pairs
// of records that both hold a base at one site at least, of their differences
// divided by the sites where both hold a base. The ratio does not add up over
// sites, so the pairs are met one by one, but only once per pair of distinct
// records: differences are counted on bit planes of the segregating sites
// (records of one haplotype never differ where both hold a base), and the
// shared sites follow from the missing runs.

#include <cstdint>
#include <optional>
#include <span>

#include "stats/record_sequences.h"
#include "stats/site_counts.h"

namespace Rozideve {

// Empty when no pair shares a site. `counts` are those of `numbers`.
std::optional<double> PairwiseNucleotideDiversity(const RecordSequences& sequences,
                                                  std::span<const uint32_t> numbers,
                                                  const SiteCounts& counts);

}  // namespace Rozideve

#pragma once
// Nucleotide diversity under the pairwise site rule: the mean, over the pairs
// of records that both hold a base at one site at least, of their differences
// divided by the sites where both hold a base. The ratio does not add up over
// sites, so pairs are met one by one (PairwiseRecords), but once per pair of
// distinct records and without walking the alignment.

#include <cstdint>
#include <optional>
#include <span>

#include "stats/record_sequences.h"
#include "stats/sequence_hashes.h"
#include "stats/site_counts.h"

namespace Rozideve {

// Empty when no pair shares a site. `hashes` are those of `numbers` over
// every site (RecordHashes), `counts` their site counts.
std::optional<double> PairwiseNucleotideDiversity(const RecordSequences& sequences,
                                                  std::span<const uint32_t> numbers,
                                                  std::span<const SymbolHash> hashes,
                                                  const SiteCounts& counts);

}  // namespace Rozideve

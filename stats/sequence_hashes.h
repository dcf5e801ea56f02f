#pragma once
// Records told apart by their symbols at a chosen set of sites, without
// comparing them site by site: a record's hash is the sum, over those sites,
// of a fixed pseudo-random 128-bit value for the site and the symbol there.
// Sums are linear, so a record's hash is its haplotype's (itself the first
// haplotype's plus the sites where they differ) plus its missing runs. Two
// different records get the same hash only if those values cancel exactly,
// a chance of about 2^-128 per pair.

#include <cstdint>
#include <span>
#include <vector>

#include "stats/record_sequences.h"

namespace Rozideve {

struct SymbolHash {
    uint64_t low = 0;
    uint64_t high = 0;
    auto operator<=>(const SymbolHash&) const = default;
};

// The hash of each of `numbers`, in the same order, over the sites where
// `included` is nonzero (one entry per site).
std::vector<SymbolHash> RecordHashes(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                                     const std::vector<uint8_t>& included);

// How the records spread over the distinct hashes.
struct HashFrequencies {
    size_t distinct = 0;
    double sumP2 = 0;  // sum of the squared frequencies
    double sumP3 = 0;
};
HashFrequencies FrequenciesOf(std::vector<SymbolHash> hashes);

}  // namespace Rozideve

#pragma once
// The reference sequence and the alignment positions where the haplotypes differ.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "haplotypes/haplotype.h"

namespace Rozideve {

// One byte per alignment position: 1 where the position is variable, else 0.
using VariableSiteMask = std::vector<uint8_t>;

// The first haplotype's sequence with its wildcards filled from later
// haplotypes: at a wildcard, the first later haplotype determined there fills
// the reference for as long as the reference has wildcards and it has bases,
// then the next wildcard looks for a donor afresh. Positions no haplotype
// determines stay wildcards. An empty list gives `commonLength` N's.
std::string FillReference(const HaplotypeList& list, size_t commonLength);

// 1 at every position where some haplotype has a determined base that differs
// from the reference. Positions beyond a shorter sequence count as wildcards.
VariableSiteMask FindVariableSites(const HaplotypeList& list, const std::string& reference,
                                   size_t commonLength);

// The variable positions of a mask, counted from 0.
std::vector<uint32_t> VariablePositions(const VariableSiteMask& mask);

}  // namespace Rozideve

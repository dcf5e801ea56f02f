#include "haplotypes/reference_sites.h"

#include <algorithm>

namespace Rozideve {

namespace {

constexpr size_t kNoDonor = static_cast<size_t>(-1);

bool DeterminedAt(const std::string& sequence, size_t position)
{
    return position < sequence.size() && !IsWildcard(sequence[position]);
}

// For each wildcard of the first haplotype, the first later haplotype that is
// determined there. Found haplotype by haplotype so that each sequence is
// read front to back once, however many positions stay open.
std::vector<size_t> FirstDonors(const HaplotypeList& list, const std::string& reference)
{
    std::vector<size_t> donor(reference.size(), kNoDonor);
    std::vector<size_t> open;
    for (size_t i = 0; i < reference.size(); ++i)
        if (IsWildcard(reference[i])) open.push_back(i);
    for (size_t index = 1; index < list.Count() && !open.empty(); ++index) {
        const std::string& sequence = list.At(index).sequence;
        std::erase_if(open, [&](size_t position) {
            if (!DeterminedAt(sequence, position)) return false;
            donor[position] = index;
            return true;
        });
    }
    return donor;
}

}  // namespace

std::string FillReference(const HaplotypeList& list, size_t commonLength)
{
    if (list.Empty()) return std::string(commonLength, 'N');
    std::string reference = list.First()->sequence;
    reference.resize(commonLength, 'N');
    // The reference at a position is still the first haplotype's byte when the
    // scan reaches it, so the donors can be looked up in advance.
    const std::vector<size_t> donor = FirstDonors(list, reference);
    size_t i = 0;
    while (i < commonLength) {
        if (!IsWildcard(reference[i]) || donor[i] == kNoDonor) {
            ++i;
            continue;
        }
        // One donor fills the whole run it can, even where an earlier
        // haplotype would also have had bases.
        const std::string& filler = list.At(donor[i]).sequence;
        while (i < commonLength && IsWildcard(reference[i]) && DeterminedAt(filler, i)) {
            reference[i] = filler[i];
            ++i;
        }
    }
    return reference;
}

VariableSiteMask FindVariableSites(const HaplotypeList& list, const std::string& reference,
                                   size_t commonLength)
{
    VariableSiteMask mask(commonLength, 0);
    const char* expected = reference.data();
    uint8_t* variable = mask.data();
    for (const Haplotype& haplotype : list) {
        const char* bases = haplotype.sequence.data();
        const size_t size = std::min({commonLength, haplotype.sequence.size(), reference.size()});
        // Branch-free so that the compiler can run it over whole vectors.
        for (size_t i = 0; i < size; ++i) {
            const char base = bases[i];
            variable[i] |= static_cast<uint8_t>((base != expected[i]) & (base != 'N') & (base != '?'));
        }
    }
    return mask;
}

std::vector<uint32_t> VariablePositions(const VariableSiteMask& mask)
{
    std::vector<uint32_t> positions;
    for (size_t j = 0; j < mask.size(); ++j)
        if (mask[j]) positions.push_back(static_cast<uint32_t>(j));
    return positions;
}

}  // namespace Rozideve

#include "haplotypes/reference_sites.h"

#include <algorithm>

namespace Rozideve {

namespace {

bool DeterminedAt(const std::string& sequence, size_t position)
{
    return position < sequence.size() && !IsWildcard(sequence[position]);
}

// Positions [begin, end) whose first determined haplotype after the first is
// `donor`.
struct Donation {
    size_t begin;
    size_t end;
    uint32_t donor;
};

// For each wildcard of the first haplotype, the first later haplotype that is
// determined there, as runs of positions in ascending order. Found haplotype
// by haplotype so that each sequence is read front to back once, however many
// positions stay open; and held as runs, since wildcards come in runs: a run
// of N costs the same however long it is, and a determined base nothing.
std::vector<Donation> FirstDonors(const HaplotypeList& list, const std::string& reference)
{
    struct Run {
        size_t begin, end;
    };
    std::vector<Run> open;
    for (size_t i = 0; i < reference.size();) {
        if (!IsWildcard(reference[i])) {
            ++i;
            continue;
        }
        const size_t begin = i;
        while (i < reference.size() && IsWildcard(reference[i])) ++i;
        open.push_back({begin, i});
    }
    std::vector<Donation> donations;
    std::vector<Run> still;
    for (size_t index = 1; index < list.Count() && !open.empty(); ++index) {
        const std::string& sequence = list.At(index).sequence;
        still.clear();
        for (const Run& run : open) {
            for (size_t at = run.begin; at < run.end;) {
                const bool determined = DeterminedAt(sequence, at);
                size_t to = at + 1;
                while (to < run.end && DeterminedAt(sequence, to) == determined) ++to;
                if (determined) {
                    donations.push_back({at, to, static_cast<uint32_t>(index)});
                } else {
                    still.push_back({at, to});
                }
                at = to;
            }
        }
        open.swap(still);
    }
    std::sort(donations.begin(), donations.end(),
              [](const Donation& a, const Donation& b) { return a.begin < b.begin; });
    return donations;
}

}  // namespace

std::string FillReference(const HaplotypeList& list, size_t commonLength)
{
    if (list.Empty()) return std::string(commonLength, 'N');
    std::string reference = list.First()->sequence;
    reference.resize(commonLength, 'N');
    // The reference at a position is still the first haplotype's byte when the
    // scan reaches it, so the donors can be looked up in advance.
    const std::vector<Donation> donations = FirstDonors(list, reference);
    size_t next = 0;  // the first donation that does not end before i
    size_t i = 0;
    while (i < commonLength) {
        if (!IsWildcard(reference[i])) {
            ++i;
            continue;
        }
        while (next < donations.size() && donations[next].end <= i) ++next;
        if (next == donations.size() || donations[next].begin > i) {
            ++i;
            continue;
        }
        // One donor fills the whole run it can, even where an earlier
        // haplotype would also have had bases.
        const std::string& filler = list.At(donations[next].donor).sequence;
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

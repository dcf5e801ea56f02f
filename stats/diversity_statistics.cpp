#include "stats/diversity_statistics.h"

#include <unordered_set>
#include <vector>

#include "stats/diversity_formulas.h"
#include "stats/mismatch_distribution.h"
#include "stats/pairwise_diversity.h"
#include "stats/sequence_hashes.h"
#include "stats/site_counts.h"

namespace Rozideve {

DiversityRow ComputeDiversity(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                              SiteRule rule)
{
    return ComputeDiversity(sequences, numbers, rule, SiteCounts(sequences, numbers));
}

DiversityRow ComputeDiversity(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                              SiteRule rule, const SiteCounts& counts, MismatchDistribution* mismatch)
{
    namespace F = DiversityFormulas;
    DiversityRow row;
    row.n = numbers.size();
    row.length = sequences.length;
    {
        std::unordered_set<uint32_t> haplotypes;
        for (uint32_t number : numbers) haplotypes.insert(sequences.records.HaplotypeOf(number));
        row.haplotypes = haplotypes.size();
    }
    if (numbers.empty()) return row;

    // The sites used, and what differs there: pairs that differ add up
    // over sites, so k needs no pair of records.
    std::vector<uint8_t> used(sequences.length, 0);
    uint64_t differingPairs = 0;
    for (size_t s = 0; s < sequences.length; ++s) {
        const SiteCounts::Counts& c = counts.At(s);
        const uint64_t bases = uint64_t{c[0]} + c[1] + c[2] + c[3];
        if (rule == SiteRule::Complete ? c[kMissingSymbol] != 0 : bases < 2) continue;
        used[s] = 1;
        ++row.sitesUsed;
        const size_t kinds = (c[0] != 0) + (c[1] != 0) + (c[2] != 0) + (c[3] != 0);
        if (kinds >= 2) {
            ++row.segregating;
            row.mutations += kinds - 1;
        }
        uint64_t same = 0;
        for (size_t b = 0; b < 4; ++b) same += uint64_t{c[b]} * c[b];
        differingPairs += (bases * bases - same) / 2;
    }

    // Distinct sequences over the sites used; under the pairwise rule, over
    // whole sequences, missing data being one more symbol (at a site where
    // one sequence alone holds a base, it differs from the others).
    // The pairwise rule's hashes also tell its distinct records apart for pi.
    const std::vector<SymbolHash> hashes = RecordHashes(
        sequences, numbers, rule == SiteRule::Complete ? used : std::vector<uint8_t>(sequences.length, 1));
    const HashFrequencies frequencies = FrequenciesOf(hashes);
    row.distinct = frequencies.distinct;
    row.hd = F::HaplotypeDiversity(row.n, frequencies.sumP2);
    row.hdSd = F::HaplotypeDiversitySd(row.n, frequencies.sumP2, frequencies.sumP3);

    if (row.n >= 2) {
        const double pairs = static_cast<double>(row.n) * static_cast<double>(row.n - 1) / 2;
        row.k = static_cast<double>(differingPairs) / pairs;
    }
    if (rule == SiteRule::Complete) {
        if (row.k && row.sitesUsed > 0) row.pi = *row.k / static_cast<double>(row.sitesUsed);
    } else if (row.n >= 2) {
        // Two records differ at most once at a site.
        PairwiseMeetings met = MeetPairwise(sequences, numbers, hashes, counts,
                                            mismatch ? std::optional<size_t>(row.segregating) : std::nullopt);
        row.pi = met.pi;
        if (mismatch) {
            mismatch->sitesUsed = row.sitesUsed;
            mismatch->pairs = std::move(met.byDifferences);
        }
    }
    row.piSd = F::NucleotideDiversitySd(row.n, row.pi, row.sitesUsed);
    row.thetaW = F::WattersonTheta(row.n, row.segregating);
    if (row.thetaW && row.sitesUsed > 0) row.thetaWSite = *row.thetaW / static_cast<double>(row.sitesUsed);
    row.tajimaD = F::TajimaD(row.n, row.k, row.segregating);
    return row;
}

}  // namespace Rozideve

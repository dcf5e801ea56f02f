/*
 * Tallies the five symbols at each site for a set of records. The constructor does all the work in
 * three steps that rely on their order: all records are counted as the first haplotype, each other
 * haplotype's weight is moved where it differs, then single records are moved to missing.
 */
#include "stats/site_counts.h"

#include <unordered_map>

#include "haplotypes/sequence_words.h"

namespace Rozideve {

SiteCounts::SiteCounts(const RecordSequences& sequences, std::span<const uint32_t> numbers)
    : counts(sequences.length, Counts{})
{
    if (numbers.empty()) return;
    // Records by haplotype, in order of first appearance.
    std::unordered_map<uint32_t, uint32_t> weight;
    std::vector<uint32_t> haplotypes;
    for (uint32_t number : numbers) {
        const uint32_t h = sequences.records.HaplotypeOf(number);
        // The count before the increment is 0 only at a haplotype's first record, so each is
        // listed once.
        if (weight[h]++ == 0) haplotypes.push_back(h);
    }
    const std::string& first = sequences.list.At(haplotypes.front()).sequence;
    const size_t length = sequences.length;
    for (size_t s = 0; s < length; ++s) counts[s][SymbolOf(first[s])] = static_cast<uint32_t>(numbers.size());
    for (size_t i = 1; i < haplotypes.size(); ++i) {
        const std::string& other = sequences.list.At(haplotypes[i]).sequence;
        const uint32_t w = weight[haplotypes[i]];
        SequenceWords::ForEachDifference(first, other, [&](size_t s) {
            const uint8_t from = SymbolOf(first[s]);
            const uint8_t to = SymbolOf(other[s]);
            if (from == to) return;
            // With 10 records, 4 of them in a haplotype with G where the first has A, A goes from
            // 10 to 6 and G from 0 to 4.
            counts[s][from] -= w;
            counts[s][to] += w;
        });
    }
    for (uint32_t number : numbers) {
        const std::string& through = sequences.Through(number);
        for (const MissingSites::Run& run : sequences.missing.Of(number)) {
            for (size_t s = run.begin; s < run.end; ++s) {
                const uint8_t symbol = SymbolOf(through[s]);
                // The haplotype has no base here either, so the record is already counted as
                // missing.
                if (symbol == kMissingSymbol) continue;
                --counts[s][symbol];
                ++counts[s][kMissingSymbol];
            }
        }
    }
}

}  // namespace Rozideve

/*
 * Lists the sites where a record's bases depart from a consensus. AppendOf takes the list of the
 * record's haplotype, which OfHaplotype works out on first request and then keeps, and leaves out
 * what falls in the record's missing runs. A call may therefore change the object even though it
 * only answers a question.
 */
#include "stats/consensus_differences.h"

#include "haplotypes/sequence_words.h"

namespace Rozideve {

ConsensusDifferences::ConsensusDifferences(const RecordSequences& sequences,
                                           std::span<const uint8_t> consensus,
                                           std::span<const uint8_t> counted)
    : sequences(sequences), consensus(consensus), counted(counted), consensusBytes(consensus.size(), 'N')
{
    for (size_t s = 0; s < consensus.size(); ++s)
        if (consensus[s] != kMissingSymbol) consensusBytes[s] = "ACGT"[consensus[s]];
}

const std::vector<SiteDifference>& ConsensusDifferences::OfHaplotype(uint32_t haplotype)
{
    // One lookup both finds a kept list and makes room for a new one. References into the map
    // survive later insertions.
    const auto found = ofHaplotype.try_emplace(haplotype);
    std::vector<SiteDifference>& list = found.first->second;
    if (!found.second) return list;
    const std::string& through = sequences.list.At(haplotype).sequence;
    SequenceWords::ForEachDifference(through, consensusBytes, [&](size_t s) {
        const uint8_t symbol = SymbolOf(through[s]);
        if ((counted.empty() || counted[s]) && symbol != kMissingSymbol && symbol != consensus[s])
            list.push_back({static_cast<uint32_t>(s), symbol});
    });
    return list;
}

void ConsensusDifferences::AppendOf(uint32_t number, std::vector<SiteDifference>& out)
{
    const std::span<const MissingSites::Run> runs = sequences.missing.Of(number);
    size_t run = 0;
    for (const SiteDifference& d : OfHaplotype(sequences.records.HaplotypeOf(number))) {
        while (run < runs.size() && runs[run].end <= d.site) ++run;
        // Runs and differences both ascend, so `run` only moves forward. A run excludes its end:
        // [10, 20) drops a difference at 10 and keeps one at 20.
        if (run < runs.size() && runs[run].begin <= d.site) continue;
        out.push_back(d);
    }
}

}  // namespace Rozideve

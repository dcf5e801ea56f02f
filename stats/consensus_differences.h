#pragma once
// Each record's bases that differ from a consensus, as the passes over pairs
// and the distances between populations read them: its haplotype's
// differences from the consensus, worked out once per haplotype (most
// records share theirs), less those inside the record's own runs of missing
// sites. A site where the consensus is missing, or that is not among the
// sites counted, gives no difference.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "stats/laid_record.h"
#include "stats/record_sequences.h"

namespace Rozideve {

class ConsensusDifferences {
public:
    // `consensus[s]`: a base, or kMissingSymbol. `counted[s]` says whether
    // site s counts; every site does when it is empty. Both must outlive
    // this, as must `sequences`.
    ConsensusDifferences(const RecordSequences& sequences, std::span<const uint8_t> consensus,
                         std::span<const uint8_t> counted = {});

    // Appends record `number`'s differences, in site order, to `out`.
    void AppendOf(uint32_t number, std::vector<SiteDifference>& out);

private:
    const std::vector<SiteDifference>& OfHaplotype(uint32_t haplotype);

    const RecordSequences& sequences;
    std::span<const uint8_t> consensus, counted;
    // The consensus as bytes, so that most words of a haplotype compare whole.
    std::string consensusBytes;
    std::unordered_map<uint32_t, std::vector<SiteDifference>> ofHaplotype;
};

}  // namespace Rozideve

#include "stats/pairwise_diversity.h"

#include <vector>

#include "stats/pairwise_records.h"

namespace Rozideve {

std::optional<double> PairwiseNucleotideDiversity(const RecordSequences& sequences,
                                                  std::span<const uint32_t> numbers,
                                                  std::span<const SymbolHash> hashes,
                                                  const SiteCounts& counts)
{
    const PairwiseRecords records(sequences, numbers, hashes, counts);
    // The sums of a row are added in row order whatever thread made them, so
    // the result does not depend on the number of threads.
    std::vector<double> rowSums(records.Classes(), 0);
    std::vector<uint64_t> rowPairs(records.Classes(), 0);
    records.MeetAll([&](unsigned, size_t row, std::span<const PairwiseRecords::Meeting> meetings) {
        double sum = 0;
        uint64_t pairs = 0;
        for (const PairwiseRecords::Meeting& met : meetings) {
            if (met.shared == 0) continue;
            pairs += met.weight;
            sum += static_cast<double>(met.weight) * static_cast<double>(met.differences) /
                   static_cast<double>(met.shared);
        }
        rowSums[row] = sum;
        rowPairs[row] = pairs;
    });
    double sum = 0;
    uint64_t pairs = 0;
    for (size_t a = 0; a < rowSums.size(); ++a) {
        sum += rowSums[a];
        pairs += rowPairs[a];
    }
    if (pairs == 0) return std::nullopt;
    return sum / static_cast<double>(pairs);
}

}  // namespace Rozideve

/*
 * Reduces the meetings of record classes to one mean ratio and, on request, a histogram of
 * differences. PairwiseRecords calls back once per row, possibly from several threads; the
 * callback writes only to its row's or its thread's slots, and the totals are formed after all
 * rows are done.
 */
#include "stats/pairwise_diversity.h"

#include "stats/pairwise_records.h"

namespace Rozideve {

PairwiseMeetings MeetPairwise(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                              std::span<const SymbolHash> hashes, const SiteCounts& counts,
                              std::optional<size_t> largest)
{
    const PairwiseRecords records(sequences, numbers, hashes, counts);
    // The sums of a row are added in row order whatever thread made them, so
    // the result does not depend on the number of threads; counts add up in
    // any order, so each thread keeps its own.
    std::vector<double> rowSums(records.Classes(), 0);
    std::vector<uint64_t> rowPairs(records.Classes(), 0);
    // Without `largest` this stays empty, which is the later test for whether a histogram was
    // asked for.
    std::vector<std::vector<uint64_t>> byThread(largest ? records.Threads() : 0,
                                                std::vector<uint64_t>(largest ? *largest + 1 : 0, 0));
    records.MeetAll([&](unsigned thread, size_t row, std::span<const PairwiseRecords::Meeting> meetings) {
        double sum = 0;
        uint64_t pairs = 0;
        for (const PairwiseRecords::Meeting& met : meetings) {
            // Such pairs have no ratio and stay out of pi, yet the histogram below counts them at
            // 0 differences. Otherwise, weight 6 with 2 differences over 100 sites adds 0.12 to
            // the sum and 6 to the pairs.
            if (met.shared == 0) continue;
            pairs += met.weight;
            sum += static_cast<double>(met.weight) * static_cast<double>(met.differences) /
                   static_cast<double>(met.shared);
        }
        rowSums[row] = sum;
        rowPairs[row] = pairs;
        if (!byThread.empty()) {
            // Indexed unchecked: `largest` must be no smaller than any pair's differences.
            std::vector<uint64_t>& byDifferences = byThread[thread];
            for (const PairwiseRecords::Meeting& met : meetings) byDifferences[met.differences] += met.weight;
        }
    });
    PairwiseMeetings result;
    double sum = 0;
    uint64_t pairs = 0;
    for (size_t a = 0; a < rowSums.size(); ++a) {
        sum += rowSums[a];
        pairs += rowPairs[a];
    }
    if (pairs != 0) result.pi = sum / static_cast<double>(pairs);
    if (!byThread.empty()) {
        result.byDifferences = std::move(byThread[0]);
        for (size_t t = 1; t < byThread.size(); ++t)
            for (size_t i = 0; i < result.byDifferences.size(); ++i)
                result.byDifferences[i] += byThread[t][i];
        // Trims the unused tail of the upper bound, {3, 1, 0, 0} becoming {3, 1}, but keeps one
        // entry even if it is 0.
        while (result.byDifferences.size() > 1 && result.byDifferences.back() == 0)
            result.byDifferences.pop_back();
    }
    return result;
}

}  // namespace Rozideve

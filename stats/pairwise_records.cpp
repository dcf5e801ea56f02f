/*
 * Groups equal records into weighted classes, then compares every two classes once. The
 * constructor stores each class's differences from the consensus in one shared array; MeetAll lays
 * out one class per row and meets the later ones against it. Nothing stored changes after
 * construction, so threads read it without locks.
 */
#include "stats/pairwise_records.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <thread>

#include "platform/worker_threads.h"
#include "stats/consensus_differences.h"
#include "stats/laid_record.h"

namespace Rozideve {

namespace {

using Difference = PairwiseRecords::Difference;

}  // namespace

PairwiseRecords::PairwiseRecords(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                                 std::span<const SymbolHash> hashes, const SiteCounts& counts)
    : sequences(sequences)
{
    const size_t length = sequences.length;
    // The most common base of each site (missing where none is).
    std::vector<uint8_t> consensus(length, kMissingSymbol);
    for (size_t s = 0; s < length; ++s) {
        const SiteCounts::Counts& c = counts.At(s);
        uint32_t most = 0;
        // On a tie the lower base number wins: counts {2, 5, 5, 0} give 1.
        for (uint8_t b = 0; b < 4; ++b)
            if (c[b] > most) {
                most = c[b];
                consensus[s] = b;
            }
    }

    ConsensusDifferences ofRecord(sequences, consensus);

    std::vector<uint32_t> byHash(numbers.size());
    std::iota(byHash.begin(), byHash.end(), 0u);
    // Sorts positions in `numbers`, which index `hashes` too, not record numbers. Breaking ties by
    // position makes the class's representative its earliest record: hashes 7, 3, 7 sort to
    // positions 1, 0, 2 and give classes of weight 1 and 2.
    std::sort(byHash.begin(), byHash.end(),
              [&](uint32_t a, uint32_t b) { return hashes[a] != hashes[b] ? hashes[a] < hashes[b] : a < b; });
    for (size_t i = 0; i < byHash.size();) {
        size_t j = i;
        while (j < byHash.size() && hashes[byHash[j]] == hashes[byHash[i]]) ++j;
        const uint32_t number = numbers[byHash[i]];
        // The range is kept as offsets, because appending later records may move the array.
        RecordClass c{number, j - i, sequences.missing.MissingCount(number), differences.size(), 0};
        ofRecord.AppendOf(number, differences);
        c.differencesEnd = differences.size();
        classes.push_back(c);
        i = j;
    }
}

std::span<const PairwiseRecords::Difference> PairwiseRecords::DifferencesOf(const RecordClass& c) const
{
    return {differences.data() + c.differencesBegin, differences.data() + c.differencesEnd};
}

unsigned PairwiseRecords::Threads() const
{
    if (classes.size() < 256) return 1;
    // The outer max keeps one thread even if the platform reports 0.
    return std::max(1u, std::min<unsigned>(Platform::WorkerThreads(), 2));
}

void PairwiseRecords::MeetAll(const Visit& visit) const
{
    const size_t length = sequences.length;
    const unsigned threads = Threads();
    const auto doRows = [&](unsigned thread) {
        // Laying a row changes this object, so each thread needs its own.
        LaidRecord row(length);
        std::vector<Meeting> meetings;
        meetings.reserve(classes.size());
        for (size_t a = thread; a < classes.size(); a += threads) {
            const RecordClass& ca = classes[a];
            // Always laid counted, as any later class may have missing runs to look up in the
            // running counts.
            row.Lay(DifferencesOf(ca), sequences.missing.Of(ca.number), true);
            meetings.clear();
            // A class of 4 holds 4 * 3 / 2 = 6 pairs, identical, sharing every site the class has
            // a base at.
            if (ca.weight > 1) meetings.push_back({ca.weight * (ca.weight - 1) / 2, 0, length - ca.missing});
            for (size_t b = a + 1; b < classes.size(); ++b) {
                const RecordClass& cb = classes[b];
                const LaidRecord::Met met = row.Meet(DifferencesOf(cb), sequences.missing.Of(cb.number));
                // Sites missing in both are in both counts, so they come off once: 10 and 20
                // missing with 5 in common leave 25, and 75 of 100 sites shared.
                const size_t missingEither = ca.missing + cb.missing - met.sharedMissing;
                meetings.push_back(
                    {ca.weight * cb.weight, met.differences, length - std::min(length, missingEither)});
            }
            // The span points into a buffer the next row reuses, so a visitor must not keep it.
            visit(thread, a, meetings);
        }
    };
    if (threads == 1) {
        doRows(0);
    } else {
        // Rows shorten as a grows: dealt out in turn, they balance.
        std::vector<std::jthread> helpers;
        // `t` is copied because the loop goes on changing it; the other references stay valid, as
        // the jthreads join at the end of this block.
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back([&, t] { doRows(t); });
        doRows(0);
    }
}

}  // namespace Rozideve

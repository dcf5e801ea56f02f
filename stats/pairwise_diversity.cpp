#include "stats/pairwise_diversity.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/worker_threads.h"
#include "stats/sequence_hashes.h"

namespace Rozideve {

namespace {

// One distinct record and how many of the records are like it.
struct RecordClass {
    uint32_t number;  // a record of the class
    uint32_t haplotype;
    uint64_t weight;
    size_t missing;  // sites without a base
};

size_t SharedMissing(std::span<const MissingSites::Run> a, std::span<const MissingSites::Run> b)
{
    size_t shared = 0;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const uint32_t begin = std::max(a[i].begin, b[j].begin);
        const uint32_t end = std::min(a[i].end, b[j].end);
        if (begin < end) shared += end - begin;
        if (a[i].end < b[j].end)
            ++i;
        else
            ++j;
    }
    return shared;
}

}  // namespace

std::optional<double> PairwiseNucleotideDiversity(const RecordSequences& sequences,
                                                  std::span<const uint32_t> numbers, const SiteCounts& counts)
{
    const size_t length = sequences.length;
    std::vector<RecordClass> classes;
    {
        const std::vector<SymbolHash> hashes =
            RecordHashes(sequences, numbers, std::vector<uint8_t>(length, 1));
        std::vector<uint32_t> byHash(numbers.size());
        std::iota(byHash.begin(), byHash.end(), 0u);
        std::sort(byHash.begin(), byHash.end(), [&](uint32_t a, uint32_t b) {
            return hashes[a] != hashes[b] ? hashes[a] < hashes[b] : a < b;
        });
        for (size_t i = 0; i < byHash.size();) {
            size_t j = i;
            while (j < byHash.size() && hashes[byHash[j]] == hashes[byHash[i]]) ++j;
            const uint32_t number = numbers[byHash[i]];
            classes.push_back({number, sequences.records.HaplotypeOf(number), j - i,
                               sequences.missing.MissingCount(number)});
            i = j;
        }
    }

    // Bit planes of A, C, G and T over the segregating sites, per class.
    std::vector<uint32_t> segregating;
    for (size_t s = 0; s < length; ++s) {
        const SiteCounts::Counts& c = counts.At(s);
        if ((c[0] != 0) + (c[1] != 0) + (c[2] != 0) + (c[3] != 0) >= 2) segregating.push_back(uint32_t(s));
    }
    const size_t words = (segregating.size() + 63) / 64;
    const size_t stride = 4 * words;
    std::vector<uint64_t> planes(classes.size() * stride, 0);
    for (size_t c = 0; c < classes.size(); ++c) {
        const std::string& through = sequences.list.At(classes[c].haplotype).sequence;
        const std::span<const MissingSites::Run> runs = sequences.missing.Of(classes[c].number);
        size_t run = 0;
        uint64_t* plane = planes.data() + c * stride;
        for (size_t j = 0; j < segregating.size(); ++j) {
            const uint32_t s = segregating[j];
            while (run < runs.size() && runs[run].end <= s) ++run;
            if (run < runs.size() && runs[run].begin <= s) continue;
            const uint8_t symbol = SymbolOf(through[s]);
            if (symbol == kMissingSymbol) continue;
            plane[symbol * words + j / 64] |= uint64_t{1} << (j % 64);
        }
    }

    // Each class against the classes after it; the sums of a row are added
    // in row order whatever thread made them, so the result does not depend
    // on the number of threads.
    std::vector<double> rowSums(classes.size(), 0);
    std::vector<uint64_t> rowPairs(classes.size(), 0);
    const auto doRow = [&](size_t a) {
        const RecordClass& ca = classes[a];
        const std::span<const MissingSites::Run> runsA = sequences.missing.Of(ca.number);
        const uint64_t* pa = planes.data() + a * stride;
        double sum = 0;
        uint64_t pairs = 0;
        if (ca.missing < length) pairs += ca.weight * (ca.weight - 1) / 2;
        for (size_t b = a + 1; b < classes.size(); ++b) {
            const RecordClass& cb = classes[b];
            const size_t missingEither =
                ca.missing + cb.missing - SharedMissing(runsA, sequences.missing.Of(cb.number));
            if (missingEither >= length) continue;
            const uint64_t weight = ca.weight * cb.weight;
            pairs += weight;
            if (ca.haplotype == cb.haplotype) continue;
            const uint64_t* pb = planes.data() + b * stride;
            size_t differences = 0;
            for (size_t w = 0; w < words; ++w) {
                const uint64_t basesA = pa[w] | pa[words + w] | pa[2 * words + w] | pa[3 * words + w];
                const uint64_t basesB = pb[w] | pb[words + w] | pb[2 * words + w] | pb[3 * words + w];
                const uint64_t same = (pa[w] & pb[w]) | (pa[words + w] & pb[words + w]) |
                                      (pa[2 * words + w] & pb[2 * words + w]) |
                                      (pa[3 * words + w] & pb[3 * words + w]);
                differences += static_cast<size_t>(std::popcount(basesA & basesB & ~same));
            }
            sum += static_cast<double>(weight) * static_cast<double>(differences) /
                   static_cast<double>(length - missingEither);
        }
        rowSums[a] = sum;
        rowPairs[a] = pairs;
    };
    const unsigned threads = std::max(1u, std::min<unsigned>(Platform::WorkerThreads(), 2));
    if (threads == 1 || classes.size() < 256) {
        for (size_t a = 0; a < classes.size(); ++a) doRow(a);
    } else {
        // Rows shorten as a grows: dealt out in turn, they balance.
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads; ++t)
            helpers.emplace_back([&, t] {
                for (size_t a = t; a < classes.size(); a += threads) doRow(a);
            });
        for (size_t a = 0; a < classes.size(); a += threads) doRow(a);
    }
    double sum = 0;
    uint64_t pairs = 0;
    for (size_t a = 0; a < classes.size(); ++a) {
        sum += rowSums[a];
        pairs += rowPairs[a];
    }
    if (pairs == 0) return std::nullopt;
    return sum / static_cast<double>(pairs);
}

}  // namespace Rozideve

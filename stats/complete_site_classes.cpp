#include "stats/complete_site_classes.h"

#include <algorithm>
#include <numeric>
#include <thread>
#include <unordered_map>

#include "platform/worker_threads.h"

namespace Rozideve {

namespace {

constexpr uint64_t kEven = 0x5555555555555555ULL;
constexpr uint64_t kPairs = 0x3333333333333333ULL;
constexpr uint64_t kNibbles = 0x0F0F0F0F0F0F0F0FULL;
constexpr uint64_t kBytePairs = 0x00FF00FF00FF00FFULL;

// The low bit of every two-bit field where the words differ.
inline uint64_t Differing(uint64_t a, uint64_t b)
{
    const uint64_t x = a ^ b;
    return (x | (x >> 1)) & kEven;
}

// The sites where two packed sequences of `words` words (a multiple of 3)
// differ, counted in fields rather than with a population count, which is a
// library call on processors without one and keeps the loop from running
// several words at once: three words make two-bit fields of at most 3, then
// nibbles of at most 6, gathered into bytes for 21 triples (at most 252)
// before the bytes are added up.
size_t Distance(const uint64_t* a, const uint64_t* b, size_t words)
{
    size_t total = 0;
    for (size_t i = 0; i < words;) {
        const size_t end = std::min(words, i + 63);
        uint64_t bytes = 0;
        for (; i < end; i += 3) {
            const uint64_t fields =
                Differing(a[i], b[i]) + Differing(a[i + 1], b[i + 1]) + Differing(a[i + 2], b[i + 2]);
            const uint64_t nibbles = (fields & kPairs) + ((fields >> 2) & kPairs);
            bytes += (nibbles & kNibbles) + ((nibbles >> 4) & kNibbles);
        }
        const uint64_t halves = (bytes & kBytePairs) + ((bytes >> 8) & kBytePairs);
        total += static_cast<size_t>((halves * 0x0001000100010001ULL) >> 48);
    }
    return total;
}

}  // namespace

CompleteSiteClasses::CompleteSiteClasses(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                                         const SiteCounts& counts)
    : records(numbers.size())
{
    std::vector<uint32_t> varying;  // the segregating sites
    for (size_t s = 0; s < sequences.length; ++s) {
        const SiteCounts::Counts& c = counts.At(s);
        if (numbers.empty() || c[kMissingSymbol] != 0) continue;
        ++sites;
        const size_t kinds = (c[0] != 0) + (c[1] != 0) + (c[2] != 0) + (c[3] != 0);
        uint64_t same = 0;
        for (size_t b = 0; b < 4; ++b) {
            same += uint64_t{c[b]} * c[b];
            singletons += c[b] == 1;
        }
        differingPairs += (uint64_t{records} * records - same) / 2;
        if (kinds < 2) continue;
        ++segregating;
        mutations += kinds - 1;
        varying.push_back(static_cast<uint32_t>(s));
    }
    // A lone record is no singleton against nobody.
    if (records == 1) singletons = 0;

    // Records by haplotype, in order of first appearance.
    std::unordered_map<uint32_t, uint32_t> weightOf;
    std::vector<uint32_t> haplotypes;
    for (uint32_t number : numbers) {
        const uint32_t h = sequences.records.HaplotypeOf(number);
        if (weightOf[h]++ == 0) haplotypes.push_back(h);
    }
    words = (varying.size() + 31) / 32;
    words += (3 - words % 3) % 3;
    std::vector<uint64_t> codes(haplotypes.size() * words, 0);
    std::vector<uint32_t> ownSingletons(haplotypes.size(), 0);
    for (size_t i = 0; i < haplotypes.size(); ++i) {
        const std::string& sequence = sequences.list.At(haplotypes[i]).sequence;
        uint64_t* code = codes.data() + i * words;
        const bool alone = weightOf[haplotypes[i]] == 1 && records > 1;
        for (size_t t = 0; t < varying.size(); ++t) {
            // Every record holds a base here, its haplotype's.
            const uint8_t symbol = SymbolOf(sequence[varying[t]]) & 3;
            code[t / 32] |= uint64_t{symbol} << (2 * (t % 32));
            if (alone && counts.At(varying[t])[symbol] == 1) ++ownSingletons[i];
        }
    }

    // Haplotypes alike over these sites are one sequence.
    std::vector<uint32_t> order(haplotypes.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto codeOf = [&](uint32_t i) { return codes.data() + size_t{i} * words; };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::lexicographical_compare(codeOf(a), codeOf(a) + words, codeOf(b), codeOf(b) + words);
    });
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        uint64_t weight = 0;
        while (j < order.size() && std::equal(codeOf(order[i]), codeOf(order[i]) + words, codeOf(order[j]))) {
            weight += weightOf[haplotypes[order[j]]];
            ++j;
        }
        packed.insert(packed.end(), codeOf(order[i]), codeOf(order[i]) + words);
        weights.push_back(weight);
        singletonCounts.push_back(j - i == 1 ? ownSingletons[order[i]] : 0);
        i = j;
    }
}

std::vector<uint64_t> CompleteSiteClasses::PairsByDistance() const
{
    if (records < 2) return {};
    const size_t count = Count();
    const unsigned threads = count < 256 ? 1 : std::max(1u, std::min<unsigned>(Platform::WorkerThreads(), 2));
    // Counts add up in any order: each thread keeps its own.
    std::vector<std::vector<uint64_t>> byThread(threads, std::vector<uint64_t>(segregating + 1, 0));
    const auto doRows = [&](unsigned thread) {
        std::vector<uint64_t>& pairs = byThread[thread];
        for (size_t a = thread; a < count; a += threads) {
            const uint64_t* code = packed.data() + a * words;
            pairs[0] += weights[a] * (weights[a] - 1) / 2;
            for (size_t b = a + 1; b < count; ++b)
                pairs[Distance(code, packed.data() + b * words, words)] += weights[a] * weights[b];
        }
    };
    if (threads == 1) {
        doRows(0);
    } else {
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back([&, t] { doRows(t); });
        doRows(0);
    }
    std::vector<uint64_t> pairs = std::move(byThread[0]);
    for (unsigned t = 1; t < threads; ++t)
        for (size_t i = 0; i < pairs.size(); ++i) pairs[i] += byThread[t][i];
    while (pairs.size() > 1 && pairs.back() == 0) pairs.pop_back();
    return pairs;
}

}  // namespace Rozideve

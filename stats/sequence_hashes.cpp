/*
 * Reduces each record to a 128-bit sum over its included sites and turns a set of such sums into
 * frequencies. RecordHashes hashes the first record's haplotype site by site, derives each further
 * haplotype from that sum where the two differ, and each record from its haplotype's sum at its
 * missing runs. FrequenciesOf sorts its own copy of the hashes, so equal records become neighbours
 * and can be counted in one pass.
 */
#include "stats/sequence_hashes.h"

#include <algorithm>
#include <unordered_map>

#include "haplotypes/sequence_words.h"

namespace Rozideve {

namespace {

uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

SymbolHash ValueAt(size_t site, uint8_t symbol)
{
    // Symbols are below kSymbols, so each site and symbol pair has its own key: site 2 with symbol
    // 3 gives 2 * 5 + 3 = 13, and no other pair does.
    const uint64_t key = static_cast<uint64_t>(site) * kSymbols + symbol;
    return {Mix(key), Mix(key ^ 0xD1B54A32D192ED03ULL)};
}

void Add(SymbolHash& sum, const SymbolHash& value)
{
    sum.low += value.low;
    sum.high += value.high;
}

void Subtract(SymbolHash& sum, const SymbolHash& value)
{
    // Unsigned arithmetic wraps, so this undoes Add exactly even after an overflow, whatever the
    // order of the calls.
    sum.low -= value.low;
    sum.high -= value.high;
}

}  // namespace

std::vector<SymbolHash> RecordHashes(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                                     const std::vector<uint8_t>& included)
{
    std::vector<SymbolHash> hashes;
    if (numbers.empty()) return hashes;
    const size_t length = sequences.length;
    const std::string& first = sequences.Through(numbers.front());
    SymbolHash firstHash;
    for (size_t s = 0; s < length; ++s)
        if (included[s]) Add(firstHash, ValueAt(s, SymbolOf(first[s])));

    std::unordered_map<uint32_t, SymbolHash> ofHaplotype;
    hashes.reserve(numbers.size());
    for (uint32_t number : numbers) {
        const uint32_t h = sequences.records.HaplotypeOf(number);
        const std::string& through = sequences.list.At(h).sequence;
        // A haplotype is worked out at its first record only; later records find its finished hash
        // here.
        auto [at, added] = ofHaplotype.try_emplace(h, firstHash);
        if (added) {
            SymbolHash& hash = at->second;
            SequenceWords::ForEachDifference(first, through, [&](size_t s) {
                const uint8_t from = SymbolOf(first[s]);
                const uint8_t to = SymbolOf(through[s]);
                // Bytes can differ where symbols do not, as T and U, or N and a gap.
                if (from == to || !included[s]) return;
                Subtract(hash, ValueAt(s, from));
                Add(hash, ValueAt(s, to));
            });
        }
        // A copy, since the missing runs belong to this record and the map's hash serves the
        // haplotype's other records.
        SymbolHash hash = at->second;
        for (const MissingSites::Run& run : sequences.missing.Of(number)) {
            for (size_t s = run.begin; s < run.end; ++s) {
                const uint8_t symbol = SymbolOf(through[s]);
                if (symbol == kMissingSymbol || !included[s]) continue;
                Subtract(hash, ValueAt(s, symbol));
                Add(hash, ValueAt(s, kMissingSymbol));
            }
        }
        hashes.push_back(hash);
    }
    return hashes;
}

HashFrequencies FrequenciesOf(std::vector<SymbolHash> hashes)
{
    HashFrequencies result;
    if (hashes.empty()) return result;
    std::sort(hashes.begin(), hashes.end());
    const double n = static_cast<double>(hashes.size());
    // Each turn takes one run of equal hashes. Hashes a, a, b, c give frequencies 0.5, 0.25 and
    // 0.25: distinct 3, sumP2 0.375, sumP3 0.15625.
    for (size_t i = 0; i < hashes.size();) {
        size_t j = i;
        while (j < hashes.size() && hashes[j] == hashes[i]) ++j;
        const double p = static_cast<double>(j - i) / n;
        ++result.distinct;
        result.sumP2 += p * p;
        result.sumP3 += p * p * p;
        i = j;
    }
    return result;
}

}  // namespace Rozideve

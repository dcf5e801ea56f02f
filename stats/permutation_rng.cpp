/*
 * Draws numbers that depend only on the seed, test and index, and turns counts of permutations
 * into p-values. The constructor fills the four state words through SplitMix64, Next steps them,
 * and Below narrows a step to a range. AtLeastObserved gathers values from several threads; P
 * belongs after they have finished.
 */
#include "stats/permutation_rng.h"

#include <algorithm>
#include <cmath>

namespace Rozideve {

namespace {

uint64_t RotateLeft(uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

}  // namespace

uint64_t SplitMix64(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

PermutationRng::PermutationRng(uint64_t seed, uint64_t test, uint64_t index)
{
    // Each input is mixed in turn, so that neighbouring tests and indices
    // start far apart.
    uint64_t mix = seed;
    mix = SplitMix64(mix) ^ test;
    mix = SplitMix64(mix) ^ index;
    SplitMix64(mix);
    for (uint64_t& word : state) word = SplitMix64(mix);
}

uint64_t PermutationRng::Next()
{
    const uint64_t result = RotateLeft(state[1] * 5, 7) * 9;
    const uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 45);
    return result;
}

uint64_t PermutationRng::Below(uint64_t bound)
{
    // The high half of the product is the answer. Low halves under 2^64 mod bound are drawn again
    // to even out the shares: for bound 6 the threshold is 4. A low half of at least bound needs
    // no division.
    unsigned __int128 product = static_cast<unsigned __int128>(Next()) * bound;
    uint64_t low = static_cast<uint64_t>(product);
    if (low < bound) {
        const uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(Next()) * bound;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint64_t>(product >> 64);
}

AtLeastObserved::AtLeastObserved(std::optional<double> observed_) : observed(observed_)
{
    // An observed 250 gives a slack of 2.5e-10.
    if (observed) slack = 1e-12 * std::max(1.0, std::abs(*observed));
}

void AtLeastObserved::Note(std::optional<double> value)
{
    if (observed && value && *value >= *observed - slack) count.fetch_add(1, std::memory_order_relaxed);
}

std::optional<double> AtLeastObserved::P(uint64_t permutations) const
{
    if (!observed || permutations == 0) return std::nullopt;
    // With 49 counted in 999 permutations this is 50 / 1000 = 0.05.
    return static_cast<double>(count.load() + 1) / static_cast<double>(permutations + 1);
}

}  // namespace Rozideve

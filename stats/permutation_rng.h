#pragma once
// The random numbers of the permutation tests, the same on every machine,
// compiler and standard library: xoshiro256** (Blackman & Vigna 2018) seeded
// through splitmix64, bounded integers by Lemire's multiply-and-reject, and
// a Fisher-Yates shuffle written out here. std::shuffle and the standard
// distributions are left alone: their results differ from one library to
// another.
//
// Each permutation has a generator of its own, made from the user's seed,
// the test it belongs to and its index, so that the permutations can be
// dealt out to any number of threads and still be the same ones.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace Rozideve {

class PermutationRng {
public:
    PermutationRng(uint64_t seed, uint64_t test, uint64_t index);

    uint64_t Next();
    // Uniform in [0, bound); bound > 0.
    uint64_t Below(uint64_t bound);

private:
    uint64_t state[4];
};

// The next value of splitmix64 from `state`, which it advances.
uint64_t SplitMix64(uint64_t& state);

// Fisher-Yates, from the last element down.
template <typename T>
void Shuffle(std::span<T> values, PermutationRng& rng)
{
    for (size_t i = values.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(rng.Below(i));
        std::swap(values[i - 1], values[j]);
    }
}

// The permutations whose value is at least the observed one, counted from
// any number of threads (a sum of counts does not depend on their order).
// A value that differs from the observed one by rounding alone counts as
// equal; an undefined value never counts.
class AtLeastObserved {
public:
    explicit AtLeastObserved(std::optional<double> observed);
    void Note(std::optional<double> value);
    // (1 + those counted) / (permutations + 1); empty when the observed
    // value is undefined or there were no permutations.
    std::optional<double> P(uint64_t permutations) const;

private:
    std::optional<double> observed;
    double slack = 0;
    std::atomic<uint64_t> count{0};
};

}  // namespace Rozideve

#pragma once
// Sequences handled eight bytes at a time. Every helper works on the bytes of
// a word independently, so the host's byte order does not matter.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Rozideve::SequenceWords {

inline constexpr uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
// The high bit of every byte: the mask of a word whose bytes are all marked.
inline constexpr uint64_t kHigh = 0x8080808080808080ULL;

inline uint64_t LoadWord(const char* at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The first `count` (< 8) bytes, the rest zero: a zero byte is no wildcard.
inline uint64_t LoadPartialWord(const char* at, size_t count)
{
    uint64_t word = 0;
    std::memcpy(&word, at, count);
    return word;
}

inline void StoreWord(char* at, uint64_t word)
{
    std::memcpy(at, &word, sizeof word);
}

// The high bit of each byte that is zero, and no other bit. Exact: the sum
// (b & 0x7F) + 0x7F never carries into the next byte.
inline uint64_t ZeroBytes(uint64_t word)
{
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The high bit of each byte that is `N` or `?`.
inline uint64_t WildcardBytes(uint64_t word)
{
    return ZeroBytes(word ^ (kOnes * 'N')) | ZeroBytes(word ^ (kOnes * '?'));
}

// The high bit of each byte that is A, C, G, T or U.
inline uint64_t BaseBytes(uint64_t word)
{
    return ZeroBytes(word ^ (kOnes * 'A')) | ZeroBytes(word ^ (kOnes * 'C')) |
           ZeroBytes(word ^ (kOnes * 'G')) | ZeroBytes(word ^ (kOnes * 'T')) |
           ZeroBytes(word ^ (kOnes * 'U'));
}

// Nonzero when some byte is `N` or `?`. Cheaper than WildcardBytes, but the
// borrow can also mark bytes next to a wildcard, so use it as a truth value.
inline uint64_t AnyWildcard(uint64_t word)
{
    const uint64_t n = word ^ (kOnes * 'N');
    const uint64_t q = word ^ (kOnes * '?');
    return (((n - kOnes) & ~n) | ((q - kOnes) & ~q)) & kHigh;
}

// How many bytes have their high bit set, for masks from the helpers above.
// (std::popcount becomes a library call on targets without a popcount instruction.)
inline size_t CountMarked(uint64_t marks)
{
    return static_cast<size_t>(((marks >> 7) * kOnes) >> 56);
}

// True when the words disagree at a byte where both are determined.
inline bool WordsConflict(uint64_t a, uint64_t b)
{
    return a != b && (ZeroBytes(a ^ b) | WildcardBytes(a) | WildcardBytes(b)) != kHigh;
}

// Calls visit(i) for every position where `a` and `b` (of one length) hold
// different bytes; words alike, the common case, are passed over whole.
template <typename Visit>
void ForEachDifference(std::string_view a, std::string_view b, Visit&& visit)
{
    const size_t size = a.size();
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        if (LoadWord(a.data() + i) == LoadWord(b.data() + i)) continue;
        for (size_t j = i; j < i + 8; ++j)
            if (a[j] != b[j]) visit(j);
    }
    for (; i < size; ++i)
        if (a[i] != b[i]) visit(i);
}

}  // namespace Rozideve::SequenceWords

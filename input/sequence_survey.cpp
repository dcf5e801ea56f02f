/*
 * Sorts the bytes of each record into codes, dots and others, and adds what it finds to totals
 * kept over all Note calls. With SSE2, Note settles regular blocks itself and hands irregular ones
 * and the tail to NoteSlowly, which looks each byte up in a table; without SSE2 everything goes
 * there. Nothing resets the totals, so the first places follow the order of the calls.
 */
#include "input/sequence_survey.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Rozideve {

namespace {

enum Kind : uint8_t { kCode, kDot, kOther, kU, kT };

constexpr std::array<uint8_t, 256> MakeKinds()
{
    std::array<uint8_t, 256> kinds{};
    // Whatever is not set below stays kOther, lower-case letters included.
    for (uint8_t& kind : kinds) kind = kOther;
    for (const char c : std::string_view("ACGRYSWKMBDHVN-?")) kinds[static_cast<uint8_t>(c)] = kCode;
    kinds['U'] = kU;
    kinds['T'] = kT;
    kinds['.'] = kDot;
    return kinds;
}
constexpr std::array<uint8_t, 256> kKinds = MakeKinds();

}  // namespace

// `begin` and `end` are offsets into the whole record, so a noted position counts from the
// record's start, not the block's.
void SequenceSurvey::NoteSlowly(size_t number, std::string_view sequence, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        const auto c = static_cast<uint8_t>(sequence[i]);
        switch (kKinds[c]) {
            case kDot:
                if (dots++ == 0) firstDot = {number, i + 1};
                break;
            case kOther:
                if (others++ == 0) firstOther = {number, i + 1};
                otherKinds[c] = true;
                break;
            case kU:
                holdsU = true;
                break;
            case kT:
                holdsT = true;
                break;
            default:
                break;
        }
    }
}

void SequenceSurvey::Note(size_t number, std::string_view sequence)
{
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: nearly every byte is a code, so a block is
    // looked at byte by byte only when it holds something else; the dots are
    // counted in the block, U and T gathered over the record.
    const auto* p = reinterpret_cast<const uint8_t*>(sequence.data());
    const size_t n = sequence.size();
    // Bytes above 127 compare as negative, so they fall below 'A'.
    const __m128i beforeA = _mm_set1_epi8('A' - 1);
    const __m128i afterZ = _mm_set1_epi8('Z' + 1);
    const __m128i dot = _mm_set1_epi8('.');
    __m128i us = _mm_setzero_si128(), ts = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi8('A'), c = _mm_set1_epi8('C'), g = _mm_set1_epi8('G'),
                  t = _mm_set1_epi8('T'), wild = _mm_set1_epi8('N'), gap = _mm_set1_epi8('-');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Nearly every block holds only these six: nothing to note but a T.
        const __m128i isT = _mm_cmpeq_epi8(v, t);
        // Gathered before the shortcut below, which would otherwise skip the T's of a common
        // block.
        ts = _mm_or_si128(ts, isT);
        const __m128i common =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, c)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, g), isT)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, wild), _mm_cmpeq_epi8(v, gap)));
        if (_mm_movemask_epi8(common) == 0xFFFF) continue;
        __m128i code = _mm_and_si128(_mm_cmpgt_epi8(v, beforeA), _mm_cmplt_epi8(v, afterZ));
        __m128i notCode = _mm_setzero_si128();
        // The ten capitals that are no nucleotide code; this list must agree with MakeKinds, or
        // the result would depend on where a byte falls.
        for (const char letter : {'E', 'F', 'I', 'J', 'L', 'O', 'P', 'Q', 'X', 'Z'})
            notCode = _mm_or_si128(notCode, _mm_cmpeq_epi8(v, _mm_set1_epi8(letter)));
        code = _mm_andnot_si128(notCode, code);
        code = _mm_or_si128(code, _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
        code = _mm_or_si128(code, _mm_cmpeq_epi8(v, _mm_set1_epi8('?')));
        const __m128i dots16 = _mm_cmpeq_epi8(v, dot);
        const unsigned irregular =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(code, dots16))) & 0xFFFFu;
        // NoteSlowly counts this block's dots and U's too, so going on here would count the dots
        // twice.
        if (irregular != 0) {
            NoteSlowly(number, sequence, i, i + 16);
            continue;
        }
        if (const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(dots16))) {
            // Bit k stands for byte i + k: with i = 32 and the lowest set bit 3, the position is
            // 36.
            if (dots == 0) firstDot = {number, i + static_cast<size_t>(__builtin_ctz(found)) + 1};
            dots += static_cast<size_t>(__builtin_popcount(found));
        }
        us = _mm_or_si128(us, _mm_cmpeq_epi8(v, _mm_set1_epi8('U')));
    }
    holdsU = holdsU || _mm_movemask_epi8(us) != 0;
    holdsT = holdsT || _mm_movemask_epi8(ts) != 0;
#endif
    // Of 40 bytes, the blocks cover 32 and this call the last 8; a record under 16 bytes is read
    // here entirely.
    NoteSlowly(number, sequence, i, sequence.size());
}

std::string SequenceSurvey::OtherKinds() const
{
    std::string kinds;
    // Byte 0 can be among them, so the result's size counts, not a terminator.
    for (size_t c = 0; c < otherKinds.size(); ++c)
        if (otherKinds[c]) kinds.push_back(static_cast<char>(c));
    return kinds;
}

}  // namespace Rozideve

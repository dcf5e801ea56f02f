#include "input/sequence_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Rozideve {

namespace {

// What a byte of sequence text turns into: a kept byte (0..255), or one of these.
constexpr int16_t kDrop = -1;
constexpr int16_t kComment = -2;
constexpr int16_t kRecordEnd = -3;

constexpr std::array<int16_t, 256> MakeSequenceTable()
{
    std::array<int16_t, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<int16_t>(c);
    for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<int16_t>(c - 'a' + 'A');
    table['\n'] = table['\r'] = table[' '] = table['*'] = table[255] = kDrop;
    table[';'] = kComment;
    table['>'] = kRecordEnd;
    table['?'] = 'N';
    return table;
}
constexpr std::array<int16_t, 256> kSequenceTable = MakeSequenceTable();

// 0 marks a byte without a complement (no real complement is byte 0).
constexpr std::array<uint8_t, 256> MakeComplementTable()
{
    std::array<uint8_t, 256> table{};
    constexpr const char* pairs[] = {"AT", "CG", "BV", "DH", "KM", "RY"};
    for (const char* pair : pairs) {
        table[static_cast<uint8_t>(pair[0])] = static_cast<uint8_t>(pair[1]);
        table[static_cast<uint8_t>(pair[1])] = static_cast<uint8_t>(pair[0]);
    }
    for (char self : {'N', 'S', 'W', 'X', '-', '.', '?'})
        table[static_cast<uint8_t>(self)] = static_cast<uint8_t>(self);
    // RNA: U pairs with A, but A's complement stays the DNA base.
    table['U'] = 'A';
    return table;
}
constexpr std::array<uint8_t, 256> kComplementTable = MakeComplementTable();

// Upper-case letters and gaps are kept exactly as they are, and they make up
// nearly all of an alignment.
bool IsPlain(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || c == '-';
}

// How many of the n bytes at p, from the first, are plain.
size_t PlainRun(const uint8_t* p, size_t n)
{
    size_t i = 0;
#ifdef __SSE2__
    // Bytes above 127 compare as negative, so they fall below 'A'.
    const __m128i beforeA = _mm_set1_epi8('A' - 1);
    const __m128i afterZ = _mm_set1_epi8('Z' + 1);
    const __m128i gap = _mm_set1_epi8('-');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(v, beforeA), _mm_cmplt_epi8(v, afterZ));
        const __m128i plain = _mm_or_si128(letter, _mm_cmpeq_epi8(v, gap));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(plain)) & 0xFFFFu;
        if (other != 0) return i + static_cast<size_t>(__builtin_ctz(other));
    }
#endif
    while (i < n && IsPlain(p[i])) ++i;
    return i;
}

}  // namespace

bool StartReading(ByteSource& input)
{
    input.ClearEnded();
    // An editor may save a byte order mark, and a file put together by hand
    // may begin with a blank line: neither is part of the first name.
    bool marked = true;
    for (const int byte : {0xEF, 0xBB, 0xBF}) {
        if (input.Peek() != byte) {
            marked = false;
            break;
        }
        input.Get();
    }
    if (marked || input.Offset() == 0) {
        for (;;) {
            const int c = input.Get();
            if (c == '>') return true;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
        }
    }
    input.ClearEnded();
    return input.Seek(1);
}

void ReadDelimited(ByteSource& input, std::string& text, size_t maxLength)
{
    text.clear();
    const bool wasEnded = input.Ended();
    for (;;) {
        if (text.size() > maxLength) return;
        const int c = input.Get();
        if (c == '\n') return;
        if (c == '\r') {
            // Looking past a final CR must not end the stream: the line itself was complete.
            if (input.Peek() == '\n') input.Get();
            if (!wasEnded) input.ClearEnded();
            return;
        }
        if (c == ByteSource::kEnd) {
            if (!text.empty() && !wasEnded) input.ClearEnded();
            return;
        }
        text.push_back(static_cast<char>(c));
    }
}

void ReadDelimited(ByteSource& input, std::string& text, char delimiter)
{
    text.clear();
    const bool wasEnded = input.Ended();
    const int stop = static_cast<uint8_t>(delimiter);
    for (;;) {
        const int c = input.Get();
        if (c == stop) return;
        if (c == ByteSource::kEnd) {
            if (!wasEnded) input.ClearEnded();
            return;
        }
        text.push_back(static_cast<char>(c));
    }
}

char ComplementBase(char base)
{
    return static_cast<char>(kComplementTable[static_cast<uint8_t>(base)]);
}

namespace {

// Out of the way of the loop that keeps the bases: it is seldom taken.
[[gnu::noinline, gnu::cold]] void NoteUncomplemented(UncomplementedBytes& uncomplemented, char base,
                                                     size_t position)
{
    if (uncomplemented.count++ == 0) uncomplemented.firstPosition = position;
    uncomplemented.kinds[static_cast<uint8_t>(base)] = true;
}

}  // namespace

// Reading up to `>` and normalising happen in one pass: the text between two
// records can be gigabytes, and `>` can never survive normalisation anyway.
void ReadSequence(ByteSource& input, bool reverseComplement, std::string& sequence,
                  UncomplementedBytes& uncomplemented, size_t maxLength)
{
    sequence.clear();
    // Bases gather in a local chunk: stores into the string could alias the
    // source's read position and force it back to memory for every byte.
    char chunk[4096];
    size_t filled = 0;
    const auto keep = [&](char base) {
        if (reverseComplement) {
            const uint8_t complement = kComplementTable[static_cast<uint8_t>(base)];
            if (complement != 0) {
                base = static_cast<char>(complement);
            } else {
                NoteUncomplemented(uncomplemented, base, sequence.size() + filled + 1);
            }
        }
        chunk[filled++] = base;
        if (filled == sizeof chunk) {
            sequence.append(chunk, filled);
            filled = 0;
        }
    };
    // Checked where bases reach the string: at most a chunk or a buffer's
    // run beyond the limit is held.
    const auto tooLong = [&] { return sequence.size() > maxLength; };
    const bool wasEnded = input.Ended();
    bool atEnd = false;
    for (;;) {
        // Whole runs of plain bytes first; everything else byte by byte.
        if (const size_t buffered = input.Buffered()) {
            const uint8_t* run = input.Data();
            const size_t length = PlainRun(run, buffered);
            if (!reverseComplement) {
                if (length > 0) {
                    sequence.append(chunk, filled);
                    filled = 0;
                    sequence.append(reinterpret_cast<const char*>(run), length);
                }
            } else {
                for (size_t i = 0; i < length; ++i) keep(static_cast<char>(run[i]));
            }
            input.Skip(length);
            if (tooLong()) break;
        }
        int c = input.Get();
        if (c == ByteSource::kEnd) {
            atEnd = true;
            break;
        }
        const int16_t kept = kSequenceTable[static_cast<uint8_t>(c)];
        if (kept >= 0) {
            keep(static_cast<char>(kept));
            if (filled == 0 && tooLong()) break;
            continue;
        }
        if (kept == kDrop) continue;
        if (kept == kRecordEnd) break;
        // A comment runs to the next LF only (a CR does not end it), but a `>`
        // inside it still starts the next record.
        do {
            c = input.Get();
        } while (c != '\n' && c != '>' && c != ByteSource::kEnd);
        if (c == '>') break;
        if (c == ByteSource::kEnd) {
            atEnd = true;
            break;
        }
    }
    sequence.append(chunk, filled);
    if (atEnd && !wasEnded) input.ClearEnded();
    if (reverseComplement) std::reverse(sequence.begin(), sequence.end());
}

bool ReadRecord(ByteSource& input, bool reverseComplement, std::string& name, std::string& sequence,
                UncomplementedBytes& uncomplemented, size_t maxLength)
{
    if (input.Ended() || input.Failed()) return false;
    ReadDelimited(input, name, maxLength);
    if (input.Ended() || (input.Failed() && name.empty())) return false;
    if (name.size() > maxLength) {
        sequence.clear();
        return true;
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();

    if (input.Peek() == ';') {
        // Only the line right after the header; it keeps its line end, which
        // the sequence normalisation drops.
        for (;;) {
            input.Get();
            const int next = input.Peek();
            if (next == '\n' || next == '\r' || next == ByteSource::kEnd) break;
        }
    }
    ReadSequence(input, reverseComplement, sequence, uncomplemented, maxLength);
    return true;
}

}  // namespace Rozideve

/*
 * Groups aligned records into haplotypes, one Add at a time. Add picks a rule object, and AddBy
 * runs the same steps for either rule: key the record's blocks, let the index propose haplotypes,
 * compare those byte by byte, then found a new haplotype or merge into the one found. A merge can
 * settle wildcards, so the index is refilled from the changed sequence before the next record
 * arrives. Haplotypes and index rows share their numbering and must grow together.
 */
#include "haplotypes/haplotype.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "haplotypes/sequence_words.h"

namespace Rozideve {

using namespace SequenceWords;

namespace {

// The single-byte counterpart of WordsConflict, for the tail of fewer than 8 bytes.
bool Conflict(char a, char b)
{
    return a != b && !IsWildcard(a) && !IsWildcard(b);
}

// Same length, and `agree(mine, theirs, size)` for every stretch where the
// bytes differ. Sequences that match mostly agree byte for byte over long
// stretches, which memcmp passes over faster than the test for wildcards.
template <typename Agree>
bool MatchesInStretches(std::string_view sequence, std::string_view other, Agree&& agree)
{
    // The loop reads both buffers by this one length, so unequal lengths have to end here.
    if (other.size() != sequence.size()) return false;
    constexpr size_t kStretch = 256;
    const char* mine = sequence.data();
    const char* theirs = other.data();
    const size_t size = sequence.size();
    for (size_t start = 0; start < size; start += kStretch) {
        // The last stretch may be shorter: 600 bytes are compared as 256, 256 and 88.
        const size_t length = std::min(size, start + kStretch) - start;
        // Equal bytes match under both rules, so `agree` need not see this stretch.
        if (std::memcmp(mine + start, theirs + start, length) == 0) continue;
        if (!agree(mine + start, theirs + start, length)) return false;
    }
    return true;
}

}  // namespace

size_t CountWildcards(std::string_view sequence)
{
    size_t count = 0;
    size_t i = 0;
    for (; i + 8 <= sequence.size(); i += 8)
        count += CountMarked(WildcardBytes(LoadWord(sequence.data() + i)));
    for (; i < sequence.size(); ++i) count += IsWildcard(sequence[i]) ? 1 : 0;
    return count;
}

bool Haplotype::Matches(std::string_view other) const
{
    return MatchesInStretches(sequence, other, [](const char* mine, const char* theirs, size_t size) {
        size_t i = 0;
        for (; i + 8 <= size; i += 8)
            if (WordsConflict(LoadWord(mine + i), LoadWord(theirs + i))) return false;
        for (; i < size; ++i)
            if (Conflict(mine[i], theirs[i])) return false;
        return true;
    });
}

// The shorter length bounds the fill, so neither sequence is read past its end. AddBy doesn't come
// through here: it fills open blocks only and has the index to update.
size_t Haplotype::Merge(std::string_view other, std::string name)
{
    const size_t filled = FillWildcards(other, 0, std::min(sequence.size(), other.size()));
    individuals.push_back(std::move(name));
    return filled;
}

size_t Haplotype::FillWildcards(std::string_view other, size_t begin, size_t end)
{
    size_t filled = 0;
    char* mine = sequence.data();
    const char* theirs = other.data();
    size_t i = begin;
    for (; i + 8 <= end; i += 8) {
        const uint64_t a = LoadWord(mine + i);
        const uint64_t open = WildcardBytes(a);
        if (open == 0) continue;
        const uint64_t b = LoadWord(theirs + i);
        // Marks the bytes that are a wildcard here and determined in the record; where both are
        // wildcards, this haplotype's byte stays.
        const uint64_t take = open & ~WildcardBytes(b);
        if (take == 0) continue;
        // Widens each mark from the top bit to the whole byte: 0x8000 >> 7 is 0x0100, and times
        // 0xFF that is 0xFF00. The mask then takes those bytes from `b` and the rest from `a`.
        const uint64_t bytes = (take >> 7) * 0xFF;
        StoreWord(mine + i, (a & ~bytes) | (b & bytes));
        filled += CountMarked(take);
    }
    for (; i < end; ++i) {
        if (IsWildcard(mine[i]) && !IsWildcard(theirs[i])) {
            mine[i] = theirs[i];
            ++filled;
        }
    }
    return filled;
}

bool Haplotype::MatchesBy(const AmbiguityTable& codes, std::string_view other) const
{
    return MatchesInStretches(sequence, other, [&codes](const char* mine, const char* theirs, size_t size) {
        for (size_t i = 0; i < size; ++i)
            if (!codes.Compatible(mine[i], theirs[i])) return false;
        return true;
    });
}

// Call it only on sequences that match by `codes`: R and Y share no base, and joining them would
// store a zero byte.
bool Haplotype::JoinBy(const AmbiguityTable& codes, std::string_view other, size_t begin, size_t end)
{
    bool changed = false;
    for (size_t i = begin; i < end; ++i) {
        const char joined = codes.Joined(sequence[i], other[i]);
        changed |= joined != sequence[i];
        sequence[i] = joined;
    }
    return changed;
}

// The index isn't rekeyed here, so no Add may follow: its keys would no longer describe the
// sequences.
void HaplotypeList::ReplaceInSequences(char from, char to)
{
    for (const std::unique_ptr<Haplotype>& haplotype : haplotypes)
        std::ranges::replace(haplotype->sequence, from, to);
}

namespace {

void KeyBytes(const AmbiguityTable& codes, std::string_view sequence, std::string& keyed)
{
    keyed.resize(sequence.size());
    for (size_t i = 0; i < sequence.size(); ++i) keyed[i] = codes.KeyByte(sequence[i]);
}

}  // namespace

namespace {

// What Add needs of a grouping rule: the bytes that key a sequence's
// blocks, whether a haplotype matches a record, and the merge of a record
// into the open blocks of the haplotype it joins (true when a byte changed).
struct LiteralRule {
    // Literal keys are taken from the bytes as they stand, so the buffer goes unused and nothing
    // is copied.
    std::string_view Keyed(std::string_view sequence, std::string&) const { return sequence; }
    bool Matches(const Haplotype& haplotype, std::string_view sequence) const
    {
        return haplotype.Matches(sequence);
    }
    bool Fill(Haplotype& haplotype, std::string_view sequence, size_t begin, size_t end) const
    {
        return haplotype.FillWildcards(sequence, begin, end) != 0;
    }
};

// Blocks are keyed on what decides a match: U as T, and every code of more
// than one base open, like N.
struct CodesRule {
    const AmbiguityTable& codes;
    // The view returned points into `keyed` and holds until the buffer is filled again. AddBy has
    // turned the record's view into keys before it reuses the buffer for the haplotype.
    std::string_view Keyed(std::string_view sequence, std::string& keyed) const
    {
        KeyBytes(codes, sequence, keyed);
        return keyed;
    }
    bool Matches(const Haplotype& haplotype, std::string_view sequence) const
    {
        return haplotype.MatchesBy(codes, sequence);
    }
    bool Fill(Haplotype& haplotype, std::string_view sequence, size_t begin, size_t end) const
    {
        return haplotype.JoinBy(codes, sequence, begin, end);
    }
};

}  // namespace

// The rule has to stay the same for the life of the list, since the keys already filed were made
// under it.
size_t HaplotypeList::Add(std::string_view sequence, std::string name)
{
    return table ? AddBy(CodesRule{*table}, sequence, std::move(name))
                 : AddBy(LiteralRule{}, sequence, std::move(name));
}

template <typename Rule>
size_t HaplotypeList::AddBy(const Rule& rule, std::string_view sequence, std::string name)
{
    // Also sets up a list that was moved from.
    if (haplotypes.empty()) index.Reset(sequence.size());
    assert(sequence.size() == index.BlockStart(index.BlockCount()));
    // Taken before the list grows, so it is the index a new haplotype will get.
    const size_t count = haplotypes.size();
    index.KeysOf(rule.Keyed(sequence, keyed), recordKeys);
    // Keys only narrow the choice: an open block says nothing about its bytes and different bytes
    // can share a hash, so a candidate is still compared in full.
    const uint32_t match =
        index.FirstMatch(recordKeys, [&](uint32_t at) { return rule.Matches(*haplotypes[at], sequence); });
    if (match == HaplotypeIndex::kNone) {
        // The founder's bytes are stored as read, not as keyed, so a U stays U. The index numbers
        // its rows by arrival, so this push and the Add below must stay paired.
        haplotypes.push_back(std::make_unique<Haplotype>(sequence, std::move(name)));
        index.Add(recordKeys);
        return count;
    }
    // The haplotype's wildcards lie in its open blocks.
    Haplotype& haplotype = *haplotypes[match];
    bool changed = false;
    // Blocks that aren't open hold nothing a merge could change, and a haplotype without open
    // blocks skips the loop altogether.
    for (size_t block = 0; block < index.BlockCount() && index.HoldsWildcards(match); ++block)
        if (index.IsOpen(match, block))
            changed |= rule.Fill(haplotype, sequence, index.BlockStart(block), index.BlockStart(block + 1));
    // Has to come after the fill, as it hashes the merged sequence where the record's own block is
    // open. Where the record's block is determined, its key in `recordKeys` is reused: a haplotype
    // block with R joined by A now keys like the record's.
    if (changed) index.Refill(match, rule.Keyed(haplotype.sequence, keyed), recordKeys);
    haplotype.individuals.push_back(std::move(name));
    return match;
}

}  // namespace Rozideve

/*
 * Groups records one at a time: a record joins the first haplotype it matches, or founds a new
 * one. Add looks up a wildcard-free record in the index of complete haplotypes first; anything not
 * found there goes through a scan kept short by signatures and informative sites. MergeInto may
 * then fill wildcards in the stored sequence, while Append starts a new entry. The site list has
 * to take in a record before the scan, because the scan looks for conflicts at those sites alone.
 * The vectors of wildcard counts and signatures run parallel to the haplotypes and must grow with
 * them.
 */
#include "convert/haplotype.h"

#include <algorithm>
#include <cstring>

namespace Rozideve {

namespace {

// Sequences are compared eight bytes at a time. Every helper below works on
// the bytes of a word independently, so the host's byte order does not matter.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;

uint64_t LoadWord(const char* at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void StoreWord(char* at, uint64_t word)
{
    std::memcpy(at, &word, sizeof word);
}

// The high bit of each byte that is zero, and no other bit. Exact: the sum
// (b & 0x7F) + 0x7F never carries into the next byte.
uint64_t ZeroBytes(uint64_t word)
{
    // A zero byte sums to 0x7F, so its high bit stays clear until the inversion sets it. 0x01 sums
    // to 0x80 and is left out; 0x80 also sums to 0x7F, which is why the word itself is ORed in.
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

uint64_t WildcardBytes(uint64_t word)
{
    // XOR with eight copies of a letter turns that letter into a zero byte, so one zero test per
    // wildcard letter marks both.
    return ZeroBytes(word ^ (kOnes * 'N')) | ZeroBytes(word ^ (kOnes * '?'));
}

// How many bytes have their high bit set, for masks from the helpers above.
// (std::popcount becomes a library call on targets without a popcount instruction.)
size_t CountMarked(uint64_t marks)
{
    // The shift leaves 0 or 1 in each byte, and the multiplication adds all eight into the top
    // byte. Three marks give 3, and the largest sum, 8, still fits in that byte.
    return static_cast<size_t>(((marks >> 7) * kOnes) >> 56);
}

bool Conflict(char a, char b)
{
    return a != b && !IsWildcard(a) && !IsWildcard(b);
}

template <size_t size>
bool WordsConflict(const std::array<char, size>& a, const std::array<char, size>& b)
{
    // There is no loop for leftover bytes here, so the size has to be a multiple of eight.
    static_assert(size % 8 == 0);
    for (size_t i = 0; i < size; i += 8) {
        const uint64_t x = LoadWord(a.data() + i);
        const uint64_t y = LoadWord(b.data() + i);
        // A byte is in agreement when it is equal on both sides or a wildcard on either. Only when
        // all eight are marked does the mask equal kHigh; one unmarked byte is a conflict.
        if (x != y && (ZeroBytes(x ^ y) | WildcardBytes(x) | WildcardBytes(y)) != kHigh) return true;
    }
    return false;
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
    if (other.size() != sequence.size()) return false;
    const char* mine = sequence.data();
    const char* theirs = other.data();
    const size_t size = sequence.size();
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const uint64_t a = LoadWord(mine + i);
        const uint64_t b = LoadWord(theirs + i);
        if (a == b) continue;
        if ((ZeroBytes(a ^ b) | WildcardBytes(a) | WildcardBytes(b)) != kHigh) return false;
    }
    for (; i < size; ++i)
        if (Conflict(mine[i], theirs[i])) return false;
    return true;
}

size_t Haplotype::Merge(std::string_view other, std::string name)
{
    size_t filled = 0;
    char* mine = sequence.data();
    const char* theirs = other.data();
    // The shorter length bounds both the reads and the writes; the names are joined whatever the
    // lengths.
    const size_t size = std::min(sequence.size(), other.size());
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const uint64_t a = LoadWord(mine + i);
        const uint64_t open = WildcardBytes(a);
        if (open == 0) continue;
        const uint64_t b = LoadWord(theirs + i);
        // Takes a byte only where this side is open and the other is determined: ANNT merged with
        // ACNT becomes ACNT and counts one filled.
        const uint64_t take = open & ~WildcardBytes(b);
        if (take == 0) continue;
        // Widens each mark to a whole byte: 0x80 becomes 0x01, then 0xFF, with no carry into the
        // neighbour.
        const uint64_t bytes = (take >> 7) * 0xFF;
        StoreWord(mine + i, (a & ~bytes) | (b & bytes));
        filled += CountMarked(take);
    }
    for (; i < size; ++i) {
        if (IsWildcard(mine[i]) && !IsWildcard(theirs[i])) {
            mine[i] = theirs[i];
            ++filled;
        }
    }
    individuals.push_back(std::move(name));
    return filled;
}

size_t HaplotypeList::Add(std::string_view sequence, std::string name)
{
    if (haplotypes.empty()) {
        // Also sets up a list that was moved from.
        wildcards.clear();
        complete.clear();
        pending.clear();
        filledInPending = 0;
        signatures.clear();
        alignmentLength = sequence.size();
        // N here means that no determined base has been seen at the position yet.
        firstSeen.assign(alignmentLength, 'N');
        isInformative.assign(alignmentLength, 0);
        informative.clear();
        signatureSites.clear();
    }
    const size_t wildcardCount = CountWildcards(sequence);
    if (wildcardCount == 0) {
        const auto twin = complete.find(sequence);
        if (twin != complete.end()) return MergeInto(twin->second, sequence, std::move(name));
    }
    // Must come before the scan: if this record is the first to differ at a position, that
    // position becomes informative now, and a scan by sites would otherwise overlook the conflict.
    // A record with a twin skips this, as it brings no new base.
    NoteInformativeSites(sequence);
    const size_t match = FirstMatch(sequence, wildcardCount == 0);
    if (match == haplotypes.size()) return Append(sequence, std::move(name), wildcardCount);
    return MergeInto(match, sequence, std::move(name));
}

// Returns Count() when nothing matches.
size_t HaplotypeList::FirstMatch(std::string_view sequence, bool pendingOnly) const
{
    // Past one informative site in eight, a word-wise pass over everything is cheaper.
    const bool bySites = sequence.size() == alignmentLength && informative.size() * 8 < alignmentLength;
    const Signature signature = SignatureOf(sequence);
    // Cheapest test first: the signature can only rule a haplotype out, so one that passes is
    // still checked by sites or over the whole sequence.
    const auto matches = [&](size_t index) {
        if (WordsConflict(signatures[index], signature)) return false;
        const Haplotype& haplotype = *haplotypes[index];
        if (bySites && haplotype.sequence.size() == alignmentLength)
            return !ConflictsAtInformative(haplotype, sequence);
        return haplotype.Matches(sequence);
    };
    if (pendingOnly) {
        // The indexes ascend, so the first hit is the same one a scan of the whole list would
        // give.
        for (const size_t index : pending)
            if (wildcards[index] != 0 && matches(index)) return index;
        return haplotypes.size();
    }
    for (size_t index = 0; index < haplotypes.size(); ++index)
        if (matches(index)) return index;
    return haplotypes.size();
}

// Indexes both sequences without a length check; the caller makes sure that both have the
// alignment's length.
bool HaplotypeList::ConflictsAtInformative(const Haplotype& haplotype, std::string_view sequence) const
{
    const char* mine = haplotype.sequence.data();
    const char* theirs = sequence.data();
    for (const size_t site : informative)
        if (Conflict(mine[site], theirs[site])) return true;
    return false;
}

void HaplotypeList::NoteInformativeSites(std::string_view sequence)
{
    if (sequence.size() != alignmentLength) return;
    const char* next = sequence.data();
    char* seen = firstSeen.data();
    for (size_t start = 0; start < alignmentLength; start += 8) {
        const size_t stop = std::min(start + 8, alignmentLength);
        // Nothing new in a word equal to what was seen first, or all wildcards.
        if (stop - start == 8) {
            const uint64_t word = LoadWord(next + start);
            if (word == LoadWord(seen + start) || WildcardBytes(word) == kHigh) continue;
        }
        for (size_t i = start; i < stop; ++i) {
            if (IsWildcard(next[i])) continue;
            if (IsWildcard(seen[i])) {
                // The first determined base stays for good. If A is seen here and a later record
                // has G, the position becomes informative; a third base adds nothing more.
                seen[i] = next[i];
            } else if (seen[i] != next[i] && !isInformative[i]) {
                isInformative[i] = 1;
                informative.push_back(i);
                // Slots go to sites in the order they are discovered. Sites after the sixteenth
                // are still compared through `informative`.
                if (signatureSites.size() < kSignatureSites) AddSignatureSite(i);
            }
        }
    }
}

// Sequences of another length than the alignment's get no signature bytes
// (all wildcards), so the signature never rules them out.
HaplotypeList::Signature HaplotypeList::SignatureOf(std::string_view sequence) const
{
    Signature signature;
    signature.fill('N');
    if (sequence.size() != alignmentLength) return signature;
    for (size_t slot = 0; slot < signatureSites.size(); ++slot)
        signature[slot] = sequence[signatureSites[slot]];
    return signature;
}

void HaplotypeList::AddSignatureSite(size_t site)
{
    const size_t slot = signatureSites.size();
    signatureSites.push_back(site);
    // Haplotypes already in the list get the new slot too; those of another length keep N there,
    // which conflicts with nothing.
    for (size_t index = 0; index < haplotypes.size(); ++index) {
        const std::string& sequence = haplotypes[index]->sequence;
        if (sequence.size() == alignmentLength) signatures[index][slot] = sequence[site];
    }
}

size_t HaplotypeList::MergeInto(size_t index, std::string_view sequence, std::string name)
{
    Haplotype& haplotype = *haplotypes[index];
    // A complete haplotype has nothing to fill, and its bytes must not change, since `complete`
    // uses them as its key.
    if (wildcards[index] == 0) {
        haplotype.individuals.push_back(std::move(name));
        return index;
    }
    const size_t filled = haplotype.Merge(sequence, std::move(name));
    if (filled == 0) return index;
    wildcards[index] -= filled;
    // A filled position may be a signature site, so the old bytes could hide a conflict.
    signatures[index] = SignatureOf(haplotype.sequence);
    if (wildcards[index] == 0) {
        // Indexed only now that the last wildcard is gone: changing the bytes behind a view used
        // as a key would break the lookup.
        complete.emplace(std::string_view(haplotype.sequence), index);
        ++filledInPending;
        SweepPending();
    }
    return index;
}

size_t HaplotypeList::Append(std::string_view sequence, std::string name, size_t wildcardCount)
{
    const size_t index = haplotypes.size();
    // Each haplotype has its own allocation, so views into its sequence stay valid when the vector
    // grows.
    haplotypes.push_back(std::make_unique<Haplotype>(sequence, std::move(name)));
    wildcards.push_back(wildcardCount);
    signatures.push_back(SignatureOf(haplotypes.back()->sequence));
    if (wildcardCount == 0) {
        complete.emplace(std::string_view(haplotypes.back()->sequence), index);
    } else {
        pending.push_back(index);
    }
    return index;
}

void HaplotypeList::SweepPending()
{
    // Waits until more than half the entries are stale, which spreads the cost of sweeping: with
    // 10 entries, the sixth filled one sets it off.
    if (filledInPending * 2 <= pending.size()) return;
    // Keeps the remaining indexes in ascending order, which the scan needs to find the first
    // match.
    std::erase_if(pending, [this](size_t index) { return wildcards[index] == 0; });
    filledInPending = 0;
}

}  // namespace Rozideve

#pragma once
// Haplotypes: distinct aligned sequences with the individuals that carry them.
// `?` and `N` are wildcards that match any byte; every other byte, gaps and
// ambiguity letters included, matches only itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Rozideve {

inline bool IsWildcard(char base)
{
    return base == 'N' || base == '?';
}

struct Haplotype {
    Haplotype(std::string_view founder, std::string name) : sequence(founder), individuals{std::move(name)} {}

    // Same length, and every position equal or a wildcard on either side.
    bool Matches(std::string_view other) const;
    // Fills this haplotype's wildcards from `other` (same length), then adds
    // the name. Returns how many wildcards were filled.
    size_t Merge(std::string_view other, std::string name);

    size_t IndividualCount() const { return individuals.size(); }

    std::string sequence;
    std::vector<std::string> individuals;  // in the order added; duplicates kept
};

size_t CountWildcards(std::string_view sequence);

// The haplotypes of one run, in order of their founding records. Add gives
// the result of the plain rule "merge into the first haplotype that matches,
// else found a new one", which depends on the order of the records since
// merges fill wildcards.
class HaplotypeList {
public:
    class Iterator {
    public:
        using Inner = std::vector<std::unique_ptr<Haplotype>>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = Haplotype;
        using difference_type = std::ptrdiff_t;
        using pointer = const Haplotype*;
        using reference = const Haplotype&;

        Iterator() = default;
        explicit Iterator(Inner at) : at(at) {}
        const Haplotype& operator*() const { return **at; }
        const Haplotype* operator->() const { return at->get(); }
        Iterator& operator++()
        {
            ++at;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++at;
            return before;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        Inner at;
    };

    HaplotypeList() = default;
    HaplotypeList(const HaplotypeList&) = delete;
    HaplotypeList& operator=(const HaplotypeList&) = delete;
    // The index keeps views into the haplotypes, which stay where they are.
    HaplotypeList(HaplotypeList&&) = default;
    HaplotypeList& operator=(HaplotypeList&&) = default;

    // Returns the index of the haplotype that received the record.
    size_t Add(std::string_view sequence, std::string name);

    size_t Count() const { return haplotypes.size(); }
    bool Empty() const { return haplotypes.empty(); }
    // Null when the list is empty.
    const Haplotype* First() const { return haplotypes.empty() ? nullptr : haplotypes.front().get(); }
    const Haplotype& At(size_t index) const { return *haplotypes[index]; }
    Iterator begin() const { return Iterator(haplotypes.begin()); }
    Iterator end() const { return Iterator(haplotypes.end()); }

private:
    // No two haplotypes of the list ever match each other: a record founds a
    // new one only by conflicting with every earlier one at a position that is
    // determined in both, and determined positions never change. Hence a
    // wildcard-free record matches at most one wildcard-free haplotype (the
    // equal one), and if that exists no haplotype holding wildcards can match
    // the record either. Only records with no such twin scan the haplotypes.
    //
    // Two sequences of the alignment's length can conflict only at a position
    // where the records seen so far hold two different determined bases; in
    // aligned data those are few, so matching looks at them alone.
    //
    // To pass over most haplotypes without touching their sequences, each
    // keeps a signature: its bytes at the first informative sites found. A
    // conflict in the signatures rules a match out; otherwise the sequences decide.
    static constexpr size_t kSignatureSites = 16;
    using Signature = std::array<char, kSignatureSites>;
    Signature SignatureOf(std::string_view sequence) const;
    void AddSignatureSite(size_t site);

    size_t FirstMatch(std::string_view sequence, bool pendingOnly) const;
    bool ConflictsAtInformative(const Haplotype& haplotype, std::string_view sequence) const;
    void NoteInformativeSites(std::string_view sequence);
    size_t MergeInto(size_t index, std::string_view sequence, std::string name);
    size_t Append(std::string_view sequence, std::string name, size_t wildcardCount);
    void SweepPending();

    std::vector<std::unique_ptr<Haplotype>> haplotypes;
    std::vector<size_t> wildcards;  // per haplotype, wildcards left in its sequence
    // Wildcard-free sequences (views into the haplotypes, which no longer change).
    std::unordered_map<std::string_view, size_t> complete;
    // Indexes of the haplotypes that still hold wildcards, ascending; entries
    // that have since been filled are skipped and swept out now and then.
    std::vector<size_t> pending;
    size_t filledInPending = 0;
    // The alignment's length is that of the first record; positions where its
    // records differ are listed in `informative` (once each, flagged in
    // `isInformative`), `firstSeen` holds the first determined base at each.
    size_t alignmentLength = 0;
    std::string firstSeen;
    std::vector<uint8_t> isInformative;
    std::vector<size_t> informative;
    std::vector<size_t> signatureSites;
    std::vector<Signature> signatures;  // per haplotype
};

}  // namespace Rozideve

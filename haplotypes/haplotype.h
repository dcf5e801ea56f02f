#pragma once
// Haplotypes: distinct aligned sequences with the individuals that carry them.
// `?` and `N` are wildcards that match any byte; every other byte, gaps and
// ambiguity letters included, matches only itself.

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "haplotypes/grouping_rules.h"
#include "haplotypes/haplotype_index.h"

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
    // Fills the wildcards at positions [begin, end) only, which both
    // sequences hold; returns how many.
    size_t FillWildcards(std::string_view other, size_t begin, size_t end);

    // The same under the ambiguity rule `match` (see AmbiguityTable).
    bool MatchesBy(const AmbiguityTable& codes, std::string_view other) const;
    // Joins `other`'s bytes at positions [begin, end) by `codes`; true when
    // a byte changed.
    bool JoinBy(const AmbiguityTable& codes, std::string_view other, size_t begin, size_t end);

    size_t IndividualCount() const { return individuals.size(); }

    std::string sequence;
    std::vector<std::string> individuals;  // in the order added; duplicates kept
};

size_t CountWildcards(std::string_view sequence);

// The haplotypes of one run, in order of their founding records. Add gives
// the result of the plain rule "merge into the first haplotype that matches,
// else found a new one", which depends on the order of the records since
// merges fill wildcards; an index over blocks of the alignment (see
// HaplotypeIndex) spares it from comparing a record with every haplotype.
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
    HaplotypeList(HaplotypeList&&) = default;
    HaplotypeList& operator=(HaplotypeList&&) = default;

    // Groups by the ambiguity rule `match` (null: literal, the default);
    // given before the first Add.
    void MatchAmbiguityCodes(const AmbiguityTable* codes) { table = codes; }

    // Returns the index of the haplotype that received the record. Every
    // sequence has the length of the first one added (the run refuses the
    // others before they reach the list).
    size_t Add(std::string_view sequence, std::string name);

    // Once grouping is over: every `from` in the haplotypes' sequences
    // becomes `to` (see kMissingGap).
    void ReplaceInSequences(char from, char to);

    size_t Count() const { return haplotypes.size(); }
    bool Empty() const { return haplotypes.empty(); }
    // Null when the list is empty.
    const Haplotype* First() const { return haplotypes.empty() ? nullptr : haplotypes.front().get(); }
    const Haplotype& At(size_t index) const { return *haplotypes[index]; }
    Iterator begin() const { return Iterator(haplotypes.begin()); }
    Iterator end() const { return Iterator(haplotypes.end()); }

private:
    // Add under one grouping rule (see haplotype.cpp).
    template <typename Rule>
    size_t AddBy(const Rule& rule, std::string_view sequence, std::string name);

    std::vector<std::unique_ptr<Haplotype>> haplotypes;
    HaplotypeIndex index;
    std::vector<HaplotypeIndex::Key> recordKeys;  // of the record being added
    const AmbiguityTable* table = nullptr;
    std::string keyed;  // a sequence as its block keys see it, under `table`
};

}  // namespace Rozideve

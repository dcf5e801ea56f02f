#pragma once
// The bases one output format's readers take, and what the writers put for
// the rest: U as T, since the formats' DNA alphabets have no U (Biopython's
// NEXUS reader refuses it), and any other byte as ?, the code both formats
// declare for missing data. A writer counts the changes first, for the notes
// at the head of its file, then writes the sequences row by row.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "haplotypes/table_order.h"

namespace Rozideve {

class BaseCodes {
public:
    // `kept`: the bytes written as they stand; '?' among them.
    explicit BaseCodes(std::string_view kept);

    struct Changes {
        uint64_t uracils = 0;  // U written as T
        uint64_t others = 0;   // written as ?
    };
    // What writing the sequences of all the rows changes.
    Changes Count(const TableOrder& order) const;
    // Appends `sequence` as the format holds it.
    void Append(std::string& line, std::string_view sequence) const;

    // Rows that the table holds apart but the format writes alike: U against
    // T, or two bytes both written as ?. Each set's rows ascend, and the sets
    // come in the order of their first rows. None when Count found nothing
    // to change.
    struct AlikeRows {
        std::vector<size_t> rows;  // from 1, two or more
        bool uracils = false;      // U against T somewhere
        bool others = false;       // two bytes written as ? somewhere
    };
    std::vector<AlikeRows> WrittenAlike(const TableOrder& order, const Changes& changes) const;

private:
    std::array<char, 256> codes{};
};

}  // namespace Rozideve

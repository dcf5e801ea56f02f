#pragma once
// Where each record holds no base: the positions of anything but A, C, G, T
// or U (gaps, N, ambiguity codes and other bytes), kept as runs in input
// order for the statistics, which read every record's sequence as its
// haplotype's bases outside these runs. Records are noted as read, after
// upper-casing and any reverse complement, and before any grouping rule
// rewrites their bytes; a record left out of the table is noted as having
// no runs.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Rozideve {

// A, C, G, T and U, upper case: the bytes that are bases.
inline bool IsBase(char c)
{
    return c == 'A' || c == 'C' || c == 'G' || c == 'T' || c == 'U';
}

class MissingSites {
public:
    struct Run {
        uint32_t begin;
        uint32_t end;  // past the last position
        bool operator==(const Run&) const = default;
    };

    // The next record (numbered from 1 in the order noted).
    void Note(std::string_view sequence);
    // The next record, left out of the table.
    void NoteSkipped();

    size_t Records() const { return starts.size() - 1; }
    // The runs of record `number` (from 1), ascending and apart.
    std::span<const Run> Of(size_t number) const
    {
        return {runs.data() + starts[number - 1], runs.data() + starts[number]};
    }
    // How many positions of record `number` hold no base.
    size_t MissingCount(size_t number) const;

private:
    std::vector<Run> runs;
    std::vector<size_t> starts{0};
};

}  // namespace Rozideve

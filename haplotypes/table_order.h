#pragma once
// The order of the table's rows, shared by every output of a run so that a
// haplotype has the same number (and label) everywhere.
//
// Row 1 is haplotype 1: the most individuals, the earliest in the list among
// equals. The other haplotypes follow in list order, that is in order of
// their founding records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "haplotypes/grouping_rules.h"
#include "haplotypes/haplotype.h"

namespace Rozideve {

// The label of row n (from 1): the identifier followed by n, in every output.
inline std::string RowLabel(const std::string& identifier, size_t n)
{
    return identifier + std::to_string(n);
}

class TableOrder {
public:
    // Reads the list, which must outlive the order; rows for all its haplotypes.
    explicit TableOrder(const HaplotypeList& list, RowOrder order = RowOrder::FirstSeen);

    size_t Count() const { return indexes.size(); }
    // The haplotype of row n, from 1.
    const Haplotype& At(size_t n) const { return list->At(indexes[n - 1]); }
    // The list index of row n.
    size_t IndexAt(size_t n) const { return indexes[n - 1]; }
    // The row, from 1, of the haplotype at `index` in the list.
    size_t RowOf(size_t index) const { return rows[index]; }

private:
    const HaplotypeList* list;
    std::vector<uint32_t> indexes;  // list index by row - 1
    std::vector<uint32_t> rows;     // row by list index
};

}  // namespace Rozideve

#pragma once
// The rows of the haplotype table, made on demand from the haplotype list and
// the variable positions; every output of a conversion reads the table
// through this class, so they agree on the order, the labels and the bases.
//
// The rows are in the order of TableOrder, haplotype 1 first. Row n is labelled with
// the identifier followed by n. Its bases are those at the variable
// positions, shown as "." where they equal haplotype 1's and are none of the
// wildcards and the gap, which are always shown as themselves.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "haplotypes/haplotype.h"
#include "haplotypes/reference_sites.h"
#include "haplotypes/table_order.h"

namespace Rozideve {

// How a base of a haplotype is shown beside haplotype 1's base at the same
// position; haplotype 1 shows its own bases.
inline char ShownBase(char base, char firstBase, bool isFirst)
{
    const bool itself = base == '?' || base == 'N' || base == '-';
    return !isFirst && base == firstBase && !itself ? '.' : base;
}

class HaplotypeRows {
public:
    // Whether every row's shown bases are made once and kept (for outputs
    // that read a row many times) or made each time a row is read, so that
    // memory does not grow with the number of cells.
    enum class Shown { Kept, OnDemand };

    // The first `maxRows` rows of `order`, which must outlive the rows.
    HaplotypeRows(const TableOrder& order, std::string identifier, std::vector<uint32_t> positions,
                  size_t maxRows, Shown keep);

    size_t Count() const { return count; }
    // Row n, from 1.
    const Haplotype& At(size_t n) const { return order.At(n); }
    std::string Label(size_t n) const { return RowLabel(identifier, n); }
    const std::vector<uint32_t>& Positions() const { return positions; }
    // The shown bases of row n at the variable positions [first, end);
    // only when they are kept.
    std::string_view Bases(size_t n, size_t first, size_t end) const
    {
        return std::string_view(shown).substr((n - 1) * positions.size() + first, end - first);
    }
    // The shown bases of row n at every variable position, kept or not.
    void RowBases(size_t n, std::string& out) const;

private:
    const TableOrder& order;
    size_t count;
    std::string identifier;
    std::vector<uint32_t> positions;
    // Every row's shown bases, row after row: outputs read a row's bases many
    // times (once per pass, a sheet at a time), and reading them here takes a
    // few cache lines where the sequences would take one per variable position.
    std::string shown;
};

}  // namespace Rozideve

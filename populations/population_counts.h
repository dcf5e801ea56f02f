#pragma once
// How many individuals of each population carry each haplotype: the rows are
// the table's, the columns the populations in order of first appearance among
// the table's records, then "unknown" when some record has no population.
// Held by row as (column, count) pairs, since a sample of many populations
// has most of its cells at 0.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Rozideve {

// The column of the records without a population.
inline constexpr std::string_view kUnknownPopulation = "unknown";

class PopulationCounts {
public:
    struct Cell {
        uint32_t column;
        uint32_t count;  // never 0
        bool operator==(const Cell&) const = default;
    };

    PopulationCounts() = default;
    // `rows[n - 1]` holds row n's cells in ascending column order. When
    // `lastIsUnknown`, the last column is kUnknownPopulation.
    PopulationCounts(std::vector<std::string> columns, bool lastIsUnknown,
                     std::vector<std::vector<Cell>> rows);

    const std::vector<std::string>& Columns() const { return columns; }
    bool HasUnknown() const { return lastIsUnknown; }
    size_t RowCount() const { return cells.size(); }
    // Row n (from 1): its cells with a count, ascending by column.
    std::span<const Cell> Row(size_t n) const { return cells[n - 1]; }
    uint32_t RowTotal(size_t n) const;
    uint32_t ColumnTotal(size_t column) const { return columnTotals[column]; }
    uint32_t Total() const;

private:
    std::vector<std::string> columns;
    bool lastIsUnknown = false;
    std::vector<std::vector<Cell>> cells;
    std::vector<uint32_t> columnTotals;
};

}  // namespace Rozideve

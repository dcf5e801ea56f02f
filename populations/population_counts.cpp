/*
 * Adds up a sparse table of counts: the column totals once, at construction, the grand total from
 * those, and a row's total at each call.
 */
#include "populations/population_counts.h"

#include <utility>

namespace Rozideve {

PopulationCounts::PopulationCounts(std::vector<std::string> names, bool unknownLast,
                                   std::vector<std::vector<Cell>> rows)
    : columns(std::move(names)),
      lastIsUnknown(unknownLast),
      cells(std::move(rows)),
      columnTotals(columns.size(), 0)
{
    // Cell columns index columnTotals unchecked, so each must be below columns.size().
    for (const std::vector<Cell>& row : cells)
        for (const Cell& cell : row) columnTotals[cell.column] += cell.count;
}

uint32_t PopulationCounts::RowTotal(size_t n) const
{
    uint32_t total = 0;
    for (const Cell& cell : Row(n)) total += cell.count;
    return total;
}

uint32_t PopulationCounts::Total() const
{
    uint32_t total = 0;
    for (const uint32_t t : columnTotals) total += t;
    return total;
}

}  // namespace Rozideve

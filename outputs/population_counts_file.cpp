/*
 * Writes a table of haplotypes against populations with totals on both edges. Row totals come from
 * the haplotypes themselves and are summed on the way for the last line, while the population
 * totals are asked of the counts.
 */
#include "outputs/population_counts_file.h"

#include <string>
#include <vector>

#include "outputs/tsv_field.h"

namespace Rozideve {

void WritePopulationCounts(const OutputTable& table, TextOutput& out)
{
    const PopulationCounts* counts = table.populations;
    // Zero columns without populations, so the loops over columns never touch the null pointer.
    const size_t columns = counts ? counts->Columns().size() : 0;
    std::string line = "haplotype\ttotal";
    for (size_t c = 0; c < columns; ++c) {
        line += '\t';
        AppendTsvField(line, counts->Columns()[c]);
    }
    line += '\n';
    out.Write(line);

    size_t total = 0;
    std::vector<uint32_t> row(columns);
    for (size_t n = 1; n <= table.order.Count(); ++n) {
        const size_t individuals = table.order.At(n).IndividualCount();
        total += individuals;
        line.clear();
        AppendTsvField(line, table.Label(n));
        line += '\t' + std::to_string(individuals);
        if (counts) {
            // Cleared for each row, since a column without a cell would otherwise show the count
            // of an earlier row.
            std::fill(row.begin(), row.end(), 0);
            for (const PopulationCounts::Cell& cell : counts->Row(n)) row[cell.column] = cell.count;
            for (const uint32_t count : row) line += '\t' + std::to_string(count);
        }
        line += '\n';
        out.Write(line);
    }
    line = "total\t" + std::to_string(total);
    for (size_t c = 0; c < columns; ++c) line += '\t' + std::to_string(counts->ColumnTotal(c));
    line += '\n';
    out.Write(line);
}

}  // namespace Rozideve

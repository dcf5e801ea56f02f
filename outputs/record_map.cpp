/*
 * Writes one line for each record the log hands over, while it walks them. Two choices hold for
 * the whole file, whether there is a population column and whether there is an also_matches
 * column; the header and the lines make them from the same two pointers, so a new column must be
 * added in both places.
 */
#include "outputs/record_map.h"

#include <string>

#include "outputs/tsv_field.h"

namespace Rozideve {

void WriteRecordMap(const GroupedRecords& grouped, const RecordPopulations* populations, TextOutput& out)
{
    const OrderDependence* dependence = grouped.orderDependence;
    const std::string header =
        populations ? "record\tname\tpopulation\thaplotype\t" : "record\tname\thaplotype\t";
    out.Write(header + (dependence ? "also_matches\tskipped\n" : "skipped\n"));
    std::string line;
    grouped.records.ForEach(grouped.list, [&](const RecordLog::Record& record) {
        line = std::to_string(record.number);
        line += '\t';
        AppendTsvField(line, record.name);
        line += '\t';
        if (populations) {
            const uint32_t id = populations->Of(record.number);
            // A record without a population leaves the field empty, but its tab is still written.
            if (id != RecordPopulations::kNone) AppendTsvField(line, populations->Names()[id]);
            line += '\t';
        }
        if (record.haplotype != RecordLog::kSkipped) {
            // Haplotypes are logged under their own numbers; RowOf turns these into table rows, so
            // the label is the one the table shows.
            AppendTsvField(line, RowLabel(grouped.identifier, grouped.order.RowOf(record.haplotype)));
            line += '\t';
            if (dependence) {
                std::string also;
                for (const uint32_t other : dependence->OthersOf(record.number)) {
                    if (!also.empty()) also += ' ';
                    also += RowLabel(grouped.identifier, grouped.order.RowOf(other));
                }
                AppendTsvField(line, also);
                line += '\t';
            }
        } else {
            // Empty fields for the haplotype and, if present, also_matches, so that the reason
            // lands in the last column.
            line += dependence ? "\t\t" : "\t";
            line += SkipReasonText(record.reason);
        }
        line += '\n';
        out.Write(line);
    });
}

}  // namespace Rozideve

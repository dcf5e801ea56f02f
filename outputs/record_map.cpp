#include "outputs/record_map.h"

#include <string>

#include "outputs/tsv_field.h"

namespace Rozideve {

void WriteRecordMap(const GroupedRecords& grouped, const RecordPopulations* populations, TextOutput& out)
{
    out.Write(populations ? "record\tname\tpopulation\thaplotype\tskipped\n"
                          : "record\tname\thaplotype\tskipped\n");
    std::string line;
    grouped.records.ForEach(grouped.list, [&](const RecordLog::Record& record) {
        line = std::to_string(record.number);
        line += '\t';
        AppendTsvField(line, record.name);
        line += '\t';
        if (populations) {
            const uint32_t id = populations->Of(record.number);
            if (id != RecordPopulations::kNone) AppendTsvField(line, populations->Names()[id]);
            line += '\t';
        }
        if (record.haplotype != RecordLog::kSkipped) {
            AppendTsvField(line, grouped.identifier + std::to_string(grouped.order.RowOf(record.haplotype)));
            line += '\t';
        } else {
            line += '\t';
            line += SkipReasonText(record.reason);
        }
        line += '\n';
        out.Write(line);
    });
}

}  // namespace Rozideve

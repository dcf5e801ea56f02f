#include "outputs/statistics_file.h"

#include <algorithm>
#include <vector>

#include "convert/shown_name.h"
#include "outputs/tsv_field.h"

namespace Rozideve {

namespace {

// The number of characters a terminal shows for UTF-8 text: one per
// character, not per byte.
size_t ShownWidth(std::string_view text)
{
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::vector<RecordGroup> StatisticsGroups(const RecordLog& records, const RecordPopulations* populations)
{
    std::vector<RecordGroup> groups(1);
    for (size_t number = 1; number <= records.Count(); ++number)
        if (records.HaplotypeOf(number) != RecordLog::kSkipped)
            groups[0].numbers.push_back(static_cast<uint32_t>(number));
    if (!populations) return groups;
    const RecordPopulations::Columns columns = populations->TableColumns();
    for (const std::string& name : columns.names) groups.push_back({name, {}});
    for (size_t number = 1; number <= records.Count(); ++number) {
        const uint32_t column = columns.ofRecord[number - 1];
        if (column != RecordPopulations::kNone)
            groups[column + 1].numbers.push_back(static_cast<uint32_t>(number));
    }
    return groups;
}

void WriteStatistics(const StatisticsTable& table, TextOutput& out)
{
    std::string line;
    for (size_t c = 0; c < kStatisticsColumns.size(); ++c) {
        if (c > 0) line += '\t';
        line += kStatisticsColumns[c];
    }
    line += '\n';
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<std::string> cells = StatisticsCells(table, r, kStatisticsFileDigits);
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) line += '\t';
            AppendTsvField(line, cells[c]);
        }
        line += '\n';
    }
    out.Write(line);
}

std::string StatisticsScreenText(const StatisticsTable& table)
{
    std::vector<std::vector<std::string>> lines;
    lines.emplace_back(kStatisticsColumns.begin(), kStatisticsColumns.end());
    for (size_t r = 0; r < table.rows.size(); ++r) {
        std::vector<std::string> cells = StatisticsCells(table, r, kStatisticsScreenDigits);
        // A population name may hold bytes a terminal would act on.
        cells[1] = ShownName(cells[1]);
        lines.push_back(std::move(cells));
    }
    std::vector<size_t> widths(kStatisticsColumns.size(), 0);
    for (const auto& cells : lines)
        for (size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], ShownWidth(cells[c]));
    std::string text;
    for (const auto& cells : lines) {
        std::string line;
        for (size_t c = 0; c < cells.size(); ++c) {
            const std::string padding(widths[c] - ShownWidth(cells[c]), ' ');
            if (c > 0) line += "  ";
            if (IsStatisticsTextColumn(c)) {
                line += cells[c];
                line += padding;
            } else {
                line += padding;
                line += cells[c];
            }
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace Rozideve

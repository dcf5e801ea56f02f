/*
 * Both forms take their headings from StatisticsColumns() and their values from StatisticsCells(),
 * and rely on the two agreeing in order and number. The file form is gathered in one string and
 * handed to the output in a single Write. The screen form goes over the cells twice, because no
 * line can be laid out before the widest cell of each column is known.
 */
#include "outputs/statistics_file.h"

#include <algorithm>
#include <vector>

#include "outputs/tsv_field.h"
#include "text/shown_name.h"

namespace Rozideve {

namespace {

// The number of characters a terminal shows for UTF-8 text: one per
// character, not per byte.
size_t ShownWidth(std::string_view text)
{
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é", stored as C3 A9,
    // counts as 1.
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void WriteStatistics(const StatisticsTable& table, TextOutput& out)
{
    std::string line;
    for (const StatisticsColumn& column : StatisticsColumns()) {
        // The first column is told by its address, so StatisticsColumns() must view the same
        // storage at each call.
        if (&column != StatisticsColumns().data()) line += '\t';
        line += column.name;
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
    const std::span<const StatisticsColumn> columns = StatisticsColumns();
    lines.emplace_back();
    for (const StatisticsColumn& column : columns) lines.back().emplace_back(column.name);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        std::vector<std::string> cells = StatisticsCells(table, r, kStatisticsScreenDigits);
        // A population name may hold bytes a terminal would act on.
        cells[1] = ShownName(cells[1]);
        // Stored after the name is made fit to show, so that the widths below measure the text
        // that is printed.
        lines.push_back(std::move(cells));
    }
    std::vector<size_t> widths(columns.size(), 0);
    for (const auto& cells : lines)
        for (size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], ShownWidth(cells[c]));
    std::string text;
    for (const auto& cells : lines) {
        std::string line;
        for (size_t c = 0; c < cells.size(); ++c) {
            // The subtraction cannot wrap, since the width is the maximum over these same cells,
            // header included: 3 characters in a column of 8 get 5 spaces.
            const std::string padding(widths[c] - ShownWidth(cells[c]), ' ');
            if (c > 0) line += "  ";
            if (columns[c].kind == StatisticsColumn::Kind::Text) {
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

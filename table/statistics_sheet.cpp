/*
 * Turns a statistics table into one worksheet. The cells are made once and kept, then read twice:
 * to find the column widths, which the layout needs before the sheet is added, and to write the
 * rows. The kind of value a cell holds decides both its width and how it is written.
 */
#include "table/statistics_sheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/utf8_text.h"
#include "xlsx/xlsx_limits.h"

namespace Rozideve {

void WriteStatisticsSheet(XlsxBook& book, const StatisticsTable& statistics)
{
    const std::span<const StatisticsColumn> columns = StatisticsColumns();
    std::vector<size_t> widths(columns.size(), 0);
    // Rows past what one sheet holds are left out; there is no second sheet.
    const size_t rows = std::min(statistics.rows.size(), kXlsxMaxDataRows);
    std::vector<std::vector<StatisticsCell>> cells;
    cells.reserve(rows);
    for (size_t r = 0; r < rows; ++r) cells.push_back(StatisticsRowCells(statistics, r));
    for (size_t c = 0; c < columns.size(); ++c) {
        widths[c] = columns[c].name.size();
        for (const auto& row : cells) {
            // Numbers are not measured but ask for 8: over them a 5-letter heading gives 8, a
            // 12-letter one stays at 12. Empty cells ask for nothing.
            if (const auto* text = std::get_if<std::string>(&row[c]))
                widths[c] = std::max(widths[c], text->size());
            else if (!std::holds_alternative<std::monostate>(row[c]))
                widths[c] = std::max<size_t>(widths[c], 8);
        }
    }
    SheetLayout layout;
    layout.rows = rows + 1;
    layout.columns = columns.size();
    for (size_t c = 0; c < widths.size(); ++c) layout.widths.push_back({c, c, ColumnWidth(widths[c])});
    layout.frozenRows = 1;
    layout.titleRows = 1;
    layout.titleColumns = 2;  // the sites and the population
    layout.landscape = true;
    layout.fitToWidth = ReadableAtPageWidth(layout);
    WorksheetXml* sheet = book.AddSheet("Statistics", layout);
    if (!sheet) return;
    sheet->StartRow(0);
    for (size_t c = 0; c < columns.size(); ++c) sheet->Text(c, std::string(columns[c].name), Style::Header);
    sheet->EndRow();
    for (size_t r = 0; r < rows; ++r) {
        sheet->StartRow(r + 1);
        for (size_t c = 0; c < columns.size(); ++c) {
            const StatisticsCell& cell = cells[r][c];
            // An empty cell matches none of these branches, so nothing is written in its place.
            if (const auto* text = std::get_if<std::string>(&cell))
                sheet->Text(c, CutCharacters(*text, kXlsxMaxCellCharacters));
            else if (const auto* count = std::get_if<uint64_t>(&cell))
                sheet->Number(c, static_cast<double>(*count));
            else if (const auto* decimal = std::get_if<double>(&cell))
                sheet->Number(c, *decimal);
        }
        sheet->EndRow();
        sheet->Pass();
    }
}

}  // namespace Rozideve

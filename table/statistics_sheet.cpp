#include "table/statistics_sheet.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "convert/cell_text.h"
#include "table/xlsx_limits.h"

namespace Rozideve {

void WriteStatisticsSheet(XlsxBook& book, const SheetTable& statistics)
{
    std::vector<size_t> widths;
    const auto widen = [&](size_t column, size_t characters) {
        if (widths.size() <= column) widths.resize(column + 1, 0);
        widths[column] = std::max(widths[column], characters);
    };
    for (size_t c = 0; c < statistics.header.size(); ++c) widen(c, statistics.header[c].size());
    const size_t rows = std::min(statistics.rows.size(), kXlsxMaxDataRows);
    for (size_t r = 0; r < rows; ++r) {
        const auto& cells = statistics.rows[r];
        for (size_t c = 0; c < cells.size(); ++c) {
            if (const auto* text = std::get_if<std::string>(&cells[c]))
                widen(c, text->size());
            else if (std::holds_alternative<double>(cells[c]))
                widen(c, 8);
        }
    }
    SheetLayout layout;
    layout.rows = rows + 1;
    layout.columns = std::max<size_t>(1, widths.size());
    for (size_t c = 0; c < widths.size(); ++c) layout.widths.push_back({c, c, ColumnWidth(widths[c])});
    layout.frozenRows = 1;
    WorksheetXml* sheet = book.AddSheet("Statistics", layout);
    if (!sheet) return;
    sheet->StartRow(0);
    for (size_t c = 0; c < statistics.header.size(); ++c)
        sheet->Text(c, CutCharacters(statistics.header[c], kXlsxMaxCellCharacters), Style::Header);
    sheet->EndRow();
    for (size_t r = 0; r < rows; ++r) {
        const auto& cells = statistics.rows[r];
        sheet->StartRow(r + 1);
        for (size_t c = 0; c < cells.size(); ++c) {
            if (const auto* text = std::get_if<std::string>(&cells[c]))
                sheet->Text(c, CutCharacters(*text, kXlsxMaxCellCharacters));
            else if (const auto* number = std::get_if<double>(&cells[c]))
                sheet->Number(c, *number);
        }
        sheet->EndRow();
        sheet->Pass();
    }
}

SheetTable StatisticsSheetTable(const StatisticsTable& statistics)
{
    // Digits enough for the cell to hold the very number worked out.
    constexpr int kAllDigits = 17;
    SheetTable table;
    table.header.assign(kStatisticsColumns.begin(), kStatisticsColumns.end());
    for (size_t r = 0; r < statistics.rows.size(); ++r) {
        std::vector<SheetTable::Cell> cells;
        const std::vector<std::string> texts = StatisticsCells(statistics, r, kAllDigits);
        for (size_t c = 0; c < texts.size(); ++c) {
            double number = 0;
            const char* end = texts[c].data() + texts[c].size();
            if (IsStatisticsTextColumn(c)) {
                cells.emplace_back(texts[c]);
            } else if (!texts[c].empty() && std::from_chars(texts[c].data(), end, number).ptr == end) {
                cells.emplace_back(number);
            } else {
                cells.emplace_back();
            }
        }
        table.rows.push_back(std::move(cells));
    }
    return table;
}

}  // namespace Rozideve

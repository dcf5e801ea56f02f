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
    lxw_worksheet* sheet = book.AddSheet("Statistics");
    if (!sheet) return;
    std::vector<size_t> widths;
    const auto widen = [&](size_t column, size_t characters) {
        if (widths.size() <= column) widths.resize(column + 1, 0);
        widths[column] = std::max(widths[column], characters);
    };
    for (size_t c = 0; c < statistics.header.size(); ++c) {
        book.Text(sheet, 0, c, CutCharacters(statistics.header[c], kXlsxMaxCellCharacters), book.Header());
        widen(c, statistics.header[c].size());
    }
    size_t row = 0;
    for (const auto& cells : statistics.rows) {
        if (row == kXlsxMaxDataRows) break;
        ++row;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (const auto* text = std::get_if<std::string>(&cells[c])) {
                book.Text(sheet, row, c, CutCharacters(*text, kXlsxMaxCellCharacters));
                widen(c, text->size());
            } else if (const auto* number = std::get_if<double>(&cells[c])) {
                book.Number(sheet, row, c, *number);
                widen(c, 8);
            }
        }
    }
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             ColumnWidth(widths[c]), nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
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

/*
 * Turns the differentiation and AMOVA results into two worksheets of an .xlsx book. Both writers
 * convert their rows to typed cells first, because the layout (row count, columns, widths) goes to
 * AddSheet before a row is written, and then let TableRows write header and data. The
 * differentiation sheet puts two population-by-population matrices above that table, with one
 * zero-based row counter running through all three blocks. When AddSheet gives no sheet, the
 * writer returns with nothing written.
 */
#include "table/between_populations_sheets.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "text/utf8_text.h"
#include "xlsx/xlsx_limits.h"

namespace Rozideve {

namespace {

// The widest column a sheet may have past the first.
constexpr size_t kMaxSheetColumns = 16383;

// Writes one value by the type it holds. An empty text, or a cell holding none of the three types,
// writes nothing, so the cell stays empty.
void Cell(WorksheetXml& sheet, size_t column, const StatisticsCell& cell)
{
    if (const auto* text = std::get_if<std::string>(&cell)) {
        if (!text->empty()) sheet.Text(column, CutCharacters(*text, kXlsxMaxCellCharacters));
    } else if (const auto* count = std::get_if<uint64_t>(&cell)) {
        sheet.Number(column, static_cast<double>(*count));
    } else if (const auto* decimal = std::get_if<double>(&cell)) {
        sheet.Number(column, *decimal);
    }
}

void TableRows(WorksheetXml& sheet, size_t& row, std::span<const std::string_view> columns,
               const std::vector<std::vector<StatisticsCell>>& cells)
{
    sheet.StartRow(row++);
    for (size_t c = 0; c < columns.size(); ++c) sheet.Text(c, std::string(columns[c]), Style::Header);
    sheet.EndRow();
    for (const std::vector<StatisticsCell>& line : cells) {
        // `row` counts from 0, so under a header in row 0 exactly kXlsxMaxDataRows lines fit. A
        // table starting further down the sheet has room for fewer, and the rest are left out.
        if (row > kXlsxMaxDataRows) break;
        sheet.StartRow(row++);
        for (size_t c = 0; c < line.size(); ++c) Cell(sheet, c, line[c]);
        sheet.EndRow();
        sheet.Pass();
    }
}

}  // namespace

void WriteDifferentiationSheet(XlsxBook& book, const DifferentiationTable& table)
{
    // The populations in the order of their pairs.
    std::vector<std::string> names;
    std::map<std::pair<std::string, std::string>, const DifferentiationTable::Row*> pairs;
    for (const DifferentiationTable::Row& row : table.rows) {
        // A row without n2 gives no matrix entry but still appears in the table below.
        if (!row.n2) continue;
        for (const std::string* name : {&row.population1, &row.population2})
            if (std::find(names.begin(), names.end(), *name) == names.end()) names.push_back(*name);
        // The key keeps the row's own order. With rows A-B, A-C and B-C the names become A, B, C,
        // and in each key the earlier name comes first, which the matrix lookup relies on.
        pairs[{row.population1, row.population2}] = &row;
    }
    const size_t shown = std::min(names.size(), kMaxSheetColumns);
    std::vector<std::vector<StatisticsCell>> cells;
    for (const DifferentiationTable::Row& row : table.rows) cells.push_back(DifferentiationCells(row));
    const std::span<const std::string_view> columns = DifferentiationColumns();

    size_t nameWidth = 12;
    for (size_t i = 0; i < shown; ++i) nameWidth = std::max(nameWidth, std::min<size_t>(names[i].size(), 40));
    SheetLayout layout;
    // Each matrix takes a title, a header, one row per population and a blank row; the table adds
    // its own header. Three populations with three pairs give 2 * 6 + 3 + 1 = 16.
    layout.rows = 2 * (shown + 3) + table.rows.size() + 1;
    layout.columns = std::max(shown + 1, columns.size());
    layout.widths.push_back({0, 0, ColumnWidth(nameWidth)});
    layout.widths.push_back({1, layout.columns - 1, ColumnWidth(std::max<size_t>(nameWidth, 11))});
    layout.landscape = true;
    layout.fitToWidth = ReadableAtPageWidth(layout);
    WorksheetXml* sheet = book.AddSheet("Differentiation", layout);
    if (!sheet) return;

    size_t row = 0;
    const auto matrix = [&](const char* title, auto value, auto p) {
        sheet->StartRow(row++);
        sheet->Text(0, title, Style::Header);
        sheet->EndRow();
        sheet->StartRow(row++);
        for (size_t i = 0; i < shown; ++i)
            sheet->Text(i + 1, CutCharacters(names[i], kXlsxMaxCellCharacters), Style::Header);
        sheet->EndRow();
        for (size_t i = 0; i < shown; ++i) {
            sheet->StartRow(row++);
            sheet->Text(0, CutCharacters(names[i], kXlsxMaxCellCharacters), Style::Header);
            for (size_t j = 0; j < shown; ++j) {
                if (i == j) continue;
                // Both halves look up the same pair, earlier name first: with A, B, C, row C
                // column A shows the value of A-C, and row A column C its p-value.
                const auto found =
                    pairs.find(i < j ? std::pair(names[i], names[j]) : std::pair(names[j], names[i]));
                if (found == pairs.end()) continue;
                const std::optional<double> cell = i > j ? value(*found->second) : p(*found->second);
                if (cell) sheet->Number(j + 1, *cell);
            }
            sheet->EndRow();
            sheet->Pass();
        }
        ++row;  // a blank row between
    };
    matrix(
        "Fst below the diagonal, its p-value above", [](const DifferentiationTable::Row& r) { return r.fst; },
        [](const DifferentiationTable::Row& r) { return r.fstP; });
    matrix(
        "PhiST below the diagonal, its p-value above",
        [](const DifferentiationTable::Row& r) { return r.phiST; },
        [](const DifferentiationTable::Row& r) { return r.phiSTP; });
    TableRows(*sheet, row, columns, cells);
}

void WriteAmovaSheet(XlsxBook& book, const AmovaTable& table)
{
    std::vector<std::vector<StatisticsCell>> cells;
    for (const AmovaTable::Row& row : table.rows) cells.push_back(AmovaCells(row));
    const std::span<const std::string_view> columns = AmovaColumns();
    SheetLayout layout;
    layout.rows = cells.size() + 1;
    layout.columns = columns.size();
    layout.widths.push_back({0, 0, ColumnWidth(32)});
    layout.widths.push_back({1, columns.size() - 1, ColumnWidth(12)});
    layout.frozenRows = 1;
    layout.titleRows = 1;
    layout.landscape = true;
    layout.fitToWidth = ReadableAtPageWidth(layout);
    WorksheetXml* sheet = book.AddSheet("AMOVA", layout);
    if (!sheet) return;
    size_t row = 0;
    TableRows(*sheet, row, columns, cells);
}

}  // namespace Rozideve

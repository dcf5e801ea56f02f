/*
 * Turns two tables of results into tab-separated text. Both writers take the same path: the
 * table's column names make the header, each row becomes a list of cells and then a line, and the
 * finished text goes out in a single write, so a table is held whole in memory first.
 */
#include "outputs/between_populations_files.h"

#include <string>

#include "outputs/tsv_field.h"

namespace Rozideve {

namespace {

void AppendLine(std::string& text, std::span<const StatisticsCell> cells)
{
    for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) text += '\t';
        AppendTsvField(text, StatisticsCellText(cells[c], kStatisticsFileDigits));
    }
    text += '\n';
}

// Column names go in as they stand, unlike the cells, so they must hold no tab or line break.
void AppendHeader(std::string& text, std::span<const std::string_view> columns)
{
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) text += '\t';
        text += columns[c];
    }
    text += '\n';
}

}  // namespace

void WriteDifferentiation(const DifferentiationTable& table, TextOutput& out)
{
    std::string text;
    AppendHeader(text, DifferentiationColumns());
    for (const DifferentiationTable::Row& row : table.rows) AppendLine(text, DifferentiationCells(row));
    out.Write(text);
}

void WriteAmova(const AmovaTable& table, TextOutput& out)
{
    std::string text;
    AppendHeader(text, AmovaColumns());
    for (const AmovaTable::Row& row : table.rows) AppendLine(text, AmovaCells(row));
    out.Write(text);
}

}  // namespace Rozideve

#include "table/samples_sheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "convert/cell_text.h"
#include "table/xlsx_limits.h"

namespace Rozideve {

void WriteSamplesSheet(XlsxBook& book, const GroupedRecords& grouped, const RecordPopulations* populations)
{
    bool anyLeftOut = false;
    grouped.records.ForEach(grouped.list, [&](const RecordLog::Record& record) {
        anyLeftOut = anyLeftOut || record.haplotype == RecordLog::kSkipped;
    });
    std::vector<std::string> header{"Record", "Name"};
    if (populations) header.push_back("Population");
    const size_t haplotypeColumn = header.size();
    header.push_back("Haplotype");
    if (anyLeftOut) header.push_back("Left out");
    std::vector<size_t> widths;
    for (const std::string& title : header) widths.push_back(title.size());

    std::vector<lxw_worksheet*> sheets;
    std::vector<size_t> lastRows;
    lxw_worksheet* sheet = nullptr;
    size_t row = 0;
    const auto startSheet = [&] {
        const std::string name =
            sheets.empty() ? "Samples" : "Samples (" + std::to_string(sheets.size() + 1) + ")";
        sheet = book.AddSheet(name);
        if (!sheet) return;
        sheets.push_back(sheet);
        lastRows.push_back(0);
        for (size_t c = 0; c < header.size(); ++c) book.Text(sheet, 0, c, header[c], book.Header());
        row = 0;
    };
    startSheet();
    grouped.records.ForEach(grouped.list, [&](const RecordLog::Record& record) {
        if (!sheet) return;
        if (row == kXlsxMaxDataRows) startSheet();
        if (!sheet) return;
        lastRows.back() = ++row;
        const auto put = [&](size_t column, const std::string& text) {
            book.Text(sheet, row, column, text);
            widths[column] = std::max(widths[column], text.size());
        };
        book.Number(sheet, row, 0, static_cast<double>(record.number));
        widths[0] = std::max(widths[0], std::to_string(record.number).size());
        put(1, CutCharacters(record.name, kXlsxMaxCellCharacters));
        if (populations) {
            const uint32_t id = populations->Of(record.number);
            if (id != RecordPopulations::kNone)
                put(2, CutCharacters(populations->Names()[id], kXlsxMaxCellCharacters));
        }
        if (record.haplotype != RecordLog::kSkipped)
            put(haplotypeColumn, RowLabel(grouped.identifier, grouped.order.RowOf(record.haplotype)));
        else
            put(haplotypeColumn + 1, std::string(SkipReasonText(record.reason)));
    });
    for (size_t s = 0; s < sheets.size(); ++s) {
        lxw_worksheet* each = sheets[s];
        for (size_t c = 0; c < widths.size(); ++c)
            worksheet_set_column(each, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 ColumnWidth(widths[c]), nullptr);
        worksheet_freeze_panes(each, 1, 0);
        worksheet_autofilter(each, 0, 0, static_cast<lxw_row_t>(lastRows[s]),
                             static_cast<lxw_col_t>(header.size() - 1));
    }
}

}  // namespace Rozideve

/*
 * Lists records one by one in a worksheet, in two passes over the same records. The first measures
 * the column widths, counts the records and notes whether any was skipped, because the layout and
 * header must be settled before a row is written. The second writes the rows, opening a further
 * sheet when one is full. Both take their texts from one lambda, so what is measured is what is
 * written. If a sheet cannot be had, the remaining rows are passed over.
 */
#include "table/samples_sheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/utf8_text.h"
#include "xlsx/xlsx_limits.h"

namespace Rozideve {

void WriteSamplesSheet(XlsxBook& book, const GroupedRecords& grouped, const RecordPopulations* populations)
{
    bool anyLeftOut = false;
    size_t records = 0;
    std::vector<size_t> widths(5, 0);
    // What a record's row shows, by column; the same for measuring and
    // writing.
    const auto cells = [&](const RecordLog::Record& record, size_t haplotypeColumn, auto&& put) {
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
    };
    // The reason for a skipped record goes one column further, to 4 with populations and 3
    // without; the header gets that column only if the first pass met such a record.
    const size_t haplotypeColumn = populations ? 3 : 2;
    // The widths are measured first: they go before the rows.
    grouped.records.ForEach(grouped.list, [&](const RecordLog::Record& record) {
        anyLeftOut = anyLeftOut || record.haplotype == RecordLog::kSkipped;
        ++records;
        widths[0] = std::max(widths[0], std::to_string(record.number).size());
        cells(record, haplotypeColumn, [&](size_t column, const std::string& text) {
            widths[column] = std::max(widths[column], text.size());
        });
    });
    std::vector<std::string> header{"Record", "Name"};
    if (populations) header.push_back("Population");
    header.push_back("Haplotype");
    if (anyLeftOut) header.push_back("Left out");
    widths.resize(header.size());
    for (size_t c = 0; c < header.size(); ++c) widths[c] = std::max(widths[c], header[c].size());

    WorksheetXml* sheet = nullptr;
    size_t sheets = 0, row = 0;
    const auto startSheet = [&] {
        const std::string name = sheets == 0 ? "Samples" : "Samples (" + std::to_string(sheets + 1) + ")";
        SheetLayout layout;
        // `sheets` still counts the earlier sheets here, so it is raised only below. Were the
        // limit 100, 250 records would give 101, 101 and 51 rows, headers included.
        layout.rows = 1 + std::min(kXlsxMaxDataRows, records - sheets * kXlsxMaxDataRows);
        layout.columns = header.size();
        for (size_t c = 0; c < widths.size(); ++c) layout.widths.push_back({c, c, ColumnWidth(widths[c])});
        layout.frozenRows = 1;
        layout.filter = true;
        layout.titleRows = 1;
        layout.titleColumns = 2;  // the record's number and name
        layout.landscape = true;
        layout.fitToWidth = ReadableAtPageWidth(layout);
        ++sheets;
        sheet = book.AddSheet(name, layout);
        if (!sheet) return;
        sheet->StartRow(0);
        for (size_t c = 0; c < header.size(); ++c) sheet->Text(c, header[c], Style::Header);
        sheet->EndRow();
        row = 0;
    };
    // Called before the loop so that an empty list still gets a sheet with its header.
    startSheet();
    grouped.records.ForEach(grouped.list, [&](const RecordLog::Record& record) {
        if (!sheet) return;
        // A new sheet waits for a record that needs it, so a count that exactly fills a sheet
        // leaves no empty one after it.
        if (row == kXlsxMaxDataRows) startSheet();
        if (!sheet) return;
        sheet->StartRow(++row);
        sheet->Number(0, static_cast<double>(record.number));
        cells(record, haplotypeColumn,
              [&](size_t column, const std::string& text) { sheet->Text(column, text); });
        sheet->EndRow();
        sheet->Pass();
    });
}

}  // namespace Rozideve

#include "table/xlsx_table_writer.h"

#include <algorithm>

#include "table/about_sheet.h"
#include "table/between_populations_sheets.h"
#include "table/haplotypes_sheet.h"
#include "table/joined_names.h"
#include "table/row_progress.h"
#include "table/samples_sheet.h"
#include "table/statistics_sheet.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_limits.h"

namespace Rozideve {

namespace {

// Past this many bytes of XML a part needs the zip's 64-bit extensions,
// which the package then uses throughout.
constexpr double kPlainZipBytes = 3.5e9;
// Generous bounds: a base's cell takes some 21 bytes, a record's row of
// the "Samples" sheet some 150 besides its name, and a name's escaped
// characters up to 6 bytes each (in its list, and again in the map).
constexpr double kBytesPerCell = 40;
constexpr double kBytesPerRecordRow = 300;
constexpr double kBytesPerNameByte = 6;

// Whether one of the table's parts may pass 4 GiB.
bool LargeParts(const TableFacts& facts, size_t haplotypes)
{
    double nameBytes = 0;
    facts.grouped.records.ForEach(facts.grouped.list, [&](const RecordLog::Record& record) {
        nameBytes += static_cast<double>(record.name.size()) + 2;
    });
    const double positions = static_cast<double>(std::min(facts.positions.size(), kXlsxPositionsPerSheet));
    const double haplotypesPart =
        static_cast<double>(haplotypes) * (positions + 3) * kBytesPerCell + nameBytes * kBytesPerNameByte;
    const double samplesPart =
        static_cast<double>(facts.records) * kBytesPerRecordRow + nameBytes * kBytesPerNameByte;
    return std::max(haplotypesPart, samplesPart) > kPlainZipBytes;
}

}  // namespace

TableWritten XlsxTableWriter::Write(const TableFacts& facts, MessageService& messages)
{
    const GroupedRecords& grouped = facts.grouped;
    const HaplotypeRows rows(grouped.order, grouped.identifier, facts.positions, kXlsxMaxHaplotypes,
                             HaplotypeRows::Shown::OnDemand);
    TableWritten result;
    XlsxBook book;
    if (!book.Open(facts.outputPath, LargeParts(facts, rows.Count()))) {
        result.error = book.Error();
        return result;
    }
    RowProgress progress(messages, rows.Count() * HaplotypesSheetCount(facts.positions.size()));
    const HaplotypesWritten haplotypes = WriteHaplotypesSheets(book, rows, progress);
    if (progress.Stopped()) {
        result.stopped = true;
        return result;
    }
    WriteSamplesSheet(book, grouped, facts.populations);
    if (facts.statistics) WriteStatisticsSheet(book, *facts.statistics);
    if (facts.differentiation) WriteDifferentiationSheet(book, *facts.differentiation);
    if (facts.amova) WriteAmovaSheet(book, *facts.amova);
    WriteAboutSheet(book, facts, rows.Count());
    if (messages.StopRequested()) {
        result.stopped = true;
        return result;
    }
    if (!(facts.set ? book.Finish(*facts.set, TableNamed(facts.outputPath)) : book.Save())) {
        result.error = book.Error();
        return result;
    }
    result.written = true;
    result.sheets = book.SheetCount();
    if (haplotypes.shortenedLists > 0)
        messages.ShowMessage(MessageOwner::None, ShortenedListsWarning(haplotypes.shortenedLists), "Warning",
                             MessageIcon::Warning);
    return result;
}

}  // namespace Rozideve

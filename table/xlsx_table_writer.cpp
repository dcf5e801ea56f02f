#include "table/xlsx_table_writer.h"

#include "table/about_sheet.h"
#include "table/haplotypes_sheet.h"
#include "table/row_progress.h"
#include "table/samples_sheet.h"
#include "table/statistics_sheet.h"
#include "table/xlsx_book.h"
#include "table/xlsx_limits.h"

namespace Rozideve {

namespace {

// Past this many bytes of XML a part needs the zip's 64-bit extensions,
// which the package then uses throughout. A cell of a base takes some 21
// bytes; the rest of a row (its label, count and samples) is counted as a
// generous share of the same.
constexpr double kPlainZipBytes = 3.5e9;
constexpr double kBytesPerCell = 40;

}  // namespace

size_t XlsxTableWriter::MaxHaplotypes() const
{
    return kXlsxMaxHaplotypes;
}

std::string XlsxTableWriter::LimitAdvice() const
{
    return "Save the table as .tsv instead (a file name ending in .tsv, or --format tsv): it has no such "
           "limit.";
}

WorkbookWritten XlsxTableWriter::Write(const TableFacts& facts, MessageService& messages)
{
    const GroupedRecords& grouped = facts.grouped;
    const HaplotypeRows rows(grouped.list, grouped.identifier, facts.positions, facts.rules.order,
                             kXlsxMaxHaplotypes, HaplotypeRows::Shown::OnDemand);
    WorkbookWritten result;
    XlsxBook book;
    const double cells = static_cast<double>(rows.Count()) * static_cast<double>(facts.positions.size() + 3);
    if (!book.Open(facts.outputPath, cells * kBytesPerCell > kPlainZipBytes)) {
        result.error = book.Error();
        return result;
    }
    RowProgress progress(messages, rows.Count() * HaplotypesSheetCount(facts.positions.size()));
    const HaplotypesWritten haplotypes = WriteHaplotypesSheets(book, rows, progress);
    if (progress.Stopped()) {
        result.stopped = true;
        return result;
    }
    WriteSamplesSheet(book, grouped, populations ? populations() : nullptr);
    if (statistics) WriteStatisticsSheet(book, *statistics);
    WriteAboutSheet(book, facts, rows.Count());
    if (messages.StopRequested()) {
        result.stopped = true;
        return result;
    }
    if (!book.Save()) {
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

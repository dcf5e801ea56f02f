/*
 * Builds the haplotype table as an .xls workbook and saves it, or renders its stream in memory.
 * StreamedTable lays out the header rows first, which settles how many sheets there are, then
 * makes each row's labels once and gives every sheet a source that reads the shared rows and
 * labels. The save pulls the rows through those sources while an observer reports progress and
 * passes on a stop request. WriteRowLabels and WriteHaplotypeRow instead fill cells of the model
 * directly and need LayOutHeaders to have made the sheets.
 */
#include "table/haplotype_workbook.h"

#include <string_view>
#include <utility>
#include <vector>

#include "messages/write_error_text.h"
#include "platform/gsf_library.h"
#include "table/cell_text.h"
#include "table/haplotype_sheets.h"
#include "table/joined_names.h"
#include "text/utf8_text.h"
#include "xls/model/excel_book.h"
#include "xls/model/format_manager.h"
#include "xls/writer/workbook_writer.h"

namespace Rozideve {

namespace {

constexpr int kLastColumn = ExcelSheet::kMaxColumn;
constexpr uint16_t kLabelWidth = 3000;
constexpr uint16_t kCountWidth = 3000;
constexpr uint16_t kIdWidth = 5000;
constexpr uint16_t kPositionWidth = 900;

FontSpec BoldFont()
{
    FontSpec font;
    font.faceName = u"Arial";
    font.height = 200;
    font.weight = 700;
    font.options = 0;
    font.colourIndex = 0x7FFF;
    font.escapement = 0;
    font.underline = 0;
    font.family = 0;
    font.charSet = 0;
    return font;
}

CellStyle MakeStyle(FormatManager& formats, int32_t fontIndex, uint8_t alignment, uint8_t rotation)
{
    CellStyle style;
    style.manager = &formats;
    // No format index yet: callers here take the index from ResolveXfIndex, not from this field.
    style.xfIndex = -1;
    style.fontIndex = fontIndex;
    style.formatIndex = 0;
    style.alignment = alignment;
    style.rotation = rotation;
    style.textFlags = 0;
    style.borderLines = 0;
    style.borderColours = 0;
    style.fillColours = 0x20C0;
    return style;
}

}  // namespace

// Needs a book that already has sheet 0. The check for a full sheet comes before a position is
// placed, so 253 positions fill one sheet with no empty one after it, and the 254th opens a second
// sheet at column 3.
void LayOutHeaders(ExcelBook& book, FormatManager& formats, const std::vector<uint32_t>& positions)
{
    WriteHeaderRow(*book.SheetAt(0), formats);
    CellStyle positionStyle = MakeStyle(formats, formats.FontIndexFor(BoldFont()), 0x20, 90);
    ExcelSheet* sheet = book.SheetAt(0);
    int c = kFirstPositionColumn;
    for (const uint32_t j : positions) {
        if (c > kLastColumn) {
            sheet = book.AddSheet();
            WriteHeaderRow(*sheet, formats);
            c = kFirstPositionColumn;
        }
        ExcelCell* cell = sheet->CellAt(0, c);
        // Positions count from 0 here and from 1 in the header.
        cell->AssignInteger(static_cast<int32_t>(j + 1));
        cell->SetXfIndex(static_cast<uint32_t>(positionStyle.ResolveXfIndex()));
        sheet->SetColumnWidth(c, kPositionWidth);
        ++c;
    }
}

CellStyle RowStyle(FormatManager& formats)
{
    return MakeStyle(formats, 0, 0x28, 0);
}

namespace {

bool SaveTable(ExcelBook& book, const WorkbookContent& content, const std::string& outputPath,
               const SaveObserver& observer, Platform::OutputSet* set)
{
    // The file reaches the output path only when the container is completed
    // by Close (or its set is put in place); until then an earlier file there
    // stays as it was. Standard output gets an unnamed copy, as a compound
    // file is written with seeks back to its start.
    const bool created = outputPath == Platform::kStandardOutput ? book.storage.CreateUnnamedContainer()
                                                                 : book.storage.CreateContainer(outputPath);
    const bool written = created && book.storage.AddStream() == 1 &&
                         SaveWorkbookStream(content, book.storage, SaveThreads::Allowed(), observer);
    // Close comes first so that it runs even when writing failed; the result is still false then.
    if (!set) return book.storage.Close() && written;
    return book.storage.Finish(*set, outputPath, TableNamed(outputPath)) && written;
}

}  // namespace

void WriteHeaderRow(ExcelSheet& sheet, FormatManager& formats)
{
    CellStyle header = MakeStyle(formats, formats.FontIndexFor(BoldFont()), 0x28, 0);
    sheet.SetColumnWidth(0, kLabelWidth);
    sheet.SetColumnWidth(1, kCountWidth);
    sheet.SetColumnWidth(2, kIdWidth);
    sheet.CellAt(0, 0)->AssignText("Haplotype");
    sheet.CellAt(0, 1)->AssignText("Number of haplotype individuals");
    sheet.CellAt(0, 2)->AssignText("ID");
    const auto xf = static_cast<uint32_t>(header.ResolveXfIndex());
    sheet.CellAt(0, 2)->SetXfIndex(xf);
    sheet.CellAt(0, 1)->SetXfIndex(xf);
    sheet.CellAt(0, 0)->SetXfIndex(xf);
}

// `n` is both the haplotype's number and its row, from 1, as row 0 is the header. The ID list is
// joined once and put on every sheet, so a shortened list counts once however many sheets repeat
// it.
void WriteRowLabels(ExcelBook& book, const std::string& identifier, const Haplotype& haplotype, int n,
                    CellStyle& rowStyle, size_t& shortenedLists)
{
    const std::string label = RowLabel(identifier, static_cast<size_t>(n));
    std::string ids;
    if (JoinNames(haplotype.individuals, ids)) ++shortenedLists;
    const auto count = static_cast<int32_t>(haplotype.IndividualCount());
    const auto xf = static_cast<uint32_t>(rowStyle.ResolveXfIndex());
    for (int s = 0; s < book.SheetCount(); ++s) {
        ExcelSheet* sheet = book.SheetAt(s);
        AssignCellText(*sheet->CellAt(n, 0), label);
        sheet->CellAt(n, 1)->AssignInteger(count);
        ExcelCell* idCell = sheet->CellAt(n, 2);
        AssignCellText(*idCell, ids);
        idCell->SetXfIndex(xf);
    }
}

void WriteHaplotypeRow(const Haplotype& haplotype, ExcelBook& book, const Haplotype& first, int n,
                       const std::string& identifier, const VariableSiteMask& mask, CellStyle& rowStyle,
                       size_t& shortenedLists)
{
    WriteRowLabels(book, identifier, haplotype, n, rowStyle, shortenedLists);
    // Compared by address: for the first row, `haplotype` and `first` must be the same object, as
    // an equal copy would not count as the first.
    const bool isFirst = &haplotype == &first;
    int sheetIndex = 0;
    int c = kFirstPositionColumn;
    for (size_t j = 0; j < mask.size() && j < haplotype.sequence.size(); ++j) {
        if (!mask[j]) continue;
        // Steps through sheets and columns just as LayOutHeaders does, so `mask` must mark the
        // same positions the headers were laid out from, or bases would land under the wrong
        // header.
        if (c > kLastColumn) {
            ++sheetIndex;
            c = kFirstPositionColumn;
        }
        const char base = ShownBase(haplotype.sequence[j], first.sequence[j], isFirst);
        book.SheetAt(sheetIndex)->CellAt(n, c)->AssignText(std::string_view(&base, 1));
        ++c;
    }
}

namespace {

// The table as WriteHaplotypeWorkbook saves it: the header rows and formats
// in the model, every other row made as the save reads it.
class StreamedTable {
public:
    // The sources and `content` refer to members of this object, so it must stay where it was
    // built: a copy would still read from the original.
    StreamedTable(const TableOrder& order, const std::string& identifier, VariableSiteMask mask)
        : rows(order, identifier, VariablePositions(mask), kXlsMaxHaplotypes, HaplotypeRows::Shown::Kept)
    {
        // The positions are already taken from the mask, so it is emptied before the workbook is
        // built.
        mask = VariableSiteMask();
        book.CreateNew();
        FormatManager formats(book);
        LayOutHeaders(book, formats, rows.Positions());
        // The row format is resolved only after LayOutHeaders has made the header formats, and not
        // at all for a table without rows.
        uint32_t idsXf = 0;
        if (rows.Count() > 0) {
            CellStyle rowStyle = RowStyle(formats);
            idsXf = static_cast<uint32_t>(rowStyle.ResolveXfIndex());
        }
        labels.resize(rows.Count());
        for (size_t n = 1; n <= rows.Count(); ++n) {
            const Haplotype& haplotype = rows.At(n);
            std::string ids;
            if (JoinNames(haplotype.individuals, ids)) ++shortenedLists;
            labels[n - 1] = {PreparedCellText(rows.Label(n)),
                             static_cast<int32_t>(haplotype.IndividualCount()), PreparedCellText(ids)};
        }
        sheets.reserve(book.SheetCount());
        // Sheet 0 starts at position 0, sheet 1 at 253, sheet 2 at 506.
        for (int s = 0; s < book.SheetCount(); ++s)
            sheets.emplace_back(*book.SheetAt(s), rows, labels, s * kPositionsPerSheet, idsXf);
        content.globals = &book.globals;
        // These pointers are taken after the last source is added, since a growing vector may move
        // its elements.
        for (const HaplotypeSheetSource& sheet : sheets) content.sheets.push_back(&sheet);
    }

    // Members are destroyed in reverse order, so the sources go before the labels, rows and book
    // they refer to.
    ExcelBook book;
    HaplotypeRows rows;
    std::vector<RowLabels> labels;
    std::vector<HaplotypeSheetSource> sheets;
    WorkbookContent content;
    size_t shortenedLists = 0;
};

}  // namespace

// Builds the same StreamedTable as the saved file, but needs no container and reports no progress.
std::vector<uint8_t> RenderHaplotypeStream(const TableOrder& order, const std::string& identifier,
                                           VariableSiteMask mask, SaveThreads threads)
{
    const StreamedTable table(order, identifier, std::move(mask));
    return RenderWorkbookStream(table.content, threads);
}

TableWritten WriteHaplotypeWorkbook(const TableOrder& order, const std::string& outputPath,
                                    const std::string& identifier, VariableSiteMask mask,
                                    MessageService& messages, Platform::OutputSet* set)
{
    messages.SetProgress(0);
    StreamedTable table(order, identifier, std::move(mask));
    const size_t shortenedLists = table.shortenedLists;
    TableWritten result;
    // Tells a stop from a failed write, as both end in the failure branch below.
    bool stopped = false;
    uint64_t shownPercent = 0;
    const SaveObserver observer{[&](uint64_t done, uint64_t total) {
        const uint64_t percent = done * 100 / total;
        // Reports only when the whole percent changes: with a total of 300, 1 and 2 round down to
        // 0 and stay silent, and 3 reports 0.01. The stop request is asked for on every call.
        if (percent != shownPercent) {
            shownPercent = percent;
            messages.SetProgress(static_cast<double>(done) / static_cast<double>(total));
        }
        stopped = messages.StopRequested();
        return !stopped;
    }};
    if (!SaveTable(table.book, table.content, outputPath, observer, set)) {
        // A stop is the user's own doing: nothing to explain.
        if (stopped) {
            result.stopped = true;
            return result;
        }
        // Without the container library no folder check would help.
        const std::string& problem = Platform::GsfProblem();
        result.error = problem.empty()
                           ? WriteErrorText(outputPath, table.book.storage.Failure())
                           : "Error writing file at " + outputPath +
                                 "\nThe library that writes .xls files could not be loaded: " + problem;
        return result;
    }
    result.written = true;
    result.sheets = table.book.SheetCount();
    if (shortenedLists > 0) {
        messages.ShowMessage(MessageOwner::None, ShortenedListsWarning(shortenedLists), "Warning",
                             MessageIcon::Warning);
    }
    return result;
}

}  // namespace Rozideve

/*
 * Lays the haplotypes out as a grid of cells and saves it as a workbook. The header row is written
 * first and adds a sheet whenever the columns run out; the rows then fill sheets that already
 * exist. WriteBases steps through the columns exactly as the header does, which keeps bases under
 * their position numbers, so the two loops must change together. Saving goes through the book's
 * storage in a fixed order, and the outcome is reported through `messages`.
 */
#include "convert/haplotype_workbook.h"

#include <malloc.h>

#include <algorithm>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "convert/cell_text.h"
#include "convert/heap_warmer.h"
#include "convert/table_size.h"
#include "xls/model/excel_book.h"
#include "xls/model/format_manager.h"
#include "xls/model/helper_thread.h"

namespace Rozideve {

namespace {

// Columns 0 to 2 hold the labels, which leaves 253 positions to a sheet: 300 variable positions
// take two sheets, with 253 and 47.
constexpr int kFirstPositionColumn = 3;
constexpr int kLastColumn = 255;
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

// These are printed even where they equal row 1, so a dot stands only for an equal base of another
// kind.
bool IsShownAsItself(char base) { return base == '?' || base == 'N' || base == '-'; }

std::vector<uint32_t> VariablePositions(const VariableSiteMask& mask)
{
    std::vector<uint32_t> positions;
    // Indexes count from 0 and ascend: a mask of 0, 1, 0, 1 gives 1 and 3, headed 2 and 4 in the
    // table.
    for (size_t j = 0; j < mask.size(); ++j)
        if (mask[j]) positions.push_back(static_cast<uint32_t>(j));
    return positions;
}

void WriteBases(const Haplotype& haplotype, ExcelBook& book, const Haplotype& first, int n,
                const std::vector<uint32_t>& positions)
{
    // Compared by address, not by content: row 1 is its own reference and must show letters
    // instead of dots.
    const bool isFirst = &haplotype == &first;
    int sheetIndex = 0;
    ExcelSheet* sheet = book.SheetAt(0);
    int c = kFirstPositionColumn;
    for (const uint32_t j : positions) {
        if (c > kLastColumn) {
            // The sheet has to exist already; the header loop adds one at this same point.
            sheet = book.SheetAt(++sheetIndex);
            c = kFirstPositionColumn;
        }
        const char base = haplotype.sequence[j];
        // With A-G in row 1, a haplotype A-T shows a dot, a gap and T.
        const bool dot = !isFirst && base == first.sequence[j] && !IsShownAsItself(base);
        sheet->CellAt(n, c)->AssignText(dot ? std::string_view(".") : std::string_view(&base, 1));
        ++c;
    }
}

}  // namespace

// Joins the names with commas, shortened to what one cell holds; returns true when names were left
// out.
bool JoinNames(const std::vector<std::string>& names, std::string& text)
{
    text.clear();
    bool utf8 = true;
    for (const auto& name : names)
        if (!IsAscii(name) && !IsValidUtf8(name)) utf8 = false;
    // The limit counts UTF-16 units. A single name that is not valid UTF-8 switches the whole list
    // to counting bytes, so that all names are measured alike.
    const auto units = [&](const std::string& name) { return utf8 ? Utf16Length(name) : name.size(); };

    size_t total = 0;
    for (size_t i = 0; i < names.size(); ++i) total += (i ? 2 : 0) + units(names[i]);
    if (total <= kMaxCellText) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (i) text += ", ";
            text += names[i];
        }
        return false;
    }

    // Keep names while they and the note of the rest still fit.
    size_t kept = 0, length = 0;
    for (;;) {
        if (kept == names.size()) break;
        const size_t next = length + (kept ? 2 : 0) + units(names[kept]);
        // The names left over if this one is kept. Their number is part of the note, so the length
        // of the note is worked out again for each name.
        const size_t rest = names.size() - kept - 1;
        const size_t note = 2 + std::string("... (" + std::to_string(rest) + " more)").size();
        // The last name would bring `next` to the full total, already known to be too long, so at
        // least one name is left out.
        if (next + note > kMaxCellText) break;
        length = next;
        ++kept;
    }
    for (size_t i = 0; i < kept; ++i) {
        if (i) text += ", ";
        text += names[i];
    }
    if (kept) text += ", ";
    // The room for this note was checked when the last name was kept, with the same number: 7 kept
    // of 10 gives "... (3 more)". If not even the first name fits, the note stands alone.
    text += "... (" + std::to_string(names.size() - kept) + " more)";
    return true;
}

void WriteHeaderRow(ExcelSheet& sheet, FormatManager& formats)
{
    // One style serves the three label cells, so its index is resolved once for the sheet.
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

void WriteRowLabels(ExcelBook& book, const std::string& identifier, const Haplotype& haplotype, int n,
                    CellStyle& rowStyle, size_t& shortenedLists)
{
    const std::string label = identifier + std::to_string(n);
    std::string ids;
    // Joined once, before the loop over the sheets, so a shortened list counts once per haplotype
    // and not once per sheet.
    if (JoinNames(haplotype.individuals, ids)) ++shortenedLists;
    const auto count = static_cast<int32_t>(haplotype.IndividualCount());
    const auto xf = static_cast<uint32_t>(rowStyle.ResolveXfIndex());
    // The labels are repeated on every sheet, so the sheets must all have been added before the
    // first row is written.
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
    // Works the positions out from the mask on each call; BuildHaplotypeWorkbook does so once and
    // passes them to the same helpers for all rows.
    WriteBases(haplotype, book, first, n, VariablePositions(mask));
}

size_t BuildHaplotypeWorkbook(ExcelBook& book, const HaplotypeList& list, const std::string& identifier,
                              VariableSiteMask mask)
{
    const std::vector<uint32_t> positions = VariablePositions(mask);
    // The cells are nearly all the memory the table takes.
    const size_t rowCount = std::min(list.Count(), kMaxHaplotypes) + 1;
    // An estimate from the size of the grid, made before any cell exists. The one row added to the
    // count is the header.
    HeapWarmer warmer(TableCellCount(rowCount, positions.size()) * sizeof(ExcelCell));

    book.CreateNew();
    FormatManager formats(book);
    WriteHeaderRow(*book.SheetAt(0), formats);
    CellStyle positionStyle = MakeStyle(formats, formats.FontIndexFor(BoldFont()), 0x20, 90);

    {
        ExcelSheet* sheet = book.SheetAt(0);
        int c = kFirstPositionColumn;
        for (const uint32_t j : positions) {
            if (c > kLastColumn) {
                sheet = book.AddSheet();
                WriteHeaderRow(*sheet, formats);
                c = kFirstPositionColumn;
            }
            ExcelCell* cell = sheet->CellAt(0, c);
            // Users count positions from 1, the mask from 0.
            cell->AssignInteger(static_cast<int32_t>(j + 1));
            cell->SetXfIndex(static_cast<uint32_t>(positionStyle.ResolveXfIndex()));
            sheet->SetColumnWidth(c, kPositionWidth);
            ++c;
        }
    }

    // Haplotype 1: the most individuals, the earliest among equals.
    const Haplotype* first = nullptr;
    for (const Haplotype& haplotype : list)
        if (!first || haplotype.IndividualCount() > first->IndividualCount()) first = &haplotype;

    CellStyle rowStyle = MakeStyle(formats, 0, 0x28, 0);
    size_t shortenedLists = 0;
    if (first) {
        // Row 0 is the header, so haplotypes start at row 1. With 2, 5 and 5 individuals, the
        // second haplotype takes row 1, and the first and third follow in list order as rows 2 and
        // 3.
        WriteRowLabels(book, identifier, *first, 1, rowStyle, shortenedLists);
        WriteBases(*first, book, *first, 1, positions);
        int n = 2;
        for (const Haplotype& haplotype : list) {
            if (&haplotype == first) continue;
            if (n > static_cast<int>(kMaxHaplotypes)) break;  // no row left; the run refuses such lists
            WriteRowLabels(book, identifier, haplotype, n, rowStyle, shortenedLists);
            WriteBases(haplotype, book, *first, n, positions);
            ++n;
        }
    }
    // Clearing alone keeps the capacity; the second call asks for the memory back.
    mask.clear();
    mask.shrink_to_fit();
    return shortenedLists;
}

bool WriteHaplotypeWorkbook(const HaplotypeList& list, const std::string& outputPath, const std::string& identifier,
                            VariableSiteMask mask, MessageService& messages)
{
    ExcelBook book;
    const size_t shortenedLists = BuildHaplotypeWorkbook(book, list, identifier, std::move(mask));

    // The file reaches the output path only when the container is completed
    // by Close; until then an earlier file there stays as it was.
    bool saved = book.storage.Close() && book.storage.CreateContainer(outputPath) && book.storage.AddStream() == 1 &&
                 book.StoreWorkbookStream();
    // Completing the file mostly waits for the disk; the sheets are let go
    // meanwhile (a scan of every cell of the grid). The two share no state.
    bool closed = false;
    // Close runs even when an earlier step failed. The thread holds references to `book` and
    // `closed`, so both must live until the join.
    std::thread completing = StartHelperThread([&book, &closed] { closed = book.storage.Close(); });
    // Goes from the last sheet down, so removing one does not shift the indexes still to come.
    for (int s = book.SheetCount() - 1; s >= 0; --s) book.RemoveSheet(s);
#ifdef __GLIBC__
    // The grid's pages go back to the system now, while the disk is busy,
    // instead of at exit (or, in the dialog, not at all: later allocations
    // above them keep the heap from shrinking).
    malloc_trim(0);
#endif
    // `closed` may be read only after this; before the join the other thread could still be
    // writing it.
    completing.join();
    // Both are needed: Close may succeed although storing the stream failed.
    saved = closed && saved;
    if (!saved) {
        messages.ShowMessage(MessageOwner::None,
                             "Error writing file at " + outputPath +
                                 "\nMake sure the folder exists, and is not currently open.",
                             "Error", MessageIcon::Error);
        return false;
    }
    // Shortened lists are a warning only: the file is in place, and the result is still true.
    if (shortenedLists > 0) {
        messages.ShowMessage(MessageOwner::None,
                             (shortenedLists == 1 ? "The ID list of 1 haplotype was"
                                                  : "The ID lists of " + std::to_string(shortenedLists) +
                                                        " haplotypes were") +
                                 " longer than one cell can hold (32767 characters) and shortened to the names "
                                 "that fit, followed by \"... (N more)\".",
                             "Warning", MessageIcon::Warning);
    }
    return true;
}

}  // namespace Rozideve

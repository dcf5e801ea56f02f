#include "table/haplotypes_sheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "table/joined_names.h"
#include "xlsx/xlsx_limits.h"

namespace Rozideve {

namespace {

constexpr size_t kFirstPosition = 2;     // column of the first position
constexpr double kPositionWidth = 2.7;   // one character and a little room
constexpr double kPointsPerDigit = 7.0;  // of a header turned upwards
constexpr double kHeaderPadding = 8.0;

std::string SheetName(size_t s)
{
    return s == 0 ? "Haplotypes" : "Haplotypes (" + std::to_string(s + 1) + ")";
}

// The longest texts of the label, count and samples columns, in bytes of
// their cell text.
struct Widths {
    size_t label = std::string("Haplotype").size();
    size_t count = std::string("Count").size();
    size_t samples = std::string("Samples").size();
};

// Past this, a column is as wide as ColumnWidth makes any, and the text of a
// sample list that runs on past it would not fit a page's width at a
// readable size (ReadableAtPageWidth) however narrow the other columns.
constexpr size_t kWidest = 256;

Widths MeasureColumns(const HaplotypeRows& rows)
{
    Widths widths;
    std::string samples;
    for (size_t n = 1; n <= rows.Count(); ++n) {
        const Haplotype& haplotype = rows.At(n);
        widths.label = std::max(widths.label, XlsxText(rows.Label(n)).size());
        widths.count = std::max(widths.count, std::to_string(haplotype.IndividualCount()).size());
        if (widths.samples < kWidest) {
            JoinNames(haplotype.individuals, samples);
            widths.samples = std::max(widths.samples, XlsxText(samples).size());
        }
    }
    return widths;
}

}  // namespace

size_t HaplotypesSheetCount(size_t positions)
{
    return std::max<size_t>(1, (positions + kXlsxPositionsPerSheet - 1) / kXlsxPositionsPerSheet);
}

HaplotypesWritten WriteHaplotypesSheets(XlsxBook& book, const HaplotypeRows& rows, RowProgress& progress)
{
    const std::vector<uint32_t>& positions = rows.Positions();
    HaplotypesWritten written;
    const size_t digits = positions.empty() ? 1 : std::to_string(positions.back() + 1).size();
    const double headerHeight =
        std::max(15.0, kHeaderPadding + kPointsPerDigit * static_cast<double>(digits));
    const Widths widths = MeasureColumns(rows);
    const size_t sheetCount = HaplotypesSheetCount(positions.size());

    // A base is one byte; its cell is made once, on its first use, as a
    // shared string.
    std::array<std::string, 256> baseCell;
    std::string bases, samples, label, row;
    for (size_t s = 0; s < sheetCount; ++s) {
        const size_t first = s * kXlsxPositionsPerSheet;
        const size_t end = std::min(positions.size(), first + kXlsxPositionsPerSheet);
        const size_t samplesColumn = kFirstPosition + end - first;
        SheetLayout layout;
        layout.rows = rows.Count() + 1;
        layout.columns = samplesColumn + 1;
        layout.widths.push_back({0, 0, ColumnWidth(widths.label)});
        layout.widths.push_back({1, 1, ColumnWidth(widths.count)});
        if (end > first) layout.widths.push_back({kFirstPosition, samplesColumn - 1, kPositionWidth});
        layout.widths.push_back({samplesColumn, samplesColumn, ColumnWidth(widths.samples)});
        layout.frozenRows = 1;
        layout.frozenColumns = 2;
        layout.filter = true;
        layout.titleRows = 1;
        layout.titleColumns = 2;
        layout.landscape = true;
        // A sheet of a few dozen positions and short sample lists fits the
        // page's width; thousands of positions, or lists running on far to
        // the right of their column (which a printout takes in too), would
        // shrink to nothing, so a wider sheet prints at its size, its label
        // columns on every page.
        const double samplesWidth = ColumnWidth(widths.samples);
        layout.fitToWidth = ReadableAtPageWidth(
            layout, std::max(0.0, static_cast<double>(widths.samples) + 2 - samplesWidth));
        WorksheetXml* sheet = book.AddSheet(SheetName(s), layout);
        if (!sheet) return written;
        ++written.sheets;

        sheet->StartRow(0, headerHeight);
        sheet->Text(0, "Haplotype", Style::Header);
        sheet->Text(1, "Count", Style::Header);
        for (size_t p = first; p < end; ++p)
            sheet->Number(kFirstPosition + p - first, positions[p] + 1.0, Style::RotatedHeader);
        sheet->Text(samplesColumn, "Samples", Style::Header);
        sheet->EndRow();

        for (size_t n = 1; n <= rows.Count(); ++n) {
            const Haplotype& haplotype = rows.At(n);
            label = XlsxText(rows.Label(n));
            if (JoinNames(haplotype.individuals, samples) && s == 0) ++written.shortenedLists;
            samples = XlsxText(samples);
            rows.RowBases(n, bases);
            sheet->StartRow(n);
            row = WorksheetXml::InlineTextCell(label);
            row += "<c s=\"";
            row += std::to_string(static_cast<int>(Style::Centred));
            row += "\"><v>";
            row += std::to_string(haplotype.IndividualCount());
            row += "</v></c>";
            sheet->Append(row);
            for (size_t p = first; p < end; ++p) {
                const auto base = static_cast<unsigned char>(bases[p]);
                std::string& cell = baseCell[base];
                if (cell.empty())
                    cell = WorksheetXml::SharedStringCell(
                        book.SharedString(XlsxText(std::string(1, static_cast<char>(base)))));
                sheet->Append(cell);
            }
            if (!samples.empty()) sheet->Append(WorksheetXml::InlineTextCell(samples));
            sheet->EndRow();
            sheet->Pass();
            if (!progress.Done(s * rows.Count() + n) || book.Failed()) return written;
        }
    }
    return written;
}

}  // namespace Rozideve

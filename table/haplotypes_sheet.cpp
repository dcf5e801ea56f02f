#include "table/haplotypes_sheet.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "convert/haplotype_workbook.h"
#include "table/xlsx_limits.h"
#include "xls/records/long_text.h"

namespace Rozideve {

// The sample lists are shortened by the .xls's rule, to the .xls's cell.
static_assert(kXlsxMaxCellCharacters == RurozAreze::LongText::kMaxCharacters);

namespace {

constexpr size_t kFirstPosition = 2;     // column of the first position
constexpr double kPositionWidth = 2.7;   // one character and a little room
constexpr double kPointsPerDigit = 7.0;  // of a header turned upwards
constexpr double kHeaderPadding = 8.0;

std::string SheetName(size_t s)
{
    return s == 0 ? "Haplotypes" : "Haplotypes (" + std::to_string(s + 1) + ")";
}

struct Sheet {
    lxw_worksheet* sheet;
    size_t first;  // of the positions
    size_t end;
    size_t SamplesColumn() const { return kFirstPosition + end - first; }
};

}  // namespace

size_t HaplotypesSheetCount(size_t positions)
{
    return std::max<size_t>(1, (positions + kXlsxPositionsPerSheet - 1) / kXlsxPositionsPerSheet);
}

HaplotypesWritten WriteHaplotypesSheets(XlsxBook& book, const HaplotypeRows& rows, RowProgress& progress)
{
    const std::vector<uint32_t>& positions = rows.Positions();
    HaplotypesWritten written;
    std::vector<Sheet> sheets;
    const size_t digits = positions.empty() ? 1 : std::to_string(positions.back() + 1).size();
    for (size_t s = 0; s < HaplotypesSheetCount(positions.size()); ++s) {
        const size_t first = s * kXlsxPositionsPerSheet;
        Sheet sheet{book.AddSheet(SheetName(s)), first,
                    std::min(positions.size(), first + kXlsxPositionsPerSheet)};
        lxw_worksheet* ws = sheet.sheet;
        if (!ws) return written;
        worksheet_set_row(
            ws, 0, std::max(15.0, kHeaderPadding + kPointsPerDigit * static_cast<double>(digits)), nullptr);
        book.Text(ws, 0, 0, "Haplotype", book.Header());
        book.Text(ws, 0, 1, "Count", book.Header());
        for (size_t p = sheet.first; p < sheet.end; ++p)
            book.Number(ws, 0, kFirstPosition + p - sheet.first, positions[p] + 1.0, book.RotatedHeader());
        book.Text(ws, 0, sheet.SamplesColumn(), "Samples", book.Header());
        sheets.push_back(sheet);
    }
    written.sheets = sheets.size();

    // A base is one byte; its cell text is made once.
    std::array<std::string, 256> baseText;
    for (size_t c = 0; c < baseText.size(); ++c) baseText[c] = XlsxText(std::string(1, static_cast<char>(c)));

    size_t labelWidth = std::string("Haplotype").size(), countWidth = std::string("Count").size(),
           samplesWidth = std::string("Samples").size();
    std::string bases, samples, label;
    for (size_t n = 1; n <= rows.Count(); ++n) {
        const Haplotype& haplotype = rows.At(n);
        label = XlsxText(rows.Label(n));
        if (JoinNames(haplotype.individuals, samples)) ++written.shortenedLists;
        samples = XlsxText(samples);
        rows.RowBases(n, bases);
        const auto count = static_cast<double>(haplotype.IndividualCount());
        labelWidth = std::max(labelWidth, label.size());
        countWidth = std::max(countWidth, std::to_string(haplotype.IndividualCount()).size());
        samplesWidth = std::max(samplesWidth, samples.size());
        const auto row = static_cast<lxw_row_t>(n);
        for (const Sheet& sheet : sheets) {
            lxw_worksheet* ws = sheet.sheet;
            worksheet_write_string(ws, row, 0, label.c_str(), nullptr);
            worksheet_write_number(ws, row, 1, count, book.Centred());
            for (size_t p = sheet.first; p < sheet.end; ++p) {
                worksheet_write_string(ws, row, static_cast<lxw_col_t>(kFirstPosition + p - sheet.first),
                                       baseText[static_cast<unsigned char>(bases[p])].c_str(), nullptr);
            }
            if (!samples.empty())
                worksheet_write_string(ws, row, static_cast<lxw_col_t>(sheet.SamplesColumn()),
                                       samples.c_str(), nullptr);
            book.RowWritten(ws, n);
        }
        if (!progress.Done(n)) return written;
    }

    for (const Sheet& sheet : sheets) {
        lxw_worksheet* ws = sheet.sheet;
        const auto last = static_cast<lxw_col_t>(sheet.SamplesColumn());
        worksheet_set_column(ws, 0, 0, ColumnWidth(labelWidth), nullptr);
        worksheet_set_column(ws, 1, 1, ColumnWidth(countWidth), nullptr);
        if (sheet.end > sheet.first)
            worksheet_set_column(ws, kFirstPosition, static_cast<lxw_col_t>(last - 1), kPositionWidth,
                                 nullptr);
        worksheet_set_column(ws, last, last, ColumnWidth(samplesWidth), nullptr);
        worksheet_freeze_panes(ws, 1, 2);
        worksheet_autofilter(ws, 0, 0, static_cast<lxw_row_t>(rows.Count()), last);
    }
    return written;
}

}  // namespace Rozideve

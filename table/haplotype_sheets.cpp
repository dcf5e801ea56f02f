/*
 * Makes a haplotype sheet's rows on demand from shared labels and bases, with just the header row
 * taken from the workbook model.
 */
#include "table/haplotype_sheets.h"

#include <string_view>

namespace Rozideve {

HaplotypeSheetSource::HaplotypeSheetSource(const ExcelSheet& headerSheet, const HaplotypeRows& tableRows,
                                           const std::vector<RowLabels>& rowLabels, size_t first,
                                           uint32_t idsXfIndex)
    : header(headerSheet), rows(tableRows), labels(rowLabels), firstPosition(first), idsXf(idsXfIndex)
{
}

// The returned span points into the header sheet or into `scratch`, so a data row holds only until
// `scratch` is used again.
std::span<const ExcelCell> HaplotypeSheetSource::Row(int r, std::vector<ExcelCell>& scratch) const
{
    const auto columns = static_cast<size_t>(header.columnCount);
    if (r == 0) return {header.rows[0].data(), columns};
    const auto n = static_cast<size_t>(r);
    const RowLabels& row = labels[n - 1];
    // A scratch row may come from another sheet: every cell is set afresh.
    scratch.resize(columns);
    row.label.AssignTo(scratch[0]);
    scratch[0].SetXfIndex(0);
    scratch[1].AssignInteger(row.count);
    scratch[1].SetXfIndex(0);
    row.ids.AssignTo(scratch[2]);
    scratch[2].SetXfIndex(idsXf);
    // A second sheet filled to 256 columns starts at position 253 and asks for 253 bases, from 253
    // up to but not including 506.
    const std::string_view bases =
        rows.Bases(n, firstPosition, firstPosition + columns - kFirstPositionColumn);
    for (size_t c = kFirstPositionColumn; c < columns; ++c) {
        scratch[c].AssignText(std::string_view(bases.data() + (c - kFirstPositionColumn), 1));
        scratch[c].SetXfIndex(0);
    }
    return scratch;
}

}  // namespace Rozideve

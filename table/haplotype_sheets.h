#pragma once
// The haplotype table's worksheets as the save reads them, row by row, without
// a grid of cells: row 0 is the sheet's header row as the model holds it
// (with its column widths); every later row is made from HaplotypeRows when
// the save asks for it.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "haplotypes/haplotype_rows.h"
#include "table/cell_text.h"
#include "xls/writer/sheet_source.h"

namespace Rozideve {

// Every sheet starts with the label, count and ID columns; the positions
// fill the rest of its 256 columns.
inline constexpr int kFirstPositionColumn = 3;
inline constexpr size_t kPositionsPerSheet = ExcelSheet::kMaxColumn + 1 - kFirstPositionColumn;

// What a row's first three cells hold, made once for every sheet.
struct RowLabels {
    PreparedCellText label;
    int32_t count = 0;
    PreparedCellText ids;
};

class HaplotypeSheetSource final : public SheetSource {
public:
    // `header` is the model sheet holding row 0; the others outlive the source.
    HaplotypeSheetSource(const ExcelSheet& header, const HaplotypeRows& rows,
                         const std::vector<RowLabels>& labels, size_t firstPosition, uint32_t idsXfIndex);

    int RowCount() const override { return 1 + static_cast<int>(rows.Count()); }
    int ColumnCount() const override { return header.columnCount; }
    const RurozAreze::ColInfoList& ColumnInfos() const override { return header.columnInfos; }
    std::span<const ExcelCell> Row(int r, std::vector<ExcelCell>& scratch) const override;

private:
    const ExcelSheet& header;
    const HaplotypeRows& rows;
    const std::vector<RowLabels>& labels;
    size_t firstPosition;
    uint32_t idsXf;
};

}  // namespace Rozideve

#pragma once
// A model worksheet: a dense grid of cells that grows on demand (columns 0 to
// 255), with the sheet's column widths. Tied by `index` to the book's
// record-level worksheet and BOUNDSHEET of the same position.

#include <cstdint>
#include <vector>

#include "xls/model/counted_ref.h"
#include "xls/model/excel_cell.h"
#include "xls/records/worksheet.h"

namespace Rozideve {

class ExcelBook;

class ExcelSheet {
public:
    static constexpr int kMaxColumn = 255;

    // Only the book makes sheets. Imports the cells of its worksheet.
    ExcelSheet(ExcelBook* owner, int32_t sheetIndex);
    ExcelSheet(const ExcelSheet&) = delete;
    ExcelSheet& operator=(const ExcelSheet&) = delete;

    // The cell at (row, column), growing the grid as needed; null for a column
    // above 255. The pointer stays valid until the grid grows again.
    ExcelCell* CellAt(int row, int column)
    {
        if (row >= 0 && row < rowCount && column >= 0 && column < columnCount) return &rows[row][column];
        return GrowTo(row, column);
    }
    // Width in 1/256 of a character; appends one column-information entry.
    void SetColumnWidth(int column, uint16_t width);
    // Sizes the grid from the worksheet's cell records and reads them in.
    void ImportCells();

    int32_t refCount = 0;
    ExcelBook* book;
    int32_t index;
    int32_t rowCount = 0;
    int32_t columnCount = 0;
    std::vector<std::vector<ExcelCell>> rows;
    RurozAreze::Worksheet::ColInfos columnInfos;

private:
    ExcelCell* GrowTo(int row, int column);
};

// The book holds each sheet through one of these; the sheet is freed with its last reference.
using SheetRef = CountedRef<ExcelSheet>;

}  // namespace Rozideve

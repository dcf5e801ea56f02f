#pragma once
// What the save reads a sheet from: its size, its column widths and its rows.
//
// The save reads every row twice, first to size the sheet and fill the shared
// string table, then to write it, and it may read rows of different blocks on
// several threads at once. So a source:
//  - gives the same cells for a row every time it is asked;
//  - is safe to read from several threads (Row is const and keeps its state
//    in the caller's scratch);
//  - gives exactly ColumnCount() cells per row, for every row below
//    RowCount(), which is at least 1.
// Merge spans and formulas are read from the cells as the model holds them.

#include <span>
#include <vector>

#include "xls/model/excel_cell.h"
#include "xls/model/excel_sheet.h"
#include "xls/records/colinfo_record.h"

namespace Rozideve {

class SheetSource {
public:
    virtual ~SheetSource() = default;

    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    // One COLINFO record per entry, in this order.
    virtual const RurozAreze::ColInfoList& ColumnInfos() const = 0;
    // The cells of row r: the source's own, or `scratch` filled with them.
    // Valid until the next call with the same scratch.
    virtual std::span<const ExcelCell> Row(int r, std::vector<ExcelCell>& scratch) const = 0;
};

// A sheet of the cell model, read as it stands.
class ModelSheetSource final : public SheetSource {
public:
    explicit ModelSheetSource(const ExcelSheet& modelSheet) : sheet(modelSheet) {}

    int RowCount() const override { return sheet.rowCount; }
    int ColumnCount() const override { return sheet.columnCount; }
    const RurozAreze::ColInfoList& ColumnInfos() const override { return sheet.columnInfos; }
    std::span<const ExcelCell> Row(int r, std::vector<ExcelCell>&) const override
    {
        return {sheet.rows[r].data(), static_cast<size_t>(sheet.columnCount)};
    }

private:
    const ExcelSheet& sheet;
};

}  // namespace Rozideve

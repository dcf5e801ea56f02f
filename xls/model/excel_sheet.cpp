/*
 * Turns a worksheet's cell records into a dense grid and grows that grid when a cell outside it is
 * asked for. The import makes two passes over the records: the first finds the last row and column
 * that hold a value, the second fills the cells. Merge spans are set last, on the top left cell of
 * each range. The grid is a copy, so later changes to its cells do not reach the worksheet's
 * records from here.
 */
#include "xls/model/excel_sheet.h"

#include <algorithm>

#include "xls/model/excel_book.h"

namespace Rozideve {

namespace {
using CellBlock = RurozAreze::Worksheet::CellTable::RowBlock::CellBlock;

// Record codes in the type the import keeps them in, constexpr so that they can be case labels.
constexpr int16_t kFormula = CellBlock::Formula::kCode;
constexpr int16_t kMulRk = CellBlock::MulRK::kCode;
constexpr int16_t kMulBlank = CellBlock::MulBlank::kCode;
constexpr int16_t kLabelSst = CellBlock::LabelSST::kCode;
constexpr int16_t kBlank = CellBlock::Blank::kCode;
constexpr int16_t kNumber = CellBlock::Number::kCode;
constexpr int16_t kBoolErr = CellBlock::BoolErr::kCode;
constexpr int16_t kRk = CellBlock::RK::kCode;
}  // namespace

ExcelSheet::ExcelSheet(ExcelBook* owner, int32_t sheetIndex) : book(owner), index(sheetIndex)
{
    // The book must already hold a worksheet at `index`, or the lookup throws.
    ImportCells();
}

ExcelCell* ExcelSheet::GrowTo(int row, int column)
{
    // Only columns have an upper limit here; a large row number allocates every row up to it.
    if (column > kMaxColumn || column < 0 || row < 0) return nullptr;
    // Columns grow before rows, so that new rows are made at the full width. Asking a 1 x 1 grid
    // for (2, 3) first widens row 0 to 4 cells, then adds two rows of 4. Either step can move
    // cells and invalidate pointers handed out earlier.
    if (column >= columnCount) {
        columnCount = column + 1;
        // An imported MULBLANK may have made a row wider than columnCount; resizing such a row
        // would cut cells off.
        for (auto& cells : rows)
            if (cells.size() < static_cast<size_t>(columnCount)) cells.resize(columnCount);
    }
    if (row >= rowCount) {
        rowCount = row + 1;
        while (rows.size() < static_cast<size_t>(rowCount)) rows.emplace_back(columnCount);
    }
    return &rows[row][column];
}

void ExcelSheet::SetColumnWidth(int column, uint16_t width)
{
    // The entry covers a single column. Earlier entries for the same column are neither searched
    // for nor replaced.
    RurozAreze::Worksheet::ColInfo info;
    info.firstColumn = static_cast<uint16_t>(column);
    info.lastColumn = static_cast<uint16_t>(column);
    info.width = width;
    info.xfIndex = 0;
    info.options = 0;
    info.reserved = 0;
    columnInfos.items.push_back(info);
}

void ExcelSheet::ImportCells()
{
    const auto& sheet = book->worksheets.at(index);
    // LABELSST records hold only an index into this table, so the book's globals must be filled
    // before the import.
    const auto& strings = book->globals.sst.strings;

    // Size: BLANK and MULBLANK records do not count.
    int32_t lastRow = -1, lastColumn = -1;
    for (const auto& block : sheet.cellTable.rowBlocks) {
        for (size_t i = 0; i < block.CellCount(); ++i) {
            const CellBlock& holder = block.Cell(i);
            const int16_t type = holder.Type();
            // Blanks carry a format but no value, so formatted empty areas do not enlarge the
            // grid.
            if (!holder.Held() || type == kBlank || type == kMulBlank) continue;
            lastRow = std::max<int32_t>(lastRow, holder.RecordRow());
            int32_t column = holder.RecordColumn();
            // A MULRK record holds a run of cells and is placed by its first column, so its last
            // one decides the width.
            if (type == kMulRk) column = holder.Get<CellBlock::MulRK>().lastColumn;
            lastColumn = std::max(lastColumn, column);
        }
    }
    // A sheet without values still gets one cell.
    rowCount = lastRow < 0 ? 1 : lastRow + 1;
    columnCount = lastColumn < 0 ? 1 : lastColumn + 1;
    // Replaces the whole grid, so a repeated import discards changes made to the cells.
    rows.assign(rowCount, std::vector<ExcelCell>(columnCount));

    for (const auto& block : sheet.cellTable.rowBlocks) {
        for (size_t i = 0; i < block.CellCount(); ++i) {
            const CellBlock& holder = block.Cell(i);
            if (!holder.Held()) continue;
            const int32_t r = holder.RecordRow();
            const int32_t c = holder.RecordColumn();
            // Only blanks can lie outside the size found above; their formats are dropped.
            if (r >= rowCount || c >= columnCount) continue;
            auto& cells = rows[r];
            switch (holder.Type()) {
                case kFormula: {
                    const auto& record = holder.Get<CellBlock::Formula>();
                    cells[c].AssignFormula(record);
                    cells[c].xfIndex = record.xfIndex;
                    break;
                }
                case kMulRk: {
                    const auto& record = holder.Get<CellBlock::MulRK>();
                    for (size_t j = 0; j < record.entries.size(); ++j) {
                        // Entries beyond the row's end are ignored, should a record hold more than
                        // its lastColumn says.
                        if (c + j >= cells.size()) break;
                        cells[c + j].AssignRk(static_cast<int32_t>(record.entries[j].rk));
                        cells[c + j].xfIndex = record.entries[j].xfIndex;
                    }
                    break;
                }
                case kMulBlank: {
                    const auto& record = holder.Get<CellBlock::MulBlank>();
                    for (size_t j = 0; j < record.xfIndexes.size(); ++j) {
                        // Widens this row alone and leaves columnCount as it is. With 3 columns, a
                        // run of 4 starting at column 2 makes the row 6 cells long; CellAt still
                        // goes through GrowTo for columns 3 to 5.
                        if (cells.size() < c + j + 1) cells.resize(c + j + 1);
                        cells[c + j].xfIndex = record.xfIndexes[j];
                    }
                    break;
                }
                case kLabelSst: {
                    const auto& record = holder.Get<CellBlock::LabelSST>();
                    // An index past the table leaves the cell without a text, but it still gets
                    // its format below.
                    if (record.sstIndex < strings.size()) {
                        const auto& s = strings[record.sstIndex];
                        if (s.IsWide())
                            cells[c].AssignWideText(s.wide);
                        else
                            cells[c].AssignText(s.narrow);
                    }
                    cells[c].xfIndex = record.xfIndex;
                    break;
                }
                case kBlank:
                    cells[c].xfIndex = holder.Get<CellBlock::Blank>().xfIndex;
                    break;
                case kNumber: {
                    const auto& record = holder.Get<CellBlock::Number>();
                    cells[c].AssignDouble(record.value);
                    cells[c].xfIndex = record.xfIndex;
                    break;
                }
                case kBoolErr: {
                    const auto& record = holder.Get<CellBlock::BoolErr>();
                    // Kind 0 is a boolean, kept as an integer; for an error value only the format
                    // is taken.
                    if (record.kind == 0) cells[c].AssignInteger(record.value);
                    cells[c].xfIndex = record.xfIndex;
                    break;
                }
                case kRk: {
                    const auto& record = holder.Get<CellBlock::RK>();
                    cells[c].AssignRk(static_cast<int32_t>(record.rk));
                    cells[c].xfIndex = record.xfIndex;
                    break;
                }
                // Records of other types leave their cell as it is.
                default:
                    break;
            }
        }
    }

    for (const auto& range : sheet.mergedCells.ranges) {
        // Checked against the row's real length, since a MULBLANK may have widened it and a range
        // may start in that part. Ranges that start outside the grid are skipped.
        if (range.firstRow < rows.size() && range.firstColumn < rows[range.firstRow].size()) {
            auto& cell = rows[range.firstRow][range.firstColumn];
            // Both ends belong to the range: rows 2 to 4 give a span of 3.
            cell.SetMergeRows(static_cast<int16_t>(range.lastRow - range.firstRow + 1));
            cell.SetMergeColumns(static_cast<int16_t>(range.lastColumn - range.firstColumn + 1));
        }
    }
}

}  // namespace Rozideve

/*
 * Turns the rows of a sheet into the records of its row blocks. WalkRow cuts a row into pieces,
 * RowRecordMaker fills one record per piece, and MakeBlockCells runs both over the rows of a
 * block, passing each record to a callback. Sizing, writing and building differ mainly in that
 * callback: it adds up bytes, emits them, or copies the record into a holder. Sizing has to come
 * before writing, since it yields the room needed and notes the string indexes that the writing
 * replays in the same cell order.
 */
#include "xls/writer/row_blocks.h"

#include <algorithm>
#include <type_traits>

#include "xls/records/formula_record.h"
#include "xls/writer/rk_number.h"

namespace Rozideve {

namespace {

using RurozAreze::Worksheet;
using CellBlock = RowBlock::CellBlock;
using Cells = std::span<const ExcelCell>;

// A formula cell without a payload leaves the record with only what the caller and its constructor
// set. Fields are set only where the payload has something for them, so the record passed in must
// be a fresh one.
void FillFormula(CellBlock::Formula& record, const ExcelCell& cell)
{
    const FormulaRef& payload = cell.Formula();
    if (!payload) return;
    record.attachedCode = payload->attachedCode ? static_cast<uint16_t>(payload->attachedCode)
                                                : CellBlock::Formula::kNoAttachment;
    record.cachedResult = 0;
    // Starts at byte 7, so byte 0 of the payload ends up lowest: bytes 01 02 followed by six zeros
    // give 0x0201.
    for (int i = 7; i >= 0; --i) record.cachedResult = (record.cachedResult << 8) | payload->cachedResult[i];
    record.expression = payload->expression;
    if (!payload->stringResult.empty()) {
        record.string.text = payload->stringResult;
        record.string.options = 1;
    }
    // The shared range and its expression are copied only for this attachment code; with another
    // code shrFmla1 stays as constructed.
    if (payload->attachedCode == CellBlock::Formula::ShrFmla1::kCode) {
        record.shrFmla1.firstRow = payload->sharedFirstRow;
        record.shrFmla1.lastRow = payload->sharedLastRow;
        record.shrFmla1.firstColumn = payload->sharedFirstColumn;
        record.shrFmla1.lastColumn = payload->sharedLastColumn;
        record.shrFmla1.reserved = payload->sharedWord;
        record.shrFmla1.expression = payload->sharedExpression;
    }
}

// Valid only for integers that passed FitsRkInteger, because the shift by two drops the top bits.
// 5 becomes 22, which is 5 * 4 with bit 1 set.
uint32_t IntegerRk(const ExcelCell& cell)
{
    return EncodeIntegerRk(cell.intValue);
}

// The result of EncodeDoubleRk can be ignored because WalkRow sends only doubles that passed the
// same test here. One that failed it would come out as 0.
uint32_t DoubleRk(const ExcelCell& cell)
{
    uint32_t rk = 0;
    EncodeDoubleRk(cell.doubleValue, rk);
    return rk;
}

// What one record of a row holds.
enum class Piece { Blank, Label, Rk, IntegerRuns, DoubleRuns, Number, Formula };

// Decides the records of a row: one per cell, one MULRK per run of two or more
// RK numbers of the same kind. `visit(piece, first, end)` gets each record's
// cells [first, end), left to right.
template <typename Visit>
void WalkRow(Cells cells, Visit visit)
{
    const int columns = static_cast<int>(cells.size());
    int c = 0;
    while (c < columns) {
        const ExcelCell& cell = cells[c];
        int next = c + 1;
        switch (cell.type) {
            // Integers 1, 2, 3 followed by the double 2.5 give IntegerRuns for [0, 3) and then Rk
            // for [3, 4). The run stops at the double because Make uses a single encoder for a
            // whole run.
            case CellInteger:
                // An integer beyond RK's 30 bits is written whole, as a NUMBER.
                if (!FitsRkInteger(cell.intValue)) {
                    visit(Piece::Number, c, next);
                    break;
                }
                while (next < columns && cells[next].type == CellInteger &&
                       FitsRkInteger(cells[next].intValue))
                    ++next;
                visit(next - c == 1 ? Piece::Rk : Piece::IntegerRuns, c, next);
                break;
            case CellDouble: {
                uint32_t ignored;
                // Only the verdict matters here; the RK value is computed again when the record is
                // filled.
                const bool eligible = EncodeDoubleRk(cell.doubleValue, ignored);
                while (next < columns && cells[next].type == CellDouble &&
                       EncodeDoubleRk(cells[next].doubleValue, ignored) == eligible)
                    ++next;
                // Cells of a run that RK cannot hold are each a NUMBER of their own.
                if (!eligible) next = c + 1;
                visit(!eligible ? Piece::Number : next - c == 1 ? Piece::Rk : Piece::DoubleRuns, c, next);
                break;
            }
            case CellText:
            case CellWideText:
                visit(Piece::Label, c, next);
                break;
            case CellFormula:
                visit(Piece::Formula, c, next);
                break;
            case CellEmpty:
            // A cell type not named above still gets a record, so no column of the row is left
            // out.
            default:
                visit(Piece::Blank, c, next);
                break;
        }
        // next is at least c + 1 in every case, so the walk ends and the pieces cover the row
        // without gaps or overlaps.
        c = next;
    }
}

// Makes the records of a row from the walk, left to right, and hands each to
// `take` as a filled record. The record objects are reused from cell to cell,
// so `take` uses or copies each before the next. `Strings` gives the
// shared-string index of a text cell: the table being filled, or a replay of it.
template <typename Strings>
class RowRecordMaker {
public:
    // Keeps a reference, so the table or replay must outlive the maker.
    explicit RowRecordMaker(Strings& table) : strings(table) {}

    template <typename Take>
    void Make(Cells cells, int r, Take take)
    {
        const auto row = static_cast<uint16_t>(r);
        WalkRow(cells, [&](Piece piece, int first, int end) {
            const ExcelCell& cell = cells[first];
            const auto column = static_cast<uint16_t>(first);
            const auto xf = static_cast<uint16_t>(cell.xfIndex);
            switch (piece) {
                case Piece::Blank:
                    take(Position(blank, row, column, xf));
                    break;
                case Piece::Label:
                    // IndexOf is called once per text cell, from left to right. Sizing and writing
                    // must both keep to that order, or a replayed index would land on the wrong
                    // cell.
                    Position(label, row, column, xf).sstIndex = strings.IndexOf(cell);
                    take(label);
                    break;
                case Piece::Rk:
                    Position(rk, row, column, xf).rk =
                        cell.type == CellInteger ? IntegerRk(cell) : DoubleRk(cell);
                    take(rk);
                    break;
                case Piece::IntegerRuns:
                case Piece::DoubleRuns: {
                    mulrk.row = row;
                    mulrk.firstColumn = column;
                    // end is exclusive while the record names its last column inclusively: cells
                    // [2, 5) give columns 2 to 4.
                    mulrk.lastColumn = static_cast<uint16_t>(end - 1);
                    // Sets the exact count each time, as the reused record may still hold the
                    // entries of a longer run.
                    mulrk.entries.resize(end - first);
                    const auto rkOf = piece == Piece::IntegerRuns ? IntegerRk : DoubleRk;
                    for (int k = first; k < end; ++k)
                        mulrk.entries[k - first] = {static_cast<uint16_t>(cells[k].xfIndex), rkOf(cells[k])};
                    take(mulrk);
                    break;
                }
                case Piece::Number:
                    // Both branches become double, which holds a 32-bit integer exactly.
                    Position(number, row, column, xf).value =
                        cell.type == CellInteger ? cell.intValue : cell.doubleValue;
                    take(number);
                    break;
                case Piece::Formula: {
                    // Made anew for each cell, unlike the other records: FillFormula skips fields
                    // the payload lacks, so a reused one would carry over the string or shared
                    // formula of an earlier cell.
                    CellBlock::Formula formula;
                    FillFormula(Position(formula, row, column, xf), cell);
                    take(formula);
                    break;
                }
            }
        });
    }

private:
    // Returns the record it was given, so that a caller can set the last field or pass it on in
    // the same expression.
    template <typename T>
    static T& Position(T& record, uint16_t row, uint16_t column, uint16_t xf)
    {
        record.row = row;
        record.column = column;
        record.xfIndex = xf;
        return record;
    }

    Strings& strings;
    CellBlock::Blank blank;
    CellBlock::LabelSST label;
    CellBlock::RK rk;
    CellBlock::MulRK mulrk;
    CellBlock::Number number;
};

// The fixed-size cell records are sized and written whole, in one inline step.
template <typename T>
uint32_t RecordBytes(const T& record)
{
    // The call inside requires is only checked for validity and never run, so the null pointer is
    // harmless. The 4 added is the record header.
    if constexpr (requires { record.EmitWhole(nullptr); })
        return 4 + T::kBodySize;
    else
        return record.FullSize();
}

template <typename T>
uint32_t EmitRecord(const T& record, uint8_t* out)
{
    // Makes the same choice of record kinds as RecordBytes; the size counted there must equal the
    // bytes written here.
    if constexpr (requires { record.EmitWhole(out); })
        return record.EmitWhole(out);
    else
        return record.Emit(out);
}

// The ROW record of row r; every row spans all the sheet's columns.
RowBlock::Row RowRecordOf(const SheetSource& sheet, int r)
{
    RowBlock::Row row;
    row.row = static_cast<uint16_t>(r);
    row.firstColumn = 0;
    row.lastColumnPlus1 = static_cast<uint16_t>(sheet.ColumnCount());
    row.height = 0x00FF;
    row.reserved1 = 0;
    row.reserved2 = 0;
    row.options = 0x100;
    return row;
}

// The merged ranges that start in row r, in column order.
void AppendMergedRanges(Cells cells, int r, std::vector<MergedRange>& ranges)
{
    for (size_t c = 0; c < cells.size(); ++c) {
        const int spanRows = cells[c].MergeRows();
        const int spanColumns = cells[c].MergeColumns();
        // One span must exceed 1 and neither may be below 1: 3 by 1 is a range, while 1 by 1 and 3
        // by 0 are not.
        if ((spanRows > 1 || spanColumns > 1) && spanRows >= 1 && spanColumns >= 1) {
            MergedRange range;
            range.firstRow = static_cast<uint16_t>(r);
            // A span running past the sheet's last row or column ends there;
            // cast, it would wrap round or name a missing column.
            range.lastRow = static_cast<uint16_t>(std::min(r + spanRows - 1, 0xFFFF));
            range.firstColumn = static_cast<uint16_t>(c);
            range.lastColumn = static_cast<uint16_t>(
                std::min(static_cast<int>(c) + spanColumns - 1, int{ExcelSheet::kMaxColumn}));
            ranges.push_back(range);
        }
    }
}

// Makes every cell record of block `blockIndex` in order, row by row:
// `startRow(r)` before row r's records, `take(record)` for each.
template <typename Strings, typename StartRow, typename Take>
void MakeBlockCells(const SheetSource& sheet, size_t blockIndex, Strings& strings, StartRow startRow,
                    Take take)
{
    const BlockRows rows = RowsOfBlock(sheet.RowCount(), blockIndex);
    // Lives outside the loop so that its capacity can serve row after row.
    std::vector<ExcelCell> scratch;
    RowRecordMaker<Strings> records(strings);
    for (int r = rows.first; r < rows.end; ++r) {
        const Cells cells = sheet.Row(r, scratch);
        // Has to run before the row's records are made: WriteRowBlock opens the row's byte count
        // here, and its take callback adds to the last count.
        startRow(r, cells);
        records.Make(cells, r, take);
    }
}

}  // namespace

size_t RowBlockCount(int rowCount)
{
    // Rounds up: 33 rows make 2 blocks, 32 make 1 and 0 make none.
    return (static_cast<size_t>(rowCount) + kRowsPerBlock - 1) / kRowsPerBlock;
}

BlockRows RowsOfBlock(int rowCount, size_t blockIndex)
{
    // With 40 rows, block 1 is [32, 40). blockIndex must be below RowBlockCount, otherwise first
    // can lie beyond end.
    const int first = static_cast<int>(blockIndex) * kRowsPerBlock;
    return {first, std::min(first + kRowsPerBlock, rowCount)};
}

void BuildSheetHead(const SheetSource& sheet, size_t sheetIndex, Worksheet& records)
{
    const auto rows = static_cast<uint32_t>(sheet.RowCount());
    records.index.firstRow = 0;
    records.index.lastRowPlus1 = rows;
    records.index.dbCellPositions.assign(RowBlockCount(sheet.RowCount()), 0);
    records.colInfos.items = sheet.ColumnInfos().items;
    records.dimensions.firstRow = 0;
    records.dimensions.lastRowPlus1 = rows;
    records.dimensions.firstColumn = 0;
    records.dimensions.lastColumnPlus1 = static_cast<uint16_t>(sheet.ColumnCount());
    // Clears just the selected bit on later sheets; the first keeps the options it came with.
    if (sheetIndex > 0) records.window2.options &= static_cast<uint16_t>(~Worksheet::Window2::kSelected);
    records.mergedCells.ranges.clear();
}

RowBlock::DBCell DbCellOf(std::span<const uint32_t> rowCellBytes)
{
    const auto rows = static_cast<uint32_t>(rowCellBytes.size());
    RowBlock::DBCell dbCell;
    dbCell.rowOffsets.reserve(rows);
    // With R for kRowRecordBytes, two rows of 28 and 14 cell bytes give the offsets R and 28. With
    // no rows the subtraction wraps, but the loop then never stores the result.
    uint32_t previous = rows * kRowRecordBytes - kRowRecordBytes;
    uint32_t cellBytes = 0;
    for (const uint32_t bytes : rowCellBytes) {
        dbCell.rowOffsets.push_back(static_cast<uint16_t>(previous));
        previous = bytes;
        cellBytes += bytes;
    }
    // The distance back over all ROW and cell records, 2R + 42 in that example. The last row's
    // size counts only here, not in an offset.
    dbCell.firstRowOffset = rows * kRowRecordBytes + cellBytes;
    return dbCell;
}

RowBlock::DBCell DbCellOf(const RowBlock& block)
{
    // Each row's records follow the last of the row before it.
    std::vector<uint32_t> rowCellBytes(block.rows.size(), 0);
    // j only moves forward, so the cell records must be in row order. For rows 0, 1, 2 and records
    // of rows 0, 0, 2 it goes from 0 to 2, and row 1 keeps a size of 0.
    size_t j = 0;
    for (size_t l = 0; l < block.CellCount(); ++l) {
        const CellBlock& holder = block.Cell(l);
        while (j + 1 < block.rows.size() && block.rows[j + 1].row <= holder.RecordRow()) ++j;
        // The check matters for a block without rows, where j is 0 and there is no entry to add
        // to.
        if (j < rowCellBytes.size()) rowCellBytes[j] += holder.FullSize();
    }
    return DbCellOf(rowCellBytes);
}

uint32_t SizeRowBlock(const SheetSource& sheet, size_t blockIndex, StringTableBuilder& strings,
                      std::vector<MergedRange>& mergedRanges)
{
    const BlockRows rows = RowsOfBlock(sheet.RowCount(), blockIndex);
    // The frame depends only on the number of rows, so the callback below has just the cell
    // records to add.
    uint32_t bytes = BlockFrameBytes(static_cast<uint32_t>(rows.end - rows.first));
    MakeBlockCells(
        sheet, blockIndex, strings, [&](int r, Cells cells) { AppendMergedRanges(cells, r, mergedRanges); },
        [&](const auto& record) { bytes += RecordBytes(record); });
    return bytes;
}

// The sheet must be unchanged since SizeRowBlock, as nothing here checks the writing against the
// room at out. Merged ranges are not collected again.
uint32_t WriteRowBlock(const SheetSource& sheet, size_t blockIndex, StringReplay strings, uint8_t* out)
{
    const BlockRows rows = RowsOfBlock(sheet.RowCount(), blockIndex);
    uint32_t at = 0;
    // All ROW records of the block come before its first cell record, hence a separate loop.
    for (int r = rows.first; r < rows.end; ++r) at += RowRecordOf(sheet, r).Emit(out + at);
    std::vector<uint32_t> rowCellBytes;
    rowCellBytes.reserve(rows.end - rows.first);
    MakeBlockCells(
        sheet, blockIndex, strings, [&](int, Cells) { rowCellBytes.push_back(0); },
        [&](const auto& record) {
            // The emitted size both moves the write position and feeds the DBCELL, so the offsets
            // match the bytes actually written.
            const uint32_t bytes = EmitRecord(record, out + at);
            at += bytes;
            rowCellBytes.back() += bytes;
        });
    return at + DbCellOf(rowCellBytes).Emit(out + at);
}

void BuildRowBlock(const SheetSource& sheet, size_t blockIndex, RowBlock& block, StringTableBuilder& strings,
                   std::vector<MergedRange>& mergedRanges)
{
    const BlockRows rows = RowsOfBlock(sheet.RowCount(), blockIndex);
    block.ClearCells();
    block.rows.clear();
    // Resets firstRowOffset along with the offsets, since the block may be a reused one.
    block.dbCell = RowBlock::DBCell();
    block.rows.reserve(rows.end - rows.first);
    block.dbCell.rowOffsets.assign(rows.end - rows.first, 0);
    // An upper bound of one holder per cell; runs joined into a MULRK need fewer.
    block.ReserveCells(static_cast<size_t>(rows.end - rows.first) * sheet.ColumnCount());
    for (int r = rows.first; r < rows.end; ++r) block.rows.push_back(RowRecordOf(sheet, r));
    MakeBlockCells(
        sheet, blockIndex, strings, [&](int r, Cells cells) { AppendMergedRanges(cells, r, mergedRanges); },
        [&](const auto& record) {
            using Record = std::decay_t<decltype(record)>;
            // The record is copied into its holder because the maker overwrites its own objects at
            // later cells.
            CellBlock& holder = block.AppendCell();
            holder.SetType(Record::kCode);
            holder.Get<Record>() = record;
        });
}

}  // namespace Rozideve

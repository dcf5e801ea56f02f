#pragma once
// A sheet's records from its rows: the head records of the sheet, and its row
// blocks of 32 rows, each the ROW records of its rows, their cell records and
// one DBCELL. Every cell of a row gets one record (or one MULRK entry).
//
// A row block exists in three forms that give the same bytes: sized without
// being written (the first pass of a save), written straight into the stream
// (the second pass), and built into record holders (the model's own records).
// All three make the records of a row through one maker, and the DBCELL of a
// block comes from the sizes of its rows' records through one rule.

#include <cstdint>
#include <span>
#include <vector>

#include "xls/records/worksheet.h"
#include "xls/writer/sheet_source.h"
#include "xls/writer/string_table_builder.h"

namespace Rozideve {

using RowBlock = RurozAreze::Worksheet::CellTable::RowBlock;
using MergedRange = RurozAreze::Worksheet::MergedCells::MergedCell;

inline constexpr int kRowsPerBlock = 32;
// A ROW record with its header.
inline constexpr uint32_t kRowRecordBytes = 4 + RowBlock::Row::kBodySize;
// The DBCELL closing a block of `rows` rows, with its header.
constexpr uint32_t DbCellBytes(uint32_t rows)
{
    return 4 + 4 + 2 * rows;
}
// ROW records and DBCELL of a block of `rows` rows: all of it but the cells.
constexpr uint32_t BlockFrameBytes(uint32_t rows)
{
    return rows * kRowRecordBytes + DbCellBytes(rows);
}

size_t RowBlockCount(int rowCount);
// The rows [first, end) of row block `blockIndex`.
struct BlockRows {
    int first;
    int end;
};
BlockRows RowsOfBlock(int rowCount, size_t blockIndex);

// INDEX (with one DBCELL slot per row block), COLINFO, DIMENSIONS and WINDOW2
// of sheet `sheetIndex`, of which only the first is selected; no row blocks
// and no merged ranges yet.
void BuildSheetHead(const SheetSource& sheet, size_t sheetIndex, RurozAreze::Worksheet& records);

// The DBCELL of a block whose rows' cell records take `rowCellBytes` bytes,
// row by row. Offset 0 runs from the second ROW record to the first cell
// record; every later one is the size of the row before's cell records.
RowBlock::DBCell DbCellOf(std::span<const uint32_t> rowCellBytes);
// The same for a block built into holders, from its records' sizes.
RowBlock::DBCell DbCellOf(const RowBlock& block);

// The bytes of block `blockIndex` (ROW, cell records, DBCELL), without
// writing them; registers its texts in `strings` and appends the merged
// ranges starting in its rows to `mergedRanges`.
uint32_t SizeRowBlock(const SheetSource& sheet, size_t blockIndex, StringTableBuilder& strings,
                      std::vector<MergedRange>& mergedRanges);
// Writes the block straight to `out` (room for SizeRowBlock's bytes);
// `strings` replays the indexes SizeRowBlock noted for it. Returns the bytes
// written.
uint32_t WriteRowBlock(const SheetSource& sheet, size_t blockIndex, StringReplay strings, uint8_t* out);
// Builds the block's records into `block`, replacing what it held, with one
// DBCELL slot per row (DbCellOf fills them once the records are all made);
// registers texts and merged ranges as SizeRowBlock does.
void BuildRowBlock(const SheetSource& sheet, size_t blockIndex, RowBlock& block, StringTableBuilder& strings,
                   std::vector<MergedRange>& mergedRanges);

}  // namespace Rozideve

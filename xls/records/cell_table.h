#pragma once
// The cell table of a sheet: row blocks of (the serialiser makes them 32)
// consecutive rows, each written as its ROW records, its cell records and a
// DBCELL.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "xls/records/cell_block.h"
#include "xls/records/dbcell_record.h"
#include "xls/records/row_record.h"

namespace RurozAreze {

// Holder sharing: a row block keeps its cell holders together in one counted
// array. Copying a row block does not copy the holders: the copy refers to the
// same array and raises its count, so both blocks see the same records, and
// the array goes with the last block that refers to it. Only a change to the
// list itself (appending, reserving) first gives the changing block an array
// of its own, a deep copy; changing a record through Cell() does not, and is
// seen by every block sharing the array.
class RowBlock {
public:
    using Row = RowRecord;
    using CellBlock = RurozAreze::CellBlock;
    using DBCell = DBCellRecord;

    // Room the holder list keeps and the step it grows by, so appending
    // row after row of cells rarely moves the holders.
    static constexpr size_t kCellRoomStep = 1000;

    RowBlock() = default;
    RowBlock(const RowBlock& other);
    RowBlock& operator=(const RowBlock& other);
    RowBlock(RowBlock&& other) noexcept;
    RowBlock& operator=(RowBlock&& other) noexcept;
    ~RowBlock();

    std::vector<Row> rows;
    DBCell dbCell;

    // Appends an empty holder (counted once by this block's array) and
    // returns it. The reference stays valid until the list changes again.
    CellBlock& AppendCell();
    size_t CellCount() const;
    size_t CellCapacity() const;
    CellBlock& Cell(size_t i);
    const CellBlock& Cell(size_t i) const;
    void ReserveCells(size_t count);
    // Drops every holder; an unshared array keeps its room for the next rows.
    void ClearCells();

    // ROW records, then the records of the holders, then DBCELL.
    uint32_t FullSize() const;
    uint32_t Emit(uint8_t* destination) const;
    // Bytes of the ROW records and of the cell records alone.
    uint32_t RowsSize() const;
    uint32_t CellsSize() const;

private:
    struct CellArray {
        uint32_t refCount = 1;
        std::vector<CellBlock> cells;
    };

    void Release() noexcept;
    // This block's own array, made or unshared on demand.
    std::vector<CellBlock>& OwnCells();

    CellArray* shared = nullptr;
};

class CellTable {
public:
    using RowBlock = RurozAreze::RowBlock;

    std::vector<RowBlock> rowBlocks;

    uint32_t FullSize() const;
    uint32_t Emit(uint8_t* destination) const;
};

}  // namespace RurozAreze

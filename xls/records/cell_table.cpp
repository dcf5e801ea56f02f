/*
 * Keeps the rows and cell holders of a sheet in blocks and writes them out in file order. Blocks
 * may share one counted cell array: copying raises the count, Release lowers it, and OwnCells
 * splits the array off before the list changes. Sizes and output walk the same parts, so a
 * destination of FullSize() bytes fits what Emit writes.
 */
#include "xls/records/cell_table.h"

#include <memory>
#include <utility>

namespace RurozAreze {

RowBlock::RowBlock(const RowBlock& other) : rows(other.rows), dbCell(other.dbCell), shared(other.shared)
{
    if (shared) ++shared->refCount;
}

RowBlock& RowBlock::operator=(const RowBlock& other)
{
    if (this != &other) {
        rows = other.rows;
        dbCell = other.dbCell;
        // Counting the new array before releasing the old one keeps the count above zero when both
        // blocks already share the same array.
        if (other.shared) ++other.shared->refCount;
        Release();
        shared = other.shared;
    }
    return *this;
}

RowBlock::RowBlock(RowBlock&& other) noexcept
    : rows(std::move(other.rows)),
      dbCell(std::move(other.dbCell)),
      shared(std::exchange(other.shared, nullptr))
{
}

RowBlock& RowBlock::operator=(RowBlock&& other) noexcept
{
    if (this != &other) {
        rows = std::move(other.rows);
        dbCell = std::move(other.dbCell);
        Release();
        // The source is left without an array, so its destructor releases nothing and the count
        // stays right.
        shared = std::exchange(other.shared, nullptr);
    }
    return *this;
}

RowBlock::~RowBlock()
{
    Release();
}

void RowBlock::Release() noexcept
{
    if (shared && --shared->refCount == 0) delete shared;
    shared = nullptr;
}

// Making the copy before lowering the old count means a failed allocation leaves this block on the
// shared array with the count intact.
std::vector<CellBlock>& RowBlock::OwnCells()
{
    if (!shared) {
        shared = new CellArray;
    } else if (shared->refCount > 1) {
        auto own = std::make_unique<CellArray>();
        // Copying a vector need not carry its spare room over, so it is reserved first: 40 holders
        // with room for 1000 keep that room.
        own->cells.reserve(shared->cells.capacity());
        own->cells = shared->cells;
        --shared->refCount;
        shared = own.release();
    }
    return shared->cells;
}

CellBlock& RowBlock::AppendCell()
{
    auto& cells = OwnCells();
    if (cells.capacity() < kCellRoomStep) cells.reserve(kCellRoomStep);
    cells.emplace_back().refCount = 1;
    const size_t count = cells.size();
    // Grows ahead in whole steps: when the 1000th holder fills a capacity of 1000, room for 2000
    // is reserved at once.
    if (count % kCellRoomStep == 0 && cells.capacity() < count + kCellRoomStep)
        cells.reserve(count + kCellRoomStep);
    // Fetched only after the reserve, which may have moved the holders.
    return cells.back();
}

void RowBlock::ClearCells()
{
    if (shared && shared->refCount == 1)
        shared->cells.clear();
    else
        Release();
}

size_t RowBlock::CellCount() const
{
    return shared ? shared->cells.size() : 0;
}

size_t RowBlock::CellCapacity() const
{
    return shared ? shared->cells.capacity() : 0;
}

// The index must be below CellCount(); nothing checks it, and a block without an array has no
// valid index.
CellBlock& RowBlock::Cell(size_t i)
{
    return shared->cells[i];
}

const CellBlock& RowBlock::Cell(size_t i) const
{
    return shared->cells[i];
}

void RowBlock::ReserveCells(size_t count)
{
    // A request that already fits changes nothing, so a shared array stays shared.
    if (count > CellCapacity()) OwnCells().reserve(count);
}

uint32_t RowBlock::RowsSize() const
{
    uint32_t size = 0;
    for (const auto& row : rows) size += row.FullSize();
    return size;
}

uint32_t RowBlock::CellsSize() const
{
    uint32_t size = 0;
    for (size_t i = 0; i < CellCount(); ++i) size += shared->cells[i].FullSize();
    return size;
}

uint32_t RowBlock::FullSize() const
{
    return RowsSize() + CellsSize() + dbCell.FullSize();
}

uint32_t RowBlock::Emit(uint8_t* destination) const
{
    uint32_t written = 0;
    for (const auto& row : rows) written += row.Emit(destination + written);
    for (size_t i = 0; i < CellCount(); ++i) written += shared->cells[i].Emit(destination + written);
    return written + dbCell.Emit(destination + written);
}

uint32_t CellTable::FullSize() const
{
    uint32_t size = 0;
    for (const auto& block : rowBlocks) size += block.FullSize();
    return size;
}

uint32_t CellTable::Emit(uint8_t* destination) const
{
    uint32_t written = 0;
    for (const auto& block : rowBlocks) written += block.Emit(destination + written);
    return written;
}

}  // namespace RurozAreze

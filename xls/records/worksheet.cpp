/*
 * Measures, writes and reads one sheet substream in three parts: the head, the row blocks and the
 * tail. Each size method adds up the same records as its emit method, so a record added to one
 * belongs in the other as well. Parse does not demand that order; it dispatches on the record
 * code, regroups rows and cells into blocks, and replaces this sheet only after reaching the EOF.
 */
#include "xls/records/worksheet.h"

#include "xls/records/byte_order.h"

namespace RurozAreze {

namespace {
constexpr uint16_t kEofCode = 0x000A;
}

uint32_t Worksheet::HeadSize() const
{
    return bof.FullSize() + index.FullSize() + colInfos.FullSize() + dimensions.FullSize();
}

uint32_t Worksheet::EmitHead(uint8_t* destination) const
{
    uint32_t written = bof.Emit(destination);
    // Each Emit returns the bytes it wrote, and the running sum places the next record.
    written += index.Emit(destination + written);
    written += colInfos.Emit(destination + written);
    return written + dimensions.Emit(destination + written);
}

uint32_t Worksheet::TailSize() const
{
    return window2.FullSize() + mergedCells.FullSize() + eof.FullSize();
}

uint32_t Worksheet::EmitTail(uint8_t* destination) const
{
    uint32_t written = window2.Emit(destination);
    written += mergedCells.Emit(destination + written);
    return written + eof.Emit(destination + written);
}

uint32_t Worksheet::FullSize() const
{
    return HeadSize() + cellTable.FullSize() + TailSize();
}

uint32_t Worksheet::Emit(uint8_t* destination) const
{
    uint32_t written = EmitHead(destination);
    written += cellTable.Emit(destination + written);
    return written + EmitTail(destination + written);
}

uint32_t Worksheet::Parse(const uint8_t* data, size_t available)
{
    Worksheet sheet;
    size_t position = sheet.bof.Parse(data, available);
    if (position == 0) return 0;

    auto& blocks = sheet.cellTable.rowBlocks;
    bool blockOpen = false;
    // Returns the block now being filled, starting one if none is open. The reference must not be
    // kept, as a later emplace_back may move the blocks.
    const auto openBlock = [&]() -> RowBlock& {
        if (!blockOpen) blocks.emplace_back();
        blockOpen = true;
        return blocks.back();
    };

    for (;;) {
        if (available - position < 4) return 0;
        const uint8_t* record = data + position;
        const size_t left = available - position;
        const uint16_t code = GetU16(record);
        const uint32_t length = GetU16(record + 2);
        // Tested for every record, kept or not, so the step over an unknown record below cannot
        // pass the end of the input.
        if (length > kMaxPieceSize || 4 + static_cast<size_t>(length) > left) return 0;

        if (code == kEofCode) {
            // The last record of a stream: nothing needs to follow it.
            if (length != 0) return 0;
            position += 4;
            break;
        }

        uint32_t consumed = 0;
        switch (code) {
            case IndexRecord::kCode:
                consumed = sheet.index.Parse(record, left);
                break;
            case ColInfoRecord::kCode:
                consumed = sheet.colInfos.Parse(record, left);
                break;
            case DimensionsRecord::kCode:
                consumed = sheet.dimensions.Parse(record, left);
                break;
            case Window2Record::kCode:
                consumed = sheet.window2.Parse(record, left);
                break;
            case MergedCellsRecord::kCode:
                consumed = sheet.mergedCells.Parse(record, left);
                break;
            case RowRecord::kCode: {
                // A ROW after cells starts a new block even without a DBCELL: ROW, ROW, cell, ROW
                // gives one block of two rows and a second that begins with the last ROW.
                if (blockOpen && blocks.back().CellCount() > 0) blockOpen = false;
                RowRecord row;
                consumed = row.Parse(record, left);
                // The block is opened only for a row that parsed.
                if (consumed != 0) openBlock().rows.push_back(std::move(row));
                break;
            }
            case DBCellRecord::kCode:
                consumed = openBlock().dbCell.Parse(record, left);
                // Closes the block, so the next ROW or cell record starts another. With no block
                // open, the DBCELL gets one of its own without rows.
                blockOpen = false;
                break;
            default:
                if (CellBlock::IsCellRecord(code)) {
                    // On failure the whole parsed sheet is dropped, holder included.
                    consumed = openBlock().AppendCell().Parse(record, left);
                } else {
                    // Not kept; a CONTINUE of it is stepped over the same way.
                    consumed = 4 + length;
                }
                break;
        }
        if (consumed == 0) return 0;
        position += consumed;
    }

    *this = std::move(sheet);
    return static_cast<uint32_t>(position);
}

}  // namespace RurozAreze

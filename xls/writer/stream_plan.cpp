/*
 * Turns piece sizes into stream positions. The constructor walks the pieces in stream order,
 * keeping a running length and noting where each sheet starts; the two Fill methods later store
 * those starts, and the DBCELL positions derived from them, in the records. Sums stay in 64 bits
 * and are clamped only when stored, so Fits() still sees the true length of an oversized stream.
 */
#include "xls/writer/stream_plan.h"

#include <algorithm>
#include <utility>

#include "xls/writer/row_blocks.h"

namespace Rozideve {

StreamPlan::StreamPlan(uint32_t globalsSize, std::vector<SheetSizes> sheets) : sizes(std::move(sheets))
{
    using Kind = StreamPiece::Kind;
    pieces.push_back({Kind::Globals, 0, 0, globalsSize});
    length = globalsSize;
    for (uint32_t i = 0; i < sizes.size(); ++i) {
        const SheetSizes& sheet = sizes[i];
        sheetPositions.push_back(length);
        pieces.push_back({Kind::SheetHead, i, 0, sheet.head});
        length += sheet.head;
        for (uint32_t k = 0; k < sheet.blocks.size(); ++k) {
            pieces.push_back({Kind::RowBlock, i, k, sheet.blocks[k]});
            length += sheet.blocks[k];
        }
        pieces.push_back({Kind::SheetTail, i, 0, sheet.tail});
        length += sheet.tail;
    }
}

std::vector<uint32_t> StreamPlan::PieceSizes() const
{
    std::vector<uint32_t> result;
    result.reserve(pieces.size());
    for (const StreamPiece& piece : pieces) result.push_back(piece.size);
    return result;
}

namespace {

// Past the 2 GB no position is right; such a stream is refused anyway.
uint32_t Clamped(uint64_t position)
{
    return static_cast<uint32_t>(std::min<uint64_t>(position, UINT32_MAX));
}

}  // namespace

void StreamPlan::FillSheetPositions(RurozAreze::Workbook& globals) const
{
    for (size_t i = 0; i < sizes.size() && i < globals.boundSheets.size(); ++i)
        globals.boundSheets[i].position = Clamped(sheetPositions[i]);
}

void StreamPlan::FillDbCellPositions(std::vector<RurozAreze::Worksheet>& sheets) const
{
    // Both loops stop at the shorter side, so records without a matching size keep the positions
    // they had.
    for (size_t i = 0; i < sizes.size() && i < sheets.size(); ++i) {
        auto& dbCells = sheets[i].index.dbCellPositions;
        uint64_t blockStart = sheetPositions[i] + sizes[i].head;
        for (size_t k = 0; k < sizes[i].blocks.size() && k < dbCells.size(); ++k) {
            // The DBCELL closes its block: its size follows from the rows in the block.
            const BlockRows rows = RowsOfBlock(sizes[i].rowCount, k);
            // From here blockStart is the block's end: a sheet at 1000 with a head of 200 and a
            // block of 500 gives 1700, and the DBCELL starts its own size before that.
            blockStart += sizes[i].blocks[k];
            dbCells[k] = Clamped(blockStart - DbCellBytes(static_cast<uint32_t>(rows.end - rows.first)));
        }
    }
}

}  // namespace Rozideve

// Laying out and writing the Workbook stream: the globals substream at 0,
// then one substream per sheet back to back. Every stream position and offset
// is computed here; records only store what they are given.

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "xls/model/excel_book.h"
#include "xls/model/helper_thread.h"
#include "xls/writer/ordered_parallel_writer.h"
#include "xls/writer/sheet_records_builder.h"

namespace Rozideve {

namespace {

// Stream positions are 32-bit and a compound file of the usual version holds
// streams below 2 GB.
constexpr uint64_t kMaxStreamLength = 0x7FFFFFFF;

}  // namespace

void ExcelBook::SetSheetPositions()
{
    uint64_t position = globals.FullSize();
    for (size_t i = 0; i < globals.boundSheets.size() && i < worksheets.size(); ++i) {
        globals.boundSheets[i].position = static_cast<uint32_t>(position);
        position += worksheets[i].FullSize();
    }
}

void ExcelBook::SetBlockOffsets()
{
    for (size_t i = 0; i < worksheets.size() && i < globals.boundSheets.size(); ++i) {
        auto& sheet = worksheets[i];
        uint32_t p = globals.boundSheets[i].position;
        p += sheet.bof.FullSize() + sheet.index.FullSize() + sheet.colInfos.FullSize() + sheet.dimensions.FullSize();
        auto& blocks = sheet.cellTable.rowBlocks;
        for (size_t k = 0; k < blocks.size(); ++k) {
            const uint32_t dbCellPosition = SetRowBlockOffsets(blocks[k], p);
            if (k < sheet.index.dbCellPositions.size()) sheet.index.dbCellPositions[k] = dbCellPosition;
            p = dbCellPosition + blocks[k].dbCell.FullSize();
        }
    }
}

uint32_t ExcelBook::WriteAllRecords(uint8_t* buffer)
{
    uint32_t written = globals.Emit(buffer);
    for (const auto& sheet : worksheets) written += sheet.Emit(buffer + written);
    return written;
}

uint64_t ExcelBook::StreamLength() const
{
    uint64_t length = globals.FullSize();
    for (const auto& sheet : worksheets) length += sheet.FullSize();
    return length;
}

namespace {

struct SheetLayout {
    std::vector<uint32_t> blockSizes;
    // Where each block's texts start among those the string table noted.
    std::vector<size_t> blockNotes;
    uint64_t size = 0;
};

// A row block of the book: blocks are taken sheet by sheet, in stream order.
struct BlockPosition {
    size_t sheet;
    size_t block;
};

using MergedRange = RurozAreze::Worksheet::MergedCells::MergedCell;

// The first pass over the row blocks from `from` up to `to`: the size of
// each, the texts met in order, and the header records of each sheet whose
// first block is among them. Merged ranges go to their sheet's records, or to
// `splitRanges` for a sheet whose header another part builds.
void SizeBlocks(ExcelBook& book, BlockPosition from, BlockPosition to, StringTableBuilder& strings,
                std::vector<SheetLayout>& layouts, std::vector<MergedRange>& splitRanges)
{
    for (size_t i = from.sheet; i < book.sheets.size() && i <= to.sheet; ++i) {
        const ExcelSheet& sheet = *book.sheets[i];
        RurozAreze::Worksheet& records = book.worksheets[i];
        SheetLayout& layout = layouts[i];
        const size_t first = i == from.sheet ? from.block : 0;
        const size_t end = i == to.sheet ? to.block : layout.blockSizes.size();
        if (first == 0 && (end > 0 || i < to.sheet)) BuildSheetHeader(sheet, i, records);
        std::vector<MergedRange>* ranges = first == 0 ? &records.mergedCells.ranges : &splitRanges;
        for (size_t k = first; k < end; ++k) {
            layout.blockNotes[k] = strings.NotedCount();
            layout.blockSizes[k] = SizeRowBlock(sheet, k, strings, ranges);
        }
    }
}

uint64_t CellCount(const ExcelBook& book)
{
    uint64_t total = 0;
    for (const auto& sheet : book.sheets)
        total += static_cast<uint64_t>(sheet->rowCount) * static_cast<uint64_t>(sheet->columnCount);
    return total;
}

// The row block where the second half of the book's `total` cells starts.
BlockPosition SecondHalfStart(const ExcelBook& book, uint64_t total)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const ExcelSheet& sheet = *book.sheets[i];
        const size_t blocks = RowBlockCount(sheet);
        for (size_t k = 0; k < blocks; ++k) {
            if (2 * sum >= total) return {i, k};
            const BlockRows rows = RowsOfBlock(sheet, k);
            sum += static_cast<uint64_t>(rows.end - rows.first) * static_cast<uint64_t>(sheet.columnCount);
        }
    }
    return {book.sheets.size(), 0};
}

// The save keeps no more than a few row blocks' records at a time: a first
// pass sizes each block (and fills the shared string table) without making its
// records, a second pass writes each block's records on as it makes them. The
// bytes are those of building every record first; the cell records of a large
// table, or the whole stream in one buffer, would otherwise take more memory
// than its cells. On a large book the passes use more threads: the first runs
// on the two halves of the cells (split at a row block), the second lays out
// the chunks of the stream side by side.
bool RenderStream(ExcelBook& book, const ChunkedStreamWriter::Sink& sink)
{
    book.worksheets.clear();
    book.worksheets.resize(book.sheets.size());
    if (book.globals.boundSheets.size() != book.worksheets.size()) return false;
    StringTableBuilder strings(book.globals.sst);
    std::vector<SheetLayout> layouts(book.sheets.size());
    const unsigned hardware = std::thread::hardware_concurrency();
    const unsigned threads = std::min(hardware == 0 ? 1u : hardware, 4u);

    for (size_t i = 0; i < layouts.size(); ++i) {
        layouts[i].blockSizes.resize(RowBlockCount(*book.sheets[i]));
        layouts[i].blockNotes.resize(layouts[i].blockSizes.size());
    }
    const BlockPosition start{0, 0};
    const BlockPosition end{book.sheets.size(), 0};
    const uint64_t cells = CellCount(book);
    const bool parallel = threads >= 2 && cells >= book.parallelSaveCells;
    // The first part starts at a sheet's start, so it has no ranges to hand over.
    std::vector<MergedRange> none;
    if (!parallel) {
        SizeBlocks(book, start, end, strings, layouts, none);
    } else {
        // The second half meets its texts in a table of its own, which then
        // joins the first's as if the first had gone on to meet them.
        const BlockPosition split = SecondHalfStart(book, cells);
        RurozAreze::Workbook::SharedStringTable laterTable;
        StringTableBuilder later(laterTable);
        std::vector<MergedRange> laterRanges;
        std::exception_ptr thrown;
        std::thread helper = StartHelperThread([&] {
            try {
                SizeBlocks(book, split, end, later, layouts, laterRanges);
            } catch (...) {
                thrown = std::current_exception();
            }
        });
        try {
            SizeBlocks(book, start, split, strings, layouts, none);
        } catch (...) {
            helper.join();
            throw;
        }
        helper.join();
        if (thrown) std::rethrow_exception(thrown);
        // A sheet cut in two: the ranges of its second part follow the first's.
        if (split.sheet < book.sheets.size()) {
            auto& ranges = book.worksheets[split.sheet].mergedCells.ranges;
            ranges.insert(ranges.end(), laterRanges.begin(), laterRanges.end());
        }
        const size_t base = strings.NotedCount();
        strings.Absorb(later);
        for (size_t i = split.sheet; i < layouts.size(); ++i) {
            const size_t first = i == split.sheet ? split.block : 0;
            for (size_t k = first; k < layouts[i].blockNotes.size(); ++k) layouts[i].blockNotes[k] += base;
        }
    }
    for (size_t i = 0; i < layouts.size(); ++i) {
        for (const uint32_t size : layouts[i].blockSizes) layouts[i].size += size;
        layouts[i].size += book.worksheets[i].FullSize();
    }

    uint64_t position = book.globals.FullSize();
    for (size_t i = 0; i < book.worksheets.size(); ++i) {
        book.globals.boundSheets[i].position = static_cast<uint32_t>(std::min<uint64_t>(position, UINT32_MAX));
        position += layouts[i].size;
    }
    if (position > kMaxStreamLength) return false;

    // Every piece of the stream in order: the globals, then per sheet its
    // header records, its row blocks and its closing records.
    struct Piece {
        size_t sheet;
        size_t block;  // a row block, or one of these
    };
    constexpr size_t kGlobals = SIZE_MAX, kHeader = SIZE_MAX - 1, kTail = SIZE_MAX - 2;
    std::vector<Piece> pieces{{0, kGlobals}};
    std::vector<uint32_t> sizes{book.globals.FullSize()};
    for (size_t i = 0; i < book.worksheets.size(); ++i) {
        RurozAreze::Worksheet& records = book.worksheets[i];
        const ExcelSheet& sheet = *book.sheets[i];
        const uint32_t headerSize = records.bof.FullSize() + records.index.FullSize() + records.colInfos.FullSize() +
                                    records.dimensions.FullSize();
        uint32_t blockStart = book.globals.boundSheets[i].position + headerSize;
        pieces.push_back({i, kHeader});
        sizes.push_back(headerSize);
        for (size_t k = 0; k < layouts[i].blockSizes.size(); ++k) {
            // The DBCELL closes its block: its size follows from the rows in the block.
            const BlockRows rows = RowsOfBlock(sheet, k);
            records.index.dbCellPositions[k] =
                blockStart + layouts[i].blockSizes[k] - DbCellBytes(static_cast<uint32_t>(rows.end - rows.first));
            blockStart += layouts[i].blockSizes[k];
            pieces.push_back({i, k});
            sizes.push_back(layouts[i].blockSizes[k]);
        }
        pieces.push_back({i, kTail});
        sizes.push_back(records.window2.FullSize() + records.mergedCells.FullSize() + records.eof.FullSize());
    }

    const auto render = [&](size_t index, uint8_t* room) -> uint32_t {
        const Piece& piece = pieces[index];
        if (piece.block == kGlobals) return book.globals.Emit(room);
        const RurozAreze::Worksheet& records = book.worksheets[piece.sheet];
        uint32_t n = 0;
        if (piece.block == kHeader) {
            n += records.bof.Emit(room);
            n += records.index.Emit(room + n);
            n += records.colInfos.Emit(room + n);
            return n + records.dimensions.Emit(room + n);
        }
        if (piece.block == kTail) {
            n += records.window2.Emit(room);
            n += records.mergedCells.Emit(room + n);
            return n + records.eof.Emit(room + n);
        }
        const StringReplay replay(strings, layouts[piece.sheet].blockNotes[piece.block]);
        return WriteRowBlock(*book.sheets[piece.sheet], piece.block, replay, room);
    };

    return OrderedParallelWriter(std::move(sizes), render).WriteTo(sink, parallel ? threads : 1);
}

}  // namespace

std::vector<uint8_t> ExcelBook::BuildWorkbookStream()
{
    std::vector<uint8_t> stream;
    const bool built = RenderStream(*this, [&](const uint8_t* data, size_t length) {
        stream.insert(stream.end(), data, data + length);
        return true;
    });
    if (!built) stream.clear();
    return stream;
}

bool ExcelBook::StoreWorkbookStream()
{
    if (!storage.IsOpen()) return false;
    const bool built = RenderStream(*this, [&](const uint8_t* data, size_t length) {
        return storage.AppendToStream(data, length) == 1;
    });
    // A stream cut short is never finished, so the container discards it.
    return built && storage.FinishStream() == 1;
}

}  // namespace Rozideve

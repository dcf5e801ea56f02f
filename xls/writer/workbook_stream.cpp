// Laying out and writing the Workbook stream: the globals substream at 0,
// then one substream per sheet back to back. Every stream position and offset
// is computed here; records only store what they are given.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "xls/model/excel_book.h"
#include "xls/writer/sheet_records_builder.h"
#include "xls/writer/chunked_stream_writer.h"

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

// The save keeps one row block's records at a time: a first pass sizes each
// block (and fills the shared string table) without making its records, a
// second pass writes the block's records on as it makes them. The bytes are those of
// building every record first; the cell records of a large table, or the whole
// stream in one buffer, would otherwise take more memory than its cells.
bool RenderStream(ExcelBook& book, const ChunkedStreamWriter::Sink& sink)
{
    struct SheetLayout {
        std::vector<uint32_t> blockSizes;
        uint64_t size = 0;
    };
    book.worksheets.clear();
    book.worksheets.resize(book.sheets.size());
    StringTableBuilder strings(book.globals.sst);
    std::vector<SheetLayout> layouts(book.sheets.size());

    uint64_t length = 0;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const ExcelSheet& sheet = *book.sheets[i];
        BuildSheetHeader(sheet, i, book.worksheets[i]);
        SheetLayout& layout = layouts[i];
        const size_t blocks = RowBlockCount(sheet);
        layout.blockSizes.resize(blocks);
        for (size_t k = 0; k < blocks; ++k) {
            layout.blockSizes[k] = SizeRowBlock(sheet, k, strings, &book.worksheets[i].mergedCells.ranges);
            layout.size += layout.blockSizes[k];
        }
        layout.size += book.worksheets[i].FullSize();
        length += layout.size;
        if (length > kMaxStreamLength) return false;
    }
    strings.Freeze();
    length += book.globals.FullSize();
    if (length > kMaxStreamLength || book.globals.boundSheets.size() != book.worksheets.size()) return false;

    uint64_t position = book.globals.FullSize();
    for (size_t i = 0; i < book.worksheets.size(); ++i) {
        book.globals.boundSheets[i].position = static_cast<uint32_t>(position);
        position += layouts[i].size;
    }

    ChunkedStreamWriter out(sink);
    uint32_t at = book.globals.FullSize();
    if (!out.Put(at, [&](uint8_t* room) { return book.globals.Emit(room); })) return false;
    for (size_t i = 0; i < book.worksheets.size(); ++i) {
        RurozAreze::Worksheet& records = book.worksheets[i];
        const ExcelSheet& sheet = *book.sheets[i];
        const uint32_t headerSize = records.bof.FullSize() + records.index.FullSize() + records.colInfos.FullSize() +
                                    records.dimensions.FullSize();
        uint32_t blockStart = at + headerSize;
        for (size_t k = 0; k < layouts[i].blockSizes.size(); ++k) {
            // The DBCELL closes its block: its size follows from the rows in the block.
            const uint32_t rows = static_cast<uint32_t>(std::min<int>(kRowsPerBlock, sheet.rowCount - static_cast<int>(k) * kRowsPerBlock));
            records.index.dbCellPositions[k] = blockStart + layouts[i].blockSizes[k] - (4 + 4 + 2 * rows);
            blockStart += layouts[i].blockSizes[k];
        }
        const bool header = out.Put(headerSize, [&](uint8_t* room) {
            uint32_t n = records.bof.Emit(room);
            n += records.index.Emit(room + n);
            n += records.colInfos.Emit(room + n);
            return n + records.dimensions.Emit(room + n);
        });
        if (!header) return false;
        at += headerSize;
        for (size_t k = 0; k < layouts[i].blockSizes.size(); ++k) {
            const bool written = out.Put(layouts[i].blockSizes[k],
                                         [&](uint8_t* room) { return WriteRowBlock(sheet, k, strings, room); });
            if (!written) return false;
            at += layouts[i].blockSizes[k];
        }
        const uint32_t tailSize = records.window2.FullSize() + records.mergedCells.FullSize() + records.eof.FullSize();
        const bool tail = out.Put(tailSize, [&](uint8_t* room) {
            uint32_t n = records.window2.Emit(room);
            n += records.mergedCells.Emit(room + n);
            return n + records.eof.Emit(room + n);
        });
        if (!tail) return false;
        at += tailSize;
    }
    return out.Flush();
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

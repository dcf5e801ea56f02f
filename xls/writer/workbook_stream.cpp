// Laying out and writing the Workbook stream: the globals substream at 0,
// then one substream per sheet back to back. Every stream position and offset
// is computed here; records only store what they are given.

#include <cstdlib>
#include <memory>

#include "xls/model/excel_book.h"

namespace Rozideve {

namespace {

constexpr uint32_t kRowRecordSize = 20;
// Stream positions are 32-bit and a compound file of the usual version holds
// streams below 2 GB.
constexpr uint64_t kMaxStreamLength = 0x7FFFFFFF;

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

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
            auto& block = blocks[k];
            const uint32_t rowBytes = static_cast<uint32_t>(block.rows.size()) * kRowRecordSize;
            uint32_t cellBytes = 0;
            for (size_t l = 0; l < block.CellCount(); ++l) cellBytes += block.Cell(l).FullSize();

            if (k < sheet.index.dbCellPositions.size()) sheet.index.dbCellPositions[k] = p + rowBytes + cellBytes;
            block.dbCell.firstRowOffset = rowBytes + cellBytes;

            // Offset 0: from the second ROW record to the first cell record;
            // then the size of each row's cell records.
            uint32_t accumulated = rowBytes - kRowRecordSize;
            size_t l = 0;
            const size_t cellCount = block.CellCount();
            for (size_t j = 0; j < block.rows.size(); ++j) {
                while (l < cellCount) {
                    const auto& holder = block.Cell(l);
                    if (block.rows[j].row <= holder.RecordRow()) {
                        if (j < block.dbCell.rowOffsets.size())
                            block.dbCell.rowOffsets[j] = static_cast<uint16_t>(accumulated);
                        break;
                    }
                    accumulated += holder.FullSize();
                    ++l;
                }
                accumulated = 0;
            }
            p += rowBytes + cellBytes + block.dbCell.FullSize();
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

bool ExcelBook::StoreWorkbookStream()
{
    if (!storage.IsOpen()) return false;
    BuildSheetRecords();
    const uint64_t length = StreamLength();
    if (length > kMaxStreamLength) return false;
    SetSheetPositions();
    SetBlockOffsets();

    // calloc: large blocks come zeroed from the system without a second pass.
    std::unique_ptr<uint8_t, FreeDeleter> buffer(static_cast<uint8_t*>(std::calloc(length ? length : 1, 1)));
    if (!buffer) return false;
    WriteAllRecords(buffer.get());
    return storage.WriteStream(buffer.get(), static_cast<size_t>(length)) == 1;
}

}  // namespace Rozideve

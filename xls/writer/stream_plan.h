#pragma once
// The Workbook stream laid out before a byte of it is written: the globals
// substream, then for each sheet its head records (BOF to DIMENSIONS), its row
// blocks and its tail records (WINDOW2 to EOF), each piece with its size.
// Records hold fixed-width positions, so sizes never depend on them and every
// position follows from the sizes alone. Every save, streaming or building
// every record first, takes its positions from here.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "xls/model/storage_file.h"
#include "xls/records/workbook.h"
#include "xls/records/worksheet.h"

namespace Rozideve {

// What the plan needs of one sheet.
struct SheetSizes {
    uint32_t head = 0;
    uint32_t tail = 0;
    int rowCount = 0;
    std::vector<uint32_t> blocks;  // each row block whole: ROW records, cells, DBCELL
};

struct StreamPiece {
    enum class Kind : uint8_t { Globals, SheetHead, RowBlock, SheetTail };
    Kind kind;
    uint32_t sheet;
    uint32_t block;
    uint32_t size;
};

class StreamPlan {
public:
    StreamPlan(uint32_t globalsSize, std::vector<SheetSizes> sheets);

    const std::vector<StreamPiece>& Pieces() const { return pieces; }
    std::vector<uint32_t> PieceSizes() const;
    uint64_t Length() const { return length; }
    bool Fits() const { return length <= kMaxStreamBytes; }

    // Writes the positions into the records that carry them: each BOUNDSHEET's
    // sheet position, and each INDEX's DBCELL positions (`sheets` are the
    // sheets' records in order).
    void FillSheetPositions(RurozAreze::Workbook& globals) const;
    void FillDbCellPositions(std::vector<RurozAreze::Worksheet>& sheets) const;

private:
    std::vector<SheetSizes> sizes;
    std::vector<StreamPiece> pieces;
    std::vector<uint64_t> sheetPositions;
    uint64_t length = 0;
};

}  // namespace Rozideve

#pragma once
// One sheet substream: the records of a worksheet in the order they are
// written. Not a record itself.

#include <cstddef>
#include <cstdint>

#include "xls/records/bof.h"
#include "xls/records/cell_table.h"
#include "xls/records/colinfo_record.h"
#include "xls/records/dimensions_record.h"
#include "xls/records/index_record.h"
#include "xls/records/merged_cells.h"
#include "xls/records/record.h"
#include "xls/records/window2_record.h"

namespace RurozAreze {

class Worksheet {
public:
    using Index = IndexRecord;
    using ColInfo = ColInfoRecord;
    using ColInfos = ColInfoList;
    using Dimensions = DimensionsRecord;
    using CellTable = RurozAreze::CellTable;
    using Window2 = Window2Record;
    using MergedCells = MergedCellsRecord;

    // Copies share the cell holders of their row blocks (see RowBlock).
    BOF bof = BOF::ForSheet();
    Index index;
    ColInfos colInfos;
    Dimensions dimensions;
    CellTable cellTable;
    Window2 window2;
    MergedCells mergedCells;
    VazudUDE eof;

    // BOF, INDEX, COLINFOs, DIMENSIONS, the row blocks, WINDOW2,
    // MERGEDCELLS (when there are ranges), EOF.
    uint32_t Emit(uint8_t* destination) const;
    uint32_t FullSize() const;
    // The records before the row blocks (BOF to DIMENSIONS) and after them
    // (WINDOW2 to EOF), for a writer that makes the row blocks itself.
    uint32_t EmitHead(uint8_t* destination) const;
    uint32_t HeadSize() const;
    uint32_t EmitTail(uint8_t* destination) const;
    uint32_t TailSize() const;

    // Reads a sheet substream from its BOF up to and including its EOF, and
    // replaces this sheet with it. Records it does not keep are stepped over.
    // A row block ends at its DBCELL (or at a ROW that follows cell records).
    // Bytes consumed, or 0 when the substream is malformed or truncated; the
    // sheet is unchanged then.
    uint32_t Parse(const uint8_t* data, size_t available);
};

}  // namespace RurozAreze

// The book's save, and the book's own records built every one first: the
// straightforward form of the save, whose bytes the streaming save must match.

#include <vector>

#include "xls/model/excel_book.h"
#include "xls/writer/row_blocks.h"
#include "xls/writer/stream_plan.h"
#include "xls/writer/string_table_builder.h"
#include "xls/writer/workbook_writer.h"

namespace Rozideve {

namespace {

// Measures the built records: for each sheet the bytes before and after its row blocks, the size
// of each block and the total of rows. The sizes are taken once, so a record that changes size
// later needs a new plan.
StreamPlan PlanOfRecords(const RurozAreze::Workbook& globals,
                         const std::vector<RurozAreze::Worksheet>& worksheets)
{
    std::vector<SheetSizes> sizes(worksheets.size());
    for (size_t i = 0; i < worksheets.size(); ++i) {
        const RurozAreze::Worksheet& sheet = worksheets[i];
        sizes[i].head = sheet.HeadSize();
        sizes[i].tail = sheet.TailSize();
        for (const RowBlock& block : sheet.cellTable.rowBlocks) {
            sizes[i].rowCount += static_cast<int>(block.rows.size());
            sizes[i].blocks.push_back(block.FullSize());
        }
    }
    return StreamPlan(globals.FullSize(), std::move(sizes));
}

}  // namespace

bool ExcelBook::StoreWorkbookStream()
{
    // The temporary ModelBookContent lives until the end of the statement, so it outlasts the save
    // that works on its content.
    return SaveWorkbookStream(ModelBookContent(*this).Content(), storage);
}

void ExcelBook::BuildSheetRecords()
{
    // Drops the records of an earlier build; resize alone would keep them.
    worksheets.clear();
    worksheets.resize(sheets.size());
    // One builder serves every sheet, because they all share the string table in the globals.
    StringTableBuilder strings(globals.sst);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const ModelSheetSource sheet(*sheets[i]);
        RurozAreze::Worksheet& records = worksheets[i];
        BuildSheetHead(sheet, i, records);
        auto& blocks = records.cellTable.rowBlocks;
        blocks.resize(RowBlockCount(sheet.RowCount()));
        for (size_t k = 0; k < blocks.size(); ++k)
            BuildRowBlock(sheet, k, blocks[k], strings, records.mergedCells.ranges);
    }
}

// Needs the sheet records built first, since the positions are worked out from their sizes.
void ExcelBook::SetSheetPositions()
{
    PlanOfRecords(globals, worksheets).FillSheetPositions(globals);
}

void ExcelBook::SetBlockOffsets()
{
    // The DBCELLs are set before the plan is made, because the plan measures the blocks as they
    // stand; the plan then fills in the positions.
    for (auto& sheet : worksheets)
        for (RowBlock& block : sheet.cellTable.rowBlocks) block.dbCell = DbCellOf(block);
    PlanOfRecords(globals, worksheets).FillDbCellPositions(worksheets);
}

// The buffer must hold the FullSize of the globals plus that of each sheet; nothing here checks
// it.
uint32_t ExcelBook::WriteAllRecords(uint8_t* buffer)
{
    uint32_t written = globals.Emit(buffer);
    for (const auto& sheet : worksheets) written += sheet.Emit(buffer + written);
    return written;
}

}  // namespace Rozideve

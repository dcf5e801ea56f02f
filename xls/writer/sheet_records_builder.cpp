// The cell model becomes worksheet records and the shared string table: every
// cell of the dense grid gets one record (or one MULRK entry), rows are grouped
// in blocks of 32 behind their ROW records with one DBCELL each.

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "xls/model/excel_book.h"
#include "xls/writer/rk_number.h"

namespace Rozideve {

namespace {

using RurozAreze::LongText;
using RurozAreze::Worksheet;
using RowBlock = Worksheet::CellTable::RowBlock;
using CellBlock = RowBlock::CellBlock;

constexpr int kRowsPerBlock = 32;

// Distinct texts in order of first occurrence over the whole book.
class StringTableBuilder {
public:
    explicit StringTableBuilder(RurozAreze::Workbook::SharedStringTable& table) : sst(table)
    {
        sst.totalCount = 0;
        sst.uniqueCount = 0;
        sst.strings.clear();
        singleByte.fill(kNone);
    }

    uint32_t IndexOf(std::string_view key)
    {
        ++sst.totalCount;
        // Most cells of a haplotype table are one-letter texts.
        if (key.size() == 1) {
            uint32_t& slot = singleByte[static_cast<unsigned char>(key[0])];
            if (slot == kNone) slot = Append(LongText::Narrow(key));
            return slot;
        }
        const auto [it, added] = narrow.try_emplace(key, 0);
        if (added) it->second = Append(LongText::Narrow(key));
        return it->second;
    }

    uint32_t IndexOf(std::u16string_view key)
    {
        ++sst.totalCount;
        const auto [it, added] = wide.try_emplace(key, 0);
        if (added) it->second = Append(LongText::Wide(key));
        return it->second;
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    uint32_t Append(LongText text)
    {
        sst.strings.push_back(std::move(text));
        return sst.uniqueCount++;
    }

    RurozAreze::Workbook::SharedStringTable& sst;
    std::array<uint32_t, 256> singleByte;
    // Keys view the cells' own texts, which stay put while the build runs.
    std::unordered_map<std::string_view, uint32_t> narrow;
    std::unordered_map<std::u16string_view, uint32_t> wide;
};

void FillFormula(CellBlock::Formula& record, const ExcelCell& cell)
{
    const FormulaRef& payload = cell.Formula();
    if (!payload) return;
    record.attachedCode =
        payload->attachedCode ? static_cast<uint16_t>(payload->attachedCode) : CellBlock::Formula::kNoAttachment;
    record.cachedResult = 0;
    for (int i = 7; i >= 0; --i) record.cachedResult = (record.cachedResult << 8) | payload->cachedResult[i];
    record.expression = payload->expression;
    if (!payload->stringResult.empty()) {
        record.string.text = payload->stringResult;
        record.string.options = 1;
    }
    if (payload->attachedCode == 0x04BC) {
        record.shrFmla1.firstRow = payload->sharedFirstRow;
        record.shrFmla1.lastRow = payload->sharedLastRow;
        record.shrFmla1.firstColumn = payload->sharedFirstColumn;
        record.shrFmla1.lastColumn = payload->sharedLastColumn;
        record.shrFmla1.reserved = payload->sharedWord;
        record.shrFmla1.expression = payload->sharedExpression;
    }
}

// Fills the holders of row r; returns nothing, appends to `block`.
void BuildRow(const std::vector<ExcelCell>& cells, int r, int columns, RowBlock& block, StringTableBuilder& strings)
{
    const auto row = static_cast<uint16_t>(r);
    int c = 0;
    while (c < columns) {
        const ExcelCell& cell = cells[c];
        CellBlock& holder = block.AppendCell();
        const auto column = static_cast<uint16_t>(c);
        const auto xf = static_cast<uint16_t>(cell.xfIndex);
        switch (cell.type) {
            case CellInteger: {
                if (!FitsRkInteger(cell.intValue)) {
                    holder.SetType(0x0203);
                    auto& number = holder.Get<CellBlock::Number>();
                    number.row = row;
                    number.column = column;
                    number.xfIndex = xf;
                    number.value = cell.intValue;
                    ++c;
                    break;
                }
                int end = c + 1;
                while (end < columns && cells[end].type == CellInteger && FitsRkInteger(cells[end].intValue)) ++end;
                if (end - c == 1) {
                    holder.SetType(0x027E);
                    auto& rk = holder.Get<CellBlock::RK>();
                    rk.row = row;
                    rk.column = column;
                    rk.xfIndex = xf;
                    rk.rk = EncodeIntegerRk(cell.intValue);
                } else {
                    holder.SetType(0x00BD);
                    auto& mulrk = holder.Get<CellBlock::MulRK>();
                    mulrk.row = row;
                    mulrk.firstColumn = column;
                    mulrk.lastColumn = static_cast<uint16_t>(end - 1);
                    mulrk.entries.resize(end - c);
                    for (int k = c; k < end; ++k) {
                        mulrk.entries[k - c].xfIndex = static_cast<uint16_t>(cells[k].xfIndex);
                        mulrk.entries[k - c].rk = EncodeIntegerRk(cells[k].intValue);
                    }
                }
                c = end;
                break;
            }
            case CellDouble: {
                uint32_t rkValue = 0;
                const bool eligible = EncodeDoubleRk(cell.doubleValue, rkValue);
                int end = c + 1;
                uint32_t ignored;
                while (end < columns && cells[end].type == CellDouble &&
                       EncodeDoubleRk(cells[end].doubleValue, ignored) == eligible)
                    ++end;
                if (!eligible) {
                    holder.SetType(0x0203);
                    auto& number = holder.Get<CellBlock::Number>();
                    number.row = row;
                    number.column = column;
                    number.xfIndex = xf;
                    number.value = cell.doubleValue;
                    ++c;
                } else if (end - c == 1) {
                    holder.SetType(0x027E);
                    auto& rk = holder.Get<CellBlock::RK>();
                    rk.row = row;
                    rk.column = column;
                    rk.xfIndex = xf;
                    rk.rk = rkValue;
                    ++c;
                } else {
                    holder.SetType(0x00BD);
                    auto& mulrk = holder.Get<CellBlock::MulRK>();
                    mulrk.row = row;
                    mulrk.firstColumn = column;
                    mulrk.lastColumn = static_cast<uint16_t>(end - 1);
                    mulrk.entries.resize(end - c);
                    for (int k = c; k < end; ++k) {
                        uint32_t value = 0;
                        EncodeDoubleRk(cells[k].doubleValue, value);
                        mulrk.entries[k - c].xfIndex = static_cast<uint16_t>(cells[k].xfIndex);
                        mulrk.entries[k - c].rk = value;
                    }
                    c = end;
                }
                break;
            }
            case CellText:
            case CellWideText: {
                holder.SetType(0x00FD);
                auto& label = holder.Get<CellBlock::LabelSST>();
                label.row = row;
                label.column = column;
                label.xfIndex = xf;
                label.sstIndex = cell.type == CellText ? strings.IndexOf(cell.Text()) : strings.IndexOf(cell.WideText());
                ++c;
                break;
            }
            case CellFormula: {
                holder.SetType(0x0006);
                auto& formula = holder.Get<CellBlock::Formula>();
                formula.row = row;
                formula.column = column;
                formula.xfIndex = xf;
                FillFormula(formula, cell);
                ++c;
                break;
            }
            case CellEmpty:
            default: {
                holder.SetType(0x0201);
                auto& blank = holder.Get<CellBlock::Blank>();
                blank.row = row;
                blank.column = column;
                blank.xfIndex = xf;
                ++c;
                break;
            }
        }
    }
}

}  // namespace

void ExcelBook::BuildSheetRecords()
{
    worksheets.clear();
    worksheets.resize(sheets.size());
    StringTableBuilder strings(globals.sst);

    for (size_t i = 0; i < sheets.size(); ++i) {
        const ExcelSheet& sheet = *sheets[i];
        Worksheet& records = worksheets[i];
        const int rowCount = sheet.rowCount;
        const int columnCount = sheet.columnCount;
        const size_t blockCount = (static_cast<size_t>(rowCount) + kRowsPerBlock - 1) / kRowsPerBlock;

        records.index.firstRow = 0;
        records.index.lastRowPlus1 = static_cast<uint32_t>(rowCount);
        records.index.dbCellPositions.assign(blockCount, 0);
        records.colInfos.items = sheet.columnInfos.items;
        records.dimensions.firstRow = 0;
        records.dimensions.lastRowPlus1 = static_cast<uint32_t>(rowCount);
        records.dimensions.firstColumn = 0;
        records.dimensions.lastColumnPlus1 = static_cast<uint16_t>(columnCount);
        if (i > 0) records.window2.options &= static_cast<uint16_t>(~0x0200);

        auto& blocks = records.cellTable.rowBlocks;
        blocks.resize(blockCount);
        for (int r = 0; r < rowCount; ++r) {
            RowBlock& block = blocks[r / kRowsPerBlock];
            if (r % kRowsPerBlock == 0) {
                const int rowsInBlock = std::min(kRowsPerBlock, rowCount - r);
                block.rows.reserve(rowsInBlock);
                block.dbCell.rowOffsets.reserve(rowsInBlock);
                block.ReserveCells(static_cast<size_t>(rowsInBlock) * columnCount);
            }
            RowBlock::Row row;
            row.row = static_cast<uint16_t>(r);
            row.firstColumn = 0;
            row.lastColumnPlus1 = static_cast<uint16_t>(columnCount);
            row.height = 0x00FF;
            row.reserved1 = 0;
            row.reserved2 = 0;
            row.options = 0x100;
            block.rows.push_back(row);
            block.dbCell.rowOffsets.push_back(0);

            const auto& cells = sheet.rows[r];
            BuildRow(cells, r, columnCount, block, strings);

            for (int c = 0; c < columnCount; ++c) {
                const ExcelCell& cell = cells[c];
                if ((cell.mergeRows > 1 || cell.mergeColumns > 1) && cell.mergeRows >= 1 && cell.mergeColumns >= 1) {
                    Worksheet::MergedCells::MergedCell range;
                    range.firstRow = static_cast<uint16_t>(r);
                    range.lastRow = static_cast<uint16_t>(r + cell.mergeRows - 1);
                    range.firstColumn = static_cast<uint16_t>(c);
                    range.lastColumn = static_cast<uint16_t>(c + cell.mergeColumns - 1);
                    records.mergedCells.ranges.push_back(range);
                }
            }
        }
    }
}

}  // namespace Rozideve

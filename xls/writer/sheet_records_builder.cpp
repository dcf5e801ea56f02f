// The cell model becomes worksheet records and the shared string table: every
// cell of the dense grid gets one record (or one MULRK entry), rows are grouped
// in blocks of 32 behind their ROW records with one DBCELL each.

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "xls/writer/sheet_records_builder.h"

#include "xls/model/excel_book.h"
#include "xls/writer/rk_number.h"

namespace Rozideve {

namespace {

using RurozAreze::LongText;
using RurozAreze::Worksheet;
using CellBlock = RowBlock::CellBlock;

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

uint32_t IntegerRk(const ExcelCell& cell) { return EncodeIntegerRk(cell.intValue); }

uint32_t DoubleRk(const ExcelCell& cell)
{
    uint32_t rk = 0;
    EncodeDoubleRk(cell.doubleValue, rk);
    return rk;
}

// What one record of a row holds.
enum class Piece { Blank, Label, Rk, IntegerRuns, DoubleRuns, Number, Formula };

// Decides the records of a row: one per cell, one MULRK per run of two or more
// RK numbers of the same kind. `visit(piece, first, end)` gets each record's
// cells [first, end), left to right. Both the sizing and the building of a row
// go through here, so they always agree.
template <typename Visit>
void WalkRow(const std::vector<ExcelCell>& cells, int columns, Visit visit)
{
    int c = 0;
    while (c < columns) {
        const ExcelCell& cell = cells[c];
        int next = c + 1;
        switch (cell.type) {
            case CellInteger:
                // An integer beyond RK's 30 bits is written whole, as a NUMBER.
                if (!FitsRkInteger(cell.intValue)) {
                    visit(Piece::Number, c, next);
                    break;
                }
                while (next < columns && cells[next].type == CellInteger && FitsRkInteger(cells[next].intValue)) ++next;
                visit(next - c == 1 ? Piece::Rk : Piece::IntegerRuns, c, next);
                break;
            case CellDouble: {
                uint32_t ignored;
                const bool eligible = EncodeDoubleRk(cell.doubleValue, ignored);
                while (next < columns && cells[next].type == CellDouble &&
                       EncodeDoubleRk(cells[next].doubleValue, ignored) == eligible)
                    ++next;
                // Cells of a run that RK cannot hold are each a NUMBER of their own.
                if (!eligible) next = c + 1;
                visit(!eligible ? Piece::Number : next - c == 1 ? Piece::Rk : Piece::DoubleRuns, c, next);
                break;
            }
            case CellText:
            case CellWideText:
                visit(Piece::Label, c, next);
                break;
            case CellFormula:
                visit(Piece::Formula, c, next);
                break;
            case CellEmpty:
            default:
                visit(Piece::Blank, c, next);
                break;
        }
        c = next;
    }
}


// Bytes of row r's cell records, without making them; registers the row's
// texts in the string table as building it would.
uint32_t SizeRow(const std::vector<ExcelCell>& cells, int columns, StringTableBuilder& strings)
{
    uint32_t bytes = 0;
    WalkRow(cells, columns, [&](Piece piece, int first, int end) {
        switch (piece) {
            case Piece::Blank: bytes += 4 + CellBlock::Blank::kBodySize; break;
            case Piece::Label:
                strings.IndexOf(cells[first]);
                bytes += 4 + CellBlock::LabelSST::kBodySize;
                break;
            case Piece::Rk: bytes += 4 + CellBlock::RK::kBodySize; break;
            case Piece::IntegerRuns:
            case Piece::DoubleRuns: bytes += 4 + 6 + 6 * static_cast<uint32_t>(end - first); break;
            case Piece::Number: bytes += 4 + CellBlock::Number::kBodySize; break;
            case Piece::Formula: {
                CellBlock::Formula formula;
                FillFormula(formula, cells[first]);
                bytes += formula.FullSize();
                break;
            }
        }
    });
    return bytes;
}


// Makes the records of a row from the same walk, left to right, and hands
// each to `take` as a filled record. The record objects are reused from cell
// to cell, so `take` uses or copies each before the next. `Strings` gives the
// shared-string index of a text cell: the table being filled, or a replay of it.
template <typename Strings>
class RowRecordMaker {
public:
    explicit RowRecordMaker(Strings& table) : strings(table) {}

    template <typename Take>
    void Make(const std::vector<ExcelCell>& cells, int r, int columns, Take take)
    {
        const auto row = static_cast<uint16_t>(r);
        WalkRow(cells, columns, [&](Piece piece, int first, int end) {
            const ExcelCell& cell = cells[first];
            const auto column = static_cast<uint16_t>(first);
            const auto xf = static_cast<uint16_t>(cell.xfIndex);
            switch (piece) {
                case Piece::Blank: take(Position(blank, row, column, xf)); break;
                case Piece::Label:
                    Position(label, row, column, xf).sstIndex = strings.IndexOf(cell);
                    take(label);
                    break;
                case Piece::Rk:
                    Position(rk, row, column, xf).rk = cell.type == CellInteger ? IntegerRk(cell) : DoubleRk(cell);
                    take(rk);
                    break;
                case Piece::IntegerRuns:
                case Piece::DoubleRuns: {
                    mulrk.row = row;
                    mulrk.firstColumn = column;
                    mulrk.lastColumn = static_cast<uint16_t>(end - 1);
                    mulrk.entries.resize(end - first);
                    const auto rkOf = piece == Piece::IntegerRuns ? IntegerRk : DoubleRk;
                    for (int k = first; k < end; ++k)
                        mulrk.entries[k - first] = {static_cast<uint16_t>(cells[k].xfIndex), rkOf(cells[k])};
                    take(mulrk);
                    break;
                }
                case Piece::Number:
                    Position(number, row, column, xf).value = cell.type == CellInteger ? cell.intValue : cell.doubleValue;
                    take(number);
                    break;
                case Piece::Formula: {
                    CellBlock::Formula formula;
                    FillFormula(Position(formula, row, column, xf), cell);
                    take(formula);
                    break;
                }
            }
        });
    }

private:
    template <typename T>
    static T& Position(T& record, uint16_t row, uint16_t column, uint16_t xf)
    {
        record.row = row;
        record.column = column;
        record.xfIndex = xf;
        return record;
    }

    Strings& strings;
    CellBlock::Blank blank;
    CellBlock::LabelSST label;
    CellBlock::RK rk;
    CellBlock::MulRK mulrk;
    CellBlock::Number number;
};

// Writes one record at `out`: the fixed-size cell records whole in one step.
template <typename T>
uint32_t EmitRecord(const T& record, uint8_t* out)
{
    if constexpr (requires { record.EmitWhole(out); })
        return record.EmitWhole(out);
    else
        return record.Emit(out);
}

// The ROW record of row r; every row spans all the sheet's columns.
RowBlock::Row RowRecordOf(const ExcelSheet& sheet, int r)
{
    RowBlock::Row row;
    row.row = static_cast<uint16_t>(r);
    row.firstColumn = 0;
    row.lastColumnPlus1 = static_cast<uint16_t>(sheet.columnCount);
    row.height = 0x00FF;
    row.reserved1 = 0;
    row.reserved2 = 0;
    row.options = 0x100;
    return row;
}

}  // namespace

StringTableBuilder::StringTableBuilder(RurozAreze::Workbook::SharedStringTable& table) : sst(table)
{
    sst.totalCount = 0;
    sst.uniqueCount = 0;
    sst.strings.clear();
    singleByte.fill(kNone);
}

template <typename Map, typename Key>
std::pair<uint32_t, bool> StringTableBuilder::Register(Map& map, Key key)
{
    const auto [it, added] = map.try_emplace(key, 0);
    if (added) it->second = sst.uniqueCount;
    return {it->second, added};
}

uint32_t StringTableBuilder::Lookup(std::string_view key)
{
    ++sst.totalCount;
    if (key.size() == 1) {
        // First sight of a one-letter text.
        return singleByte[static_cast<unsigned char>(key[0])] = Append(LongText::Narrow(key));
    }
    const auto [index, added] = Register(narrow, key);
    if (added) Append(LongText::Narrow(key));
    noted.push_back(index);
    return index;
}

uint32_t StringTableBuilder::Lookup(std::u16string_view key)
{
    ++sst.totalCount;
    const auto [index, added] = Register(wide, key);
    if (added) Append(LongText::Wide(key));
    noted.push_back(index);
    return index;
}

void StringTableBuilder::Absorb(StringTableBuilder& later)
{
    // Where each of later's entries lands here, visited in later's order of
    // first occurrence: entries this table already has keep their index, the
    // others are appended in that order, as meeting them here would have.
    const uint32_t count = later.sst.uniqueCount;
    std::vector<int> singleOf(count, -1);
    std::vector<std::string_view> narrowOf(count);
    std::vector<std::u16string_view> wideOf(count);
    for (int c = 0; c < 256; ++c)
        if (later.singleByte[c] != kNone) singleOf[later.singleByte[c]] = c;
    for (const auto& [key, index] : later.narrow) narrowOf[index] = key;
    for (const auto& [key, index] : later.wide) wideOf[index] = key;

    std::vector<uint32_t> remap(count);
    for (uint32_t k = 0; k < count; ++k) {
        LongText& text = later.sst.strings[k];
        if (singleOf[k] >= 0) {
            uint32_t& slot = singleByte[singleOf[k]];
            if (slot == kNone) slot = Append(std::move(text));
            remap[k] = slot;
            continue;
        }
        const auto [index, added] = narrowOf[k].data() ? Register(narrow, narrowOf[k]) : Register(wide, wideOf[k]);
        if (added) Append(std::move(text));
        remap[k] = index;
    }
    sst.totalCount += later.sst.totalCount;
    noted.reserve(noted.size() + later.noted.size());
    for (const uint32_t index : later.noted) noted.push_back(remap[index]);
    later.noted.clear();
}

uint32_t StringTableBuilder::Append(LongText text)
{
    sst.strings.push_back(std::move(text));
    return sst.uniqueCount++;
}

size_t RowBlockCount(const ExcelSheet& sheet)
{
    return (static_cast<size_t>(sheet.rowCount) + kRowsPerBlock - 1) / kRowsPerBlock;
}

BlockRows RowsOfBlock(const ExcelSheet& sheet, size_t blockIndex)
{
    const int first = static_cast<int>(blockIndex) * kRowsPerBlock;
    return {first, std::min(first + kRowsPerBlock, sheet.rowCount)};
}

void BuildSheetHeader(const ExcelSheet& sheet, size_t sheetIndex, Worksheet& records)
{
    records.index.firstRow = 0;
    records.index.lastRowPlus1 = static_cast<uint32_t>(sheet.rowCount);
    records.index.dbCellPositions.assign(RowBlockCount(sheet), 0);
    records.colInfos.items = sheet.columnInfos.items;
    records.dimensions.firstRow = 0;
    records.dimensions.lastRowPlus1 = static_cast<uint32_t>(sheet.rowCount);
    records.dimensions.firstColumn = 0;
    records.dimensions.lastColumnPlus1 = static_cast<uint16_t>(sheet.columnCount);
    if (sheetIndex > 0) records.window2.options &= static_cast<uint16_t>(~0x0200);

    records.mergedCells.ranges.clear();
}

namespace {

// The merged ranges that start in row r, in column order.
void AppendMergedRanges(const std::vector<ExcelCell>& cells, int r, int columns,
                        std::vector<Worksheet::MergedCells::MergedCell>& ranges)
{
    for (int c = 0; c < columns; ++c) {
        const int spanRows = cells[c].MergeRows();
        const int spanColumns = cells[c].MergeColumns();
        if ((spanRows > 1 || spanColumns > 1) && spanRows >= 1 && spanColumns >= 1) {
            Worksheet::MergedCells::MergedCell range;
            range.firstRow = static_cast<uint16_t>(r);
            // A span running past the sheet's last row or column ends there;
            // cast, it would wrap round or name a missing column.
            range.lastRow = static_cast<uint16_t>(std::min(r + spanRows - 1, 0xFFFF));
            range.firstColumn = static_cast<uint16_t>(c);
            range.lastColumn = static_cast<uint16_t>(std::min(c + spanColumns - 1, int{ExcelSheet::kMaxColumn}));
            ranges.push_back(range);
        }
    }
}

}  // namespace

void BuildRowBlock(const ExcelSheet& sheet, size_t blockIndex, RowBlock& block, StringTableBuilder& strings,
                   std::vector<Worksheet::MergedCells::MergedCell>* mergedRanges)
{
    const auto [first, end] = RowsOfBlock(sheet, blockIndex);
    const int columnCount = sheet.columnCount;
    block.ClearCells();
    block.rows.clear();
    block.dbCell.rowOffsets.clear();
    block.dbCell.firstRowOffset = 0;
    block.rows.reserve(end - first);
    block.dbCell.rowOffsets.reserve(end - first);
    block.ReserveCells(static_cast<size_t>(end - first) * columnCount);
    RowRecordMaker<StringTableBuilder> records(strings);
    for (int r = first; r < end; ++r) {
        block.rows.push_back(RowRecordOf(sheet, r));
        block.dbCell.rowOffsets.push_back(0);
        records.Make(sheet.rows[r], r, columnCount, [&](const auto& record) {
            using Record = std::decay_t<decltype(record)>;
            CellBlock& holder = block.AppendCell();
            holder.SetType(Record::kCode);
            holder.Get<Record>() = record;
        });
        if (mergedRanges) AppendMergedRanges(sheet.rows[r], r, columnCount, *mergedRanges);
    }
}

uint32_t SizeRowBlock(const ExcelSheet& sheet, size_t blockIndex, StringTableBuilder& strings,
                      std::vector<Worksheet::MergedCells::MergedCell>* mergedRanges)
{
    const auto [first, end] = RowsOfBlock(sheet, blockIndex);
    const auto rows = static_cast<uint32_t>(end - first);
    uint32_t bytes = rows * kRowRecordBytes + DbCellBytes(rows);
    for (int r = first; r < end; ++r) {
        bytes += SizeRow(sheet.rows[r], sheet.columnCount, strings);
        if (mergedRanges) AppendMergedRanges(sheet.rows[r], r, sheet.columnCount, *mergedRanges);
    }
    return bytes;
}

uint32_t WriteRowBlock(const ExcelSheet& sheet, size_t blockIndex, StringReplay strings, uint8_t* out)
{
    const BlockRows rows = RowsOfBlock(sheet, blockIndex);
    uint32_t at = 0;
    for (int r = rows.first; r < rows.end; ++r) at += RowRecordOf(sheet, r).Emit(out + at);

    // Offset 0 runs from the second ROW record to the first cell record;
    // every later one is the size of the row before's cell records.
    RowBlock::DBCell dbCell;
    dbCell.rowOffsets.reserve(rows.end - rows.first);
    RowRecordMaker<StringReplay> records(strings);
    uint32_t previous = at - kRowRecordBytes;
    for (int r = rows.first; r < rows.end; ++r) {
        dbCell.rowOffsets.push_back(static_cast<uint16_t>(previous));
        const uint32_t rowStart = at;
        records.Make(sheet.rows[r], r, sheet.columnCount, [&](const auto& record) { at += EmitRecord(record, out + at); });
        previous = at - rowStart;
    }
    dbCell.firstRowOffset = at;
    return at + dbCell.Emit(out + at);
}

uint32_t SetRowBlockOffsets(RowBlock& block, uint32_t firstRowPosition)
{
    const uint32_t rowBytes = static_cast<uint32_t>(block.rows.size()) * kRowRecordBytes;
    uint32_t cellBytes = 0;
    const size_t cellCount = block.CellCount();
    for (size_t l = 0; l < cellCount; ++l) cellBytes += block.Cell(l).FullSize();
    block.dbCell.firstRowOffset = rowBytes + cellBytes;

    // Offset 0: from the second ROW record to the first cell record; then the
    // size of each row's cell records.
    uint32_t accumulated = rowBytes - kRowRecordBytes;
    size_t l = 0;
    for (size_t j = 0; j < block.rows.size(); ++j) {
        while (l < cellCount) {
            const auto& holder = block.Cell(l);
            if (block.rows[j].row <= holder.RecordRow()) {
                if (j < block.dbCell.rowOffsets.size()) block.dbCell.rowOffsets[j] = static_cast<uint16_t>(accumulated);
                break;
            }
            accumulated += holder.FullSize();
            ++l;
        }
        accumulated = 0;
    }
    return firstRowPosition + rowBytes + cellBytes;
}

void ExcelBook::BuildSheetRecords()
{
    worksheets.clear();
    worksheets.resize(sheets.size());
    StringTableBuilder strings(globals.sst);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const ExcelSheet& sheet = *sheets[i];
        Worksheet& records = worksheets[i];
        BuildSheetHeader(sheet, i, records);
        auto& blocks = records.cellTable.rowBlocks;
        blocks.resize(RowBlockCount(sheet));
        for (size_t k = 0; k < blocks.size(); ++k)
            BuildRowBlock(sheet, k, blocks[k], strings, &records.mergedCells.ranges);
    }
}

}  // namespace Rozideve

#pragma once
// The pieces the save builds a sheet's records from: its header records, one
// row block at a time, and the shared string table as texts are met.

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xls/model/excel_sheet.h"
#include "xls/records/workbook.h"
#include "xls/records/worksheet.h"

namespace Rozideve {

using RowBlock = RurozAreze::Worksheet::CellTable::RowBlock;

inline constexpr int kRowsPerBlock = 32;

// Fills the SST with the distinct texts in order of first occurrence, and
// notes the index it gave for each text it had to look up (all but one-letter
// texts), so that a second pass over the same cells in the same order can take
// the indexes back (StringReplay) instead of looking long texts up again.
class StringTableBuilder {
public:
    explicit StringTableBuilder(RurozAreze::Workbook::SharedStringTable& table);
    StringTableBuilder(const StringTableBuilder&) = delete;
    StringTableBuilder& operator=(const StringTableBuilder&) = delete;

    uint32_t IndexOf(std::string_view key)
    {
        // Most cells of a haplotype table are one-letter texts.
        if (key.size() == 1) {
            const uint32_t slot = singleByte[static_cast<unsigned char>(key[0])];
            if (slot != kNone) {
                ++sst.totalCount;
                return slot;
            }
        }
        return Lookup(key);
    }
    uint32_t IndexOf(std::u16string_view key) { return Lookup(key); }
    uint32_t IndexOf(const ExcelCell& cell)
    {
        return cell.type == CellText ? IndexOf(cell.Text()) : IndexOf(cell.WideText());
    }

    size_t NotedCount() const { return noted.size(); }
    // Takes over what `later` registered, in its own table, for the cells that
    // come after this builder's: the result is as if this builder had met
    // them itself. `later` is left spent.
    void Absorb(StringTableBuilder& later);

private:
    friend class StringReplay;
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t Lookup(std::string_view key);
    uint32_t Lookup(std::u16string_view key);
    uint32_t Append(RurozAreze::LongText text);
    template <typename Map, typename Key>
    std::pair<uint32_t, bool> Register(Map& map, Key key);

    RurozAreze::Workbook::SharedStringTable& sst;
    std::array<uint32_t, 256> singleByte;
    // Keys view the cells' own texts, which stay put while a save runs.
    std::unordered_map<std::string_view, uint32_t> narrow;
    std::unordered_map<std::u16string_view, uint32_t> wide;
    std::vector<uint32_t> noted;
};

// The second pass's view of a filled builder, from the text noted at
// `firstNote` on. Reads the builder only, so several can run at once.
class StringReplay {
public:
    StringReplay(const StringTableBuilder& builder, size_t firstNote) : strings(builder), at(firstNote) {}
    uint32_t IndexOf(const ExcelCell& cell)
    {
        if (cell.type == CellText) {
            const std::string_view text = cell.Text();
            if (text.size() == 1) return strings.singleByte[static_cast<unsigned char>(text[0])];
        }
        return at < strings.noted.size() ? strings.noted[at++] : 0;
    }

private:
    const StringTableBuilder& strings;
    size_t at;
};

size_t RowBlockCount(const ExcelSheet& sheet);
// The rows [first, end) of row block `blockIndex`.
struct BlockRows {
    int first;
    int end;
};
BlockRows RowsOfBlock(const ExcelSheet& sheet, size_t blockIndex);
// A ROW record with its header.
inline constexpr uint32_t kRowRecordBytes = 4 + RowBlock::Row::kBodySize;
// The DBCELL closing a block of `rows` rows, with its header.
constexpr uint32_t DbCellBytes(uint32_t rows) { return 4 + 4 + 2 * rows; }
// INDEX (with one DBCELL slot per row block), COLINFO, DIMENSIONS and WINDOW2
// of sheet `sheetIndex`; no row blocks and no merged ranges yet.
void BuildSheetHeader(const ExcelSheet& sheet, size_t sheetIndex, RurozAreze::Worksheet& records);
// Rows 32k to 32k + 31: their ROW records, cell records and DBCELL slots,
// replacing what `block` held. Appends the merged ranges starting in those
// rows to `mergedRanges` when given.
void BuildRowBlock(const ExcelSheet& sheet, size_t blockIndex, RowBlock& block, StringTableBuilder& strings,
                   std::vector<RurozAreze::Worksheet::MergedCells::MergedCell>* mergedRanges = nullptr);
// The bytes BuildRowBlock's records would take (ROW, cell records, DBCELL),
// without making them; registers texts and merged ranges as it would.
uint32_t SizeRowBlock(const ExcelSheet& sheet, size_t blockIndex, StringTableBuilder& strings,
                      std::vector<RurozAreze::Worksheet::MergedCells::MergedCell>* mergedRanges = nullptr);
// Writes the records BuildRowBlock makes, filled in as SetRowBlockOffsets
// does, straight to `out` (room for SizeRowBlock's bytes), without keeping
// them; `strings` replays the indexes SizeRowBlock noted for the block.
// Returns the bytes written.
uint32_t WriteRowBlock(const ExcelSheet& sheet, size_t blockIndex, StringReplay strings, uint8_t* out);
// Fills the block's DBCELL for a block whose first ROW is at
// `firstRowPosition`; returns the stream position of the DBCELL.
uint32_t SetRowBlockOffsets(RowBlock& block, uint32_t firstRowPosition);

}  // namespace Rozideve

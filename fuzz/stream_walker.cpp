/*
 * Reads a finished workbook stream back and reports the first inconsistency as text, with an empty
 * string meaning none was found. StreamProblem parses the globals, then the sheets in the order
 * the globals list them, carrying forward the offset where the next one must begin. Each parsed
 * sheet goes through SheetProblem, which follows its stored offsets into the raw bytes and checks
 * its string indexes against the shared table. RequireWellFormed turns a reported problem into an
 * abort, which a fuzzer records as a crash.
 */
#include "fuzz/stream_walker.h"

#include <cstdio>
#include <cstdlib>

#include "xls/records/byte_order.h"
#include "xls/records/workbook.h"
#include "xls/records/worksheet.h"

namespace rozideve_fuzz {

namespace {

using RurozAreze::GetU16;
using RurozAreze::GetU32;

constexpr uint16_t kRowCode = RurozAreze::RowRecord::kCode;
constexpr uint16_t kDbCellCode = RurozAreze::DBCellRecord::kCode;

// Gives 0 when fewer than four bytes, a record's code and length, remain at the position. That
// matches neither code looked for here, so an offset past the end is reported as a miss instead of
// being read.
uint16_t CodeAt(const std::vector<uint8_t>& stream, size_t position)
{
    return position + 4 <= stream.size() ? GetU16(stream.data() + position) : 0;
}

std::string SheetProblem(const std::vector<uint8_t>& stream, const RurozAreze::Worksheet& sheet,
                         size_t strings)
{
    for (const auto& range : sheet.mergedCells.ranges)
        if (range.lastRow < range.firstRow || range.lastColumn < range.firstColumn || range.lastColumn > 255)
            return "merged range rows " + std::to_string(range.firstRow) + "-" +
                   std::to_string(range.lastRow) + ", columns " + std::to_string(range.firstColumn) + "-" +
                   std::to_string(range.lastColumn) + " is not a range of the sheet";
    const auto& blocks = sheet.cellTable.rowBlocks;
    // A sheet without row blocks may still carry a single INDEX entry; otherwise the counts must
    // match.
    if (sheet.index.dbCellPositions.size() != blocks.size() &&
        !(blocks.empty() && sheet.index.dbCellPositions.size() <= 1))
        return "INDEX lists " + std::to_string(sheet.index.dbCellPositions.size()) + " DBCELLs for " +
               std::to_string(blocks.size()) + " row blocks";
    for (size_t k = 0; k < blocks.size() && k < sheet.index.dbCellPositions.size(); ++k) {
        // Counted from the start of the whole stream, not from the sheet's own first record.
        const uint32_t at = sheet.index.dbCellPositions[k];
        if (CodeAt(stream, at) != kDbCellCode)
            return "INDEX entry " + std::to_string(k) + " misses its DBCELL";
        const uint32_t back = blocks[k].dbCell.firstRowOffset;
        // The offset is a distance backwards: a DBCELL at 500 with 120 needs a ROW at 380. Testing
        // back > at first keeps the unsigned subtraction from wrapping.
        if (!blocks[k].rows.empty() && (back > at || CodeAt(stream, at - back) != kRowCode))
            return "DBCELL " + std::to_string(k) + " does not point back at a ROW";
        for (size_t i = 0; i < blocks[k].CellCount(); ++i) {
            const auto* label = blocks[k].Cell(i).GetIf<RurozAreze::CellBlock::LabelSST>();
            // Indexes start at 0, so with 3 strings the last valid one is 2.
            if (label && label->sstIndex >= strings)
                return "a text cell refers to string " + std::to_string(label->sstIndex) + " of " +
                       std::to_string(strings);
        }
    }
    return {};
}

}  // namespace

std::string StreamProblem(const std::vector<uint8_t>& stream)
{
    // Parse needs the code of the record after the last one.
    std::vector<uint8_t> padded(stream);
    padded.push_back(0);
    padded.push_back(0);

    RurozAreze::Workbook globals;
    const uint32_t globalsSize = globals.Parse(padded.data(), padded.size());
    if (globalsSize == 0) return "the globals do not read back";
    if (globals.sst.strings.size() != globals.sst.uniqueCount) return "SST counts disagree with its strings";

    size_t expected = globalsSize;
    for (size_t i = 0; i < globals.boundSheets.size(); ++i) {
        const uint32_t position = globals.boundSheets[i].position;
        // Sheets must follow without gap or overlap: after globals of 1000 bytes and a first sheet
        // of 300, the second must be at 1300.
        if (position != expected)
            return "sheet " + std::to_string(i) + " at " + std::to_string(position) + ", expected at " +
                   std::to_string(expected);
        RurozAreze::Worksheet sheet;
        const uint32_t used = sheet.Parse(padded.data() + position, padded.size() - position);
        if (used == 0) return "sheet " + std::to_string(i) + " does not read back";
        // Takes the unpadded stream, so that offsets are held to the real bytes.
        const std::string problem = SheetProblem(stream, sheet, globals.sst.strings.size());
        if (!problem.empty()) return "sheet " + std::to_string(i) + ": " + problem;
        expected = position + used;
    }
    // Catches bytes left over after the last sheet, and a parse that ran on into the padding.
    if (expected != stream.size())
        return "the stream is " + std::to_string(stream.size()) + " bytes, its records end at " +
               std::to_string(expected);
    return {};
}

void RequireWellFormed(const std::vector<uint8_t>& stream, const char* what)
{
    const std::string problem = StreamProblem(stream);
    if (problem.empty()) return;
    std::fprintf(stderr, "%s: malformed Workbook stream: %s\n", what, problem.c_str());
    std::abort();
}

}  // namespace rozideve_fuzz

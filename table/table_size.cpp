#include "table/table_size.h"

#include <unistd.h>

#include <algorithm>

#include "table/haplotype_sheets.h"
#include "table/haplotype_workbook.h"
#include "table/table_formats.h"
#include "xls/records/long_text.h"
#include "xls/records/record.h"
#include "xls/writer/row_blocks.h"

namespace Rozideve {

namespace {

// At most one record per cell: a LABELSST, or an RK of the same size.
constexpr uint64_t kCellRecordBytes = 4 + RowBlock::CellBlock::LabelSST::kBodySize;
constexpr uint64_t kMegabyte = 1024 * 1024;
// A record's header, and so the header of each CONTINUE piece.
constexpr uint64_t kRecordHeaderBytes = 4;
// The globals records besides the string table (BOF, WINDOW1, the fonts,
// formats and styles, EOF): a few hundred bytes, rounded up.
constexpr uint64_t kGlobalsBytes = 700;
// A BOUNDSHEET of a sheet named "SheetN", rounded up.
constexpr uint64_t kBytesPerSheetName = 20;
// The string table's own records and the few texts besides the rows' (the
// header texts), rounded up.
constexpr uint64_t kFixedStringBytes = 1024;
// A string's count and flags before its characters.
constexpr uint64_t kStringHeaderBytes = 3;
// The widest decimal row number a label carries, rounded up.
constexpr uint64_t kRowNumberCharacters = 6;
// The memory of the save's own buffers and the container beside the table.
constexpr uint64_t kSaveBufferBytes = 32 * kMegabyte;

uint64_t SheetBytes(uint64_t rows, uint64_t positions)
{
    const uint64_t columns = kFirstPositionColumn + positions;
    RurozAreze::Worksheet records;
    records.index.dbCellPositions.assign(RowBlockCount(static_cast<int>(std::min<uint64_t>(rows, INT32_MAX))),
                                         0);
    records.colInfos.items.resize(columns);
    uint64_t bytes = records.HeadSize() + records.TailSize();
    for (uint64_t first = 0; first < rows; first += kRowsPerBlock)
        bytes += BlockFrameBytes(static_cast<uint32_t>(std::min<uint64_t>(kRowsPerBlock, rows - first)));
    return bytes + rows * columns * kCellRecordBytes;
}

// The worksheets of a table: kPositionsPerSheet positions to a sheet, and at
// least one.
uint64_t TableSheetCount(uint64_t variablePositions)
{
    return std::max<uint64_t>(1, (variablePositions + kPositionsPerSheet - 1) / kPositionsPerSheet);
}

}  // namespace

TableSize EstimateTableSize(const HaplotypeList& list, size_t variablePositions, size_t identifierLength)
{
    TableSize size;
    size.haplotypes = list.Count();
    size.variablePositions = variablePositions;
    size.sheets = TableSheetCount(variablePositions);
    const uint64_t rows = size.haplotypes + 1;

    uint64_t remaining = variablePositions;
    for (uint64_t s = 0; s < size.sheets; ++s) {
        const uint64_t positions = std::min(remaining, kPositionsPerSheet);
        remaining -= positions;
        size.streamBytes += SheetBytes(rows, positions);
    }

    // Shared strings: each label and ID text once (16-bit text at most doubles
    // them), a few short texts, and a CONTINUE header per 8224 bytes.
    uint64_t strings = kFixedStringBytes;
    uint64_t sequences = 0;
    for (const Haplotype& haplotype : list) {
        sequences += haplotype.sequence.size();
        uint64_t ids = 0;
        for (const auto& name : haplotype.individuals) ids += name.size() + 2;
        strings += kStringHeaderBytes + 2 * (identifierLength + kRowNumberCharacters) + kStringHeaderBytes +
                   2 * std::min<uint64_t>(ids, RurozAreze::LongText::kMaxCharacters);
    }
    strings += strings / RurozAreze::kMaxPieceSize * kRecordHeaderBytes;
    size.streamBytes += kGlobalsBytes + kBytesPerSheetName * size.sheets + strings;

    // The haplotypes, every row's shown bases, and the labels and IDs three
    // times over: made once for the rows, in the string table and as its
    // keys. Rows are made as the save needs them and the stream goes out a
    // few megabytes at a time.
    const uint64_t shownBases = std::min<uint64_t>(size.haplotypes, kXlsMaxHaplotypes) * variablePositions;
    size.memoryBytes = sequences + shownBases + 3 * strings + kSaveBufferBytes;
    return size;
}

std::string TableSizeProblem(const TableSize& size, uint64_t physicalMemory)
{
    const std::string shape = std::to_string(size.haplotypes) + " haplotypes by " +
                              std::to_string(size.variablePositions) + " variable positions on " +
                              std::to_string(size.sheets) + (size.sheets == 1 ? " worksheet" : " worksheets");
    if (size.streamBytes > kMaxStreamBytes) {
        return "The haplotype table is too large for an Excel 97 file: " + shape +
               " would make a file of about " +
               std::to_string((size.streamBytes + kMegabyte - 1) / kMegabyte) +
               " MB, and an .xls file can hold at most " + std::to_string(kMaxStreamBytes / kMegabyte) +
               " MB. Nothing was written.\n" + LargerFormatsAdvice(TableFormat::Xls);
    }
    if (physicalMemory != 0 && size.memoryBytes > physicalMemory / 10 * 9) {
        return "The haplotype table is too large for the memory of this computer: " + shape +
               " would need about " + std::to_string((size.memoryBytes + kMegabyte - 1) / kMegabyte) +
               " MB of memory, and this computer has " + std::to_string(physicalMemory / kMegabyte) +
               " MB. Nothing was written.";
    }
    return {};
}

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

}  // namespace Rozideve

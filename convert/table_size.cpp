#include "convert/table_size.h"

#include <unistd.h>

#include <algorithm>

#include "xls/model/excel_cell.h"

namespace Rozideve {

namespace {

constexpr uint64_t kPositionsPerSheet = 253;
constexpr uint64_t kCellRecordBytes = 14;  // LABELSST, RK: 4-byte header and 10-byte body
constexpr uint64_t kRowRecordBytes = 20;
constexpr uint64_t kRowsPerBlock = 32;
constexpr uint64_t kMaxCellText = 32767;
constexpr uint64_t kMegabyte = 1024 * 1024;

uint64_t SheetBytes(uint64_t rows, uint64_t positions)
{
    const uint64_t blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
    const uint64_t columns = 3 + positions;
    uint64_t bytes = 20 + (20 + 4 * blocks) + 16 * columns + 18 + 22 + 4;  // BOF, INDEX, COLINFO, DIMENSIONS, WINDOW2, EOF
    bytes += rows * kRowRecordBytes + blocks * 8 + rows * 2;              // ROW and DBCELL records
    bytes += rows * columns * kCellRecordBytes;                           // at most one record per cell
    return bytes;
}

}  // namespace

uint64_t TableSheetCount(uint64_t variablePositions)
{
    return std::max<uint64_t>(1, (variablePositions + kPositionsPerSheet - 1) / kPositionsPerSheet);
}

uint64_t TableCellCount(uint64_t rows, uint64_t variablePositions)
{
    return rows * (variablePositions + 3 * TableSheetCount(variablePositions));
}

TableSize EstimateTableSize(const HaplotypeList& list, size_t variablePositions, size_t identifierLength)
{
    TableSize size;
    size.haplotypes = list.Count();
    size.variablePositions = variablePositions;
    size.sheets = TableSheetCount(variablePositions);
    const uint64_t rows = size.haplotypes + 1;
    size.cells = TableCellCount(rows, variablePositions);

    uint64_t remaining = variablePositions;
    for (uint64_t s = 0; s < size.sheets; ++s) {
        const uint64_t positions = std::min(remaining, kPositionsPerSheet);
        remaining -= positions;
        size.streamBytes += SheetBytes(rows, positions);
    }

    // Shared strings: each label and ID text once (16-bit text at most doubles
    // them), a few short texts, and a CONTINUE header per 8224 bytes.
    uint64_t strings = 1024;
    uint64_t sequences = 0;
    for (const Haplotype& haplotype : list) {
        sequences += haplotype.sequence.size();
        uint64_t ids = 0;
        for (const auto& name : haplotype.individuals) ids += name.size() + 2;
        strings += 3 + 2 * (identifierLength + 6) + 3 + 2 * std::min(ids, kMaxCellText);
    }
    strings += strings / 8224 * 4;
    size.streamBytes += 700 + 20 * size.sheets + strings;

    // The haplotypes, the grid, each sheet's copy of the labels and IDs and
    // the string table's own; the stream goes out a few megabytes at a time.
    size.memoryBytes = sequences + size.cells * sizeof(ExcelCell) + (size.sheets + 1) * strings + 32 * kMegabyte;
    return size;
}

std::string TableSizeProblem(const TableSize& size, uint64_t physicalMemory)
{
    const std::string shape = std::to_string(size.haplotypes) + " haplotypes by " +
                              std::to_string(size.variablePositions) + " variable positions on " +
                              std::to_string(size.sheets) + (size.sheets == 1 ? " worksheet" : " worksheets");
    if (size.streamBytes > kMaxWorkbookStreamBytes) {
        return "The haplotype table is too large for an Excel 97 file: " + shape + " would make a file of about " +
               std::to_string((size.streamBytes + kMegabyte - 1) / kMegabyte) + " MB, and an .xls file can hold at most " +
               std::to_string(kMaxWorkbookStreamBytes / kMegabyte) + " MB. Nothing was written.";
    }
    if (physicalMemory != 0 && size.memoryBytes > physicalMemory / 10 * 9) {
        return "The haplotype table is too large for the memory of this computer: " + shape + " would need about " +
               std::to_string((size.memoryBytes + kMegabyte - 1) / kMegabyte) + " MB of memory, and this computer has " +
               std::to_string(physicalMemory / kMegabyte) + " MB. Nothing was written.";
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

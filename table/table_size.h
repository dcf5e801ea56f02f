#pragma once
// The size of a haplotype table, known from the haplotypes and the number of
// variable positions before any cell exists, so that a table no .xls file (or
// no memory) can hold is refused before the work starts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "haplotypes/haplotype.h"
#include "xls/model/storage_file.h"

namespace Rozideve {

struct TableSize {
    uint64_t haplotypes = 0;
    uint64_t variablePositions = 0;
    uint64_t sheets = 0;
    uint64_t streamBytes = 0;  // the Workbook stream, close to the byte
    uint64_t memoryBytes = 0;  // what building and saving it takes at the peak
};

TableSize EstimateTableSize(const HaplotypeList& list, size_t variablePositions, size_t identifierLength);

// Empty when the table fits; otherwise the message that says why it does not.
// `physicalMemory` 0 means unknown (no memory check).
std::string TableSizeProblem(const TableSize& size, uint64_t physicalMemory);

// Bytes of physical memory of this computer, 0 when unknown.
uint64_t PhysicalMemoryBytes();

}  // namespace Rozideve

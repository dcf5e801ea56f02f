/*
 * Hands the .xls table to the workbook code: one method checks the estimated size against the
 * computer's memory, the other turns the variable positions into a mask and writes.
 */
#include "table/xls_table_writer.h"

#include "haplotypes/reference_sites.h"
#include "table/haplotype_workbook.h"
#include "table/table_size.h"

namespace Rozideve {

std::string XlsTableWriter::SizeProblem(const HaplotypeList& list, size_t variablePositions,
                                        size_t identifierLength) const
{
    return TableSizeProblem(EstimateTableSize(list, variablePositions, identifierLength),
                            PhysicalMemoryBytes());
}

TableWritten XlsTableWriter::Write(const TableFacts& facts, MessageService& messages)
{
    // One entry per alignment column, counted from 0: length 4 with positions 2 and 3 gives 0, 0,
    // 1, 1.
    VariableSiteMask mask(facts.alignmentLength, 0);
    for (const uint32_t position : facts.positions) mask[position] = 1;
    return WriteHaplotypeWorkbook(facts.grouped.order, facts.outputPath, facts.grouped.identifier,
                                  std::move(mask), messages, facts.set);
}

}  // namespace Rozideve

#pragma once
// The haplotype table as an Excel 97 workbook (see haplotype_workbook.h): at
// most kXlsMaxHaplotypes haplotypes, and a Workbook stream below 2 GB that
// this computer's memory can build and save; a larger table is refused
// before anything is written.

#include "table/table_writer.h"

namespace Rozideve {

class XlsTableWriter final : public TableWriter {
public:
    std::string SizeProblem(const HaplotypeList& list, size_t variablePositions,
                            size_t identifierLength) const override;
    TableWritten Write(const TableFacts& facts, MessageService& messages) override;
};

}  // namespace Rozideve

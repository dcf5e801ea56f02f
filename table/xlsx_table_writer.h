#pragma once
// The haplotype table as an .xlsx workbook laid out for reading: the
// "Haplotypes" sheets, "Samples", "Statistics" when the statistics were
// asked for, "Differentiation" and "AMOVA" when those were, and "About" (see the emitter of each). At most
// kXlsxMaxHaplotypes haplotypes; sample lists too long for a cell are shortened and a warning says how many
// were, after the file is in place.

#include "table/table_writer.h"

namespace Rozideve {

class XlsxTableWriter final : public TableWriter {
public:
    bool ShowsStatistics() const override { return true; }
    TableWritten Write(const TableFacts& facts, MessageService& messages) override;
};

}  // namespace Rozideve

#pragma once
// The haplotype table as tab-separated text, for scripts, R and pandas: the
// columns of the .xlsx "Haplotypes" sheet in one table without limits. A
// header line ("Haplotype", "Count", each variable position from 1,
// "Samples"), then one line per haplotype: its label, its count, its bases
// as HaplotypeRows shows them and every name, joined by ", ". Fields are
// quoted as TsvField says.

#include "haplotypes/haplotype_rows.h"
#include "outputs/text_output.h"
#include "table/row_progress.h"
#include "table/table_writer.h"

namespace Rozideve {

// False when `progress` said to stop before the end.
bool WriteTableTsv(const HaplotypeRows& rows, TextOutput& out, RowProgress* progress = nullptr);

class TsvTableWriter final : public TableWriter {
public:
    TableWritten Write(const TableFacts& facts, MessageService& messages) override;
};

}  // namespace Rozideve

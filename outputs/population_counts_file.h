#pragma once
// The counts of haplotypes by population, tab-separated: a header line, one
// line per row of the table (label, total, then one count per population
// column) and a last line of totals ("total"). Without populations, the
// labels and totals alone.

#include "outputs/output_table.h"
#include "outputs/text_output.h"

namespace Rozideve {

void WritePopulationCounts(const OutputTable& table, TextOutput& out);

}  // namespace Rozideve

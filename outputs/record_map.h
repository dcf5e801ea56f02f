#pragma once
// The map of records to haplotypes, tab-separated with a header line: one
// line per record of the input, in input order, with its number (from 1),
// its name, its population when populations are known, the label of the
// haplotype it joined, and, for a record left out of the table, an empty
// label and the reason in the last column. Fields are quoted as TsvField
// says.

#include "convert/further_outputs.h"
#include "outputs/text_output.h"
#include "populations/record_populations.h"

namespace Rozideve {

// `populations` is null when none are known.
void WriteRecordMap(const GroupedRecords& grouped, const RecordPopulations* populations, TextOutput& out);

}  // namespace Rozideve

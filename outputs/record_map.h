#pragma once
// The map of records to haplotypes, tab-separated with a header line: one
// line per record of the input, in input order, with its number (from 1),
// its name, its population when populations are known, the label of the
// haplotype it joined, and, for a record left out of the table, an empty
// label and the reason in the last column. When the run looked for records
// that match several haplotypes, a column "also_matches" before the last
// lists the labels of the others a record matches, separated by spaces.
// Fields are quoted as TsvField says.

#include "haplotypes/grouping.h"
#include "outputs/text_output.h"
#include "populations/record_populations.h"

namespace Rozideve {

// `populations` is null when none are known.
void WriteRecordMap(const GroupedRecords& grouped, const RecordPopulations* populations, TextOutput& out);

}  // namespace Rozideve

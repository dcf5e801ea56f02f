#pragma once
// The "Samples" sheet of the .xlsx table: the map of records to haplotypes,
// one row per record of the input in input order: "Record" (its number
// from 1), "Name", "Population" when populations are known, "Haplotype"
// (the label of the row it is counted in), and "Left out" with the reason
// for the records that are in no row, when there are any. Every name is
// kept whole (up to what a cell holds); records past a sheet's rows
// continue on "Samples (2)" and so on. Printed in landscape, the header row
// and the record's number and name on every page, fitted to the page's width
// when it stays readable.

#include "haplotypes/grouping.h"
#include "populations/record_populations.h"
#include "xlsx/xlsx_book.h"

namespace Rozideve {

// `populations` is null when none are known.
void WriteSamplesSheet(XlsxBook& book, const GroupedRecords& grouped, const RecordPopulations* populations);

}  // namespace Rozideve

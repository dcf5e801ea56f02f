#pragma once
// The "Statistics" sheet of the .xlsx table, when the statistics were asked
// for: the table's header row in bold and frozen, then its rows, each cell
// a text, a number or empty as the table holds it. Printed as the "Samples"
// sheet is, the sites and population columns on every page.

#include "stats/statistics_table.h"
#include "xlsx/xlsx_book.h"

namespace Rozideve {

// The same columns as the file, numbers as numbers at full precision,
// undefined values empty.
void WriteStatisticsSheet(XlsxBook& book, const StatisticsTable& statistics);

}  // namespace Rozideve

#pragma once
// The "Statistics" sheet of the .xlsx table, when the statistics were asked
// for: the table's header row in bold and frozen, then its rows, each cell
// a text, a number or empty as the table holds it.

#include "table/sheet_table.h"
#include "table/xlsx_book.h"

namespace Rozideve {

void WriteStatisticsSheet(XlsxBook& book, const SheetTable& statistics);

}  // namespace Rozideve

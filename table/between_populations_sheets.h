#pragma once
// The sheets of the statistics between populations in the .xlsx table, each
// when its file was asked for. "Differentiation": the pairwise Fst and PhiST
// as matrices, each value below the diagonal and its p-value above it (the
// row's population against the column's), then the whole table as its file
// holds it. "AMOVA": the AMOVA's table. Numbers as numbers at full
// precision, undefined values as empty cells, header rows in bold.

#include "stats/amova.h"
#include "stats/differentiation.h"
#include "xlsx/xlsx_book.h"

namespace Rozideve {

void WriteDifferentiationSheet(XlsxBook& book, const DifferentiationTable& table);
void WriteAmovaSheet(XlsxBook& book, const AmovaTable& table);

}  // namespace Rozideve

#pragma once
// The "About" sheet of the .xlsx table, for a reader without a manual: what
// each further sheet of the workbook holds; what the table shows (the
// meaning of ".", "-", "N" and "?", which haplotype is 1 and how the others
// are ordered, the rules of grouping in force); then the run that made it:
// the input file, the options, where the populations came from, the sites
// of the statistics when there are any, the numbers of records, haplotypes,
// variable positions and the alignment's length (as numbers), and the
// program's version. A term and its explanation share a row, the
// explanation wrapped and the row as tall as it needs; the sheet prints in
// landscape, fitted to the page's width. It holds no date or time, so that
// one input gives one file.

#include <cstddef>

#include "table/table_writer.h"
#include "xlsx/xlsx_book.h"

namespace Rozideve {

void WriteAboutSheet(XlsxBook& book, const TableFacts& facts, size_t haplotypes);

}  // namespace Rozideve

#pragma once
// The "About" sheet of the .xlsx table, for a reader without a manual: what
// the table shows (the meaning of ".", "-", "N" and "?", which haplotype is
// 1 and how the others are ordered, the rules of grouping in force), then
// the run that made it: the input file, the options, the numbers of
// records, haplotypes, variable positions and the alignment's length, and
// the program's version. It holds no date or time, so that one input gives
// one file.

#include <cstddef>

#include "table/table_writer.h"
#include "xlsx/xlsx_book.h"

namespace Rozideve {

void WriteAboutSheet(XlsxBook& book, const TableFacts& facts, size_t haplotypes);

}  // namespace Rozideve

#pragma once
// The "Haplotypes" sheet of the .xlsx table: a header row, then one row per
// haplotype: "Haplotype" (its label), "Count", one column per variable
// position (the position, from 1, as a header turned to read upwards; the
// bases as HaplotypeRows shows them) and "Samples" last, the names joined
// by ", " and shortened as in the .xls (JoinNames) when a cell cannot hold
// them, not wrapped, so the text runs on to the right. The header row and
// the label columns are frozen, the header has an autofilter, the columns
// fit their texts. Positions past kXlsxPositionsPerSheet continue on
// "Haplotypes (2)" and so on, each with its own "Haplotype", "Count" and
// "Samples" columns. Printed in landscape, the header row and the label
// columns on every page; scaled to the page's width when it stays readable
// (ReadableAtPageWidth), else at its size over pages side by side.

#include <cstddef>

#include "haplotypes/haplotype_rows.h"
#include "table/row_progress.h"
#include "xlsx/xlsx_book.h"

namespace Rozideve {

struct HaplotypesWritten {
    size_t sheets = 0;
    size_t shortenedLists = 0;  // sample lists cut to fit their cell
};

// Adds the sheets to `book` and writes them; stops early when `progress`
// says so.
HaplotypesWritten WriteHaplotypesSheets(XlsxBook& book, const HaplotypeRows& rows, RowProgress& progress);

// The sheets the positions take: at least one.
size_t HaplotypesSheetCount(size_t positions);

}  // namespace Rozideve

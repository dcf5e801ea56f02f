/*
 * Lays out the headers and then one row per haplotype, the one with the most individuals first.
 * That haplotype is also handed to each row call, so it must be chosen before a row is written.
 */
#include "tests/support/model_haplotype_workbook.h"

#include "table/haplotype_workbook.h"
#include "xls/model/format_manager.h"

namespace rozideve_test {

using namespace Rozideve;

size_t BuildHaplotypeWorkbook(ExcelBook& book, const HaplotypeList& list, const std::string& identifier,
                              const VariableSiteMask& mask)
{
    book.CreateNew();
    FormatManager formats(book);
    LayOutHeaders(book, formats, VariablePositions(mask));
    CellStyle rowStyle = RowStyle(formats);
    size_t shortenedLists = 0;
    // On a tie the earlier one stays: counts 2, 5, 5 choose the second.
    const Haplotype* first = nullptr;
    for (const Haplotype& haplotype : list)
        if (!first || haplotype.IndividualCount() > first->IndividualCount()) first = &haplotype;
    // An empty list leaves just the headers.
    if (!first) return shortenedLists;
    WriteHaplotypeRow(*first, book, *first, 1, identifier, mask, rowStyle, shortenedLists);
    int n = 2;
    for (const Haplotype& haplotype : list) {
        // Compares addresses, not contents.
        if (&haplotype == first) continue;
        if (n > static_cast<int>(kXlsMaxHaplotypes)) break;  // no row left; the run refuses such lists
        WriteHaplotypeRow(haplotype, book, *first, n, identifier, mask, rowStyle, shortenedLists);
        ++n;
    }
    return shortenedLists;
}

}  // namespace rozideve_test

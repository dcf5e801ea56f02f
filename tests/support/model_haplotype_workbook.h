#pragma once
// The haplotype table laid out cell by cell in the workbook model, the plain
// way: haplotype 1 is the first of the list with more individuals than every
// one before it, the others follow in list order. The streamed save must
// give the same stream as this layout saved through the model.

#include <cstddef>
#include <string>

#include "haplotypes/haplotype.h"
#include "haplotypes/reference_sites.h"
#include "xls/model/excel_book.h"

namespace rozideve_test {

// Lays the whole table out in `book` (made afresh with CreateNew) without
// saving it. Returns how many ID lists were shortened.
size_t BuildHaplotypeWorkbook(Rozideve::ExcelBook& book, const Rozideve::HaplotypeList& list,
                              const std::string& identifier, const Rozideve::VariableSiteMask& mask);

}  // namespace rozideve_test

#pragma once
// What one worksheet of an .xlsx file holds, as the table uses it.

#include <cstddef>

namespace Rozideve {

// Rows 2 to 1,048,576 of a sheet, below its header row.
inline constexpr size_t kXlsxMaxDataRows = 1048575;
// One row per haplotype on one sheet.
inline constexpr size_t kXlsxMaxHaplotypes = kXlsxMaxDataRows;
// Of a sheet's 16,384 columns, "Haplotype", "Count" and "Samples" take
// three; a round number of the rest hold positions.
inline constexpr size_t kXlsxPositionsPerSheet = 16380;
// Characters of one cell; the same as an .xls cell, so a sample list is
// shortened by the same rule (JoinNames).
inline constexpr size_t kXlsxMaxCellCharacters = 32767;

}  // namespace Rozideve

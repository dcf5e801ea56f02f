#pragma once
// What the writers of outputs/ read: the table's rows (haplotype 1 first),
// their labels, and the counts by population when populations are known.

#include <cstddef>
#include <string>
#include <string_view>

#include "haplotypes/table_order.h"
#include "populations/population_counts.h"

namespace Rozideve {

// The program the notes of the files name as their writer.
inline constexpr std::string_view kWritingProgram = "rozideve-convert";

struct OutputTable {
    const TableOrder& order;
    // Row n's label is the identifier followed by n, as in the workbook.
    std::string identifier;
    // Null when no population is known.
    const PopulationCounts* populations = nullptr;
    // The input as the user named it ("standard input" for a pipe), for the
    // notes some formats carry.
    std::string inputName;

    std::string Label(size_t n) const { return RowLabel(identifier, n); }
};

}  // namespace Rozideve

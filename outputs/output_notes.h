#pragma once
// The notes at the head of the NEXUS and Arlequin files, each one line
// without the format's comment marks: where the haplotypes come from, and
// what of the table the file could not hold as it stands. Each writer puts
// them through its own comment rules, since the input's name is user text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/output_table.h"

namespace Rozideve {

// "1 name", "2 names".
std::string Counted(uint64_t count, std::string_view one, std::string_view many);

// "Haplotypes of NAME, written by rozideve-convert".
std::string SourceNote(const OutputTable& table);

// `count` bytes outside `codes` (as "the DNA codes of NEXUS") written as ?.
std::string ReplacedBasesNote(uint64_t count, std::string_view codes);
// `count` U written as T.
std::string UracilNote(uint64_t count);

// Rows that a file holds as one sequence though the table holds them apart,
// named by their labels in the file: "H2 and H5 are the same sequence here:
// in the table they differ only as U against T".
std::string AlikeRowsNote(const OutputTable& table, const std::vector<size_t>& rows, bool uracils,
                          bool others);

// How the labels differ from the table's, or "" when the identifier is a
// plain word (see PlainToken).
std::string LabelNote(const OutputTable& table);

// `count` population names changed for `reader` by DistinctPlainTokens.
std::string PopulationNamesNote(uint64_t count, std::string_view reader);

}  // namespace Rozideve

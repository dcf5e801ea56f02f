#pragma once
// The names of a haplotype's records as one cell shows them, in every table
// format that has cells: joined with ", ", and shortened to what a cell holds.

#include <cstddef>
#include <string>
#include <vector>

namespace Rozideve {

// Characters of one cell, in the .xls as in the .xlsx.
inline constexpr size_t kMaxCellCharacters = 32767;

// The names joined with ", ". When that is longer than a cell can hold, as
// many whole names as fit, then ", ... (M more)". Returns true when the list
// was shortened.
bool JoinNames(const std::vector<std::string>& names, std::string& text);

// The warning after a table whose `lists` ID lists JoinNames shortened.
std::string ShortenedListsWarning(size_t lists);

}  // namespace Rozideve

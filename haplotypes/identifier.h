#pragma once
// The haplotype identifier: the prefix of the haplotype labels (PREFIX1,
// PREFIX2, ...), taken alike by the dialog and the command line.

#include <cstddef>

namespace Rozideve {

// The longest identifier, in characters; both front ends cut longer ones.
inline constexpr size_t kMaxIdentifierCharacters = 29;

}  // namespace Rozideve

#pragma once
// Version information of the dialog program, as shown by `rozideve --version`.

namespace Rozideve {

inline constexpr char kProductName[] = "Rozideve";
inline constexpr char kFileDescription[] = "Compares DNA sequences";
// Both are the project's version (CMakeLists.txt), given by the build.
inline constexpr char kFileVersion[] = ROZIDEVE_FOUR_PART_VERSION;
inline constexpr char kProductVersion[] = ROZIDEVE_FOUR_PART_VERSION;

}  // namespace Rozideve

#pragma once
// Version information of the dialog program, as shown by `rozideve --version`.

namespace Rozideve {

inline constexpr char kProductName[] = "Rozideve";
inline constexpr char kFileDescription[] = "Compares DNA sequences";
inline constexpr char kFileVersion[] = "1.2.0.0";
inline constexpr char kProductVersion[] = "1.0.0.0";

}  // namespace Rozideve

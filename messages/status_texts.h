#pragma once
// The status texts of a conversion, in the order a run shows them. The dialog
// makes its status line wide enough for each; the command line's stage times
// begin and end their stages at them.

#include <array>

namespace Rozideve {

inline constexpr char kStatusReading[] = "Reading...";
inline constexpr char kStatusProcessing[] = "Processing...";
inline constexpr char kStatusWriting[] = "Writing...";
inline constexpr char kStatusDone[] = "Done!";
// After a refusal, an error or a stop: nothing was written.
inline constexpr char kStatusFailed[] = "Conversion failed";

inline constexpr std::array<const char*, 5> kStatusTexts{kStatusReading, kStatusProcessing, kStatusWriting,
                                                         kStatusDone, kStatusFailed};

}  // namespace Rozideve

#pragma once
// The message of a save that failed. Its first line stays "Error writing file
// at PATH"; the next says which path failed, the output file or the folder
// meant to hold it, with the system's reason; the last what the user can do
// about that reason. Standard output (Platform::kStandardOutput) is named
// as such, with the cause.

#include <string>

#include "platform/replaced_file.h"

namespace Rozideve {

// `failure` as the container noted it; one with no reason (the save stopped
// before the container was involved) gives the general advice only.
std::string WriteErrorText(const std::string& outputPath, const StorageFailure& failure);

}  // namespace Rozideve

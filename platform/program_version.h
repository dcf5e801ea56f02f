#pragma once
// What both programs answer to --version: the program's name and the
// project's version (CMakeLists.txt), as in "rozideve-convert 1.2.0".

#include <string>

namespace Rozideve::Platform {

// The line without its line end.
std::string VersionLine(const std::string& program);

}  // namespace Rozideve::Platform

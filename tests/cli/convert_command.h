#pragma once
// rozideve-convert run through the shell as a user types it: the arguments
// quoted, in `folder` when one is given, stdout and stderr together.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace rozideve_test {

inline CommandResult RunConvert(const std::vector<std::string>& arguments,
                                const std::filesystem::path& folder = {})
{
    std::string line = folder.empty() ? "" : "cd " + Quote(folder.string()) + " && ";
    line += Quote(ROZIDEVE_CONVERT_PROGRAM);
    for (const std::string& argument : arguments) {
        line += ' ';
        line += Quote(argument);
    }
    return RunCommand(line + " 2>&1");
}

}  // namespace rozideve_test

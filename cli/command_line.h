#pragma once
// Arguments of rozideve-convert:
//   rozideve-convert [--id PREFIX] [--reverse-complement] INPUT OUTPUT.xls

#include <string>
#include <vector>

namespace Rozideve {

struct CommandLine {
    enum class Action { Convert, Help, Version, UsageError };
    Action action = Action::UsageError;
    std::string error;  // what was wrong, for a usage error
    std::string identifier;
    bool reverseComplement = false;
    std::string inputPath;
    std::string outputPath;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText(const std::string& program);

}  // namespace Rozideve

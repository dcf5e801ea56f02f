#pragma once
// Arguments of rozideve-convert:
//   rozideve-convert [OPTIONS] INPUT OUTPUT
// Short options combine (-ri PREFIX, -iPREFIX), long ones take their value
// after a space or "=", and "--" ends the options, for paths that begin with
// "-". INPUT "-" is standard input. The help lists the options by group.

#include <optional>
#include <string>
#include <vector>

#include "convert/grouping_rules.h"
#include "outputs/requested_outputs.h"
#include "table/table_format.h"

namespace Rozideve {

struct CommandLine {
    enum class Action { Convert, Help, Version, UsageError };
    Action action = Action::UsageError;
    std::string error;       // what was wrong, for a usage error, naming the argument
    std::string identifier;  // cut to kMaxIdentifierCharacters
    bool reverseComplement = false;
    GroupingRules rules;
    std::string inputPath;
    std::string outputPath;
    // The table's format as --format names it; by the output's extension
    // when not given.
    std::optional<TableFormat> format;
    // The further files asked for, and where populations come from.
    OutputRequest outputs;
    // For the user before the run: what was taken otherwise than given.
    std::vector<std::string> warnings;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// The whole help, for --help.
std::string HelpText(const std::string& program);
// What follows a usage error: the usage line and where to find more.
std::string UsageHint(const std::string& program);

}  // namespace Rozideve

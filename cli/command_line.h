#pragma once
// Arguments of rozideve-convert:
//   rozideve-convert [OPTIONS] INPUT OUTPUT
//   rozideve-convert --loci OUTDIR [OPTIONS] FILE...
// Short options combine (-ri PREFIX, -iPREFIX), long ones take their value
// after a space or "=", and "--" ends the options, for paths that begin with
// "-". INPUT "-" is standard input. The help lists the options by group.

#include <string>
#include <vector>

#include "run/conversion_options.h"

namespace Rozideve {

struct CommandLine {
    enum class Action { Convert, Help, Version, UsageError };
    Action action = Action::UsageError;
    std::string error;  // what was wrong, for a usage error, naming the argument
    std::string inputPath;
    // With --loci: the folder of the loci's files, and the alignment files
    // and folders of them, in the order given (inputPath unset).
    std::string lociFolder;
    std::vector<std::string> lociPaths;
    // The conversion asked for; its identifier cut to kMaxIdentifierCharacters.
    ConversionOptions options;
    // For the user before the run: what was taken otherwise than given.
    std::vector<std::string> warnings;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// The whole help, for --help.
std::string HelpText(const std::string& program);
// What follows a usage error: the usage line and where to find more.
std::string UsageHint(const std::string& program);

}  // namespace Rozideve

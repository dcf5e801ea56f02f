#pragma once
// The checks of a run's paths before anything is read or written, so that
// the user hears at once, and the input, the list of populations and every
// output stay as they are: no output may be missing, be the input or the
// list, share its file with another output, or lie in a folder that is
// missing or may not be written in.

#include <string>

#include "input/byte_source.h"
#include "run/conversion_options.h"

namespace Rozideve {

// The message that refuses the run, or empty.
std::string CheckOutputPaths(ByteSource& input, const ConversionOptions& options);

}  // namespace Rozideve

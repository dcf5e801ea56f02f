/*
 * Hands the path to ByteSource::Open and, on failure, shows its Problem() after the path; an empty
 * path gets a wording of its own.
 */
#include "input/conversion_input.h"

namespace Rozideve {

bool OpenConversionInput(ByteSource& input, const std::string& path, MessageService& messages)
{
    if (input.Open(path)) return true;
    const std::string cause =
        path.empty() ? std::string("No input file was given.") : path + ": " + input.Problem();
    messages.ShowMessage(MessageOwner::Dialog, "Unable to open input file\n" + cause, "Error",
                         MessageIcon::Error);
    return false;
}

}  // namespace Rozideve

#pragma once
// Opening the input of a conversion, as both front ends do before a run.

#include <string>

#include "input/byte_source.h"
#include "messages/message_service.h"

namespace Rozideve {

// Opens `path` into `input`: `-` is standard input, and compressed files are
// read decompressed (see byte_source.h). When it cannot be opened, shows "Unable to open
// input file" with the path and the reason, owned by the dialog, and returns false.
bool OpenConversionInput(ByteSource& input, const std::string& path, MessageService& messages);

}  // namespace Rozideve

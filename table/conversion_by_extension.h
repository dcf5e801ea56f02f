#pragma once
// The dialog's conversion: RunConversion with the table in the format of the
// output path's extension (see TableFormat). Kept apart from the writers'
// headers, which the dialog's Qt headers must not meet.

#include <string>

#include "convert/byte_source.h"
#include "convert/message_service.h"

namespace Rozideve {

bool RunConversionByExtension(ByteSource& input, const std::string& outputPath, const std::string& identifier,
                              bool reverseComplement, MessageService& messages);

}  // namespace Rozideve

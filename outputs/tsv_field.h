#pragma once
// One field of a tab-separated file as spreadsheet programs, Python's csv
// module, pandas and R's read.delim read them: as it stands, unless it holds
// a tab, a line break or a double quote, or begins or ends with a space;
// then within double quotes, each quote inside doubled. So a record name
// with a tab or a quote comes back as it was written.

#include <string>
#include <string_view>

#include "outputs/text_output.h"

namespace Rozideve {

void WriteTsvField(TextOutput& out, std::string_view field);

// The same into a string, for callers that build a line first.
void AppendTsvField(std::string& line, std::string_view field);

}  // namespace Rozideve

#pragma once
// The statistics table in two forms. The file: tab-separated, a header line
// of the column names, then one line per row, numbers with a "." whatever
// the locale and an undefined value as an empty field. The screen: the same
// cells with fewer digits, in columns padded with spaces (text to the left,
// numbers to the right), an undefined value as blanks.

#include <string>
#include <vector>

#include "outputs/text_output.h"
#include "stats/statistics_table.h"

namespace Rozideve {

void WriteStatistics(const StatisticsTable& table, TextOutput& out);

std::string StatisticsScreenText(const StatisticsTable& table);

}  // namespace Rozideve

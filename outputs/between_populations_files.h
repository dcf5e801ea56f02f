#pragma once
// The differentiation between populations and the AMOVA as files:
// tab-separated, a header line of the column names, then one line per row,
// numbers as the statistics file writes them (counts as they are, decimals
// in the shortest form of kStatisticsFileDigits significant digits, with a
// "." whatever the locale) and an undefined value as an empty field.

#include "outputs/text_output.h"
#include "stats/amova.h"
#include "stats/differentiation.h"

namespace Rozideve {

void WriteDifferentiation(const DifferentiationTable& table, TextOutput& out);
void WriteAmova(const AmovaTable& table, TextOutput& out);

}  // namespace Rozideve

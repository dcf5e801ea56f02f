#pragma once
// The mismatch distributions as one tidy table, tab-separated: a header line
// of the column names, then, for all records and then each population, a
// line per number of differences from 0 to the largest, with the row's
// pairs, mean, variance, tau and theta0 repeated on each. A set without a
// pair or a site has one line, its pairs and nothing else. Numbers as the
// statistics file writes them; an undefined value is an empty field.

#include "outputs/text_output.h"
#include "stats/mismatch_distribution.h"

namespace Rozideve {

void WriteMismatch(const MismatchTable& table, TextOutput& out);

}  // namespace Rozideve

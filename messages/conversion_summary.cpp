/*
 * Builds the one-line summary by appending counts in a fixed order, then the grouping rules if
 * there are any, and the output path only when a table was written.
 */
#include "messages/conversion_summary.h"

namespace Rozideve {

namespace {

std::string Count(size_t n, const char* one, const char* many)
{
    // Only 1 takes the singular, so zero reads "0 sheets".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string SummaryLine(const ConversionSummary& summary)
{
    std::string line = Count(summary.sequences, "sequence", "sequences");
    line += ", ";
    line += Count(summary.haplotypes, "haplotype", "haplotypes");
    line += ", ";
    line += Count(summary.variablePositions, "variable position", "variable positions");
    line += ", ";
    line += summary.tableWritten ? Count(summary.sheets, "sheet", "sheets") : "no table written";
    if (!summary.rules.empty()) {
        line += "; ";
        line += summary.rules;
    }
    if (summary.tableWritten) {
        line += ": ";
        line += summary.outputPath;
    }
    return line;
}

}  // namespace Rozideve

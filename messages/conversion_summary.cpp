#include "messages/conversion_summary.h"

namespace Rozideve {

namespace {

std::string Count(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string SummaryLine(const ConversionSummary& summary)
{
    return Count(summary.sequences, "sequence", "sequences") + ", " +
           Count(summary.haplotypes, "haplotype", "haplotypes") + ", " +
           Count(summary.variablePositions, "variable position", "variable positions") + ", " +
           Count(summary.sheets, "sheet", "sheets") + (summary.rules.empty() ? "" : "; " + summary.rules) +
           ": " + summary.outputPath;
}

}  // namespace Rozideve

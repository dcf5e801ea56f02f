#pragma once
// What a conversion that succeeded did, in numbers: the command line prints it
// as one line after the run, for logs and scripts.

#include <cstddef>
#include <string>

namespace Rozideve {

struct ConversionSummary {
    size_t sequences = 0;  // the records that went into the table
    size_t haplotypes = 0;
    size_t variablePositions = 0;
    size_t sheets = 0;
    std::string outputPath;    // as the user gave it, "standard output" for -
    bool tableWritten = true;  // false: no sheets, no output path
    std::string rules;         // the grouping rules when not the defaults, else empty

    bool operator==(const ConversionSummary&) const = default;
};

// "40 sequences, 6 haplotypes, 15 variable positions, 1 sheet: example.xls",
// with "; ambiguity match, gaps missing, order first-seen" before the colon
// when the rules are not the defaults. Without a table: "40 sequences,
// 6 haplotypes, 15 variable positions, no table written", the rules after a
// semicolon.
std::string SummaryLine(const ConversionSummary& summary);

}  // namespace Rozideve

#pragma once
// One whole conversion: an open input in, the haplotype table and every file
// asked for out. Both front ends, the fuzz targets and the benchmarks run
// the same stages (read_and_group.h, analyses.h, write_outputs.h).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "input/byte_source.h"
#include "messages/message_service.h"
#include "run/conversion_options.h"
#include "stats/differentiation.h"
#include "stats/statistics_table.h"

namespace Rozideve {

struct ConversionResult {
    // The table and every file asked for are written and in place.
    bool converted = false;
    // The statistics when they were asked for on standard output, for the
    // command line to print once the run has succeeded.
    std::optional<StatisticsTable> screenStatistics;

    // For a summary of many runs (loci_run.h), when converted: what the
    // table holds, the records and haplotypes of each population in the
    // order of the counts' columns, and the statistics and the
    // differentiation when they were asked for.
    size_t records = 0;
    size_t alignmentLength = 0;
    size_t haplotypes = 0;
    size_t variablePositions = 0;
    struct Population {
        std::string name;
        size_t records = 0;
        size_t haplotypes = 0;
    };
    std::vector<Population> populations;
    std::optional<StatisticsTable> statistics;
    std::optional<DifferentiationTable> differentiation;
    // Why the run did not convert: the error it showed; empty when it
    // converted or the user asked it to stop.
    std::string refusal;
};

// Reports everything itself through `messages` (status texts, errors,
// warnings, the success message and then the summary). Paths that are
// missing or that name the input, the list of populations or one another
// are refused before anything is read or written (CheckOutputPaths). Input
// that does not begin with ">" is read all the same, after a warning.
ConversionResult RunConversion(ByteSource& input, const ConversionOptions& options, MessageService& messages);

// What the user is told when memory ran out while the run was to `doing`
// ("read and group the input"); RunConversion says it itself.
std::string NotEnoughMemoryText(const std::string& doing);

// The same with the dialog's four fields: the table in the format of the
// output path's extension, no further file.
bool RunConversion(ByteSource& input, const std::string& outputPath, const std::string& identifier,
                   bool reverseComplement, MessageService& messages);

}  // namespace Rozideve

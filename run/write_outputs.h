#pragma once
// The last stage of a run: the table and every further file written from
// the values the run worked out. Which work runs beside which is decided
// here and nowhere else.

#include <optional>
#include <string>

#include "haplotypes/grouping.h"
#include "messages/message_service.h"
#include "populations/record_populations.h"
#include "run/analyses.h"
#include "run/conversion_options.h"
#include "run/further_files.h"
#include "stats/statistics_table.h"
#include "table/table_writer.h"

namespace Rozideve {

// What the writers read, besides the grouping.
struct WriterInputs {
    const Sites& sites;
    const TableOrder& order;
    const RecordPopulations* populations = nullptr;  // null when none are known
    std::string inputName;                           // the input's path, or "standard input"
};

struct OutputsWritten {
    TableWritten table;
    FilesWritten files;
    // When every file was complete but putting them in place failed: the
    // message that says which failed and which were replaced before it.
    std::string placeError;
    // Worked out when asked for, whether for a file, the table or the screen.
    std::optional<StatisticsTable> statistics;
    // Worked out when a network file is asked for.
    std::optional<NetworkOutcome> network;
    std::optional<BetweenPopulations> between;
};

// Runs the order check, restores the gaps taken as missing, works out the
// statistics when asked, sets "Writing..." and writes the table and the
// further files, each complete under its temporary name; only when all of
// them are are they put in place, so that a failure or a stop replaces none.
// Without a table (ConversionOptions::writeTable) `table` is not used and
// the result's table is left as it starts.
// `grouping` changes only in its gaps and its order check.
OutputsWritten WriteOutputs(Grouping& grouping, const WriterInputs& inputs, const ConversionOptions& options,
                            TableWriter& table, MessageService& messages);

}  // namespace Rozideve

#pragma once
// The files a run writes beside the table, each from the values the run
// worked out once (the grouping, the order, the populations, the
// statistics), each whole or not at all (OutputFile), and put in place
// only with the table (Platform::OutputSet).

#include <span>
#include <string>
#include <vector>

#include "haplotypes/grouping.h"
#include "messages/message_service.h"
#include "network/haplotype_network.h"
#include "network/network_formats.h"
#include "platform/output_set.h"
#include "populations/record_populations.h"
#include "run/analyses.h"
#include "run/conversion_options.h"
#include "stats/mismatch_distribution.h"
#include "stats/statistics_table.h"

namespace Rozideve {

struct FurtherFile {
    enum class Kind {
        Map,
        Fasta,
        Counts,
        Nexus,
        Arlequin,
        Statistics,
        Mismatch,
        Differentiation,
        Amova,
        Network
    };
    Kind kind;
    const char* what;  // for messages: "the map (--map)"
    std::string path;
};

// The files `request` asks for (the statistics only when they go to a
// file), in the order the messages about them name them.
std::vector<FurtherFile> FurtherFiles(const OutputRequest& request);

// What the files are made from; the order check, when there is one, is done.
struct FurtherValues {
    const GroupedRecords& grouped;
    const RecordPopulations* populations = nullptr;  // null when none are known
    const StatisticsTable* statistics = nullptr;     // null when not asked for
    const MismatchTable* mismatch = nullptr;         // null when not asked for
    const BetweenPopulations* between = nullptr;     // null when not asked for
    const HaplotypeNetwork* network = nullptr;       // null when there is none: no file
    NetworkFormat networkFormat = NetworkFormat::GraphMl;
};

// Why the files were not all written; all fields unset when they were.
struct FilesWritten {
    bool stopped = false;  // the user asked to stop
    // The message that says which file failed and why ("Error writing file
    // at ..."), for the run to show once it has marked itself failed.
    std::string error;
};

// Writes every file, each complete under its temporary name into `set`
// (one whose path is Platform::kStandardOutput straight to standard
// output), and stops at the first failure or when the user asks. Of
// `messages` it calls only StopRequested, so it may run beside the table.
FilesWritten WriteFurtherFiles(std::span<const FurtherFile> files, const FurtherValues& values,
                               MessageService& messages, Platform::OutputSet& set);

}  // namespace Rozideve

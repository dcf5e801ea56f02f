#pragma once
// The files a run writes beside the table, each from the values the run
// worked out once (the grouping, the order, the populations, the
// statistics), each whole or not at all (OutputFile), and put in place
// only with the table (Platform::OutputSet).

#include <span>
#include <string>
#include <string_view>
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

// Each further file as both front ends name it.
struct FurtherFileInfo {
    FurtherFile::Kind kind;
    const char* option;  // "--map"
    const char* what;    // "the map (--map)"
    // What the dialog's name of the file adds to the table's stem (".map.tsv");
    // the network's is followed by its format's extension.
    const char* suffix;
    std::string OutputRequest::*path;
};

// Every further file, in the order the messages about them name them.
std::span<const FurtherFileInfo> FurtherFileInfos();
const FurtherFileInfo& InfoOf(FurtherFile::Kind kind);

// The name the dialog gives a further file until the user gives another: the
// table's path without its format's extension (when it has one), then the
// file's suffix: "cytb.xls" gives "cytb.map.tsv" and "cytb.network.svg".
std::string PathBesideTable(std::string_view tablePath, FurtherFile::Kind kind, NetworkFormat networkFormat);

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

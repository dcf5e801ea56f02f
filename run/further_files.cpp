#include "run/further_files.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "messages/write_error_text.h"
#include "network/network_file.h"
#include "outputs/arlequin_file.h"
#include "outputs/between_populations_files.h"
#include "outputs/haplotype_fasta.h"
#include "outputs/mismatch_file.h"
#include "outputs/nexus_file.h"
#include "outputs/output_file.h"
#include "outputs/output_table.h"
#include "outputs/population_counts_file.h"
#include "outputs/record_map.h"
#include "outputs/statistics_file.h"

namespace Rozideve {

namespace {

using Kind = FurtherFile::Kind;

// The order the files are written in: the map last, as it was the one that
// waited for the order check when that ran beside the files.
constexpr std::array kWritingOrder{Kind::Statistics, Kind::Mismatch, Kind::Differentiation, Kind::Amova,
                                   Kind::Fasta,      Kind::Counts,   Kind::Nexus,           Kind::Arlequin,
                                   Kind::Network,    Kind::Map};

}  // namespace

std::vector<FurtherFile> FurtherFiles(const OutputRequest& request)
{
    std::vector<FurtherFile> files;
    const auto add = [&](Kind kind, const char* what, const std::string& path) {
        if (!path.empty()) files.push_back({kind, what, path});
    };
    add(Kind::Map, "the map (--map)", request.mapPath);
    add(Kind::Fasta, "the haplotype sequences (--haplotypes)", request.fastaPath);
    add(Kind::Counts, "the counts (--counts)", request.countsPath);
    add(Kind::Nexus, "the NEXUS file (--nexus)", request.nexusPath);
    add(Kind::Arlequin, "the Arlequin project (--arlequin)", request.arlequinPath);
    if (!request.StatisticsToScreen()) add(Kind::Statistics, "the statistics (--stats)", request.statsPath);
    add(Kind::Network, "the network (--network)", request.networkPath);
    add(Kind::Mismatch, "the mismatch distributions (--mismatch)", request.mismatchPath);
    add(Kind::Differentiation, "the differentiation (--differentiation)", request.differentiationPath);
    add(Kind::Amova, "the AMOVA (--amova)", request.amovaPath);
    return files;
}

FilesWritten WriteFurtherFiles(std::span<const FurtherFile> files, const FurtherValues& values,
                               MessageService& messages, Platform::OutputSet& set)
{
    const GroupedRecords& grouped = values.grouped;
    std::optional<PopulationCounts> counts;
    if (values.populations) counts.emplace(values.populations->Count(grouped.order));
    const OutputTable table{grouped.order, grouped.identifier, counts ? &*counts : nullptr,
                            grouped.inputName};

    // Empty, or why the file could not be made (a figure Graphviz could not
    // draw), its temporary file then dropped.
    const auto write = [&](TextOutput& out, Kind kind) -> std::string {
        switch (kind) {
            case Kind::Map:
                WriteRecordMap(grouped, values.populations, out);
                return {};
            case Kind::Fasta:
                WriteHaplotypeFasta(table, out);
                return {};
            case Kind::Counts:
                WritePopulationCounts(table, out);
                return {};
            case Kind::Nexus:
                WriteNexus(table, out);
                return {};
            case Kind::Arlequin:
                WriteArlequin(table, out);
                return {};
            case Kind::Statistics:
                if (values.statistics) WriteStatistics(*values.statistics, out);
                return {};
            case Kind::Network:
                return WriteNetworkFile(*values.network, values.networkFormat, out);
            case Kind::Mismatch:
                if (values.mismatch) WriteMismatch(*values.mismatch, out);
                return {};
            case Kind::Differentiation:
                if (values.between && values.between->differentiation)
                    WriteDifferentiation(*values.between->differentiation, out);
                return {};
            case Kind::Amova:
                if (values.between && values.between->amova) WriteAmova(*values.between->amova, out);
                return {};
        }
        return {};
    };
    FilesWritten result;
    for (const Kind kind : kWritingOrder) {
        for (const FurtherFile& file : files) {
            if (file.kind != kind) continue;
            if (kind == Kind::Network && !values.network) continue;
            if (messages.StopRequested()) {
                result.stopped = true;
                return result;
            }
            OutputFile out;
            const bool created =
                file.path == Platform::kStandardOutput ? out.CreateStandardOutput() : out.Create(file.path);
            if (!created) {
                result.error = WriteErrorText(file.path, out.Failure());
                return result;
            }
            if (std::string failed = write(out, kind); !failed.empty()) {
                out.Discard();
                result.error = std::move(failed);
                return result;
            }
            const std::string shown = file.path == Platform::kStandardOutput ? "standard output" : file.path;
            if (!out.Finish(set, file.path, std::string(file.what) + " (" + shown + ")")) {
                result.error = WriteErrorText(file.path, out.Failure());
                return result;
            }
        }
    }
    return result;
}

}  // namespace Rozideve

#include "run/further_files.h"

#include <array>
#include <optional>

#include "messages/write_error_text.h"
#include "outputs/arlequin_file.h"
#include "outputs/between_populations_files.h"
#include "outputs/haplotype_fasta.h"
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
constexpr std::array kWritingOrder{Kind::Statistics, Kind::BetweenPopulations, Kind::Fasta, Kind::Counts,
                                   Kind::Nexus,      Kind::Arlequin,           Kind::Map};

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
    add(Kind::BetweenPopulations, "the differentiation (--differentiation)", request.differentiationPath);
    add(Kind::BetweenPopulations, "the AMOVA (--amova)", request.amovaPath);
    return files;
}

FilesWritten WriteFurtherFiles(std::span<const FurtherFile> files, const FurtherValues& values,
                               MessageService& messages)
{
    const GroupedRecords& grouped = values.grouped;
    std::optional<PopulationCounts> counts;
    if (values.populations) counts.emplace(values.populations->Count(grouped.order));
    const OutputTable table{grouped.order, grouped.identifier, counts ? &*counts : nullptr,
                            grouped.inputName};

    const auto write = [&](TextOutput& out, Kind kind, const std::string& path) {
        switch (kind) {
            case Kind::Map:
                return WriteRecordMap(grouped, values.populations, out);
            case Kind::Fasta:
                return WriteHaplotypeFasta(table, out);
            case Kind::Counts:
                return WritePopulationCounts(table, out);
            case Kind::Nexus:
                return WriteNexus(table, out);
            case Kind::Arlequin:
                return WriteArlequin(table, out);
            case Kind::Statistics:
                if (values.statistics) WriteStatistics(*values.statistics, out);
                return;
            case Kind::BetweenPopulations:
                if (!values.between) return;
                if (path == values.between->differentiationPath && values.between->differentiation)
                    WriteDifferentiation(*values.between->differentiation, out);
                else if (values.between->amova)
                    WriteAmova(*values.between->amova, out);
                return;
        }
    };
    FilesWritten result;
    for (const Kind kind : kWritingOrder) {
        for (const FurtherFile& file : files) {
            if (file.kind != kind) continue;
            if (messages.StopRequested()) {
                result.stopped = true;
                return result;
            }
            OutputFile out;
            if (!out.Create(file.path)) {
                result.error = WriteErrorText(file.path, out.Failure());
                return result;
            }
            write(out, kind, file.path);
            if (!out.Commit()) {
                result.error = WriteErrorText(file.path, out.Failure());
                return result;
            }
            result.written.push_back(file);
        }
    }
    return result;
}

}  // namespace Rozideve

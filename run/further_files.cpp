/*
 * Describes the outputs that can stand beside the table, lists those a request asks for and writes
 * them. A single constant table ties each kind to its option, wording, suffix and path field, and
 * the lookups, the suggested paths and the list of files all draw on it. WriteFurtherFiles takes
 * such a list with values worked out beforehand and writes in a fixed order through an OutputSet,
 * ending at the first failure or when the user asks to stop.
 */
#include "run/further_files.h"

#include <array>
#include <cctype>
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
#include "table/table_formats.h"

namespace Rozideve {

namespace {

using Kind = FurtherFile::Kind;

// The order the files are written in: the map last, as it was the one that
// waited for the order check when that ran beside the files.
constexpr std::array kWritingOrder{Kind::Statistics, Kind::Mismatch, Kind::Differentiation, Kind::Amova,
                                   Kind::Fasta,      Kind::Counts,   Kind::Nexus,           Kind::Arlequin,
                                   Kind::Network,    Kind::Map};

// The pointer to member lets FurtherFiles fetch each path without a switch. A new kind needs a row
// here, a place in kWritingOrder and a case in WriteFurtherFiles; left out of the order, it would
// be listed as asked for but not written.
constexpr std::array<FurtherFileInfo, 10> kFurtherFiles{{
    {Kind::Map, "--map", "the map (--map)", ".map.tsv", &OutputRequest::mapPath},
    {Kind::Fasta, "--haplotypes", "the haplotype sequences (--haplotypes)", ".haplotypes.fasta",
     &OutputRequest::fastaPath},
    {Kind::Counts, "--counts", "the counts (--counts)", ".counts.tsv", &OutputRequest::countsPath},
    {Kind::Nexus, "--nexus", "the NEXUS file (--nexus)", ".nex", &OutputRequest::nexusPath},
    {Kind::Arlequin, "--arlequin", "the Arlequin project (--arlequin)", ".arp", &OutputRequest::arlequinPath},
    {Kind::Statistics, "--stats", "the statistics (--stats)", ".stats.tsv", &OutputRequest::statsPath},
    {Kind::Network, "--network", "the network (--network)", ".network", &OutputRequest::networkPath},
    {Kind::Mismatch, "--mismatch", "the mismatch distributions (--mismatch)", ".mismatch.tsv",
     &OutputRequest::mismatchPath},
    {Kind::Differentiation, "--differentiation", "the differentiation (--differentiation)",
     ".differentiation.tsv", &OutputRequest::differentiationPath},
    {Kind::Amova, "--amova", "the AMOVA (--amova)", ".amova.tsv", &OutputRequest::amovaPath},
}};

// Compares without regard to case, so that "RUN.TSV" ends with ".tsv". The size test keeps the
// subtraction below from wrapping around, and the casts are needed because tolower is undefined
// for negative char values.
bool EndsWithLetters(std::string_view text, std::string_view end)
{
    if (text.size() < end.size()) return false;
    const std::string_view tail = text.substr(text.size() - end.size());
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

}  // namespace

std::span<const FurtherFileInfo> FurtherFileInfos()
{
    return kFurtherFiles;
}

const FurtherFileInfo& InfoOf(FurtherFile::Kind kind)
{
    for (const FurtherFileInfo& info : kFurtherFiles)
        if (info.kind == kind) return info;
    // Reached only by a kind without a row; the first row is returned so that the reference stays
    // valid.
    return kFurtherFiles.front();
}

std::string PathBesideTable(std::string_view tablePath, FurtherFile::Kind kind, NetworkFormat networkFormat)
{
    std::string path(tablePath);
    for (const TableFormatInfo& format : TableFormats()) {
        // The path must be longer than the extension, so a path that is nothing but an extension
        // is kept whole. If ".xlsx" is a table extension, "run.XLSX" gives "run.map.tsv" for the
        // map; a path with an unknown extension keeps it before the suffix.
        if (path.size() > format.extension.size() && EndsWithLetters(path, format.extension)) {
            path.resize(path.size() - format.extension.size());
            break;
        }
    }
    path += InfoOf(kind).suffix;
    // The format's word follows the fixed suffix, so networks in different formats beside one
    // table get different names.
    if (kind == Kind::Network) {
        path += '.';
        path += NetworkFormatWord(networkFormat);
    }
    return path;
}

std::vector<FurtherFile> FurtherFiles(const OutputRequest& request)
{
    std::vector<FurtherFile> files;
    for (const FurtherFileInfo& info : kFurtherFiles) {
        const std::string& path = request.*info.path;
        // Statistics meant for the screen are no file: they go back to the caller in the
        // conversion's result. Other outputs sent to standard output stay in the list.
        if (path.empty() || (info.kind == Kind::Statistics && request.StatisticsToScreen())) continue;
        files.push_back({info.kind, info.what, path});
    }
    return files;
}

FilesWritten WriteFurtherFiles(std::span<const FurtherFile> files, const FurtherValues& values,
                               MessageService& messages, Platform::OutputSet& set)
{
    const GroupedRecords& grouped = values.grouped;
    std::optional<PopulationCounts> counts;
    // Counted once, in the table's order of haplotypes, and shared by the writers that take
    // `table`. Without populations the pointer in `table` is null; otherwise it leads into
    // `counts`, which must live until the last file is written.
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
                // The only case that can return a reason. It dereferences the network unchecked
                // and relies on the loop below to skip this kind when there is none.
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
    // Going by kind first gives the fixed order whatever the order of `files`, which follows the
    // rows of kFurtherFiles.
    for (const Kind kind : kWritingOrder) {
        for (const FurtherFile& file : files) {
            if (file.kind != kind) continue;
            // A missing network does not hold up the other files; the caller learns of it from the
            // network's own outcome.
            if (kind == Kind::Network && !values.network) continue;
            // Asked before each file is created, so a stop here leaves no half-written file
            // behind.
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
                // Discarded before returning, so that a file the writer could not complete does
                // not reach the set.
                out.Discard();
                result.error = std::move(failed);
                return result;
            }
            const std::string shown = file.path == Platform::kStandardOutput ? "standard output" : file.path;
            // Finishing can fail even when the writing seemed to go well, so its result decides.
            // The caller tells the user after such an error that nothing was replaced, which holds
            // only while finished files wait in the set and do not yet take their final places.
            if (!out.Finish(set, file.path, std::string(file.what) + " (" + shown + ")")) {
                result.error = WriteErrorText(file.path, out.Failure());
                return result;
            }
        }
    }
    return result;
}

}  // namespace Rozideve

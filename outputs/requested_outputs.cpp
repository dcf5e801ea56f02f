/*
 * Checks, prepares and writes the files asked for beside the main table. Prepare comes first and
 * refuses paths that would overwrite an input or each other; Review then works out the populations
 * from the grouped records, and Write makes the files from both. The statistics are computed
 * inside Write and shared through a latch, on which AwaitStatistics blocks until they are settled.
 */
#include "outputs/requested_outputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "convert/write_error_text.h"
#include "outputs/arlequin_file.h"
#include "outputs/haplotype_fasta.h"
#include "outputs/nexus_file.h"
#include "outputs/output_file.h"
#include "outputs/output_table.h"
#include "outputs/population_counts_file.h"
#include "outputs/record_map.h"
#include "outputs/statistics_file.h"
#include "stats/statistics_table.h"

namespace Rozideve {

namespace {

// Whether two paths reach the same file: the same device and inode when both
// exist, else the same absolute path once the folders on the way are resolved.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    const bool aExists = stat(a.c_str(), &sa) == 0;
    const bool bExists = stat(b.c_str(), &sb) == 0;
    // Device and inode also catch links: two names hard-linked to one file compare as the same.
    if (aExists && bExists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // A path that exists and one that does not cannot be the same file.
    if (aExists != bExists) return false;
    std::error_code error;
    // Neither file exists yet, so the names have to decide. Made absolute first, "out.tsv" and
    // "./out.tsv" in /data both become /data/out.tsv.
    const std::filesystem::path pa =
        std::filesystem::weakly_canonical(std::filesystem::absolute(a, error), error);
    const std::filesystem::path pb =
        std::filesystem::weakly_canonical(std::filesystem::absolute(b, error), error);
    return pa == pb;
}

}  // namespace

RequestedOutputs::RequestedOutputs(OutputRequest asked) : request(std::move(asked)) {}

// Pairs each path with the words the messages use for it. An empty path means the output was not
// asked for, and statistics meant for the screen have no file to check.
std::vector<RequestedOutputs::Requested> RequestedOutputs::Files() const
{
    std::vector<Requested> files;
    const auto add = [&](const char* what, const std::string& path) {
        if (!path.empty()) files.push_back({what, path});
    };
    add("the map (--map)", request.mapPath);
    add("the haplotype sequences (--haplotypes)", request.fastaPath);
    add("the counts (--counts)", request.countsPath);
    add("the NEXUS file (--nexus)", request.nexusPath);
    add("the Arlequin project (--arlequin)", request.arlequinPath);
    if (!StatisticsToScreen()) add("the statistics (--stats)", request.statsPath);
    return files;
}

// Returns the message for the first problem found, or an empty string when the run may go on. Only
// paths are compared and the list of populations loaded here; no output is opened.
std::string RequestedOutputs::Prepare(ByteSource& input, const std::string& tablePath)
{
    const std::vector<Requested> files = Files();
    for (size_t i = 0; i < files.size(); ++i) {
        const Requested& file = files[i];
        if (input.SameFileAs(file.path)) {
            return "The output file is the input file, cannot continue.\nWriting " + std::string(file.what) +
                   " to " + file.path + " would replace the sequences it is made from; choose another file.";
        }
        // The populations come from a file of their own only under a List rule, so the path is
        // compared only then.
        if (request.rule.kind == PopulationRule::Kind::List && SameFile(file.path, request.populationsPath)) {
            return "The output file is the list of populations, cannot continue.\nWriting " +
                   std::string(file.what) + " to " + file.path +
                   " would replace the populations it is made from; choose another file.";
        }
        if (SameFile(file.path, tablePath)) {
            return "Two outputs name the same file, cannot continue.\nThe table and " +
                   std::string(file.what) + " are both to be written to " + file.path +
                   "; give each output a file of its own.";
        }
        // Looking back at earlier files covers each pair once: the third file is compared with the
        // first and the second.
        for (size_t j = 0; j < i; ++j) {
            if (SameFile(file.path, files[j].path)) {
                return "Two outputs name the same file, cannot continue.\n" + std::string(files[j].what) +
                       " and " + file.what + " are both to be written to " + file.path +
                       "; give each output a file of its own.";
            }
        }
    }
    // The table's path is not among Files(), so it needs this check of its own.
    if (request.rule.kind == PopulationRule::Kind::List && SameFile(tablePath, request.populationsPath)) {
        return "The output file is the list of populations, cannot continue.\nWriting the table to " +
               tablePath + " would replace the populations it is made from; choose another file.";
    }
    if (request.rule.kind == PopulationRule::Kind::List) {
        std::string problem;
        if (!list.Load(request.populationsPath, problem))
            return "Unable to read the list of populations, cannot continue.\n" + problem;
        // The rule keeps the address of this object's own list, so the object must stay alive and
        // in place while the rule is in use.
        request.rule.list = &list;
    }
    return "";
}

void RequestedOutputs::Review(const GroupedRecords& grouped, MessageService& messages)
{
    // Without a rule `populations` stays empty, which Write takes as none known. Warnings are
    // shown but do not stop the run.
    if (request.rule.kind == PopulationRule::Kind::None) return;
    populations.emplace(grouped.records, grouped.list, request.rule);
    for (const std::string& warning : populations->Warnings(request.rule))
        messages.ShowMessage(MessageOwner::None, warning, "Warning", MessageIcon::Warning);
}

// Blocks until Write has settled the statistics, so it must run on another thread than Write, and
// Write must be sure to run. Null means that none were asked for or none could be computed. The
// pointer refers to a member and is good as long as this object holds it.
const StatisticsTable* RequestedOutputs::AwaitStatistics()
{
    if (request.statsPath.empty()) return nullptr;
    statisticsDone.wait();
    return statistics ? &*statistics : nullptr;
}

FurtherFilesResult RequestedOutputs::Write(const GroupedRecords& grouped, MessageService& messages)
{
    FurtherFilesResult result;
    // Declared out here because the table below keeps a pointer to the counts for all the writers.
    std::optional<PopulationCounts> counts;
    if (populations) counts.emplace(populations->Count(grouped.order));
    const OutputTable table{grouped.order, grouped.identifier, counts ? &*counts : nullptr,
                            grouped.inputName};

    const auto write = [&](const std::string& path, auto&& writer) {
        // The first error or stop turns all later calls into no-ops, so the result names the first
        // failure. A stop is looked for between files, not within one; files already committed
        // stay in place.
        if (path.empty() || !result.error.empty() || result.stopped) return;
        if (messages.StopRequested()) {
            result.stopped = true;
            return;
        }
        OutputFile file;
        if (!file.Create(path)) {
            result.error = WriteErrorText(path, file.Failure());
            return;
        }
        writer(file);
        // Writers cannot see a failed write; it surfaces here, where the commit reports it.
        if (!file.Commit()) result.error = WriteErrorText(path, file.Failure());
    };
    if (!request.statsPath.empty()) {
        // A table that shows the statistics waits for them, however this ends.
        struct Settle {
            std::latch& done;
            // Runs when the block is left, by an exception too, so a waiting thread is never left
            // hanging. It also comes before any file is written, so that thread does not wait for
            // the disk.
            ~Settle() { done.count_down(); }
        } settle{statisticsDone};
        // Without the missing sites nothing is computed, `statistics` stays empty and
        // AwaitStatistics returns null.
        if (grouped.missingSites) {
            // The first haplotype's length stands for all, so the list must not be empty here.
            const RecordSequences sequences{grouped.list, grouped.records, *grouped.missingSites,
                                            grouped.list.First()->sequence.size()};
            const std::vector<RecordGroup> groups =
                StatisticsGroups(grouped.records, populations ? &*populations : nullptr);
            statistics.emplace(ComputeStatistics(sequences, groups, request.sites));
            if (StatisticsToScreen()) screenStatistics = StatisticsScreenText(*statistics);
        }
    }
    if (statistics && !StatisticsToScreen())
        write(request.statsPath, [&](TextOutput& out) { WriteStatistics(*statistics, out); });
    write(request.fastaPath, [&](TextOutput& out) { WriteHaplotypeFasta(table, out); });
    write(request.countsPath, [&](TextOutput& out) { WritePopulationCounts(table, out); });
    write(request.nexusPath, [&](TextOutput& out) { WriteNexus(table, out); });
    write(request.arlequinPath, [&](TextOutput& out) { WriteArlequin(table, out); });
    // The map shows the order check, which may still be running.
    if (!request.mapPath.empty() && grouped.awaitOrderCheck) grouped.awaitOrderCheck();
    // The map goes last, so that waiting for the order check holds up none of the other files.
    write(request.mapPath,
          [&](TextOutput& out) { WriteRecordMap(grouped, populations ? &*populations : nullptr, out); });
    return result;
}

}  // namespace Rozideve

/*
 * Converts a batch of alignment files one after another into one folder and writes a tab-separated
 * summary of them, with a second file of differentiation values when asked for. ListLoci must come
 * first: it expands folders and refuses names that clash, and those names become the stems of the
 * output files. RunLoci then gives each locus its own options and its own LocusMessages, and
 * appends its rows as it finishes. A locus that fails becomes a row with its reason and the batch
 * goes on, while a stop or a failure of the batch's own files ends it.
 */
#include "run/loci_run.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "input/byte_source.h"
#include "input/conversion_input.h"
#include "messages/write_error_text.h"
#include "outputs/output_file.h"
#include "outputs/tsv_field.h"
#include "run/conversion_run.h"
#include "run/further_files.h"
#include "stats/differentiation.h"
#include "stats/statistics_table.h"
#include "table/table_formats.h"

namespace Rozideve {

namespace {

namespace fs = std::filesystem;

// The length of the extension of `extensions` that `name` ends in, in any
// case, without being only that; 0 when it ends in none.
template <size_t N>
size_t EndingIn(std::string_view name, const std::array<std::string_view, N>& extensions)
{
    // The extensions must be in lower case, since only the name's characters are lowered. If ".gz"
    // is in the list, "a.GZ" gives 3, while ".gz" alone gives 0 because nothing would be left as a
    // name.
    for (const std::string_view extension : extensions) {
        if (name.size() <= extension.size()) continue;
        const std::string_view tail = name.substr(name.size() - extension.size());
        const bool same = std::equal(tail.begin(), tail.end(), extension.begin(), [](char a, char b) {
            // std::tolower is undefined for negative values other than EOF, which a byte above
            // 0x7F would be where char is signed.
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        if (same) return extension.size();
    }
    return 0;
}

// The name without its compression extension, when it has one.
std::string_view WithoutCompression(std::string_view name)
{
    // Takes off one extension at most; with none, EndingIn gives 0 and the whole name stays.
    return name.substr(0, name.size() - EndingIn(name, kCompressionExtensions));
}

bool IsAlignmentFile(std::string_view name)
{
    // Names that start with a dot, hidden files by convention, are passed over when a folder is
    // listed.
    return !name.starts_with('.') && EndingIn(WithoutCompression(name), kAlignmentExtensions) > 0;
}

// The refusal as one line: its lines joined with a space.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) line += c == '\n' ? ' ' : c;
    return line;
}

// A locus's messages for the batch: its errors on to the batch's, headed by
// its path, the last one kept; its warnings and notes kept for the summary
// alone, where a batch of many loci shows them beside the locus they concern;
// the rest of a single run's talk (status texts, the success message, the
// summary line) dropped.
class LocusMessages : public MessageService {
public:
    // Both arguments are kept as references, so the path must be a string that outlives this
    // object, not a temporary.
    LocusMessages(MessageService& batch, const std::string& path) : batch(batch), path(path) {}

    void ShowMessage(MessageOwner, const std::string& text, const std::string& title,
                     MessageIcon icon) override
    {
        if (icon == MessageIcon::Error) {
            // Kept without the path, because the failed row already names the locus in its first
            // column. A later error replaces an earlier one.
            lastError = text;
            batch.ShowMessage(MessageOwner::None, path + ": " + text, title, icon);
        } else if (icon == MessageIcon::Warning || title == "Note") {
            // Two messages come out as "Warning: first text Note: second text", on one line so
            // that they fit a single field of the summary.
            if (!notes.empty()) notes += ' ';
            notes += title;
            notes += ": ";
            notes += OneLine(text);
        }
    }
    void SetStatusText(const std::string&) override {}
    // Passed on so that a stop asked of the batch also reaches the conversion under way.
    bool StopRequested() override { return batch.StopRequested(); }

    std::string lastError;
    std::string notes;  // the warnings and notes, each headed by its title, as one line

private:
    MessageService& batch;
    const std::string& path;
};

// The summary's lines, written as the loci finish.
class SummaryWriter {
public:
    explicit SummaryWriter(bool withStatistics)
    {
        for (const StatisticsColumn& column : StatisticsColumns()) {
            // A statistic whose name the summary already has as a column of its own is left out,
            // or it would appear twice.
            const bool own = std::find(kSummaryColumns.begin(), kSummaryColumns.end(), column.name) !=
                             kSummaryColumns.end();
            taken.push_back(withStatistics && !own);
        }
    }

    std::string Header() const
    {
        std::string line;
        for (const std::string_view name : kSummaryColumns) {
            line += name;
            line += '\t';
        }
        // Header and AppendRow both walk `taken` in this order and skip the same columns, which
        // keeps cells under their names. A change to one needs the same change to the other.
        for (size_t c = 0; c < taken.size(); ++c) {
            if (!taken[c]) continue;
            line += StatisticsColumns()[c].name;
            line += '\t';
        }
        line += kNoteColumn;
        line += '\n';
        return line;
    }

    std::string Rows(const std::string& locus, const ConversionResult& result, const std::string& note) const
    {
        std::string text;
        const std::string length = std::to_string(result.alignmentLength);
        // The first row stands for the whole locus: its population field is empty, and it alone
        // carries the variable positions and the note.
        AppendRow(text,
                  {locus, "", std::to_string(result.records), length, std::to_string(result.haplotypes),
                   std::to_string(result.variablePositions)},
                  result, 0, note);
        for (size_t p = 0; p < result.populations.size(); ++p) {
            const ConversionResult::Population& population = result.populations[p];
            AppendRow(text,
                      {locus, population.name, std::to_string(population.records), length,
                       std::to_string(population.haplotypes), ""},
                      result, p + 1, "");
        }
        return text;
    }

    std::string FailedRow(const std::string& locus, const std::string& reason) const
    {
        std::string text;
        // The result is one that was never run, so only the locus and the reason are filled in,
        // while the tabs keep the row as wide as the others.
        AppendRow(text, {locus, "", "", "", "", ""}, ConversionResult(), 0, OneLine(reason));
        return text;
    }

private:
    void AppendRow(std::string& text, const std::array<std::string, kSummaryColumns.size()>& own,
                   const ConversionResult& result, size_t row, const std::string& note) const
    {
        for (const std::string& field : own) {
            AppendTsvField(text, field);
            text += '\t';
        }
        // Statistics may be absent, or have fewer rows than asked for; the cells then stay empty,
        // but their tabs are still written below so the note keeps its column.
        const bool statistics = result.statistics && row < result.statistics->rows.size();
        for (size_t c = 0; c < taken.size(); ++c) {
            if (!taken[c]) continue;
            if (statistics)
                AppendTsvField(text, StatisticsCellText(StatisticsColumns()[c].value(
                                                            *result.statistics, result.statistics->rows[row]),
                                                        kStatisticsFileDigits));
            text += '\t';
        }
        AppendTsvField(text, note);
        text += '\n';
    }

    std::vector<bool> taken;  // of each statistics column: whether the summary has it
};

std::string DifferentiationHeader()
{
    // The tab goes before each further name here, so the line has none at its end;
    // DifferentiationRows sets its tabs the same way.
    std::string line = "locus";
    for (const std::string_view name : DifferentiationColumns()) {
        line += '\t';
        line += name;
    }
    return line + '\n';
}

std::string DifferentiationRows(const std::string& locus, const DifferentiationTable& table)
{
    std::string text;
    for (const DifferentiationTable::Row& row : table.rows) {
        AppendTsvField(text, locus);
        // The cells must come in the order of DifferentiationColumns, since nothing here matches
        // them to the header by name.
        for (const StatisticsCell& cell : DifferentiationCells(row)) {
            text += '\t';
            AppendTsvField(text, StatisticsCellText(cell, kStatisticsFileDigits));
        }
        text += '\n';
    }
    return text;
}

// The options of one locus: its table and further files in `folder`.
ConversionOptions LocusOptions(const ConversionOptions& options, const std::string& folder,
                               const std::string& name)
{
    // Works on a copy, so the paths set for one locus do not carry over to the next.
    ConversionOptions locus = options;
    const TableFormat format = options.format.value_or(TableFormat::Tsv);
    locus.format = format;
    locus.outputPath = (fs::path(folder) / (name + std::string(InfoOf(format).extension))).string();
    for (const FurtherFileInfo& file : FurtherFileInfos()) {
        // A path that is set only tells that the file is wanted; its text is replaced by a name
        // beside the locus's table. In the folder "out", the locus "cytb" gets its map as
        // "out/cytb.map.tsv". Without this, the loci would all write to the same file.
        std::string& path = locus.outputs.*file.path;
        if (!path.empty()) path = PathBesideTable(locus.outputPath, file.kind, locus.outputs.networkFormat);
    }
    locus.countPopulations = true;
    locus.minRecords = kLeastLocusRecords;
    return locus;
}

}  // namespace

std::string LocusName(std::string_view path)
{
    std::string_view name = path;
    if (const size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // Compression comes off first, as it hides the alignment extension. With ".fasta" and ".gz"
    // both known, "in/cytb.fasta.gz" gives "cytb"; a name with no known alignment extension is
    // kept whole, compression extension included.
    const std::string_view bare = WithoutCompression(name);
    const size_t extension = EndingIn(bare, kAlignmentExtensions);
    return std::string(extension > 0 ? bare.substr(0, bare.size() - extension) : name);
}

// Returns an empty string when the loci can be run, otherwise the reason they cannot. After a
// refusal `loci` may be partly filled and should not be used.
std::string ListLoci(const std::vector<std::string>& paths, std::vector<Locus>& loci)
{
    loci.clear();
    for (const std::string& path : paths) {
        std::error_code error;
        // With an error code the call does not throw. A path that does not exist is no directory,
        // so it is listed as a file and left for RunLoci to open.
        if (!fs::is_directory(path, error)) {
            loci.push_back({path, LocusName(path)});
            continue;
        }
        std::vector<std::string> names;
        fs::directory_iterator entries(path, error);
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            const std::string name = entries->path().filename().string();
            // A separate code, so that trouble with one entry does not end the listing; such an
            // entry is kept as a file.
            std::error_code kindError;
            if (IsAlignmentFile(name) && !entries->is_directory(kindError)) names.push_back(name);
        }
        // The loop ends both at the last entry and on an error, and this tells them apart, so a
        // folder read halfway is not taken for a complete one.
        if (error) return "cannot read the folder " + path + ": " + error.message();
        if (names.empty()) {
            std::string text = "the folder " + path + " holds no alignment file (";
            for (size_t i = 0; i < kAlignmentExtensions.size(); ++i) {
                if (i > 0) text += i + 1 == kAlignmentExtensions.size() ? " or " : ", ";
                text += kAlignmentExtensions[i];
            }
            return text + ", compressed or not)";
        }
        // A directory is listed in no particular order; sorting gives the summary the same order
        // of rows on each run.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            loci.push_back({(fs::path(path) / name).string(), LocusName(name)});
    }
    // The map points into `loci`, which must not grow from here on, or the pointers would dangle.
    std::map<std::string, const Locus*> byName;
    for (const Locus& locus : loci) {
        // The summary's own files are named like a locus's table and
        // differentiation of these names.
        for (const char* batchFile : {kSummaryFileName, kDifferentiationFileName}) {
            const std::string_view file(batchFile);
            // The part before the first dot is reserved, for the differentiation file too even
            // when it is not asked for.
            if (locus.name == file.substr(0, file.find('.')))
                return "the locus " + locus.path + " would be written over " + std::string(file) +
                       ": rename the file";
        }
        // emplace leaves an earlier entry in place, so `known` is the first locus of that name and
        // the message can show both paths.
        const auto [known, added] = byName.emplace(locus.name, &locus);
        if (!added)
            return "the loci " + known->second->path + " and " + locus.path + " are both named " +
                   locus.name + ": rename one of them";
    }
    return {};
}

LociOutcome RunLoci(const std::vector<Locus>& loci, const ConversionOptions& options,
                    const std::string& folder, MessageService& messages)
{
    LociOutcome outcome;
    const SummaryWriter summaryWriter(options.outputs.StatisticsAsked());
    const std::string summaryPath = (fs::path(folder) / kSummaryFileName).string();
    OutputFile summary;
    // Created before any locus is converted, so that a folder that cannot be written to ends the
    // batch at once.
    if (!summary.Create(summaryPath)) {
        outcome.error = WriteErrorText(summaryPath, summary.Failure());
        return outcome;
    }
    summary.Write(summaryWriter.Header());
    // Differentiation compares populations, so without a rule that assigns them the file is not
    // made, even if a path is set.
    const bool differentiationAsked = !options.outputs.differentiationPath.empty() &&
                                      options.outputs.rule.kind != PopulationRule::Kind::None;
    const std::string differentiationPath = (fs::path(folder) / kDifferentiationFileName).string();
    OutputFile differentiation;
    if (differentiationAsked) {
        if (!differentiation.Create(differentiationPath)) {
            outcome.error = WriteErrorText(differentiationPath, differentiation.Failure());
            return outcome;
        }
        differentiation.Write(DifferentiationHeader());
    }

    for (const Locus& locus : loci) {
        // New for each locus, so that neither notes nor the last error pass from one to the next.
        LocusMessages locusMessages(messages, locus.path);
        ConversionResult result;
        ByteSource input;
        // If the input cannot be opened, `result` keeps its initial values and the locus is
        // recorded as failed below.
        if (OpenConversionInput(input, locus.path, locusMessages))
            result = RunConversion(input, LocusOptions(options, folder, locus.name), locusMessages);
        // Tested before the result is recorded, so a locus cut short is not counted as failed.
        // Returning without Commit means neither batch file is put in place.
        if (messages.StopRequested()) {
            outcome.stopped = true;
            return outcome;
        }
        if (result.converted) {
            ++outcome.converted;
            summary.Write(summaryWriter.Rows(locus.name, result, locusMessages.notes));
            if (differentiationAsked && result.differentiation)
                differentiation.Write(DifferentiationRows(locus.name, *result.differentiation));
        } else {
            ++outcome.failed;
            // The refusal comes first when there is one; otherwise the last error shown gives the
            // reason, as when the input did not open.
            summary.Write(summaryWriter.FailedRow(
                locus.name, result.refusal.empty() ? locusMessages.lastError : result.refusal));
        }
    }
    // The summary is committed last, so it appears only once the differentiation file, if asked
    // for, is in place.
    if (differentiationAsked && !differentiation.Commit()) {
        outcome.error = WriteErrorText(differentiationPath, differentiation.Failure());
        return outcome;
    }
    if (!summary.Commit()) outcome.error = WriteErrorText(summaryPath, summary.Failure());
    return outcome;
}

std::string LociSummaryLine(const LociOutcome& outcome, const std::string& folder)
{
    // One converted and two failed give "1 locus converted, 2 failed: " and then the summary's
    // path.
    std::string line = std::to_string(outcome.converted);
    line += outcome.converted == 1 ? " locus converted, " : " loci converted, ";
    line += std::to_string(outcome.failed);
    line += " failed: ";
    line += (fs::path(folder) / kSummaryFileName).string();
    return line;
}

}  // namespace Rozideve

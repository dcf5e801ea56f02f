/*
 * Carries one conversion from an open input to finished files through a chain of stages, each
 * handing its value to the next or ending the run. Convert checks the paths, loads the list of
 * populations, groups the records, finds the variable sites, orders the haplotypes, assigns
 * populations, has the outputs written and reports last. An early end goes through Refuse, which
 * shows an error, or Stopped, which shows none; both leave `converted` false. RunConversion wraps
 * Convert to turn exhausted memory into a refusal that names the stage reached.
 */
#include "run/conversion_run.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "messages/status_texts.h"
#include "network/network_file.h"
#include "populations/population_list.h"
#include "run/analyses.h"
#include "run/further_files.h"
#include "run/input_warnings.h"
#include "run/output_paths.h"
#include "run/read_and_group.h"
#include "run/write_outputs.h"
#include "table/table_formats.h"
#include "table/table_writer.h"

namespace Rozideve {

namespace {

// The status line says the run failed before the box says why, so that it is
// not left showing a stage that never ended.
ConversionResult Refuse(MessageService& messages, const std::string& text)
{
    messages.SetStatusText(kStatusFailed);
    messages.ShowMessage(MessageOwner::None, text, "Error", MessageIcon::Error);
    // `converted` keeps its default of false, and the text in `refusal` is what tells a caller
    // this was an error and not a stop.
    ConversionResult result;
    result.refusal = text;
    return result;
}

// The records and the haplotypes of each column of the counts.
std::vector<ConversionResult::Population> PopulationFigures(const Grouping& grouping,
                                                            const RecordPopulations& populations)
{
    const RecordPopulations::Columns columns = populations.TableColumns();
    std::vector<ConversionResult::Population> figures;
    for (const std::string& name : columns.names) figures.push_back({name, 0, 0});
    // Each record's column and haplotype, sorted, so that each pair is counted once.
    std::vector<uint64_t> pairs;
    // Records are numbered from 1 while `ofRecord` starts at 0, hence the `number - 1` below.
    for (size_t number = 1; number <= grouping.records.Count(); ++number) {
        const uint32_t column = columns.ofRecord[number - 1];
        const uint32_t haplotype = grouping.records.HaplotypeOf(number);
        // A record without a column or left out by the grouping counts in neither figure. The test
        // must come before the next line, which uses the column as an index.
        if (column == RecordPopulations::kNone || haplotype == RecordLog::kSkipped) continue;
        ++figures[column].records;
        // The column fills the upper 32 bits and the haplotype the lower, so sorting orders by
        // column first: column 2 with haplotype 5 becomes 8589934597. Without widening the column
        // first, the shift by 32 would be undefined.
        pairs.push_back(uint64_t{column} << 32 | haplotype);
    }
    std::sort(pairs.begin(), pairs.end());
    // Equal pairs are neighbours after the sort, so only the first of each run counts. Pairs
    // (0,1), (0,1), (0,3), (1,1) give column 0 two haplotypes and column 1 one. A haplotype found
    // in two populations counts in both, so these figures can add up to more than the table's
    // haplotypes.
    for (size_t i = 0; i < pairs.size(); ++i)
        if (i == 0 || pairs[i] != pairs[i - 1]) ++figures[pairs[i] >> 32].haplotypes;
    return figures;
}

// The user asked to stop: nothing to explain, nothing written.
ConversionResult Stopped(MessageService& messages)
{
    messages.SetStatusText(kStatusFailed);
    // The empty `refusal` beside a false `converted` is how a caller recognises a stop.
    return {};
}

// The noun follows the total and the verb the number of matches: "1 of 20 records matches", "3 of
// 20 records match".
std::string OrderNote(const OrderDependence& dependence, size_t sequences)
{
    const size_t n = dependence.Count();
    return std::to_string(n) + " of " + std::to_string(sequences) +
           (sequences == 1 ? " record" : " records") + (n == 1 ? " matches" : " match") +
           " more than one haplotype, so another order of the input could group them otherwise; --map lists "
           "the other haplotypes each one matches.";
}

// The dot rule as the summary adds it to the grouping rules, when not the default.
std::string DotsText(DotRule dots)
{
    // Empty for the default, so the caller can append the result without testing the rule itself.
    if (dots == DotRule::Base) return {};
    std::string text = ", dots ";
    text += RuleWord(dots);
    return text;
}

ReadSettings ReadSettingsFor(const ConversionOptions& options, TableFormat format)
{
    ReadSettings settings;
    settings.reverseComplement = options.reverseComplement;
    settings.rules = options.rules;
    settings.dots = options.dots;
    settings.findOrderDependence = options.findOrderDependence;
    // The sites a record lacks are noted during the reading, so the need for them must be known
    // here: the statistics, the mismatch distributions and the comparison of populations all work
    // from Grouping::missingSites.
    settings.noteMissingSites = options.outputs.StatisticsAsked() || options.outputs.MismatchAsked() ||
                                options.outputs.BetweenPopulationsAsked();
    // Without a table no format limits the haplotypes.
    settings.maxHaplotypes = options.writeTable ? InfoOf(format).maxHaplotypes : SIZE_MAX;
    settings.tooManyHaplotypes = TooManyHaplotypesText(format);
    settings.maxRecordLength = options.maxRecordLength;
    settings.format = options.inputFormat;
    return settings;
}

// Between populations with fewer than two to compare.
std::string FewPopulationsText(const OutputRequest& request, size_t compared)
{
    // The caller comes here only when at least one of the two paths is set, so the last branch
    // means the AMOVA alone.
    std::string asked = !request.differentiationPath.empty() && !request.amovaPath.empty()
                            ? "--differentiation and --amova compare"
                        : !request.differentiationPath.empty() ? "--differentiation compares"
                                                               : "--amova compares";
    // `compared` is 0 or 1 here, as the caller refuses only below two; a larger number would
    // wrongly read as "only one".
    return "Too few populations, cannot continue.\n" + asked +
           " two populations at least, and the records have " +
           (compared == 0 ? std::string("none") : std::string("only one")) +
           " (records without a population take no part).";
}

// The files put in place when the network could not be made.
std::string WrittenAllTheSame(const ConversionOptions& options)
{
    std::string text = "\nWritten all the same: ";
    bool first = true;
    if (options.writeTable) {
        text += "the table (";
        text += options.outputPath;
        text += ")";
        first = false;
    }
    for (const FurtherFile& file : FurtherFiles(options.outputs)) {
        // The network is the file that failed, so it is left out of the list of what was written.
        if (file.kind == FurtherFile::Kind::Network) continue;
        if (!first) text += ", ";
        first = false;
        text += file.what;
        text += " (";
        text += file.path;
        text += ")";
    }
    return text + ".";
}

// Starts with a line break so that it can follow an error directly, and is empty when the run had
// no file beside the table.
std::string NothingReplaced(const ConversionOptions& options)
{
    return FurtherFiles(options.outputs).empty() ? ""
                                                 : "\nNothing was replaced: every file keeps what it held.";
}

// Statistics over fewer than half of the sites mean less than they look.
void WarnOfFewSites(const StatisticsTable& statistics, MessageService& messages)
{
    // Only the complete rule drops a site for all records at once, so the pairwise rule has
    // nothing to warn of. The test for rows also guards front(), which holds the figures of all
    // the table's records.
    if (statistics.rule != SiteRule::Complete || statistics.rows.empty()) return;
    const DiversityRow& all = statistics.rows.front().values;
    // Doubling avoids the rounding of a halved length: 50 of 100 sites pass, 49 of 100 warn, and
    // 50 of 101 warn since 100 is below 101. A length of 0 gives 0 >= 0 and stays silent.
    if (all.sitesUsed * 2 >= all.length) return;
    const std::string kept = "--sites complete kept " + std::to_string(all.sitesUsed) + " of " +
                             std::to_string(all.length) + " sites: ";
    messages.ShowMessage(
        MessageOwner::None,
        kept +
            (all.sitesUsed == 0 ? "every site has a gap, N or another code than A, C, G and T "
                                  "in some record, so the statistics over sites are empty"
                                : "the others have a gap, N or another code than A, C, G "
                                  "and T in some record") +
            "; --sites pairwise uses each pair's own sites.",
        "Warning", MessageIcon::Warning);
}

// The same for the distances between populations, over the sites every
// record with a population holds.
void WarnOfFewSitesBetween(const BetweenPopulations& between, MessageService& messages)
{
    if (between.rule != SiteRule::Complete || between.sitesUsed * 2 >= between.length) return;
    // The options named are those whose results exist, so the text fits one table or both.
    const std::string asked = between.differentiation && between.amova ? "--differentiation and --amova"
                              : between.differentiation                ? "--differentiation"
                                                                       : "--amova";
    const std::string kept = "--sites complete kept " + std::to_string(between.sitesUsed) + " of " +
                             std::to_string(between.length) + " sites for " + asked + ": ";
    messages.ShowMessage(
        MessageOwner::None,
        kept +
            (between.sitesUsed == 0
                 ? "every site has a gap, N or another code than A, C, G and T in some record "
                   "with a population, so every distance is 0"
                 : "the others have a gap, N or another code than A, C, G and T in some record "
                   "with a population") +
            "; --sites pairwise uses each pair's own sites.",
        "Warning", MessageIcon::Warning);
}

// Warnings and the note come before the status turns to done, and the summary closes the report,
// so nothing follows it that could change how the run is judged.
void ReportSuccess(const Grouping& grouping, const Sites& sites, const OutputsWritten& written,
                   const ConversionOptions& options, MessageService& messages)
{
    if (written.statistics) WarnOfFewSites(*written.statistics, messages);
    if (written.between) WarnOfFewSitesBetween(*written.between, messages);
    // The dependence is absent when the run did not look for it, and a count of 0 means it looked
    // and found none; both say nothing.
    if (grouping.orderDependence && grouping.orderDependence->Count() > 0)
        messages.ShowMessage(MessageOwner::None, OrderNote(*grouping.orderDependence, grouping.sequences),
                             "Note", MessageIcon::Information);
    messages.SetStatusText(kStatusDone);
    messages.ShowMessage(MessageOwner::None, "File sucessfully converted", "Complete",
                         MessageIcon::Information);
    ConversionSummary summary;
    summary.sequences = grouping.sequences;
    summary.haplotypes = grouping.list.Count();
    summary.variablePositions = sites.positions.size();
    summary.sheets = written.table.sheets;
    summary.tableWritten = options.writeTable;
    // With no table the path stays empty, as the option is not read then and may hold anything.
    if (options.writeTable)
        summary.outputPath =
            options.outputPath == OutputRequest::kStandardStream ? "standard output" : options.outputPath;
    // One changed rule is enough to describe them all: with only the dots changed, the grouping
    // rules are still spelled out before them.
    if (!options.rules.IsDefault() || options.dots != DotRule::Base)
        summary.rules = DescribeRules(options.rules) + DotsText(options.dots);
    messages.ReportSummary(summary);
}

// The run's stages; `doing` follows them, for the message should memory run out.
ConversionResult Convert(ByteSource& input, const ConversionOptions& asked, MessageService& messages,
                         const char*& doing)
{
    // A copy, because the loaded list is attached to its population rule below and the caller's
    // options are const.
    ConversionOptions options = asked;
    const TableFormat format = options.TableFormatAsked();
    if (const std::string refusal = CheckOutputPaths(input, options); !refusal.empty())
        return Refuse(messages, refusal);
    // Declared outside the block that loads it, since the rule keeps a pointer to it that the
    // later stages use; it must live as long as `options`.
    PopulationList list;
    if (options.outputs.rule.kind == PopulationRule::Kind::List) {
        doing = "read the list of populations";
        std::string problem;
        if (!list.Load(options.outputs.populationsPath, problem, options.maxRecordLength)) {
            // Advice to raise the limit helps only against a line that was too long, which is
            // recognised by how the problem's text ends.
            if (problem.ends_with(PopulationList::kTooLongLine))
                problem += std::string(" ") + kRaiseRecordLength;
            return Refuse(messages, "Unable to read the list of populations, cannot continue.\n" + problem);
        }
        // Counted under neither population, the records of such a name would
        // make counts that look complete and are not.
        if (options.outputs.rule.trimNames && !list.CheckTrimmedNames(problem))
            return Refuse(messages, "Unable to read the list of populations, cannot continue.\n" +
                                        options.outputs.populationsPath + ", " + problem);
        options.outputs.rule.list = &list;
    }

    doing = "read and group the input";
    messages.SetStatusText(kStatusReading);
    const ReadSettings settings = ReadSettingsFor(options, format);
    ReadOutcome read = ReadAndGroup(input, settings, messages);
    // No grouping means either a stop or a refusal, and the two must stay apart: a stop shows no
    // error box.
    if (!read.grouping) return read.stopped ? Stopped(messages) : Refuse(messages, read.refusal);
    Grouping& grouping = *read.grouping;
    // The default minimum of 0 refuses nothing. With a minimum of 2, an input holding one record
    // with a sequence ends here, before any output is begun.
    if (grouping.sequences < options.minRecords)
        return Refuse(messages, "Too few records, cannot continue.\n" + std::to_string(grouping.sequences) +
                                    (grouping.sequences == 1 ? " record has" : " records have") +
                                    " a sequence; each locus needs " + std::to_string(options.minRecords) +
                                    " at least.");
    WarnAboutInput(grouping, read, settings, messages);
    if (messages.StopRequested()) return Stopped(messages);

    doing = "find the variable positions";
    messages.SetStatusText(kStatusProcessing);
    // Found while the gaps taken as missing still count as wildcards; after RestoreGaps they would
    // be gaps again, and the sites could differ from those the grouping worked with.
    const Sites sites = FindSites(grouping);
    // Made even when no table is written, because WriteOutputs takes a writer by reference in both
    // cases.
    const std::unique_ptr<TableWriter> table = MakeTableWriter(format);
    if (options.writeTable) {
        // A table too large for its format is refused here, once the haplotypes and sites are
        // known but before time goes into writing.
        const std::string tooLarge =
            table->SizeProblem(grouping.list, sites.positions.size(), options.identifier.size());
        if (!tooLarge.empty()) return Refuse(messages, tooLarge);
    }
    doing = "order the haplotypes and count the populations";
    const TableOrder order(grouping.list, options.rules.order);
    const std::optional<RecordPopulations> populations =
        AssignPopulations(grouping, options.outputs.rule, messages);
    if (options.outputs.BetweenPopulationsAsked() && populations) {
        // The check precedes the writing, so a refusal leaves all outputs untouched. Columns
        // "North" and "unknown" give `compared` = 1 and are refused, as "unknown" does not count.
        if (const size_t compared = ComparedPopulations(*populations).size(); compared < 2)
            return Refuse(messages, FewPopulationsText(options.outputs, compared));
    }
    WarnAboutFormulaNames(grouping, populations ? &*populations : nullptr, options, messages);
    if (messages.StopRequested()) return Stopped(messages);

    // The pointer leads into the optional above and is null when no populations were assigned, so
    // `populations` must outlive the writing.
    const WriterInputs inputs{sites, order, populations ? &*populations : nullptr,
                              input.Name().empty() ? "standard input" : input.Name()};
    doing = "write the table and the files asked for";
    OutputsWritten written = WriteOutputs(grouping, inputs, options, *table, messages);
    // Stops are tested first: a table left unwritten because the user stopped would otherwise be
    // shown as an error.
    if (written.table.stopped || written.files.stopped) return Stopped(messages);
    if (options.writeTable && !written.table.written)
        return Refuse(messages, written.table.error + NothingReplaced(options));
    if (!written.files.error.empty()) return Refuse(messages, written.files.error + NothingReplaced(options));
    // Given without NothingReplaced, whose promise fits only failures that come before the files
    // are put in place.
    if (!written.placeError.empty()) return Refuse(messages, written.placeError);
    // A network that could not be made refuses the run but does not take back the other files, so
    // the message lists them. Too few nodes is no failure: the run goes on to report success.
    if (written.network && !written.network->network && !written.network->tooFew)
        return Refuse(messages, written.network->refusal + WrittenAllTheSame(options));
    // Must come before the moves below, as it reads the statistics and the comparison of
    // populations from `written`.
    ReportSuccess(grouping, sites, written, options, messages);
    ConversionResult result;
    result.converted = true;
    result.records = grouping.sequences;
    result.alignmentLength = grouping.alignmentLength;
    result.haplotypes = grouping.list.Count();
    result.variablePositions = sites.positions.size();
    if (populations && options.countPopulations)
        result.populations = PopulationFigures(grouping, *populations);
    if (written.between && written.between->differentiation)
        result.differentiation = std::move(written.between->differentiation);
    // Copied before the next line moves the statistics away; in the other order the screen would
    // get a moved-from table.
    if (options.outputs.StatisticsToScreen()) result.screenStatistics = written.statistics;
    result.statistics = std::move(written.statistics);
    return result;
}

}  // namespace

ConversionResult RunConversion(ByteSource& input, const ConversionOptions& options, MessageService& messages)
{
    // Convert takes this pointer by reference, so the handler sees the last stage set. Pointing at
    // string literals means that keeping track of the stage needs no memory of its own.
    const char* doing = "check the paths";
    try {
        return Convert(input, options, messages, doing);
    } catch (const std::bad_alloc&) {
        // What the stage held is given back as the exception leaves it (a
        // file half written is removed with it), so the message can be made.
        return Refuse(messages, NotEnoughMemoryText(doing));
    }
}

std::string NotEnoughMemoryText(const std::string& doing)
{
    return "Not enough memory to " + doing +
           ", cannot continue.\nClose other programs, or convert on a computer with more memory.";
}

// Options not set here keep their defaults, so a table is written and its format follows the
// path's extension. False covers a refusal and a stop alike; `messages` has already told the user
// which.
bool RunConversion(ByteSource& input, const std::string& outputPath, const std::string& identifier,
                   bool reverseComplement, MessageService& messages)
{
    ConversionOptions options;
    options.outputPath = outputPath;
    options.identifier = identifier;
    options.reverseComplement = reverseComplement;
    return RunConversion(input, options, messages).converted;
}

}  // namespace Rozideve

#include "run/conversion_run.h"

#include <memory>

#include "messages/status_texts.h"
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
    return {};
}

// The user asked to stop: nothing to explain, nothing written.
ConversionResult Stopped(MessageService& messages)
{
    messages.SetStatusText(kStatusFailed);
    return {};
}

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
    switch (dots) {
        case DotRule::Missing:
            return ", dots missing";
        case DotRule::Gap:
            return ", dots gap";
        case DotRule::Base:
            break;
    }
    return {};
}

ReadSettings ReadSettingsFor(const ConversionOptions& options, TableFormat format)
{
    ReadSettings settings;
    settings.reverseComplement = options.reverseComplement;
    settings.rules = options.rules;
    settings.dots = options.dots;
    settings.findOrderDependence = options.findOrderDependence;
    settings.noteMissingSites =
        options.outputs.StatisticsAsked() || options.outputs.BetweenPopulationsAsked();
    settings.maxHaplotypes = InfoOf(format).maxHaplotypes;
    settings.tooManyHaplotypes = TooManyHaplotypesText(format);
    return settings;
}

// Between populations with fewer than two to compare.
std::string FewPopulationsText(const OutputRequest& request, size_t compared)
{
    std::string asked = !request.differentiationPath.empty() && !request.amovaPath.empty()
                            ? "--differentiation and --amova compare"
                        : !request.differentiationPath.empty() ? "--differentiation compares"
                                                               : "--amova compares";
    return "Too few populations, cannot continue.\n" + asked +
           " two populations at least, and the records have " +
           (compared == 0 ? std::string("none") : std::string("only one")) +
           " (records without a population take no part).";
}

// After a further file failed: what is in place all the same.
std::string WrittenBefore(const OutputsWritten& written, const ConversionOptions& options)
{
    std::string text = "\nWritten all the same: the table (" + options.outputPath + ")";
    for (const FurtherFile& file : written.files.written)
        text += ", " + std::string(file.what) + " (" + file.path + ")";
    return text + ".";
}

// Statistics over fewer than half of the sites mean less than they look.
void WarnOfFewSites(const StatisticsTable& statistics, MessageService& messages)
{
    if (statistics.rule != SiteRule::Complete || statistics.rows.empty()) return;
    const DiversityRow& all = statistics.rows.front().values;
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

void ReportSuccess(const Grouping& grouping, const Sites& sites, const OutputsWritten& written,
                   const ConversionOptions& options, MessageService& messages)
{
    if (written.statistics) WarnOfFewSites(*written.statistics, messages);
    if (written.between) WarnOfFewSitesBetween(*written.between, messages);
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
    summary.outputPath = options.outputPath;
    if (!options.rules.IsDefault() || options.dots != DotRule::Base)
        summary.rules = DescribeRules(options.rules) + DotsText(options.dots);
    messages.ReportSummary(summary);
}

}  // namespace

ConversionResult RunConversion(ByteSource& input, const ConversionOptions& asked, MessageService& messages)
{
    ConversionOptions options = asked;
    const TableFormat format = options.TableFormatAsked();
    if (const std::string refusal = CheckOutputPaths(input, options); !refusal.empty())
        return Refuse(messages, refusal);
    PopulationList list;
    if (options.outputs.rule.kind == PopulationRule::Kind::List) {
        std::string problem;
        if (!list.Load(options.outputs.populationsPath, problem))
            return Refuse(messages, "Unable to read the list of populations, cannot continue.\n" + problem);
        options.outputs.rule.list = &list;
    }

    messages.SetStatusText(kStatusReading);
    const ReadSettings settings = ReadSettingsFor(options, format);
    ReadOutcome read = ReadAndGroup(input, settings, messages);
    if (!read.grouping) return read.stopped ? Stopped(messages) : Refuse(messages, read.refusal);
    Grouping& grouping = *read.grouping;
    WarnAboutInput(grouping, read, settings, messages);
    if (messages.StopRequested()) return Stopped(messages);

    messages.SetStatusText(kStatusProcessing);
    const Sites sites = FindSites(grouping);
    const std::unique_ptr<TableWriter> table = MakeTableWriter(format);
    const std::string tooLarge =
        table->SizeProblem(grouping.list, sites.positions.size(), options.identifier.size());
    if (!tooLarge.empty()) return Refuse(messages, tooLarge);
    const TableOrder order(grouping.list, options.rules.order);
    const std::optional<RecordPopulations> populations =
        AssignPopulations(grouping, options.outputs.rule, messages);
    if (options.outputs.BetweenPopulationsAsked() && populations) {
        if (const size_t compared = ComparedPopulations(*populations).size(); compared < 2)
            return Refuse(messages, FewPopulationsText(options.outputs, compared));
    }
    WarnAboutFormulaNames(grouping, populations ? &*populations : nullptr, options, messages);
    if (messages.StopRequested()) return Stopped(messages);

    const WriterInputs inputs{sites, order, populations ? &*populations : nullptr,
                              input.Name().empty() ? "standard input" : input.Name()};
    OutputsWritten written = WriteOutputs(grouping, inputs, options, *table, messages);
    if (written.table.stopped || written.files.stopped) return Stopped(messages);
    if (!written.table.written) return Refuse(messages, written.table.error);
    if (!written.files.error.empty())
        return Refuse(messages, written.files.error + WrittenBefore(written, options));
    ReportSuccess(grouping, sites, written, options, messages);
    ConversionResult result;
    result.converted = true;
    if (options.outputs.StatisticsToScreen()) result.screenStatistics = std::move(written.statistics);
    return result;
}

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

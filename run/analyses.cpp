/*
 * Connects a finished grouping of sequences with the computations on it: variable sites,
 * populations, statistics, mismatch tables, the haplotype network and comparisons between
 * populations. Each function gathers the inputs one computation needs, calls it and returns the
 * result; two of them also pass warnings to the message service. Sets of records are lists of
 * record numbers from 1, in the column order of RecordPopulations::TableColumns, which keeps
 * results by population in step with one another.
 */
#include "run/analyses.h"

#include <algorithm>
#include <string>

#include "stats/record_sequences.h"

namespace Rozideve {

namespace {

// The sets the statistics have rows for: the table's records, then each
// population's in the order of the counts' columns (none without
// populations).
std::vector<RecordGroup> StatisticsGroups(const RecordLog& records, const RecordPopulations* populations)
{
    // The first set is the whole table and exists even when no record is in it. Column c of the
    // counts therefore becomes set c + 1.
    std::vector<RecordGroup> groups(1);
    for (size_t number = 1; number <= records.Count(); ++number)
        if (records.HaplotypeOf(number) != RecordLog::kSkipped)
            groups[0].numbers.push_back(static_cast<uint32_t>(number));
    if (!populations) return groups;
    const RecordPopulations::Columns columns = populations->TableColumns();
    for (const std::string& name : columns.names) groups.push_back({name, {}});
    for (size_t number = 1; number <= records.Count(); ++number) {
        const uint32_t column = columns.ofRecord[number - 1];
        // kNone marks a record left out of the table. Records without a population have the
        // unknown column and so form a set of their own.
        if (column != RecordPopulations::kNone)
            groups[column + 1].numbers.push_back(static_cast<uint32_t>(number));
    }
    return groups;
}

}  // namespace

Sites FindSites(const Grouping& grouping)
{
    Sites sites;
    {
        // The reference serves only to find the mask, and the inner block frees it before the
        // positions are listed.
        const std::string reference = FillReference(grouping.list, grouping.alignmentLength);
        sites.mask = FindVariableSites(grouping.list, reference, grouping.alignmentLength);
    }
    sites.positions = VariablePositions(sites.mask);
    return sites;
}

void CheckOrder(Grouping& grouping)
{
    // The check is optional: without an orderDependence object the call does nothing.
    if (grouping.orderDependence) grouping.orderDependence->Find(grouping.list, grouping.records);
}

void RestoreGaps(Grouping& grouping, GapRule rule)
{
    // This changes the grouping's own sequences, so work that must tell kMissingGap from '-' has
    // to run before it. Under GapRule::State the marks stay.
    if (rule != GapRule::State) grouping.list.ReplaceInSequences(kMissingGap, '-');
}

std::optional<RecordPopulations> AssignPopulations(const Grouping& grouping, const PopulationRule& rule,
                                                   MessageService& messages)
{
    if (rule.kind == PopulationRule::Kind::None) return std::nullopt;
    // The object keeps a pointer to grouping.records, so the grouping must outlive the result and
    // stay where it is.
    std::optional<RecordPopulations> populations(std::in_place, grouping.records, grouping.list, rule);
    for (const std::string& warning : populations->Warnings(rule))
        messages.ShowMessage(MessageOwner::None, warning, "Warning", MessageIcon::Warning);
    return populations;
}

StatisticsTable WorkOutStatistics(const Grouping& grouping, const RecordPopulations* populations,
                                  SiteRule rule, MismatchTable* mismatch)
{
    // missingSites is dereferenced without a test, so it must have been set before the statistics
    // are asked for.
    const RecordSequences sequences{grouping.list, grouping.records, *grouping.missingSites,
                                    grouping.alignmentLength};
    return ComputeStatistics(sequences, StatisticsGroups(grouping.records, populations), rule, mismatch);
}

NetworkOutcome WorkOutNetwork(const TableOrder& order, const std::string& identifier,
                              const RecordPopulations* populations, const OutputRequest& request,
                              MessageService& messages)
{
    // Declared outside the call because the network source is given a pointer to it; without
    // populations that pointer is null.
    std::optional<PopulationCounts> counts;
    if (populations) counts.emplace(populations->Count(order));
    NetworkChoice choice;
    choice.method = request.networkMethod;
    choice.epsilon = request.epsilon;
    NetworkOutcome outcome =
        MakeHaplotypeNetwork(TableNetworkSource(order, identifier, counts ? &*counts : nullptr), choice);
    if (!outcome.warning.empty())
        messages.ShowMessage(MessageOwner::None, outcome.warning, "Warning", MessageIcon::Warning);
    // A refusal is shown and the outcome still returned, so the caller has to look at tooFew
    // before using the network.
    if (outcome.tooFew)
        messages.ShowMessage(MessageOwner::None, outcome.refusal, "Warning", MessageIcon::Warning);
    return outcome;
}

MismatchTable WorkOutMismatch(const Grouping& grouping, const RecordPopulations* populations, SiteRule rule)
{
    const RecordSequences sequences{grouping.list, grouping.records, *grouping.missingSites,
                                    grouping.alignmentLength};
    // Uses the same sets in the same order as WorkOutStatistics, so the two results can be matched
    // set by set.
    return ComputeMismatchTable(sequences, StatisticsGroups(grouping.records, populations), rule);
}

std::vector<std::string> ComparedPopulations(const RecordPopulations& populations)
{
    RecordPopulations::Columns columns = populations.TableColumns();
    // TableColumns puts the unknown column last, so dropping the last name leaves the index of
    // every other population unchanged: North, South, unknown becomes North, South. A population
    // called "unknown" in the input goes with it.
    if (columns.unknownUsed) columns.names.pop_back();
    return columns.names;
}

BetweenPopulations WorkOutBetweenPopulations(const Grouping& grouping, const RecordPopulations& populations,
                                             const PopulationList* list, const OutputRequest& request)
{
    const RecordSequences sequences{grouping.list, grouping.records, *grouping.missingSites,
                                    grouping.alignmentLength};
    // These names are the columns without the unknown one, so a column number from TableColumns
    // also indexes `names` and `members`.
    const std::vector<std::string> names = ComparedPopulations(populations);
    const RecordPopulations::Columns columns = populations.TableColumns();
    std::vector<std::vector<uint32_t>> members(names.size());
    for (size_t number = 1; number <= grouping.records.Count(); ++number) {
        const uint32_t column = columns.ofRecord[number - 1];
        // The second test leaves out the records of the unknown column, whose number equals
        // names.size() when there is one.
        if (column != RecordPopulations::kNone && column < names.size())
            members[column].push_back(static_cast<uint32_t>(number));
    }
    BetweenPopulations between;
    between.differentiationPath = request.differentiationPath;
    const bool differentiation = !request.differentiationPath.empty();
    // Only the differentiation's nearest neighbours and per-site distances
    // need the pairs of classes met.
    const PopulationDistances distances(sequences, members, request.sites, differentiation,
                                        differentiation ? kMaxDistanceBytes : 0);
    between.rule = request.sites;
    between.sitesUsed = distances.SitesUsed();
    between.length = grouping.alignmentLength;
    // Both analyses get the same number of permutations and the same seed.
    const PermutationSettings settings{request.permutations, request.seed};
    if (differentiation) between.differentiation = ComputeDifferentiation(distances, names, settings);
    if (!request.amovaPath.empty()) {
        // Groups numbered in order of first appearance among the populations.
        std::vector<uint32_t> groupOf;
        // Without groups in the list groupOf stays empty, and that is what ComputeAmova receives.
        if (list && list->HasGroups()) {
            std::vector<std::string> groups;
            for (const std::string& name : names) {
                const std::string* group = list->GroupOf(name);
                const std::string key = group ? *group : std::string();
                const auto found = std::find(groups.begin(), groups.end(), key);
                // For a group not met before, `found` is the end, so the difference is the next
                // free number; it must be taken before push_back, which may invalidate the
                // iterator. Populations in East, West and East get 0, 1 and 0.
                groupOf.push_back(static_cast<uint32_t>(found - groups.begin()));
                if (found == groups.end()) groups.push_back(key);
            }
        }
        between.amova = ComputeAmova(distances, groupOf, settings);
    }
    return between;
}

}  // namespace Rozideve

#include "run/analyses.h"

#include <string>

#include "stats/record_sequences.h"

namespace Rozideve {

namespace {

// The sets the statistics have rows for: the table's records, then each
// population's in the order of the counts' columns (none without
// populations).
std::vector<RecordGroup> StatisticsGroups(const RecordLog& records, const RecordPopulations* populations)
{
    std::vector<RecordGroup> groups(1);
    for (size_t number = 1; number <= records.Count(); ++number)
        if (records.HaplotypeOf(number) != RecordLog::kSkipped)
            groups[0].numbers.push_back(static_cast<uint32_t>(number));
    if (!populations) return groups;
    const RecordPopulations::Columns columns = populations->TableColumns();
    for (const std::string& name : columns.names) groups.push_back({name, {}});
    for (size_t number = 1; number <= records.Count(); ++number) {
        const uint32_t column = columns.ofRecord[number - 1];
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
        const std::string reference = FillReference(grouping.list, grouping.alignmentLength);
        sites.mask = FindVariableSites(grouping.list, reference, grouping.alignmentLength);
    }
    sites.positions = VariablePositions(sites.mask);
    return sites;
}

void CheckOrder(Grouping& grouping)
{
    if (grouping.orderDependence) grouping.orderDependence->Find(grouping.list, grouping.records);
}

void RestoreGaps(Grouping& grouping, GapRule rule)
{
    if (rule != GapRule::State) grouping.list.ReplaceInSequences(kMissingGap, '-');
}

std::optional<RecordPopulations> AssignPopulations(const Grouping& grouping, const PopulationRule& rule,
                                                   MessageService& messages)
{
    if (rule.kind == PopulationRule::Kind::None) return std::nullopt;
    std::optional<RecordPopulations> populations(std::in_place, grouping.records, grouping.list, rule);
    for (const std::string& warning : populations->Warnings(rule))
        messages.ShowMessage(MessageOwner::None, warning, "Warning", MessageIcon::Warning);
    return populations;
}

StatisticsTable WorkOutStatistics(const Grouping& grouping, const RecordPopulations* populations,
                                  SiteRule rule)
{
    const RecordSequences sequences{grouping.list, grouping.records, *grouping.missingSites,
                                    grouping.alignmentLength};
    return ComputeStatistics(sequences, StatisticsGroups(grouping.records, populations), rule);
}

NetworkOutcome WorkOutNetwork(const TableOrder& order, const std::string& identifier,
                              const RecordPopulations* populations, const OutputRequest& request,
                              MessageService& messages)
{
    std::optional<PopulationCounts> counts;
    if (populations) counts.emplace(populations->Count(order));
    NetworkChoice choice;
    choice.method = request.networkMethod;
    choice.epsilon = request.epsilon;
    NetworkOutcome outcome =
        MakeHaplotypeNetwork(TableNetworkSource(order, identifier, counts ? &*counts : nullptr), choice);
    if (!outcome.warning.empty())
        messages.ShowMessage(MessageOwner::None, outcome.warning, "Warning", MessageIcon::Warning);
    if (outcome.tooFew)
        messages.ShowMessage(MessageOwner::None, outcome.refusal, "Warning", MessageIcon::Warning);
    return outcome;
}

MismatchTable WorkOutMismatch(const Grouping& grouping, const RecordPopulations* populations, SiteRule rule)
{
    const RecordSequences sequences{grouping.list, grouping.records, *grouping.missingSites,
                                    grouping.alignmentLength};
    return ComputeMismatchTable(sequences, StatisticsGroups(grouping.records, populations), rule);
}

}  // namespace Rozideve

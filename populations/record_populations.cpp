#include "populations/record_populations.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "text/shown_name.h"

namespace Rozideve {

namespace {

std::string Records(size_t count)
{
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

}  // namespace

std::string_view NameField(std::string_view name, size_t field, char separator)
{
    if (field == 0) return {};
    size_t start = 0;
    for (size_t k = 1; k < field; ++k) {
        const size_t next = name.find(separator, start);
        if (next == std::string_view::npos) return {};
        start = next + 1;
    }
    const size_t end = name.find(separator, start);
    return name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

RecordPopulations::RecordPopulations(const RecordLog& log, const HaplotypeList& list,
                                     const PopulationRule& rule)
    : records(&log)
{
    ofRecord.reserve(log.Count());
    std::unordered_map<std::string, uint32_t> index;
    std::unordered_set<std::string_view> seenNames;
    log.ForEach(list, [&](const RecordLog::Record& record) {
        std::string_view population;
        if (rule.kind == PopulationRule::Kind::NameField) {
            population = NameField(record.name, rule.field, rule.separator);
        } else if (rule.kind == PopulationRule::Kind::List && rule.list) {
            if (const std::string* found = rule.list->Find(record.name)) population = *found;
            seenNames.insert(record.name);
        }
        uint32_t id = kNone;
        if (!population.empty()) {
            const auto [at, added] =
                index.try_emplace(std::string(population), static_cast<uint32_t>(names.size()));
            if (added) names.emplace_back(population);
            id = at->second;
        }
        ofRecord.push_back(id);
        if (record.haplotype != RecordLog::kSkipped) {
            ++inTable;
            if (id == kNone) ++missing;
        }
    });
    if (rule.kind == PopulationRule::Kind::List && rule.list) {
        for (const PopulationList::Entry& entry : rule.list->Entries()) {
            if (seenNames.count(entry.name)) continue;
            if (unmatched++ == 0) firstUnmatched = entry.name;
        }
    }
}

RecordPopulations::Columns RecordPopulations::TableColumns() const
{
    constexpr uint32_t kNoColumn = UINT32_MAX;
    Columns result;
    std::vector<uint32_t> columnOf(names.size(), kNoColumn);
    for (size_t i = 0; i < ofRecord.size(); ++i) {
        if (records->HaplotypeOf(i + 1) == RecordLog::kSkipped) continue;
        const uint32_t id = ofRecord[i];
        if (id == kNone || names[id] == kUnknownPopulation) {
            result.unknownUsed = true;
        } else if (columnOf[id] == kNoColumn) {
            columnOf[id] = static_cast<uint32_t>(result.names.size());
            result.names.push_back(names[id]);
        }
    }
    const uint32_t unknownColumn = static_cast<uint32_t>(result.names.size());
    if (result.unknownUsed) result.names.emplace_back(kUnknownPopulation);
    result.ofRecord.assign(ofRecord.size(), kNone);
    for (size_t i = 0; i < ofRecord.size(); ++i) {
        if (records->HaplotypeOf(i + 1) == RecordLog::kSkipped) continue;
        const uint32_t id = ofRecord[i];
        result.ofRecord[i] = id == kNone || columnOf[id] == kNoColumn ? unknownColumn : columnOf[id];
    }
    return result;
}

PopulationCounts RecordPopulations::Count(const TableOrder& order) const
{
    Columns columns = TableColumns();
    // (row, column) of every record of the table, sorted, then counted in runs.
    std::vector<uint64_t> keys;
    keys.reserve(inTable);
    for (size_t i = 0; i < ofRecord.size(); ++i) {
        if (columns.ofRecord[i] == kNone) continue;
        keys.push_back((static_cast<uint64_t>(order.RowOf(records->HaplotypeOf(i + 1))) << 32) |
                       columns.ofRecord[i]);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::vector<PopulationCounts::Cell>> rows(order.Count());
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        const size_t row = static_cast<size_t>(keys[i] >> 32);
        rows[row - 1].push_back({static_cast<uint32_t>(keys[i] & 0xFFFFFFFFu), static_cast<uint32_t>(j - i)});
        i = j;
    }
    return PopulationCounts(std::move(columns.names), columns.unknownUsed, std::move(rows));
}

std::vector<std::string> RecordPopulations::Warnings(const PopulationRule& rule) const
{
    std::vector<std::string> warnings;
    if (missing > 0) {
        std::string why;
        if (rule.kind == PopulationRule::Kind::NameField) {
            why = " (fewer than " + std::to_string(rule.field) + " fields in the name, separated by " +
                  QuotedName(std::string_view(&rule.separator, 1)) + ", or field " +
                  std::to_string(rule.field) + " is empty)";
        } else {
            why = " (not named in the list of populations)";
        }
        warnings.push_back(std::to_string(missing) + " of " + Records(inTable) +
                           (missing == 1 ? " has" : " have") + " no population" + why + "; counted as \"" +
                           std::string(kUnknownPopulation) + "\".");
    }
    if (unmatched > 0) {
        warnings.push_back(std::to_string(unmatched) + (unmatched == 1 ? " name" : " names") +
                           " in the list of populations " + (unmatched == 1 ? "matches" : "match") +
                           " no record of the input, for example " + QuotedName(firstUnmatched) + ".");
    }
    return warnings;
}

}  // namespace Rozideve

/*
 * Gives each record of the log a population, by a field of its name or by a list, and turns the
 * result into columns, counts per table row and warnings. The constructor does the matching in one
 * pass over the log and keeps the totals and first examples that Warnings words later. Population
 * ids cover all records, also those left out of the table; TableColumns renumbers the ones the
 * table uses and puts the unknown column last. Count builds on TableColumns, so its columns agree
 * with those of other callers.
 */
#include "populations/record_populations.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "text/shown_name.h"

namespace Rozideve {

namespace {

std::string Records(size_t count)
{
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

// The list's entries by name without blanks at either end: the first entry
// of each such name, and one that gives it another population, if any.
struct TrimmedEntry {
    size_t first;
    // SIZE_MAX means that no entry disagrees with the first.
    size_t other = SIZE_MAX;
};

std::unordered_map<std::string_view, TrimmedEntry> TrimmedIndex(const PopulationList& list)
{
    const std::vector<PopulationList::Entry>& entries = list.Entries();
    std::unordered_map<std::string_view, TrimmedEntry> index;
    index.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto [at, added] = index.try_emplace(WithoutEndBlanks(entries[i].name), TrimmedEntry{i});
        // For "a" in X, "a " in X and " a" in Y the result is first 0, other 2. Later
        // disagreements are not recorded, as one is enough to make the name ambiguous.
        if (!added && at->second.other == SIZE_MAX &&
            entries[at->second.first].population != entries[i].population)
            at->second.other = i;
    }
    return index;
}

}  // namespace

std::string_view WithoutEndBlanks(std::string_view name)
{
    const size_t start = name.find_first_not_of(" \t");
    // Past this point some byte is not a blank, so find_last_not_of below is sure to find one.
    if (start == std::string_view::npos) return {};
    return name.substr(start, name.find_last_not_of(" \t") + 1 - start);
}

std::string_view NameField(std::string_view name, size_t field, std::string_view separator)
{
    // An empty separator would be found at every start without moving on, and fields are numbered
    // from 1.
    if (field == 0 || separator.empty()) return {};
    // The bytes of a UTF-8 character are found in UTF-8 text only where the
    // character itself stands: no character ends with another's first bytes.
    size_t start = 0;
    // For field 2 of "A|B|C" one step moves start to 2, and the next separator at 3 leaves "B". In
    // "A|" start reaches the size of the name, which substr accepts, and field 2 is empty.
    for (size_t k = 1; k < field; ++k) {
        const size_t next = name.find(separator, start);
        if (next == std::string_view::npos) return {};
        start = next + separator.size();
    }
    const size_t end = name.find(separator, start);
    return name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// ofRecord is filled by appending and read by record number, so this relies on ForEach visiting
// the records in the order of their numbers.
RecordPopulations::RecordPopulations(const RecordLog& log, const HaplotypeList& list,
                                     const PopulationRule& rule)
    : records(&log)
{
    ofRecord.reserve(log.Count());
    // Null unless the rule goes by list, so the tests of `listed` below also tell the kinds of
    // rule apart.
    const PopulationList* listed = rule.kind == PopulationRule::Kind::List ? rule.list : nullptr;
    const bool trim = listed && rule.trimNames;
    // Names compared as written need it only for a record the list does not
    // name, to tell the user what trimming would match.
    std::unordered_map<std::string_view, TrimmedEntry> trimmed;
    // A flag rather than a test for an empty map, because an empty list gives an empty map however
    // often it is built.
    bool trimmedBuilt = false;
    const auto trimmedIndex = [&]() -> const std::unordered_map<std::string_view, TrimmedEntry>& {
        if (!trimmedBuilt) trimmed = TrimmedIndex(*listed);
        trimmedBuilt = true;
        return trimmed;
    };
    std::unordered_map<std::string, uint32_t> index;
    // These views are kept past each callback, so the record names must stay in place until the
    // list has been checked after the pass.
    std::unordered_set<std::string_view> seenNames;
    log.ForEach(list, [&](const RecordLog::Record& record) {
        // A skipped record still gets a population and still marks its name as seen; it is left
        // out of the totals and of the conflict examples.
        const bool inTheTable = record.haplotype != RecordLog::kSkipped;
        std::string_view population;
        if (rule.kind == PopulationRule::Kind::NameField) {
            population = NameField(record.name, rule.field, rule.separator);
        } else if (trim) {
            const std::string_view name = WithoutEndBlanks(record.name);
            seenNames.insert(name);
            const auto found = trimmedIndex().find(name);
            // A name is taken only when all its entries agree. Otherwise population stays empty,
            // and a table record is counted both as conflicting and, further down, as missing.
            if (found != trimmed.end() && found->second.other == SIZE_MAX) {
                population = listed->Entries()[found->second.first].population;
            } else if (found != trimmed.end() && inTheTable && conflicting++ == 0) {
                // Only the first conflict is copied, as the example for the warning. The entries
                // are copied whole, so Warnings does not need the list.
                conflictRecord = record.name;
                conflictFirst = listed->Entries()[found->second.first];
                conflictOther = listed->Entries()[found->second.other];
            }
        } else if (listed) {
            if (const std::string* found = listed->Find(record.name)) population = *found;
            // Marked whether or not the list names it, since the check after the pass asks only
            // which listed names occur among the records.
            seenNames.insert(record.name);
        }
        uint32_t id = kNone;
        if (!population.empty()) {
            // The next id is the present size of `names`, so an id is also the index of its name.
            const auto [at, added] =
                index.try_emplace(std::string(population), static_cast<uint32_t>(names.size()));
            if (added) names.emplace_back(population);
            id = at->second;
        }
        // Must come before the return for skipped records, or the later records would move out of
        // step with their numbers.
        ofRecord.push_back(id);
        if (!inTheTable) return;
        ++inTable;
        if (id != kNone) return;
        ++missing;
        // With trimming on, the comparison without blanks has already been made and there is no
        // hint to give.
        if (!listed || trim) return;
        const auto found = trimmedIndex().find(WithoutEndBlanks(record.name));
        if (found != trimmed.end() && matchedOnceTrimmed++ == 0) {
            trimmedRecord = record.name;
            trimmedListed = listed->Entries()[found->second.first].name;
        }
    });
    if (listed) {
        for (const PopulationList::Entry& entry : listed->Entries()) {
            // The name is looked up in the form in which the pass stored it. With trimming, a
            // record " a" marks both "a" and "a " of the list as seen.
            if (seenNames.count(trim ? WithoutEndBlanks(entry.name) : std::string_view(entry.name))) continue;
            if (unmatched++ == 0) firstUnmatched = entry.name;
        }
    }
}

// Takes two passes, because the number of the unknown column is known only after every other
// column has been found. For records in North, none and South the columns are North 0, South 1 and
// unknown 2, and the second record gets 2.
RecordPopulations::Columns RecordPopulations::TableColumns() const
{
    constexpr uint32_t kNoColumn = UINT32_MAX;
    Columns result;
    std::vector<uint32_t> columnOf(names.size(), kNoColumn);
    for (size_t i = 0; i < ofRecord.size(); ++i) {
        if (records->HaplotypeOf(i + 1) == RecordLog::kSkipped) continue;
        const uint32_t id = ofRecord[i];
        // A population that is itself called "unknown" gets no column of its own here, which keeps
        // the two from appearing side by side.
        if (id == kNone || names[id] == kUnknownPopulation) {
            result.unknownUsed = true;
        } else if (columnOf[id] == kNoColumn) {
            // A population met only among skipped records never gets here, so column numbers can
            // differ from ids.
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
        // The first pass gave a column to every other population of a table record, so one without
        // a column here can only be the population called "unknown".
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
        // With the row in the high 32 bits and the column in the low ones, sorting orders by row
        // and then by column, the order PopulationCounts asks for within a row.
        keys.push_back((static_cast<uint64_t>(order.RowOf(records->HaplotypeOf(i + 1))) << 32) |
                       columns.ofRecord[i]);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::vector<PopulationCounts::Cell>> rows(order.Count());
    for (size_t i = 0; i < keys.size();) {
        size_t j = i;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        const size_t row = static_cast<size_t>(keys[i] >> 32);
        // Rows count from 1. Three equal keys for row 2 and column 1 add the cell {1, 3} to
        // rows[1]; a pair that never occurs adds nothing, so no cell holds 0.
        rows[row - 1].push_back({static_cast<uint32_t>(keys[i] & 0xFFFFFFFFu), static_cast<uint32_t>(j - i)});
        i = j;
    }
    return PopulationCounts(std::move(columns.names), columns.unknownUsed, std::move(rows));
}

// The rule must be the one given to the constructor, since it selects the wording for totals
// worked out under it.
std::vector<std::string> RecordPopulations::Warnings(const PopulationRule& rule) const
{
    std::vector<std::string> warnings;
    if (missing > 0) {
        std::string why;
        if (rule.kind == PopulationRule::Kind::NameField) {
            why = " (fewer than " + std::to_string(rule.field) + " fields in the name, separated by " +
                  QuotedName(rule.separator) + ", or field " + std::to_string(rule.field) + " is empty)";
        } else if (conflicting > 0) {
            why = " (not named in the list of populations, or named with different populations)";
        } else {
            why = " (not named in the list of populations)";
        }
        std::string warning = std::to_string(missing) + " of " + Records(inTable) +
                              (missing == 1 ? " has" : " have") + " no population" + why + "; counted as \"" +
                              std::string(kUnknownPopulation) + "\".";
        // Nonzero only for a list compared as written. These records are part of `missing`, so
        // when that is 1 the single record is the match; with 3 missing and 1 matched the text
        // reads "1 of them matches".
        if (matchedOnceTrimmed > 0) {
            warning += missing == 1 ? " It matches"
                       : matchedOnceTrimmed == 1
                           ? " 1 of them matches"
                           : " " + std::to_string(matchedOnceTrimmed) + " of them match";
            warning += " a name of the list once blanks at either end are ignored (record " +
                       QuotedName(trimmedRecord) + ", list " + QuotedName(trimmedListed) +
                       "); --trim-names compares names without those blanks.";
        }
        warnings.push_back(std::move(warning));
    }
    if (unmatched > 0) {
        warnings.push_back(std::to_string(unmatched) + (unmatched == 1 ? " name" : " names") +
                           " in the list of populations " + (unmatched == 1 ? "matches" : "match") +
                           " no record of the input, for example " + QuotedName(firstUnmatched) + ".");
    }
    // These records are already in the missing total of the first warning, so the two numbers must
    // not be added up.
    if (conflicting > 0) {
        const auto entry = [](const PopulationList::Entry& e) {
            return QuotedName(e.name) + " (line " + std::to_string(e.line) + ", population " +
                   QuotedName(e.population) + ")";
        };
        warnings.push_back(Records(conflicting) + (conflicting == 1 ? " matches" : " match") +
                           " names of the list of populations that differ only in blanks at either end "
                           "but give different populations, for example record " +
                           QuotedName(conflictRecord) + " matches " + entry(conflictFirst) + " and " +
                           entry(conflictOther) + "; counted as \"" + std::string(kUnknownPopulation) +
                           "\".");
    }
    return warnings;
}

}  // namespace Rozideve

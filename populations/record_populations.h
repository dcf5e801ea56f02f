#pragma once
// The population of every record, from the record names or from a list, and
// the counts by population that follow for the table's rows.
//
// By name field: the K-th field (from 1) of the name split at the separator,
// as pegas' haploFreq(split, what) takes it. A name with fewer fields, or
// whose K-th field is empty, gives no population. From a list: the
// population the list gives the name, compared exactly as written, or, when
// the rule trims names, without the blanks (spaces, tabs) at either end of
// the record's name and the list's; the names themselves stay as written.
//
// A record without a population is counted under kUnknownPopulation, and so
// is a population that the names or the list call "unknown" themselves: one
// column, never two of the same name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "haplotypes/haplotype.h"
#include "haplotypes/record_log.h"
#include "haplotypes/table_order.h"
#include "populations/population_counts.h"
#include "populations/population_list.h"

namespace Rozideve {

struct PopulationRule {
    enum class Kind { None, NameField, List };
    Kind kind = Kind::None;
    size_t field = 0;  // from 1
    // One character: an ASCII byte, or the bytes of one UTF-8 character.
    std::string separator = "|";
    const PopulationList* list = nullptr;
    // With a list: compare the names without the blanks at either end.
    bool trimNames = false;
};

// The separator when none is given.
inline constexpr char kDefaultFieldSeparator[] = "|";

// Field `field` (from 1) of `name`; empty when there are fewer fields.
std::string_view NameField(std::string_view name, size_t field, std::string_view separator);

// `name` without the spaces and tabs at either end.
std::string_view WithoutEndBlanks(std::string_view name);

class RecordPopulations {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The log must outlive this object.
    RecordPopulations(const RecordLog& records, const HaplotypeList& list, const PopulationRule& rule);

    // Every population met, in order of first appearance among the records.
    const std::vector<std::string>& Names() const { return names; }
    // The population of record `number` (from 1): an index into Names(), or kNone.
    uint32_t Of(size_t number) const { return ofRecord[number - 1]; }

    // The table's records without a population, and all the table's records.
    size_t Missing() const { return missing; }
    size_t InTable() const { return inTable; }
    // Names of the list that no record has, and the first of them.
    size_t Unmatched() const { return unmatched; }
    const std::string& FirstUnmatched() const { return firstUnmatched; }

    // The columns of the counts: the populations of the table's records in
    // order of first appearance, then kUnknownPopulation when some record has
    // none; and the column of each record (kNone for a record left out).
    struct Columns {
        std::vector<std::string> names;
        bool unknownUsed = false;
        std::vector<uint32_t> ofRecord;
    };
    Columns TableColumns() const;

    // The counts of the table's rows.
    PopulationCounts Count(const TableOrder& order) const;

    // What the user is told about the records: who has no population (and,
    // from a list, how many would match a name of it once blanks at either
    // end are ignored), which names of the list match no record, which
    // records the list gives two populations once blanks are ignored. Empty
    // when all is well.
    std::vector<std::string> Warnings(const PopulationRule& rule) const;

private:
    std::vector<std::string> names;
    std::vector<uint32_t> ofRecord;
    const RecordLog* records;
    size_t missing = 0;
    size_t inTable = 0;
    size_t unmatched = 0;
    std::string firstUnmatched;
    // Names compared as written: the table's records without a population
    // whose name matches a name of the list once blanks at either end are
    // ignored, and the first such pair.
    size_t matchedOnceTrimmed = 0;
    std::string trimmedRecord, trimmedListed;
    // Names trimmed: the table's records whose name matches names of the
    // list that give different populations, and the first record with two
    // of those entries.
    size_t conflicting = 0;
    std::string conflictRecord;
    PopulationList::Entry conflictFirst{}, conflictOther{};
};

}  // namespace Rozideve

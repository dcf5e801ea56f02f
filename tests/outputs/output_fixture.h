#pragma once
// Small tables for the writers' tests: haplotypes in list order with their
// counts by population, built into the list, row order and population counts
// that the writers read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "haplotypes/haplotype.h"
#include "haplotypes/table_order.h"
#include "outputs/output_table.h"
#include "populations/population_counts.h"
#include "tests/support/test_support.h"

namespace rozideve_test {

struct HaplotypeDescription {
    std::string sequence;
    // By population column, "unknown" last when there; with no population,
    // a single count: the individuals.
    std::vector<uint32_t> counts;
};

struct TableDescription {
    std::string identifier;
    std::string inputName;
    std::vector<std::string> populations;  // without "unknown"; none known when empty
    bool hasUnknown = false;
    std::vector<HaplotypeDescription> haplotypes;  // distinct even through wildcards
};

// Plain names and bases.
TableDescription PlainTable();
// Identifier, input and population names with spaces, tabs, quotes,
// punctuation, brackets, # and non-ASCII text, two populations equal once
// written as plain words, a third equal to the second's word; sequences with
// ambiguity codes, U, lower case and bytes that are no code at all. The row
// order differs from the list order.
TableDescription HostileTable();
// No population known, an empty identifier, a U.
TableDescription TableWithoutPopulations();

class BuiltTable {
public:
    explicit BuiltTable(const TableDescription& described);
    BuiltTable(const BuiltTable&) = delete;
    BuiltTable& operator=(const BuiltTable&) = delete;

    const Rozideve::OutputTable& Table() const { return table; }

private:
    Rozideve::HaplotypeList list;
    Rozideve::TableOrder order;
    std::optional<Rozideve::PopulationCounts> counts;
    Rozideve::OutputTable table;
};

// Writes `text` to a file in a fresh folder and runs tests/python/<script>
// on it.
CommandResult ReadBack(const std::string& script, const std::string& text);

// The lines of `text` that begin with `first`: a format's comment lines.
std::vector<std::string> LinesStartingWith(const std::string& text, char first);

}  // namespace rozideve_test

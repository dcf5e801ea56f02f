#pragma once
// Small tables for the writers' tests: haplotypes in list order with their
// counts by population, built into the list, row order and population counts
// that the writers read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/haplotype.h"
#include "convert/table_order.h"
#include "outputs/output_table.h"
#include "populations/population_counts.h"

namespace rozideve_test {

struct HaplotypeSpec {
    std::string sequence;
    // By population column, "unknown" last when there; with no population,
    // a single count: the individuals.
    std::vector<uint32_t> counts;
};

struct TableSpec {
    std::string identifier;
    std::string inputName;
    std::vector<std::string> populations;  // without "unknown"; none known when empty
    bool hasUnknown = false;
    std::vector<HaplotypeSpec> haplotypes;  // distinct even through wildcards
};

// Plain names and bases.
TableSpec PlainSpec();
// Identifier, input and population names with spaces, tabs, quotes,
// punctuation, brackets, # and non-ASCII text, two populations equal once
// written as plain words, a third equal to the second's word; sequences with
// ambiguity codes, U, lower case and bytes that are no code at all. The row
// order differs from the list order.
TableSpec HostileSpec();
// No population known, an empty identifier, a U.
TableSpec NoPopulationSpec();

class BuiltTable {
public:
    explicit BuiltTable(const TableSpec& spec);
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
struct ReaderResult {
    int exitCode = -1;
    std::string output;
};
ReaderResult ReadBack(const std::string& script, const std::string& text);

}  // namespace rozideve_test

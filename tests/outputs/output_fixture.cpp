/*
 * Turns a TableDescription into the objects the writers read, and passes their text to a Python
 * reader. BuiltTable adds one record per individual to a HaplotypeList, derives the row order from
 * that list, then puts the described counts in that order. This relies on a haplotype having the
 * same index in the description and in the list, which holds only while the sequences stay
 * distinct and have at least one individual.
 */
#include "tests/outputs/output_fixture.h"

#include <numeric>
#include <sstream>

#include "tests/support/test_support.h"

namespace rozideve_test {

using namespace Rozideve;

namespace {

HaplotypeList ListOf(const TableDescription& described)
{
    HaplotypeList list;
    size_t record = 0;
    for (const HaplotypeDescription& haplotype : described.haplotypes) {
        const uint32_t individuals = std::accumulate(haplotype.counts.begin(), haplotype.counts.end(), 0u);
        for (uint32_t i = 0; i < individuals; ++i) list.Add(haplotype.sequence, std::to_string(++record));
    }
    return list;
}

std::optional<PopulationCounts> CountsOf(const TableDescription& described, const TableOrder& order)
{
    if (described.populations.empty()) return std::nullopt;
    std::vector<std::string> columns = described.populations;
    if (described.hasUnknown) columns.emplace_back(kUnknownPopulation);
    // Rows are in table order and RowOf counts from 1. In PlainTable, ACGTACGA has index 1 and 5
    // individuals, so it is row 1 and rows[0] gets the cells {0, 2} and {1, 3}. A zero count gets
    // no cell.
    std::vector<std::vector<PopulationCounts::Cell>> rows(described.haplotypes.size());
    for (size_t index = 0; index < described.haplotypes.size(); ++index) {
        const std::vector<uint32_t>& counts = described.haplotypes[index].counts;
        for (uint32_t column = 0; column < counts.size(); ++column)
            if (counts[column] > 0) rows[order.RowOf(index) - 1].push_back({column, counts[column]});
    }
    return PopulationCounts(std::move(columns), described.hasUnknown, std::move(rows));
}

}  // namespace

TableDescription PlainTable()
{
    return {"H",
            "example.fasta",
            {"north", "south"},
            false,
            {
                {"ACGTACGT", {1, 0}},
                {"ACGTACGA", {2, 3}},
                {"ACGTACTT", {0, 1}},
            }};
}

TableDescription HostileTable()
{
    return {"x y\t\"q'r,s;t[u]v \xC3\xA9",
            "my [best]; \"run\"\n's.fasta",
            {"pop A", "pop_A", "Z\xC3\xBCrich", "say \"hi\"", "it's", "a,b;c", "[x]#1", "tab\there",
             "\xE6\x97\xA5\xE6\x9C\xAC", "pop_A_2"},
            true,
            {
                {"ACGTRYSWKMBD", {1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0}},
                {"HVN-?ACGTACG", {0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
                {"UXacgt*\x01\xC3\xA9TT", {0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0}},
            }};
}

// ACCA and TTTT tie at 2 individuals; the earlier one, ACCA, becomes row 1, and ACGU stays ahead
// of TTTT.
TableDescription TableWithoutPopulations()
{
    return {"",
            "standard input",
            {},
            false,
            {
                {"ACGU", {1}},
                {"ACCA", {2}},
                {"TTTT", {2}},
            }};
}

// Members are initialized in the order the class declares them, and each initializer after the
// list reads an earlier member, so that order must stay. The table points at this object's own
// counts, which is why copying is deleted.
BuiltTable::BuiltTable(const TableDescription& described)
    : list(ListOf(described)),
      order(list),
      counts(CountsOf(described, order)),
      table{order, described.identifier, counts ? &*counts : nullptr, described.inputName}
{
}

CommandResult ReadBack(const std::string& script, const std::string& text)
{
    TempDir dir;
    const auto path = dir / "output";
    WriteFileBytes(path, text);
    return RunPython(script, {path.string()});
}

std::vector<std::string> LinesStartingWith(const std::string& text, char first)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(first)) lines.push_back(line);
    return lines;
}

}  // namespace rozideve_test

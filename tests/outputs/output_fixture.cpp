#include "tests/outputs/output_fixture.h"

#include <numeric>

#include "tests/support/test_support.h"

namespace rozideve_test {

using namespace Rozideve;

namespace {

HaplotypeList ListOf(const TableSpec& spec)
{
    HaplotypeList list;
    size_t record = 0;
    for (const HaplotypeSpec& haplotype : spec.haplotypes) {
        const uint32_t individuals = std::accumulate(haplotype.counts.begin(), haplotype.counts.end(), 0u);
        for (uint32_t i = 0; i < individuals; ++i) list.Add(haplotype.sequence, std::to_string(++record));
    }
    return list;
}

std::optional<PopulationCounts> CountsOf(const TableSpec& spec, const TableOrder& order)
{
    if (spec.populations.empty()) return std::nullopt;
    std::vector<std::string> columns = spec.populations;
    if (spec.hasUnknown) columns.emplace_back(kUnknownPopulation);
    std::vector<std::vector<PopulationCounts::Cell>> rows(spec.haplotypes.size());
    for (size_t index = 0; index < spec.haplotypes.size(); ++index) {
        const std::vector<uint32_t>& counts = spec.haplotypes[index].counts;
        for (uint32_t column = 0; column < counts.size(); ++column)
            if (counts[column] > 0) rows[order.RowOf(index) - 1].push_back({column, counts[column]});
    }
    return PopulationCounts(std::move(columns), spec.hasUnknown, std::move(rows));
}

}  // namespace

TableSpec PlainSpec()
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

TableSpec HostileSpec()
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

TableSpec NoPopulationSpec()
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

BuiltTable::BuiltTable(const TableSpec& spec)
    : list(ListOf(spec)),
      order(list),
      counts(CountsOf(spec, order)),
      table{order, spec.identifier, counts ? &*counts : nullptr, spec.inputName}
{
}

ReaderResult ReadBack(const std::string& script, const std::string& text)
{
    TempDir dir;
    const auto path = dir / "output";
    WriteFileBytes(path, text);
    const CommandResult run = RunPython(script, {path.string()});
    return {run.exitCode, run.output};
}

}  // namespace rozideve_test

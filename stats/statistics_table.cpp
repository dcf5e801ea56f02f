#include "stats/statistics_table.h"

#include <charconv>

namespace Rozideve {

StatisticsTable ComputeStatistics(const RecordSequences& sequences, std::span<const RecordGroup> groups,
                                  SiteRule rule)
{
    StatisticsTable table;
    table.rule = rule;
    for (const RecordGroup& group : groups)
        table.rows.push_back({group.population, ComputeDiversity(sequences, group.numbers, rule)});
    return table;
}

std::string DecimalText(double value, int digits)
{
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    if (error != std::errc()) return "";
    std::string result(text, end);
    // "-0" says nothing that "0" does not.
    if (result == "-0") result = "0";
    return result;
}

std::vector<std::string> StatisticsCells(const StatisticsTable& table, size_t row, int digits)
{
    const StatisticsTable::Row& r = table.rows[row];
    const DiversityRow& v = r.values;
    const auto decimal = [&](const std::optional<double>& value) {
        return value ? DecimalText(*value, digits) : std::string();
    };
    return {std::string(SiteRuleName(table.rule)),
            r.population,
            std::to_string(v.n),
            std::to_string(v.length),
            std::to_string(v.sitesUsed),
            std::to_string(v.distinct),
            decimal(v.hd),
            decimal(v.hdSd),
            std::to_string(v.segregating),
            std::to_string(v.mutations),
            decimal(v.k),
            decimal(v.pi),
            decimal(v.piSd),
            decimal(v.thetaW),
            decimal(v.thetaWSite),
            decimal(v.tajimaD),
            std::to_string(v.haplotypes)};
}

}  // namespace Rozideve

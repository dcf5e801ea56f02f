#pragma once
// The statistics as a table: one row for all the table's records, then one
// per population when populations are known, each under the same site rule.
// Its cells as text, for every format that shows it: integers as they are,
// other numbers in the shortest form that keeps the asked significant digits
// (never in the locale's form), an undefined value as an empty cell.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stats/diversity_statistics.h"
#include "stats/site_rule.h"

namespace Rozideve {

inline constexpr std::array<std::string_view, 17> kStatisticsColumns = {
    "sites", "population", "n",  "L",     "L_net",  "h",           "Hd", "Hd_sd",     "S",
    "eta",   "k",          "pi", "pi_sd", "thetaW", "thetaW_site", "D",  "haplotypes"};

// The columns that hold text (the site rule, the population); the others
// hold numbers.
inline bool IsStatisticsTextColumn(size_t column)
{
    return column < 2;
}

// Digits of the files, which scripts compare, and of the table on a terminal.
inline constexpr int kStatisticsFileDigits = 10;
inline constexpr int kStatisticsScreenDigits = 6;

// A set of records the table has a row for.
struct RecordGroup {
    std::string population;  // empty: all records
    std::vector<uint32_t> numbers;
};

struct StatisticsTable {
    struct Row {
        std::string population;  // empty on the row of all records
        DiversityRow values;
    };
    SiteRule rule = SiteRule::Complete;
    std::vector<Row> rows;
};

StatisticsTable ComputeStatistics(const RecordSequences& sequences, std::span<const RecordGroup> groups,
                                  SiteRule rule);

// The cells of row `row`, in the order of kStatisticsColumns.
std::vector<std::string> StatisticsCells(const StatisticsTable& table, size_t row, int digits);

// `value` with `digits` significant digits, trailing zeros dropped.
std::string DecimalText(double value, int digits);

}  // namespace Rozideve

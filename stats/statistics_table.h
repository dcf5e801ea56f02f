#pragma once
// The statistics as a table: one row for all the table's records, then one
// per population when populations are known, each under the same site rule.
// Its columns are one list of (name, kind, value) that every format reads:
// the text formats write counts as they are, decimals in the shortest form
// that keeps the asked significant digits (never in the locale's form) and
// an undefined value as an empty cell; the .xlsx takes the numbers as they
// are.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "stats/diversity_statistics.h"
#include "stats/neutrality_tests.h"
#include "stats/site_rule.h"

namespace Rozideve {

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
        NeutralityRow neutrality;  // over the complete rule's sites, whatever `rule`
    };
    SiteRule rule = SiteRule::Complete;
    std::vector<Row> rows;
};

struct MismatchTable;

// With `mismatch`, its rows too (one per group), from the same passes.
StatisticsTable ComputeStatistics(const RecordSequences& sequences, std::span<const RecordGroup> groups,
                                  SiteRule rule, MismatchTable* mismatch = nullptr);

// A cell of the table: empty (an undefined value), a text, a count or a
// decimal.
using StatisticsCell = std::variant<std::monostate, std::string, uint64_t, double>;

struct StatisticsColumn {
    enum class Kind { Text, Count, Decimal };
    std::string_view name;
    Kind kind;
    StatisticsCell (*value)(const StatisticsTable& table, const StatisticsTable::Row& row);
};

// Every column, in the order of every format that shows the table.
std::span<const StatisticsColumn> StatisticsColumns();

// The cells of row `row`, in the order of the columns.
std::vector<StatisticsCell> StatisticsRowCells(const StatisticsTable& table, size_t row);

// A cell as the text formats write it: a count as it is, a decimal with
// `digits` significant digits (DecimalText), an empty cell as "".
std::string StatisticsCellText(const StatisticsCell& cell, int digits);

// The texts of row `row`'s cells, in the order of the columns.
std::vector<std::string> StatisticsCells(const StatisticsTable& table, size_t row, int digits);

// `value` with `digits` significant digits, trailing zeros dropped.
std::string DecimalText(double value, int digits);

}  // namespace Rozideve

/*
 * Computes a row of statistics for each group of records and renders rows as typed cells or as
 * text. ComputeStatistics counts a group's sites once, hands the counts to both the diversity and
 * the neutrality calculations, and fills a mismatch table alongside when given one. Reading goes
 * through kColumns: StatisticsRowCells calls its functions in order and StatisticsCells turns the
 * results into text. An undefined value stays an empty cell on that path and ends as an empty
 * string.
 */
#include "stats/statistics_table.h"

#include <array>
#include <charconv>

#include "stats/mismatch_distribution.h"

namespace Rozideve {

StatisticsTable ComputeStatistics(const RecordSequences& sequences, std::span<const RecordGroup> groups,
                                  SiteRule rule, MismatchTable* mismatch)
{
    StatisticsTable table;
    table.rule = rule;
    if (mismatch) {
        mismatch->rule = rule;
        // Rows of an earlier use are dropped, so that the mismatch row and the statistics row at
        // one index describe the same group.
        mismatch->rows.clear();
    }
    for (const RecordGroup& group : groups) {
        // Worked out once for all.
        const SiteCounts counts(sequences, group.numbers);
        MismatchDistribution distribution;
        // Under the pairwise rule the mismatch comes from pi's pass over the
        // pairs; under the complete rule it costs no pass of its own.
        const bool shared = mismatch && rule == SiteRule::Pairwise;
        // When `shared` is true, ComputeDiversity receives the address of `distribution`, so this
        // must run before the distribution is moved into the mismatch rows below.
        table.rows.push_back(
            {group.population,
             ComputeDiversity(sequences, group.numbers, rule, counts, shared ? &distribution : nullptr),
             ComputeNeutrality(sequences, group.numbers, counts)});
        // Reached only under the complete rule, as a requested mismatch is shared under the
        // pairwise one.
        if (mismatch && !shared) distribution = ComputeMismatch(sequences, group.numbers, rule);
        if (mismatch) mismatch->rows.push_back({group.population, std::move(distribution)});
    }
    return table;
}

std::string DecimalText(double value, int digits)
{
    char text[64];
    // The general form drops trailing zeros and turns to an exponent for large or tiny values:
    // with 6 digits, 0.5 gives "0.5" and 1234567 gives "1.23457e+06". No terminating null is
    // written, so the string below is built from the two pointers.
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    // A text that does not fit the buffer comes back empty, which reads like an undefined value.
    if (error != std::errc()) return "";
    std::string result(text, end);
    // "-0" says nothing that "0" does not.
    if (result == "-0") result = "0";
    return result;
}

namespace {

using Kind = StatisticsColumn::Kind;
using Row = StatisticsTable::Row;

// A row whose site rule kept no site says nothing of the sites: the columns
// worked out over them are empty, not 0.
bool NoSites(const Row& row)
{
    return row.values.sitesUsed == 0;
}

StatisticsCell Decimal(const Row& row, const std::optional<double>& value)
{
    // Empty for either reason: the statistic itself is undefined, or the row has no sites to
    // compute it over.
    if (!value || NoSites(row)) return {};
    return *value;
}

StatisticsCell OverSites(const Row& row, size_t count)
{
    // A count has no undefined state of its own, so without this test a row with no sites would
    // show 0 as if it had been observed.
    if (NoSites(row)) return {};
    return uint64_t{count};
}

// The tests of neutrality hold their own sites, the complete rule's.
StatisticsCell Neutrality(const std::optional<double>& value)
{
    // NoSites is not asked here: sitesUsed belongs to the diversity values, and these tests can be
    // defined when it is 0.
    if (!value) return {};
    return *value;
}

// The order here is the order of the output. The size must match the number of entries: with too
// few, the last ones would have a null `value`, which StatisticsRowCells would call. The lambdas
// capture nothing, which lets them convert to plain function pointers. n, L, L_net and haplotypes
// skip the NoSites test, so a row without sites still shows them, with L_net as 0.
constexpr std::array<StatisticsColumn, 22> kColumns{{
    {"sites", Kind::Text,
     [](const StatisticsTable& t, const Row&) -> StatisticsCell {
         return std::string(SiteRuleName(t.rule));
     }},
    {"population", Kind::Text,
     [](const StatisticsTable&, const Row& r) -> StatisticsCell { return r.population; }},
    {"n", Kind::Count,
     [](const StatisticsTable&, const Row& r) -> StatisticsCell { return uint64_t{r.values.n}; }},
    {"L", Kind::Count,
     [](const StatisticsTable&, const Row& r) -> StatisticsCell { return uint64_t{r.values.length}; }},
    {"L_net", Kind::Count,
     [](const StatisticsTable&, const Row& r) -> StatisticsCell { return uint64_t{r.values.sitesUsed}; }},
    {"h", Kind::Count, [](const StatisticsTable&, const Row& r) { return OverSites(r, r.values.distinct); }},
    {"Hd", Kind::Decimal, [](const StatisticsTable&, const Row& r) { return Decimal(r, r.values.hd); }},
    {"Hd_sd", Kind::Decimal, [](const StatisticsTable&, const Row& r) { return Decimal(r, r.values.hdSd); }},
    {"S", Kind::Count,
     [](const StatisticsTable&, const Row& r) { return OverSites(r, r.values.segregating); }},
    {"eta", Kind::Count,
     [](const StatisticsTable&, const Row& r) { return OverSites(r, r.values.mutations); }},
    {"k", Kind::Decimal, [](const StatisticsTable&, const Row& r) { return Decimal(r, r.values.k); }},
    {"pi", Kind::Decimal, [](const StatisticsTable&, const Row& r) { return Decimal(r, r.values.pi); }},
    {"pi_sd", Kind::Decimal, [](const StatisticsTable&, const Row& r) { return Decimal(r, r.values.piSd); }},
    {"thetaW", Kind::Decimal,
     [](const StatisticsTable&, const Row& r) { return Decimal(r, r.values.thetaW); }},
    {"thetaW_site", Kind::Decimal,
     [](const StatisticsTable&, const Row& r) { return Decimal(r, r.values.thetaWSite); }},
    {"D", Kind::Decimal, [](const StatisticsTable&, const Row& r) { return Decimal(r, r.values.tajimaD); }},
    {"haplotypes", Kind::Count,
     [](const StatisticsTable&, const Row& r) -> StatisticsCell { return uint64_t{r.values.haplotypes}; }},
    {"Fs", Kind::Decimal, [](const StatisticsTable&, const Row& r) { return Neutrality(r.neutrality.fs); }},
    {"D_star", Kind::Decimal,
     [](const StatisticsTable&, const Row& r) { return Neutrality(r.neutrality.dStar); }},
    {"F_star", Kind::Decimal,
     [](const StatisticsTable&, const Row& r) { return Neutrality(r.neutrality.fStar); }},
    {"R2", Kind::Decimal, [](const StatisticsTable&, const Row& r) { return Neutrality(r.neutrality.r2); }},
    {"raggedness", Kind::Decimal,
     [](const StatisticsTable&, const Row& r) { return Neutrality(r.neutrality.raggedness); }},
}};

}  // namespace

std::span<const StatisticsColumn> StatisticsColumns()
{
    // The span views a constant that lives as long as the program, so callers may keep it.
    return kColumns;
}

std::vector<StatisticsCell> StatisticsRowCells(const StatisticsTable& table, size_t row)
{
    std::vector<StatisticsCell> cells;
    cells.reserve(kColumns.size());
    // `row` is not checked and must be below table.rows.size().
    for (const StatisticsColumn& column : kColumns) cells.push_back(column.value(table, table.rows[row]));
    return cells;
}

std::string StatisticsCellText(const StatisticsCell& cell, int digits)
{
    // get_if gives null unless the cell holds that type, so exactly one branch can match, and an
    // empty cell passes all three to the final return.
    if (const auto* text = std::get_if<std::string>(&cell)) return *text;
    if (const auto* count = std::get_if<uint64_t>(&cell)) return std::to_string(*count);
    if (const auto* decimal = std::get_if<double>(&cell)) return DecimalText(*decimal, digits);
    return {};
}

std::vector<std::string> StatisticsCells(const StatisticsTable& table, size_t row, int digits)
{
    std::vector<std::string> texts;
    // The temporary vector returned here lives until the loop ends, so the references into it stay
    // valid.
    for (const StatisticsCell& cell : StatisticsRowCells(table, row))
        texts.push_back(StatisticsCellText(cell, digits));
    return texts;
}

}  // namespace Rozideve

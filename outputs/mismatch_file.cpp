/*
 * Writes mismatch distributions in long form, one line per number of differences. For each
 * population the mean and variance feed a fit, the fit feeds the expected curves, and the cells
 * shared by its lines are built once and copied to the start of each.
 */
#include "outputs/mismatch_file.h"

#include <string>

#include "outputs/tsv_field.h"
#include "stats/statistics_table.h"

namespace Rozideve {

namespace {

constexpr const char* kHeader =
    "population\tpairs\tmean\tvariance\ttau\ttheta0\tdifferences\tobserved\tfrequency\texpected_constant\t"
    "expected_expansion\n";

// The tab comes before the value, so the population has to be in the line already.
void AppendCount(std::string& line, uint64_t count)
{
    line += '\t';
    line += std::to_string(count);
}

void AppendDecimal(std::string& line, double value)
{
    line += '\t';
    line += DecimalText(value, kStatisticsFileDigits);
}

}  // namespace

void WriteMismatch(const MismatchTable& table, TextOutput& out)
{
    out.Write(kHeader);
    for (const MismatchTable::Row& row : table.rows) {
        const MismatchDistribution& distribution = row.distribution;
        const uint64_t pairs = distribution.Pairs();
        const std::optional<double> mean = distribution.Mean();
        const std::optional<double> variance = distribution.Variance();
        std::string line;
        // Without a mean or variance there is nothing to fit. The tab from AppendCount and the
        // nine below make ten, which keeps the line at the header's eleven columns.
        if (!mean || !variance) {
            AppendTsvField(line, row.population);
            AppendCount(line, pairs);
            line += "\t\t\t\t\t\t\t\t\t\n";
            out.Write(line);
            continue;
        }
        const ExpansionFit fit = FitExpansion(*mean, *variance);
        // The index is the number of differences, so a list of 8 entries ends at 7. An empty list
        // would wrap round here; a distribution with a mean must have an entry.
        const size_t largest = distribution.pairs.size() - 1;
        const std::vector<double> constant = ExpectedConstant(*mean, largest);
        const std::vector<double> expansion = ExpectedExpansion(fit, largest);
        std::string first;
        AppendTsvField(first, row.population);
        AppendCount(first, pairs);
        AppendDecimal(first, *mean);
        AppendDecimal(first, *variance);
        AppendDecimal(first, fit.tau);
        AppendDecimal(first, fit.theta0);
        for (size_t i = 0; i <= largest; ++i) {
            line = first;
            AppendCount(line, i);
            AppendCount(line, distribution.pairs[i]);
            // Both sides become double first: 3 of 6 pairs gives 0.5, where integer division would
            // give 0.
            AppendDecimal(line, static_cast<double>(distribution.pairs[i]) / static_cast<double>(pairs));
            AppendDecimal(line, constant[i]);
            AppendDecimal(line, expansion[i]);
            line += '\n';
            out.Write(line);
        }
    }
}

}  // namespace Rozideve

#pragma once
// The analysis of molecular variance of Excoffier, Smouse & Quattro (1992):
// records in populations, and populations in groups for two levels. The
// squared distance between two records is their number of differences (not
// its square), as Arlequin takes it for sequences; sums of squares are
// (1/(2N)) sum_j sum_k d_jk over the ordered pairs of each level, and the
// variance components take the coefficients n, n' and n'' of unbalanced
// samples. Undefined values (a division by zero) are empty.
//
// p-values, when permutations are asked for: PhiST by permuting records
// among all populations, PhiSC among the populations of each group, PhiCT
// by permuting whole populations among groups; p = (1 + permutations whose
// value is at least the observed one) / (permutations + 1).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stats/population_distances.h"
#include "stats/statistics_table.h"

namespace Rozideve {

struct PermutationSettings {
    uint64_t permutations = 1000;
    uint64_t seed = 1;
};

// What the AMOVA is worked out from: each population's size and sum of
// distances over its pairs, and with groups each group's.
struct AmovaSums {
    std::vector<uint64_t> sizes, sums;
    std::vector<uint32_t> groupOf;  // by population; empty for one level
    std::vector<uint64_t> groupSizes, groupSums;
    uint64_t total = 0;  // over all pairs
};

struct AmovaSolution {
    struct Level {
        std::string_view source;
        uint64_t df = 0;
        double ss = 0;
        std::optional<double> variance;
    };
    std::vector<Level> levels;  // the sources, then the total
    std::optional<double> phiST, phiSC, phiCT;
};

AmovaSolution SolveAmova(const AmovaSums& sums);

struct AmovaTable {
    struct Row {
        std::string_view source;
        uint64_t df = 0;
        double ss = 0;
        std::optional<double> variance, percent;
        std::string_view phiName;  // empty on rows without one
        std::optional<double> phi, p;
    };
    std::vector<Row> rows;
};

// `groupOf[p]`: the group of population p (from 0), or empty for one level.
AmovaTable ComputeAmova(const PopulationDistances& distances, std::span<const uint32_t> groupOf,
                        const PermutationSettings& settings);

// The columns of the file and the sheet, and a row's cells in their order.
std::span<const std::string_view> AmovaColumns();
std::vector<StatisticsCell> AmovaCells(const AmovaTable::Row& row);

}  // namespace Rozideve

#pragma once
// Differentiation between populations: a row for all populations at once,
// then one per pair of populations.
// - Dxy (Nei 1987, eq. 10.20): the mean distance per site between a record
//   of each population; Da = Dxy - (pi1 + pi2) / 2 (eq. 10.21). Under the
//   complete rule over the sites where every record holds a base; under
//   the pairwise rule each pair's differences over its own sites, pairs
//   sharing no site left out (as pi).
// - Fst (Hudson, Slatkin & Maddison 1992): 1 - Hw/Hb, Hw the unweighted mean
//   of the populations' mean distances within, Hb the mean distance between
//   records of different populations; Nm = (1/Fst - 1) / 2 when Fst > 0.
// - PhiST: the one-level AMOVA of the row's populations.
// - Snn (Hudson 2000): the mean over records of the share of its nearest
//   neighbours (the other records of the row at the least distance) that
//   belong to its population.
// Fst, PhiST and Snn count differences, under either rule. Their p-values
// come from permutations of the row's records among its populations,
// keeping their sizes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stats/amova.h"
#include "stats/population_distances.h"
#include "stats/statistics_table.h"

namespace Rozideve {

struct DifferentiationTable {
    struct Row {
        std::string population1, population2;  // "all" and empty on the first row
        uint64_t n1 = 0;
        std::optional<uint64_t> n2;
        std::optional<double> dxy, da, fst, fstP, phiST, phiSTP, snn, snnP, nm;
    };
    std::vector<Row> rows;
};

// `names[p]`: the name of population p of `distances`.
DifferentiationTable ComputeDifferentiation(const PopulationDistances& distances,
                                            std::span<const std::string> names,
                                            const PermutationSettings& settings);

std::span<const std::string_view> DifferentiationColumns();
std::vector<StatisticsCell> DifferentiationCells(const DifferentiationTable::Row& row);

}  // namespace Rozideve

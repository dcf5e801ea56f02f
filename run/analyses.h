#pragma once
// The stages between the grouping and the writers: each takes what the
// grouping gave and returns a value that the writers read.

#include <cstdint>
#include <optional>
#include <vector>

#include "haplotypes/grouping.h"
#include "haplotypes/reference_sites.h"
#include "messages/message_service.h"
#include "network/haplotype_network_build.h"
#include "populations/population_list.h"
#include "populations/record_populations.h"
#include "run/conversion_options.h"
#include "stats/amova.h"
#include "stats/differentiation.h"
#include "stats/mismatch_distribution.h"
#include "stats/site_rule.h"
#include "stats/statistics_table.h"

namespace Rozideve {

struct Sites {
    VariableSiteMask mask;
    std::vector<uint32_t> positions;  // where the mask is set, from 0
};

// The reference and the positions where the haplotypes differ from it.
Sites FindSites(const Grouping& grouping);

// Compares every record with every final haplotype (see OrderDependence);
// nothing when the run does not look for it. Before RestoreGaps.
void CheckOrder(Grouping& grouping);

// The gaps taken as missing were wildcards for the grouping, the sites and
// the order check; every output shows them as the gaps they are.
void RestoreGaps(Grouping& grouping, GapRule rule);

// The population of every record under `rule`; nothing under Kind::None.
// Tells `messages` of records without one and names of a list that match no
// record.
std::optional<RecordPopulations> AssignPopulations(const Grouping& grouping, const PopulationRule& rule,
                                                   MessageService& messages);

// The statistics of the table's records, then of each population's in the
// order of the counts' columns. Needs Grouping::missingSites. With
// `mismatch`, the mismatch distributions of the same sets too, from the
// same passes over their records (under the pairwise rule, one pass over
// the pairs gives pi and the distribution).
StatisticsTable WorkOutStatistics(const Grouping& grouping, const RecordPopulations* populations,
                                  SiteRule rule, MismatchTable* mismatch = nullptr);

// The haplotype network `request` asks for, of the table's rows. Before
// RestoreGaps of the grouping `order` reads: the gaps taken as missing leave their positions out. Tells
// `messages` when most variable positions are masked and when there are
// too few nodes for a network.
NetworkOutcome WorkOutNetwork(const TableOrder& order, const std::string& identifier,
                              const RecordPopulations* populations, const OutputRequest& request,
                              MessageService& messages);

// The mismatch distributions of the same sets of records. Needs
// Grouping::missingSites.
MismatchTable WorkOutMismatch(const Grouping& grouping, const RecordPopulations* populations, SiteRule rule);

// The populations the statistics between populations compare: those of the
// counts' columns but "unknown", in their order. Fewer than two leave
// nothing to compare.
std::vector<std::string> ComparedPopulations(const RecordPopulations& populations);

// The differentiation and the AMOVA, each when asked for.
struct BetweenPopulations {
    std::string differentiationPath;  // which file is which, for the writers
    SiteRule rule = SiteRule::Complete;
    size_t sitesUsed = 0, length = 0;  // the sites the distances count, of the alignment's
    std::optional<DifferentiationTable> differentiation;
    std::optional<AmovaTable> amova;
};

// Needs Grouping::missingSites and two compared populations; `list` gives
// the groups of the AMOVA when it has them.
BetweenPopulations WorkOutBetweenPopulations(const Grouping& grouping, const RecordPopulations& populations,
                                             const PopulationList* list, const OutputRequest& request);

}  // namespace Rozideve

#pragma once
// The haplotype network of a table: the network sites, the nodes (the
// table's haplotypes merged where they are equal over those sites), and the
// links and median vectors of the method asked for (network_links.h).
//
// Network sites: the alignment positions where every haplotype holds A, C,
// G, T (U counts as T) or -. Any other byte at a position, N, ?, another
// IUPAC code, leaves it out, as does a gap taken as missing, which the
// grouping holds as `?` (kMissingGap). A position is variable when the
// haplotypes hold two different bytes there, N and ? set aside as the
// wildcards they are for the grouping; a variable position left out counts
// as masked.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "haplotypes/table_order.h"
#include "network/haplotype_network.h"
#include "network/network_links.h"
#include "populations/population_counts.h"

namespace Rozideve {

// One row of the table as the network reads it.
struct NetworkHaplotype {
    std::string label;
    std::string_view sequence;
    uint64_t count = 0;
    std::vector<uint64_t> populationCounts;  // by NetworkSource::populations
};

struct NetworkSource {
    std::vector<NetworkHaplotype> haplotypes;  // in table order
    std::vector<std::string> populations;      // empty when none are known
};

// The table's rows, labelled as every output labels them, with their counts
// by population when `counts` is given. `order`'s list must outlive the source.
NetworkSource TableNetworkSource(const TableOrder& order, const std::string& identifier,
                                 const PopulationCounts* counts);

struct NetworkChoice {
    NetworkMethod method = NetworkMethod::MedianJoining;
    int epsilon = 0;
    size_t medianLimit = kMedianVectorLimit;
};

struct NetworkOutcome {
    // None when there is no network to write (see `refusal`).
    std::optional<HaplotypeNetwork> network;
    // Why there is none: fewer than 2 nodes (`tooFew`), or the median
    // vectors would pass the limit.
    std::string refusal;
    bool tooFew = false;
    // Told to the user whether or not there is a network: most of the
    // variable positions masked.
    std::string warning;
};

NetworkOutcome MakeHaplotypeNetwork(const NetworkSource& source, const NetworkChoice& choice);

}  // namespace Rozideve

#pragma once
// A haplotype network as the run's files show it: nodes (the table's
// haplotypes merged where they are equal over the network sites, and the
// median vectors the method inferred) joined by links that carry the
// positions where their two ends differ. A value with no behaviour; the
// method that makes it and the writers that show it live beside it.
//
// Node and link order is fixed so that every file of the same network is the
// same: haplotype nodes in table order of their first label, then median
// vectors in the order they were found; links sorted by (from, to), from < to.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Rozideve {

enum class NetworkMethod { MedianJoining, MinimumSpanning };

struct NetworkNode {
    // "Hap_3" for a haplotype (its first label), "mv1", "mv2", ... for a median vector.
    std::string name;
    // Every table label the node holds, in table order; empty for a median vector.
    std::vector<std::string> labels;
    // The node's characters at the network sites, in alignment order.
    std::string sequence;
    uint64_t count = 0;  // records; 0 for a median vector
    bool median = false;
    // Records by population, indexed as HaplotypeNetwork::populations; empty
    // when no populations are known.
    std::vector<uint64_t> populationCounts;
};

struct NetworkLink {
    size_t from = 0;  // indexes of nodes, from < to
    size_t to = 0;
    // The alignment positions (from 1) where the two ends differ, ascending;
    // the link's weight is their number, at least 1.
    std::vector<size_t> positions;
    size_t Weight() const { return positions.size(); }
};

struct HaplotypeNetwork {
    NetworkMethod method = NetworkMethod::MedianJoining;
    int epsilon = 0;
    // The alignment positions (from 1) of the network sites, ascending.
    std::vector<size_t> sites;
    size_t sitesMasked = 0;  // variable positions left out: some haplotype holds no determined character
    // Population names in the order of NetworkNode::populationCounts,
    // "unknown" last when some record has none; empty when none are known.
    std::vector<std::string> populations;
    std::vector<NetworkNode> nodes;
    std::vector<NetworkLink> links;
};

const char* NetworkMethodWord(NetworkMethod method);  // "mjn", "msn"

}  // namespace Rozideve

#pragma once
// The links of a haplotype network over distinct sequences of the same
// length made of A, C, G, T and -: the minimum spanning network, or the
// median-joining network with the median vectors it infers (Bandelt,
// Forster & Röhl 1999, in the form the README gives).
//
// Minimum spanning network (the union of all minimum spanning trees): a pair
// at distance d is linked when its two sequences lie in different
// components of the graph of the pairs closer than d - epsilon (epsilon 0
// here). That is when d - epsilon is at most the pair's bottleneck, the
// longest link on the path between them in any minimum spanning tree, so a
// spanning tree built by Prim's method and a walk of it from each sequence
// decide every pair without holding the pairs: time n², memory n.
//
// Median-joining: the feasible links of the epsilon-relaxed network; median
// vectors with at most two of them removed (and the links recomputed) until
// none is left; then the quasi-medians of every two feasible links that
// share a sequence, those not yet present and whose connection cost is
// within epsilon of the least added; repeated until none is added. The
// result is the network above with epsilon 0 over the sequences and median
// vectors, obsolete median vectors removed as before.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "network/haplotype_network.h"

namespace Rozideve {

// The median vectors a median-joining network may add, all rounds counted,
// before it gives up.
inline constexpr size_t kMedianVectorLimit = 10000;
// The pairs of links that share a sequence, whose quasi-medians one round
// of median-joining works out (16 bytes each): a tolerance that makes the
// network dense passes this before it passes the median vectors.
inline constexpr size_t kLinkPairLimit = 4000000;

struct NetworkLinks {
    // The sequences given, in their order, then the median vectors kept, in
    // the order they were found.
    std::vector<std::string> sequences;
    // Pairs of indexes into `sequences`, first < second, ascending.
    std::vector<std::pair<uint32_t, uint32_t>> links;
    // The median vectors, or the pairs of links they are found from, would
    // have passed their limits: no links.
    bool limitReached = false;
};

// `sequences` distinct, of one length, of the characters A, C, G, T, -.
NetworkLinks ConnectSequences(const std::vector<std::string>& sequences, NetworkMethod method, int epsilon,
                              size_t medianLimit = kMedianVectorLimit, size_t linkPairLimit = kLinkPairLimit);

}  // namespace Rozideve

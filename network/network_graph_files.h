#pragma once
// A haplotype network as a graph file that graph programs read (networkx,
// igraph, Cytoscape, Gephi, Graphviz): GraphML, or DOT, the language of
// Graphviz. Both carry the same attributes:
//   graph: method (mjn or msn), epsilon, sites_used, sites_masked
//   node:  label (its name), labels (every table label it holds, separated
//          by spaces), count (0 for a median vector), median (boolean),
//          sequence (its bytes at the network sites), and pop_NAME, the
//          count of population NAME, for each population when known
//   edge:  weight (the number of network sites where its ends differ),
//          positions (those alignment positions, from 1, separated by spaces)
// Nodes are n0, n1, ... in the network's order.

#include "network/haplotype_network.h"
#include "outputs/text_output.h"

namespace Rozideve {

void WriteNetworkGraphMl(const HaplotypeNetwork& network, TextOutput& out);
void WriteNetworkDot(const HaplotypeNetwork& network, TextOutput& out);

}  // namespace Rozideve

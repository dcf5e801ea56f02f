#pragma once
// A haplotype network written in the format asked for: the graph (GraphML,
// DOT) or the figure Graphviz draws (SVG, PDF, PNG).

#include <string>

#include "network/haplotype_network.h"
#include "network/network_formats.h"
#include "outputs/text_output.h"

namespace Rozideve {

// Empty when the whole file went to `out`; else the sentence that says why
// nothing did (a figure Graphviz could not lay out or draw).
std::string WriteNetworkFile(const HaplotypeNetwork& network, NetworkFormat format, TextOutput& out);

}  // namespace Rozideve

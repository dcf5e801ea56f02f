#pragma once
// The haplotype network as a picture, laid out and drawn by Graphviz's
// library: each haplotype a circle whose area is its count of records, a pie
// of its populations' shares when populations are known, labelled with its
// first label; each median vector a small black dot; each link drawn with its
// number of mutations when it has more than one. Below the network, a legend
// naming each population beside its colour and a caption line with the
// method, epsilon and the sites used and masked.

#include <string>

#include "network/haplotype_network.h"
#include "outputs/text_output.h"

namespace Rozideve {

enum class NetworkFigureFormat { Svg, Pdf, Png };

// Writes the whole picture to out; false, with a sentence for the user in
// error and nothing written, when Graphviz cannot lay it out or draw it (its
// plugins missing, for one).
bool WriteNetworkFigure(const HaplotypeNetwork& network, NetworkFigureFormat format, TextOutput& out,
                        std::string& error);

// The graph the figure is drawn from, in Graphviz's DOT language, with the
// layout engine the figure uses for a network of this size; for checks and
// for looking at the picture's choices.
struct NetworkFigureGraph {
    std::string dot;
    const char* engine = "neato";
};
NetworkFigureGraph NetworkFigureDot(const HaplotypeNetwork& network);

}  // namespace Rozideve

#include "network/network_file.h"

#include "network/network_graph_files.h"

namespace Rozideve {

void WriteNetworkFile(const HaplotypeNetwork& network, NetworkFormat format, TextOutput& out)
{
    switch (format) {
        case NetworkFormat::GraphMl:
            return WriteNetworkGraphMl(network, out);
        case NetworkFormat::Dot:
            return WriteNetworkDot(network, out);
        case NetworkFormat::Svg:
        case NetworkFormat::Pdf:
        case NetworkFormat::Png:
            return;
    }
}

std::string NetworkFormatProblem(NetworkFormat format)
{
    if (!IsNetworkFigure(format)) return {};
    return "The network figures (.svg, .pdf, .png) are not built yet, cannot continue.\nWrite the network as "
           ".graphml or .dot, which Graphviz, Cytoscape and Gephi draw.";
}

}  // namespace Rozideve

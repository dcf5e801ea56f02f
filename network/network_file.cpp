/*
 * Picks the writer for a network's format and reports the outcome as a string. The two graph
 * formats return an empty string straight after writing, while the three figure formats share a
 * helper that hands back the figure writer's error sentence.
 */
#include "network/network_file.h"

#include "network/network_figure.h"
#include "network/network_graph_files.h"

namespace Rozideve {

namespace {

std::string Drawn(const HaplotypeNetwork& network, NetworkFigureFormat format, TextOutput& out)
{
    std::string error;
    // The bool is not looked at, because a failure also leaves its sentence in error.
    WriteNetworkFigure(network, format, out, error);
    return error;
}

}  // namespace

std::string WriteNetworkFile(const HaplotypeNetwork& network, NetworkFormat format, TextOutput& out)
{
    switch (format) {
        case NetworkFormat::GraphMl:
            WriteNetworkGraphMl(network, out);
            return {};
        case NetworkFormat::Dot:
            WriteNetworkDot(network, out);
            return {};
        case NetworkFormat::Svg:
            return Drawn(network, NetworkFigureFormat::Svg, out);
        case NetworkFormat::Pdf:
            return Drawn(network, NetworkFigureFormat::Pdf, out);
        case NetworkFormat::Png:
            return Drawn(network, NetworkFigureFormat::Png, out);
    }
    return {};
}

}  // namespace Rozideve

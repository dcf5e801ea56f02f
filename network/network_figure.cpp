#include "network/network_figure.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace Rozideve {

namespace {

// Paul Tol's discrete rainbow scheme: 29 colours along the rainbow, of which
// he gives, for each number of classes up to 23, the subset that keeps them
// apart, for readers with the common colour-vision deficiencies too. Beyond
// 23 populations the colours repeat (the legend still names every one).
constexpr std::array<const char*, 29> kRainbow = {
    "#E8ECFB", "#D9CCE3", "#D1BBD7", "#CAACCB", "#BA8DB4", "#AE76A3", "#AA6F9E", "#994F88",
    "#882E72", "#1965B0", "#437DBF", "#5289C7", "#6195CF", "#7BAFDE", "#4EB265", "#90C987",
    "#CAE0AB", "#F7F056", "#F7CB45", "#F6C141", "#F4A736", "#F1932D", "#EE8026", "#E8601C",
    "#E65518", "#DC050C", "#A5170E", "#72190E", "#42150A"};
// kRainbowSubsets[n - 1]: the colours (numbered from 1) for n classes.
const std::vector<std::vector<int>> kRainbowSubsets = {
    {10},
    {10, 26},
    {10, 18, 26},
    {10, 15, 18, 26},
    {10, 14, 15, 18, 26},
    {10, 14, 15, 17, 18, 26},
    {9, 10, 14, 15, 17, 18, 26},
    {9, 10, 14, 15, 17, 18, 23, 26},
    {9, 10, 14, 15, 17, 18, 23, 26, 28},
    {9, 10, 14, 15, 17, 18, 21, 24, 26, 28},
    {9, 10, 12, 14, 15, 17, 18, 21, 24, 26, 28},
    {3, 6, 9, 10, 12, 14, 15, 17, 18, 21, 24, 26},
    {3, 6, 9, 10, 12, 14, 15, 16, 17, 18, 21, 24, 26},
    {3, 6, 9, 10, 12, 14, 15, 16, 17, 18, 20, 22, 24, 26},
    {3, 6, 9, 10, 12, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28},
    {3, 5, 7, 9, 10, 12, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28},
    {3, 5, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28},
    {3, 5, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18, 20, 22, 24, 26, 27, 28},
    {2, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 20, 22, 24, 26, 28},
    {2, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 20, 22, 24, 26, 27, 28},
    {2, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 21, 23, 25, 26, 27, 28},
    {2, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 21, 23, 25, 26, 27, 28, 29},
    {1, 2, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 21, 23, 25, 26, 27, 28, 29}};
// Tol's colour for missing data beside this scheme: the records of no known
// population. Haplotypes drawn without populations are a paler grey.
constexpr const char* kUnknownColour = "#777777";
constexpr const char* kPlainFill = "#DDDDDD";

constexpr const char* kFont = "Helvetica,Arial,sans-serif";

// Circles of a single record are this wide (inches), unless the largest
// haplotype would then be wider than kLargestDiameter: all shrink together so
// that areas stay proportional to counts.
constexpr double kSingleDiameter = 0.22;
constexpr double kLargestDiameter = 2.0;
constexpr double kMedianDiameter = 0.07;
// A label of 9 points takes about this much width (inches) per character.
constexpr double kLabelCharacterWidth = 0.075;
constexpr double kLabelMargin = 0.12;
// The visible length of a link (between the circles' rims) per mutation.
constexpr double kMutationLength = 0.28;

// Above this many nodes, stress majorization (neato) is slow and its
// all-pairs distances large: sfdp's multilevel force layout takes over, at
// the cost of link lengths that no longer follow the mutations exactly.
constexpr size_t kNeatoLargestGraph = 1000;

std::vector<std::string> PopulationColours(const std::vector<std::string>& populations)
{
    std::vector<std::string> colours;
    size_t known = populations.size();
    bool unknown = known > 0 && populations.back() == "unknown";
    if (unknown) --known;
    if (known > 0) {
        const std::vector<int>& subset = kRainbowSubsets[std::min(known, kRainbowSubsets.size()) - 1];
        for (size_t i = 0; i < known; ++i) colours.push_back(kRainbow[subset[i % subset.size()] - 1]);
    }
    if (unknown) colours.push_back(kUnknownColour);
    return colours;
}

// Text for an HTML-like label: XML's five characters as entities, bytes that
// are not UTF-8 and control characters as U+FFFD, which expat, Graphviz's
// reader of these labels, would otherwise refuse. Graphviz replaces \N, \G
// and the like in the text it reads from these labels too, and gives no way
// to escape them: an invisible WORD JOINER after such a backslash keeps the
// name as it is.
std::string HtmlText(std::string_view text)
{
    static constexpr const char* kReplacement = "\xEF\xBF\xBD";
    static constexpr const char* kWordJoiner = "\xE2\x81\xA0";
    std::string html;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '&':
                    html += "&amp;";
                    break;
                case '<':
                    html += "&lt;";
                    break;
                case '>':
                    html += "&gt;";
                    break;
                case '"':
                    html += "&quot;";
                    break;
                case '\'':
                    html += "&#39;";
                    break;
                case '\\':
                    html += '\\';
                    if (i + 1 < text.size() &&
                        std::string_view("GNEHTL").find(text[i + 1]) != std::string_view::npos) {
                        html += kWordJoiner;
                    }
                    break;
                default:
                    if (c < 0x20 || c == 0x7F) {
                        html += kReplacement;
                    } else {
                        html += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        uint32_t code = length == 4 ? c & 0x07u : length == 3 ? c & 0x0Fu : c & 0x1Fu;
        bool valid = length > 0 && c <= 0xF4 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates, beyond U+10FFFF and XML's two non-characters.
        valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
                !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF && code != 0xFFFE && code != 0xFFFF;
        if (valid) {
            html.append(text.substr(i, length));
            i += length;
        } else {
            html += kReplacement;
            ++i;
        }
    }
    return html;
}

size_t Characters(std::string_view text)
{
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Number(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    return buffer;
}

std::string Plural(size_t count, const char* one, const char* many)
{
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

std::string Caption(const HaplotypeNetwork& network)
{
    std::string caption = network.method == NetworkMethod::MedianJoining ? "Median-joining network"
                                                                         : "Minimum spanning network";
    caption += ", \xCE\xB5 = ";
    caption += std::to_string(network.epsilon);
    caption += ": ";
    caption += Plural(network.sites.size(), "site", "sites");
    caption += " used, ";
    caption += std::to_string(network.sitesMasked);
    caption += " masked";
    return caption;
}

// The legend (a row of colour swatches and names, several populations to a
// row) above the caption, as the graph's label under the network.
std::string GraphLabel(const HaplotypeNetwork& network, const std::vector<std::string>& colours)
{
    // A large network is looked at shrunk: its legend grows with it.
    double points = std::clamp(11.0 * std::sqrt(double(network.nodes.size()) / 60.0), 11.0, 40.0);
    std::string swatch = std::to_string(static_cast<int>(points + 1));
    size_t populations = network.populations.size();
    size_t perRow = populations <= 4
                        ? std::max<size_t>(populations, 1)
                        : std::min<size_t>(6, static_cast<size_t>(std::ceil(std::sqrt(double(populations)))));
    std::string label = "<FONT POINT-SIZE=\"";
    label += Number(points);
    label += "\"><TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLSPACING=\"4\" CELLPADDING=\"2\">";
    for (size_t first = 0; first < populations; first += perRow) {
        label += "<TR>";
        for (size_t i = first; i < first + perRow; ++i) {
            if (i < populations) {
                label += "<TD FIXEDSIZE=\"TRUE\" WIDTH=\"";
                label += swatch;
                label += "\" HEIGHT=\"";
                label += swatch;
                label += "\" BORDER=\"1\" COLOR=\"#333333\" BGCOLOR=\"";
                label += colours[i];
                label += "\"></TD><TD ALIGN=\"LEFT\">";
                label += HtmlText(network.populations[i]);
                label += "</TD>";
            } else {
                label += "<TD></TD><TD></TD>";
            }
        }
        label += "</TR>";
    }
    label += "<TR><TD COLSPAN=\"";
    label += std::to_string(2 * perRow);
    label += "\">";
    label += HtmlText(Caption(network));
    label += "</TD></TR></TABLE></FONT>";
    return label;
}

// "#1965B0;0.2500:#DC050C" for a pie: every share but the last given, the
// last taking what is left, so that rounding never makes the sum exceed 1.
std::string PieColours(const NetworkNode& node, const std::vector<std::string>& colours, size_t& slices)
{
    uint64_t total = 0;
    for (uint64_t count : node.populationCounts) total += count;
    std::vector<size_t> present;
    for (size_t i = 0; i < node.populationCounts.size() && i < colours.size(); ++i) {
        if (node.populationCounts[i] > 0) present.push_back(i);
    }
    slices = present.size();
    std::string fill;
    for (size_t k = 0; k < present.size(); ++k) {
        if (k > 0) fill += ':';
        fill += colours[present[k]];
        if (k + 1 < present.size()) {
            fill += ';';
            double share = std::floor(double(node.populationCounts[present[k]]) / double(total) * 1e4) / 1e4;
            fill += Number(share);
        }
    }
    return fill;
}

}  // namespace

NetworkFigureGraph NetworkFigureDot(const HaplotypeNetwork& network)
{
    NetworkFigureGraph graph;
    graph.engine = network.nodes.size() > kNeatoLargestGraph ? "sfdp" : "neato";
    std::vector<std::string> colours = PopulationColours(network.populations);

    uint64_t largest = 1;
    for (const NetworkNode& node : network.nodes) largest = std::max(largest, node.count);
    double unit = std::min(kSingleDiameter, kLargestDiameter / std::sqrt(double(largest)));
    std::vector<double> diameters;
    for (const NetworkNode& node : network.nodes) {
        diameters.push_back(node.median ? kMedianDiameter
                                        : unit * std::sqrt(double(std::max<uint64_t>(node.count, 1))));
    }

    std::string& dot = graph.dot;
    dot += "graph network {\n";
    // Links first, so that the circles cover their ends; the lengths are the
    // layout's, so no overlap removal beyond what keeps circles apart.
    dot += "graph [outputorder=edgesfirst, overlap=prism, overlap_scaling=0, splines=false, pad=0.25, ";
    dot += "forcelabels=true, bgcolor=white, labelloc=b, fontsize=11, fontname=\"";
    dot += kFont;
    dot += "\", label=<";
    dot += GraphLabel(network, colours);
    dot += ">];\n";
    dot +=
        "node [shape=circle, fixedsize=true, label=\"\", penwidth=0.7, color=\"#333333\", fontsize=9, "
        "fontname=\"";
    dot += kFont;
    dot += "\"];\nedge [penwidth=0.9, color=\"#555555\", fontsize=8, fontcolor=\"#222222\", fontname=\"";
    dot += kFont;
    dot += "\"];\n";
    for (size_t i = 0; i < network.nodes.size(); ++i) {
        const NetworkNode& node = network.nodes[i];
        dot += 'n';
        dot += std::to_string(i);
        dot += " [width=";
        dot += Number(diameters[i]);
        if (node.median) {
            dot += ", shape=point, color=black, fillcolor=black, style=filled";
        } else {
            size_t slices = 0;
            std::string pie = PieColours(node, colours, slices);
            if (slices > 1) {
                dot += ", style=wedged, fillcolor=\"";
                dot += pie;
                dot += '"';
            } else {
                dot += ", style=filled, fillcolor=\"";
                dot += slices == 1 ? pie : std::string(kPlainFill);
                dot += '"';
            }
            // A circle wide enough holds its label, on a pale box that keeps
            // it readable over any colour; a smaller one has it beside it.
            if (diameters[i] >= kLabelCharacterWidth * double(Characters(node.name)) + kLabelMargin) {
                dot +=
                    ", label=<<TABLE BORDER=\"0\" CELLBORDER=\"0\" CELLPADDING=\"1\" BGCOLOR=\"#FFFFFFC0\">"
                    "<TR><TD>";
                dot += HtmlText(node.name);
                dot += "</TD></TR></TABLE>>";
            } else {
                dot += ", xlabel=<";
                dot += HtmlText(node.name);
                dot += '>';
            }
        }
        dot += "];\n";
    }
    for (const NetworkLink& link : network.links) {
        if (link.from >= network.nodes.size() || link.to >= network.nodes.size()) continue;
        size_t weight = std::max<size_t>(link.Weight(), 1);
        dot += 'n';
        dot += std::to_string(link.from);
        dot += " -- n";
        dot += std::to_string(link.to);
        dot += " [len=";
        dot += Number((diameters[link.from] + diameters[link.to]) / 2 + kMutationLength * double(weight));
        if (weight > 1) {
            dot += ", label=\"";
            dot += std::to_string(weight);
            dot += '"';
        }
        dot += "];\n";
    }
    dot += "}\n";
    return graph;
}

namespace {

// Graphviz reports through one process-wide function and keeps global state
// in its layouts: one figure at a time, its messages gathered here. Its
// context stays for the process: the pango plugin keeps the name of the last
// font it used, which freeing the context would free under it.
std::mutex graphvizMutex;
std::string graphvizMessages;
GVC_t* graphvizContext = nullptr;

int GatherGraphvizMessage(char* message)
{
    graphvizMessages += message;
    return 0;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Graphviz finds its layouts and renderers through a list of its plugins
// that the package makes when it is installed.
constexpr const char* kPluginAdvice =
    "Its plugins come with the package libgvc6; when it is installed, \"libgvc6-config-update -c\" run as "
    "root lists them again.";

const char* FormatName(NetworkFigureFormat format)
{
    switch (format) {
        case NetworkFigureFormat::Svg:
            return "SVG";
        case NetworkFigureFormat::Pdf:
            return "PDF";
        case NetworkFigureFormat::Png:
            return "PNG";
    }
    return "SVG";
}

const char* RenderFormat(NetworkFigureFormat format)
{
    switch (format) {
        case NetworkFigureFormat::Svg:
            return "svg:svg:core";
        case NetworkFigureFormat::Pdf:
            return "pdf:cairo";
        case NetworkFigureFormat::Png:
            return "png:cairo";
    }
    return "svg:svg:core";
}

}  // namespace

bool WriteNetworkFigure(const HaplotypeNetwork& network, NetworkFigureFormat format, TextOutput& out,
                        std::string& error)
{
    NetworkFigureGraph graph = NetworkFigureDot(network);
    std::lock_guard<std::mutex> lock(graphvizMutex);
    graphvizMessages.clear();
    agseterr(AGERR);
    agusererrf previous = agseterrf(GatherGraphvizMessage);

    bool written = false;
    if (!graphvizContext) graphvizContext = gvContext();
    GVC_t* gvc = graphvizContext;
    Agraph_t* g = gvc ? agmemread(graph.dot.c_str()) : nullptr;
    if (!gvc) {
        error = "The network figure cannot be drawn: Graphviz could not start.";
    } else if (!g) {
        error = "The network figure cannot be drawn: Graphviz did not read its graph (";
        error += Trimmed(graphvizMessages);
        error += ").";
    } else if (gvLayout(gvc, g, graph.engine) != 0) {
        error = "The network figure cannot be laid out: Graphviz finds no \"";
        error += graph.engine;
        error += "\" layout. ";
        error += kPluginAdvice;
    } else {
        char* data = nullptr;
        unsigned int length = 0;
        if (gvRenderData(gvc, g, RenderFormat(format), &data, &length) != 0 || !data) {
            error = "The network figure cannot be drawn: Graphviz finds no way to write ";
            error += FormatName(format);
            error += ". ";
            error += kPluginAdvice;
        } else {
            out.Write(std::string_view(data, length));
            written = true;
        }
        if (data) gvFreeRenderData(data);
        gvFreeLayout(gvc, g);
    }
    if (g) agclose(g);
    agseterrf(previous);
    return written;
}

}  // namespace Rozideve

#if defined(__SANITIZE_ADDRESS__)
#define ROZIDEVE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROZIDEVE_LEAK_CHECKED 1
#endif
#endif
#ifdef ROZIDEVE_LEAK_CHECKED
// What the sanitizer build's leak check is not to report of every program
// that draws a figure: Graphviz 2.42 loses some of what it makes of HTML-like
// labels (as it parses them and as it sizes their tables), and fontconfig
// keeps its caches for the process. Graphviz is built without frame
// pointers, so the sanitizer's stacks end in it: its whole library is named.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgvc.so\nleak:libfontconfig.so\n";
}
// Nor to list them as the program ends, after what it wrote to standard error.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif

/*
 * Turns a network into GraphML or DOT text. Both writers put out the graph's own attributes, then
 * the nodes, then the links, collecting text in one string that goes to the output whenever it
 * reaches the piece size, and once more at the end. A node's identifier is its index in the
 * network, and links name their ends by the same indices, so the nodes must be written in that
 * order. The small helpers above the writers do the quoting and escaping.
 */
#include "network/network_graph_files.h"

#include <string>
#include <string_view>
#include <vector>

#include "xlsx/xml_text.h"

namespace Rozideve {

namespace {

// Pieces of some kilobytes: a network of many nodes is never held whole.
constexpr size_t kPiece = 32768;

std::string Joined(const std::vector<std::string>& words)
{
    // An empty list gives an empty string; 3 and 17 give "3 17".
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

std::string Joined(const std::vector<size_t>& numbers)
{
    std::string text;
    for (const size_t number : numbers) {
        if (!text.empty()) text += ' ';
        text += std::to_string(number);
    }
    return text;
}

void AppendXmlText(std::string& out, std::string_view text)
{
    AppendXml(out, XlsxText(text));
}

// Only the name is escaped, since it can carry a population's name; the identifier, domain and
// type are written as they come and must hold no markup characters. The identifier must be the one
// AppendData later uses as its key.
void AppendKey(std::string& xml, const std::string& id, const char* domain, std::string_view name,
               const char* type)
{
    xml += "  <key id=\"";
    xml += id;
    xml += "\" for=\"";
    xml += domain;
    xml += "\" attr.name=\"";
    AppendXmlText(xml, name);
    xml += "\" attr.type=\"";
    xml += type;
    xml += "\"/>\n";
}

// `plain`: a value that needs no escaping (numbers, words, the bases of a
// sequence), which is most of a large file.
void AppendData(std::string& xml, const char* indent, const std::string& key, std::string_view value,
                bool plain = false)
{
    xml += indent;
    xml += "<data key=\"";
    xml += key;
    xml += "\">";
    if (plain)
        xml += value;
    else
        AppendXmlText(xml, value);
    xml += "</data>\n";
}

// A DOT quoted ID: a quote and a backslash escaped by a backslash, which
// Graphviz reads back as the character itself.
void AppendDotId(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// A name as DOT takes it: as it is when a plain ID (letters, digits and
// underscores, not first a digit), else quoted.
void AppendDotName(std::string& out, std::string_view name)
{
    // An empty name has to be quoted, or nothing would stand before the equals sign. Bytes outside
    // ASCII fail each range and force quotes too: "pop_North" stays bare, "pop_New York" does not.
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (const char c : name)
        plain =
            plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (plain)
        out += name;
    else
        AppendDotId(out, name);
}

void AppendDotAttribute(std::string& out, std::string_view name, std::string_view value, bool quoted)
{
    // The opening bracket marks the first attribute, so the caller must have put it at the end of
    // the text; any later attribute gets a comma first. The text must not be empty, as back() is
    // undefined then.
    if (out.back() != '[') out += ", ";
    AppendDotName(out, name);
    out += '=';
    // An unquoted value must be a valid bare DOT ID, as the numbers and true or false passed here
    // are.
    if (quoted)
        AppendDotId(out, value);
    else
        out += value;
}

// Built from the population's index, not its name, so the keys are unique and hold no character
// that an XML identifier forbids.
std::string PopulationKey(size_t p)
{
    std::string key = "pop";
    key += std::to_string(p);
    return key;
}

// The prefix keeps a population apart from the fixed attributes: one called "count" becomes
// "pop_count".
std::string PopulationAttribute(const std::string& population)
{
    std::string name = "pop_";
    name += population;
    return name;
}

}  // namespace

void WriteNetworkGraphMl(const HaplotypeNetwork& network, TextOutput& out)
{
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
        "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n";
    // Each key used by a data element below is declared here first, and the identifiers must match
    // exactly.
    AppendKey(xml, "method", "graph", "method", "string");
    AppendKey(xml, "epsilon", "graph", "epsilon", "int");
    AppendKey(xml, "sites_used", "graph", "sites_used", "int");
    AppendKey(xml, "sites_masked", "graph", "sites_masked", "int");
    AppendKey(xml, "label", "node", "label", "string");
    AppendKey(xml, "labels", "node", "labels", "string");
    AppendKey(xml, "count", "node", "count", "long");
    AppendKey(xml, "median", "node", "median", "boolean");
    AppendKey(xml, "sequence", "node", "sequence", "string");
    // Declares one key for each population, none when there are no populations; the nodes' counts
    // below rely on the same index.
    for (size_t p = 0; p < network.populations.size(); ++p)
        AppendKey(xml, PopulationKey(p), "node", PopulationAttribute(network.populations[p]), "long");
    AppendKey(xml, "weight", "edge", "weight", "int");
    AppendKey(xml, "positions", "edge", "positions", "string");
    xml += "  <graph id=\"network\" edgedefault=\"undirected\">\n";
    AppendData(xml, "    ", "method", NetworkMethodWord(network.method), true);
    AppendData(xml, "    ", "epsilon", std::to_string(network.epsilon), true);
    AppendData(xml, "    ", "sites_used", std::to_string(network.sites.size()), true);
    AppendData(xml, "    ", "sites_masked", std::to_string(network.sitesMasked), true);
    for (size_t i = 0; i < network.nodes.size(); ++i) {
        const NetworkNode& node = network.nodes[i];
        xml += "    <node id=\"n";
        xml += std::to_string(i);
        xml += "\">\n";
        AppendData(xml, "      ", "label", node.name);
        AppendData(xml, "      ", "labels", Joined(node.labels));
        AppendData(xml, "      ", "count", std::to_string(node.count), true);
        AppendData(xml, "      ", "median", node.median ? "true" : "false", true);
        // Written without escaping, so a sequence must hold no markup characters.
        AppendData(xml, "      ", "sequence", node.sequence, true);
        for (size_t p = 0; p < node.populationCounts.size(); ++p)
            AppendData(xml, "      ", PopulationKey(p), std::to_string(node.populationCounts[p]), true);
        xml += "    </node>\n";
        // Tested after a whole node, so a piece can pass the limit by up to one node. Without the
        // clear, the same text would be written again with the next piece.
        if (xml.size() >= kPiece) {
            out.Write(xml);
            xml.clear();
        }
    }
    for (size_t i = 0; i < network.links.size(); ++i) {
        const NetworkLink& link = network.links[i];
        xml += "    <edge id=\"e";
        xml += std::to_string(i);
        xml += "\" source=\"n";
        xml += std::to_string(link.from);
        xml += "\" target=\"n";
        xml += std::to_string(link.to);
        xml += "\">\n";
        AppendData(xml, "      ", "weight", std::to_string(link.Weight()), true);
        AppendData(xml, "      ", "positions", Joined(link.positions), true);
        xml += "    </edge>\n";
        if (xml.size() >= kPiece) {
            out.Write(xml);
            xml.clear();
        }
    }
    // The closing tags join whatever the last piece left over, so the final write has text even
    // when the network has no nodes.
    xml += "  </graph>\n</graphml>\n";
    out.Write(xml);
}

// Follows the same course as the GraphML writer, but DOT needs no declarations, so attributes are
// simply named where they are used.
void WriteNetworkDot(const HaplotypeNetwork& network, TextOutput& out)
{
    std::string dot = "graph network {\n  graph [";
    AppendDotAttribute(dot, "method", NetworkMethodWord(network.method), true);
    AppendDotAttribute(dot, "epsilon", std::to_string(network.epsilon), false);
    AppendDotAttribute(dot, "sites_used", std::to_string(network.sites.size()), false);
    AppendDotAttribute(dot, "sites_masked", std::to_string(network.sitesMasked), false);
    dot += "];\n";
    for (size_t i = 0; i < network.nodes.size(); ++i) {
        const NetworkNode& node = network.nodes[i];
        // The leading letter makes this a valid bare ID, so it needs no quotes.
        dot += "  n";
        dot += std::to_string(i);
        dot += " [";
        AppendDotAttribute(dot, "label", node.name, true);
        AppendDotAttribute(dot, "labels", Joined(node.labels), true);
        AppendDotAttribute(dot, "count", std::to_string(node.count), false);
        AppendDotAttribute(dot, "median", node.median ? "true" : "false", false);
        AppendDotAttribute(dot, "sequence", node.sequence, true);
        // The index also reads the network's populations, so a node must not have more counts than
        // there are populations.
        for (size_t p = 0; p < node.populationCounts.size(); ++p)
            AppendDotAttribute(dot, PopulationAttribute(network.populations[p]),
                               std::to_string(node.populationCounts[p]), false);
        dot += "];\n";
        if (dot.size() >= kPiece) {
            out.Write(dot);
            dot.clear();
        }
    }
    for (const NetworkLink& link : network.links) {
        dot += "  n";
        dot += std::to_string(link.from);
        // An undirected DOT graph takes this edge operator; the arrow form belongs to digraphs.
        dot += " -- n";
        dot += std::to_string(link.to);
        dot += " [";
        AppendDotAttribute(dot, "weight", std::to_string(link.Weight()), false);
        // Quoted because several positions are joined by spaces, which a bare ID cannot hold.
        AppendDotAttribute(dot, "positions", Joined(link.positions), true);
        dot += "];\n";
        // Emptying the text here does not upset the bracket test in AppendDotAttribute, since the
        // next link puts down its own opening bracket before its first attribute.
        if (dot.size() >= kPiece) {
            out.Write(dot);
            dot.clear();
        }
    }
    dot += "}\n";
    out.Write(dot);
}

}  // namespace Rozideve

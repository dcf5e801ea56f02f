/*
 * Draws small networks built by hand or at random and checks the pictures by reading them back
 * with separate tools, not by comparing bytes. An SVG goes from Figure through ReadSvg, which has
 * a Python script list its nodes, edges and texts, into a ReadFigure that the tests compare with
 * the network. Nodes are matched by index, as n0 or n0--n1, so names can hold any text. PNG and
 * PDF get coarser checks, and the last test makes its figure in a process of its own, where
 * Graphviz has no plugins.
 */
#include "network/network_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using namespace Rozideve;
using namespace rozideve_test;

namespace {

// What network_figure_read.py finds in an SVG, by node and edge title (n0,
// n0--n1: the figure's graph names its nodes by index).
struct ReadFigure {
    // The fills are in the order the script lists them, one for each colour of a pie. The radius
    // serves only in ratios between nodes, so its unit does not matter.
    struct Node {
        double rx = 0;
        std::vector<std::string> fills;
        std::vector<std::string> labels;
    };
    std::map<std::string, Node> nodes;
    std::map<std::string, std::vector<std::string>> edges;  // edge title -> its labels
    std::vector<std::string> legend;                        // the swatches' colours
    // The texts that belong to no node or edge: the population names in legend order, then the
    // caption.
    std::vector<std::string> graphTexts;
};

// Splits a line at its tabs and keeps empty fields, so that a field's index does not depend on
// what the others hold.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    // getline gives no field after a tab that ends the line: "label, tab, n0, tab" would yield two
    // fields, and the empty label would be lost without this third one.
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

// Edges must be listed before their labels, since a label is given to an edge only if that edge is
// already known.
ReadFigure ReadSvg(const std::string& svg)
{
    TempDir dir;
    WriteFileBytes(dir / "figure.svg", svg);
    CommandResult read = RunPython("network_figure_read.py", {"svg", (dir / "figure.svg").string()});
    // EXPECT, not ASSERT, because ASSERT can only be used in a function that returns nothing. The
    // output is shown, as it holds what the script complained of.
    EXPECT_EQ(read.exitCode, 0) << read.output;
    ReadFigure figure;
    std::istringstream lines(read.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f = Fields(line);
        if (f[0] == "node") {
            // at() throws on a line with too few fields, which fails the test instead of reading
            // past the end.
            ReadFigure::Node& node = figure.nodes[f.at(1)];
            node.rx = std::atof(f.at(2).c_str());
            // A node line may end after the radius; the node then has no fills.
            std::istringstream fills(f.size() > 3 ? f[3] : "");
            std::string fill;
            while (std::getline(fills, fill, ',')) node.fills.push_back(fill);
        } else if (f[0] == "edge") {
            // The lookup alone makes the entry, so a link without a label still counts as drawn.
            figure.edges[f.at(1)];
        } else if (f[0] == "label") {
            // count() does not add an entry, whereas edges[...] would turn each node's label into
            // an edge.
            if (figure.edges.count(f.at(1))) {
                figure.edges[f[1]].push_back(f.at(2));
            } else {
                figure.nodes[f[1]].labels.push_back(f.at(2));
            }
        } else if (f[0] == "legend") {
            figure.legend.push_back(f.at(1));
        } else if (f[0] == "graph") {
            figure.graphTexts.push_back(f.at(1));
        }
    }
    return figure;
}

// Returns the picture's bytes. A failed write is reported with its message, and the caller goes on
// with whatever was written.
std::string Figure(const HaplotypeNetwork& network, NetworkFigureFormat format)
{
    StringOutput out;
    std::string error;
    EXPECT_TRUE(WriteNetworkFigure(network, format, out, error)) << error;
    EXPECT_EQ(error, "");
    return out.text;
}

// A node that stands for a single haplotype, labelled by its own name. Without counts by
// population it suits a network that has no populations.
NetworkNode Haplotype(const std::string& name, uint64_t count, std::vector<uint64_t> populationCounts = {})
{
    NetworkNode node;
    node.name = name;
    node.labels = {name};
    node.count = count;
    node.populationCounts = std::move(populationCounts);
    return node;
}

NetworkNode Median(const std::string& name)
{
    NetworkNode node;
    node.name = name;
    node.median = true;
    return node;
}

// The order of the ends matters to the tests: EdgeTitle writes from before to, and the figure must
// title the edge the same way.
NetworkLink Link(size_t from, size_t to, std::vector<size_t> positions)
{
    return {from, to, std::move(positions)};
}

// The smallest network. Method and epsilon are left at their defaults, which the caption then
// shows as median-joining and 0.
HaplotypeNetwork TwoNodes()
{
    HaplotypeNetwork network;
    network.sites = {17};
    network.nodes = {Haplotype("Hap_1", 3), Haplotype("Hap_2", 1)};
    network.links = {Link(0, 1, {17})};
    return network;
}

// Four haplotypes around a median vector: one population alone, two shared,
// records of no known population, links of one to three mutations.
HaplotypeNetwork Star()
{
    HaplotypeNetwork network;
    network.method = NetworkMethod::MinimumSpanning;
    network.epsilon = 2;
    // Each site lies on exactly one link below: 1 + 2 + 3 + 1 = 7, the number in the caption.
    network.sites = {3, 8, 9, 20, 31, 32, 40};
    network.sitesMasked = 3;
    network.populations = {"North", "South", "East", "unknown"};
    // The counts by population follow the order of the populations above and add up to the node's
    // count, as 0 + 0 + 1 + 2 = 3 for Hap_4.
    network.nodes = {Haplotype("Hap_1", 4, {4, 0, 0, 0}), Haplotype("Hap_2", 1, {0, 1, 0, 0}),
                     Haplotype("Hap_3", 2, {1, 0, 1, 0}), Haplotype("Hap_4", 3, {0, 0, 1, 2}), Median("mv1")};
    network.links = {Link(0, 4, {3}), Link(1, 4, {8, 9}), Link(2, 4, {20, 31, 32}), Link(3, 4, {40})};
    return network;
}

// Half the nodes median vectors, counts from 1 to 50, links of 1 to 4
// mutations: a tree as large as a mitochondrial data set gives.
HaplotypeNetwork RandomTree(size_t size)
{
    // The fixed seed gives the same tree in every run.
    std::mt19937 random(7);
    HaplotypeNetwork network;
    size_t site = 1;
    for (size_t i = 0; i < size; ++i) {
        // Odd indexes are median vectors: 0 is Hap_1, 1 is mv1, 2 is Hap_2, 3 is mv2.
        if (i % 2 == 1) {
            network.nodes.push_back(Median(std::string("mv").append(std::to_string(i / 2 + 1))));
        } else {
            network.nodes.push_back(
                Haplotype(std::string("Hap_").append(std::to_string(i / 2 + 1)), 1 + random() % 50));
        }
        if (i > 0) {
            std::vector<size_t> positions;
            // No position is used twice, so site ends one past the last position given out.
            for (size_t w = 1 + random() % 4; w > 0; --w) positions.push_back(site++);
            // Each new node hangs on one made before it, which keeps the network in one piece and
            // without rings.
            network.links.push_back(Link(random() % i, i, positions));
        }
    }
    for (size_t s = 1; s < site; ++s) network.sites.push_back(s);
    return network;
}

std::string NodeTitle(size_t i)
{
    std::string title = "n";
    title += std::to_string(i);
    return title;
}
std::string EdgeTitle(const NetworkLink& link)
{
    std::string title = NodeTitle(link.from);
    title += "--";
    title += NodeTitle(link.to);
    return title;
}

// Every haplotype labelled once with its name and every median vector not
// at all; every link drawn, with its number of mutations when above one.
void ExpectNodesAndLinks(const HaplotypeNetwork& network, const ReadFigure& figure)
{
    // An ASSERT that fails here leaves this helper only, and the calling test goes on. Equal sizes
    // together with the lookups below show that nothing extra was drawn.
    ASSERT_EQ(figure.nodes.size(), network.nodes.size());
    for (size_t i = 0; i < network.nodes.size(); ++i) {
        const NetworkNode& node = network.nodes[i];
        ASSERT_TRUE(figure.nodes.count(NodeTitle(i))) << node.name;
        const ReadFigure::Node& drawn = figure.nodes.at(NodeTitle(i));
        if (node.median) {
            EXPECT_EQ(drawn.labels, std::vector<std::string>()) << node.name;
            EXPECT_EQ(drawn.fills, std::vector<std::string>{"black"}) << node.name;
        } else {
            EXPECT_EQ(drawn.labels, std::vector<std::string>{node.name}) << node.name;
        }
    }
    ASSERT_EQ(figure.edges.size(), network.links.size());
    for (const NetworkLink& link : network.links) {
        ASSERT_TRUE(figure.edges.count(EdgeTitle(link))) << EdgeTitle(link);
        std::vector<std::string> expected;
        // A link of one mutation must have no label, so the expected list stays empty for it.
        if (link.Weight() > 1) expected.push_back(std::to_string(link.Weight()));
        EXPECT_EQ(figure.edges.at(EdgeTitle(link)), expected) << EdgeTitle(link);
    }
}

TEST(NetworkFigure, TwoHaplotypesWithoutPopulationsHaveNoLegendAndTheCaption)
{
    HaplotypeNetwork network = TwoNodes();
    ReadFigure figure = ReadSvg(Figure(network, NetworkFigureFormat::Svg));
    ExpectNodesAndLinks(network, figure);
    EXPECT_EQ(figure.legend, std::vector<std::string>());
    EXPECT_EQ(figure.graphTexts,
              std::vector<std::string>{"Median-joining network, \xCE\xB5 = 0: 1 site used, 0 masked"});
    // Areas as the counts, 3 against 1 (Graphviz rounds sizes to whole points).
    EXPECT_NEAR(figure.nodes["n0"].rx / figure.nodes["n1"].rx, std::sqrt(3.0), 0.06);
}

TEST(NetworkFigure, StarShowsPiesOfThePopulationsTheLegendAndTheMedianVectorAsADot)
{
    HaplotypeNetwork network = Star();
    ReadFigure figure = ReadSvg(Figure(network, NetworkFigureFormat::Svg));
    ExpectNodesAndLinks(network, figure);
    // Paul Tol's discrete rainbow for three classes, and his grey for missing data.
    const std::string north = "#1965b0", south = "#f7f056", east = "#dc050c", unknown = "#777777";
    // The swatches follow the order of network.populations, with the grey for "unknown".
    EXPECT_EQ(figure.legend, (std::vector<std::string>{north, south, east, unknown}));
    EXPECT_EQ(figure.graphTexts, (std::vector<std::string>{"North", "South", "East", "unknown",
                                                           "Minimum spanning network, \xCE\xB5 = 2: 7 sites "
                                                           "used, 3 masked"}));
    EXPECT_EQ(figure.nodes["n0"].fills, std::vector<std::string>{north});
    EXPECT_EQ(figure.nodes["n1"].fills, std::vector<std::string>{south});
    // A population with a count of 0 gets no slice: Hap_3 has 1, 0, 1, 0 and shows two colours.
    EXPECT_EQ(figure.nodes["n2"].fills, (std::vector<std::string>{north, east}));
    EXPECT_EQ(figure.nodes["n3"].fills, (std::vector<std::string>{east, unknown}));
    // Counts of 4 and 1 give a ratio of 2; 3 and 2, on the next line, give about 1.22.
    EXPECT_NEAR(figure.nodes["n0"].rx / figure.nodes["n1"].rx, 2.0, 0.06);
    EXPECT_NEAR(figure.nodes["n3"].rx / figure.nodes["n2"].rx, std::sqrt(1.5), 0.06);
    // The median vector must stay clearly smaller than even a haplotype seen once.
    EXPECT_LT(figure.nodes["n4"].rx, figure.nodes["n1"].rx / 2);
}

// Names come from FASTA headers and population files: markup, quotes,
// Graphviz's own escapes, UTF-8 and bytes that are not UTF-8 reach the
// picture as text, and the SVG stays well-formed.
TEST(NetworkFigure, HostileNamesAreDrawnAsTheirText)
{
    struct Name {
        std::string given;
        std::string drawn;
    };
    // Text that looks like an entity, such as "&amp;", must come back unchanged, not as "&". Each
    // byte that is not UTF-8 becomes one U+FFFD: FF can never occur, and C3 needs a following byte
    // that "(" is not. Tabs and line breaks become U+FFFD too.
    const std::vector<Name> names = {
        {"say \"hi\" it's", "say \"hi\" it's"},
        {"<b>bold</b>", "<b>bold</b>"},
        {"R&D &amp; &#38;", "R&D &amp; &#38;"},
        // Graphviz's \\N and \\G, kept by an invisible WORD JOINER (U+2060).
        {"back\\slash \\N \\G \\n\\l", "back\\slash \\\xE2\x81\xA0N \\\xE2\x81\xA0G \\n\\l"},
        {"]]><!-- x -->", "]]><!-- x -->"},
        {"\xC3\x9Cn\xC3\xAF\xE2\x80\x93\xE5\x90\x8D", "\xC3\x9Cn\xC3\xAF\xE2\x80\x93\xE5\x90\x8D"},
        {"bad\xFF\xC3(byte", "bad\xEF\xBF\xBD\xEF\xBF\xBD(byte"},
        {"tab\there\nline", "tab\xEF\xBF\xBDhere\xEF\xBF\xBDline"},
    };
    HaplotypeNetwork network;
    network.populations = {"<pop>&\"1\"", "Z\xC3\xBCrich \\"};
    for (size_t i = 0; i < names.size(); ++i) {
        // The two populations share the count 1 + i: for i = 3 they get 1 and 3, for i = 0 they
        // get 0 and 1.
        network.nodes.push_back(Haplotype(names[i].given, 1 + i, {i % 2, 1 + i - i % 2}));
        // A chain with one mutation a link, so no edge label mixes with the names under test.
        if (i > 0) network.links.push_back(Link(i - 1, i, {i}));
    }
    ReadFigure figure = ReadSvg(Figure(network, NetworkFigureFormat::Svg));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(figure.nodes[NodeTitle(i)].labels, std::vector<std::string>{names[i].drawn}) << i;
    }
    // The caption says 0 sites because network.sites is left empty here: the number comes from
    // that list, not from the links.
    EXPECT_EQ(figure.graphTexts, (std::vector<std::string>{"<pop>&\"1\"", "Z\xC3\xBCrich \\",
                                                           "Median-joining network, \xCE\xB5 = 0: 0 sites "
                                                           "used, 0 masked"}));
}

TEST(NetworkFigure, ThreeHundredNodesAreAllDrawnAndLabelled)
{
    HaplotypeNetwork network = RandomTree(300);
    // 150 haplotypes, 150 median vectors and 299 links, each looked up by its title.
    ExpectNodesAndLinks(network, ReadSvg(Figure(network, NetworkFigureFormat::Svg)));
}

// The PNG decodes whole; the PDF is one page whose text poppler reads.
TEST(NetworkFigure, PngAndPdfAreReadBack)
{
    TempDir dir;
    WriteFileBytes(dir / "figure.png", Figure(Star(), NetworkFigureFormat::Png));
    CommandResult png = RunPython("network_figure_read.py", {"png", (dir / "figure.png").string()});
    EXPECT_EQ(png.exitCode, 0) << png.output;
    // rfind from position 0 can only match at the very start, so the output must begin with this
    // word.
    EXPECT_EQ(png.output.rfind("png\t", 0), 0u) << png.output;

    WriteFileBytes(dir / "figure.pdf", Figure(Star(), NetworkFigureFormat::Pdf));
    CommandResult info = RunCommand(std::string("pdfinfo ").append(Quote((dir / "figure.pdf").string())));
    EXPECT_EQ(info.exitCode, 0) << info.output;
    // The line breaks on both sides tie the match to the whole line, so 10 pages would not pass as
    // 1.
    EXPECT_NE(info.output.find("\nPages:           1\n"), std::string::npos) << info.output;
    // The final "-" sends the text to standard output, where RunCommand collects it.
    CommandResult text =
        RunCommand(std::string("pdftotext ").append(Quote((dir / "figure.pdf").string())).append(" -"));
    EXPECT_EQ(text.exitCode, 0) << text.output;
    for (const char* expected : {"Hap_1", "Hap_2", "Hap_3", "Hap_4", "North", "South", "East", "unknown",
                                 "Minimum spanning network, \xCE\xB5 = 2: 7 sites used, 3 masked"}) {
        EXPECT_NE(text.output.find(expected), std::string::npos) << expected << " in\n" << text.output;
    }
    // The name of a median vector must not appear in the PDF either.
    EXPECT_EQ(text.output.find("mv1"), std::string::npos) << text.output;
}

// Without its plugins Graphviz can neither lay out nor draw: the figure
// says so and writes nothing. Graphviz reads where its plugins are once in a
// process, so the figure is made in a fresh one (a death test that runs this
// test's program anew).
TEST(NetworkFigure, MissingGraphvizPluginsAreAClearMessage)
{
    // The child runs this test anew: it finds the parent's folder in its environment.
    TempDir dir;
    // Only the parent sets the variable. The child finds it set and keeps it, though it has made a
    // temporary folder of its own by then.
    if (!std::getenv("ROZIDEVE_FIGURE_TEST_DIR")) setenv("ROZIDEVE_FIGURE_TEST_DIR", dir.path().c_str(), 1);
    const std::filesystem::path shared = std::getenv("ROZIDEVE_FIGURE_TEST_DIR");
    // The folder stays empty, so Graphviz finds no plugin in it. In the child it exists already,
    // which is no error.
    std::filesystem::create_directories(shared / "no-plugins");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 whether or not the figure was written. What happened reaches the
    // parent through the result file, in three parts: the outcome, the number of bytes written and
    // the message.
    EXPECT_EXIT(
        {
            setenv("GVBINDIR", (shared / "no-plugins").c_str(), 1);
            StringOutput out;
            std::string error;
            bool written = WriteNetworkFigure(TwoNodes(), NetworkFigureFormat::Png, out, error);
            std::string result = written ? "written" : "not written";
            result += '\n';
            result += std::to_string(out.text.size());
            result += '\n';
            result += error;
            WriteFileBytes(shared / "result", result);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // Left set, it would send a repeat of this test in the same process to this run's folder
    // instead of its own.
    unsetenv("ROZIDEVE_FIGURE_TEST_DIR");
    std::vector<uint8_t> result = ReadFileBytes(dir / "result");
    // The 0 shows that not even the start of a picture reached the output.
    EXPECT_EQ(
        std::string(result.begin(), result.end()),
        "not written\n0\n"
        "The network figure cannot be laid out: Graphviz finds no \"neato\" layout. Its plugins come with "
        "the package libgvc6; when it is installed, \"libgvc6-config-update -c\" run as root lists them "
        "again.");
}

}  // namespace

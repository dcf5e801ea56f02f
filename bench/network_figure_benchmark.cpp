// network_figure_benchmark: times the network figure's layout and drawing
// on a random tree of haplotypes shaped like a real network (most haplotypes
// seen once, a few common ones, links of one to three mutations, median
// vectors where branches meet), and keeps the picture to look at.
//
//   network_figure_benchmark [--populations P] [--seed S] NODES OUTPUT.{svg,pdf,png,dot}
//
// A .dot output is the graph the figure would be drawn from, not drawn.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "network/network_figure.h"

namespace {

// The sink that hands the figure's bytes to a file. The stream is binary so that the bytes of a
// PNG or PDF are not changed by line-end translation.
class FileOutput : public Rozideve::TextOutput {
public:
    explicit FileOutput(const char* path) : file(path, std::ios::binary) {}
    void Write(std::string_view text) override { file.write(text.data(), std::streamsize(text.size())); }
    std::ofstream file;
};

Rozideve::HaplotypeNetwork RandomTree(size_t nodes, size_t populations, unsigned seed)
{
    // One generator feeds each draw below, so the same arguments give the same tree. Adding,
    // dropping or reordering a draw changes the nodes that follow it.
    std::mt19937 random(seed);
    Rozideve::HaplotypeNetwork network;
    for (size_t p = 0; p < populations; ++p)
        network.populations.push_back("Population " + std::to_string(p + 1));
    network.epsilon = 0;
    size_t site = 1;
    // Gives 0 with probability 0.6, 1 with 0.24 and 2 with 0.096, so most links have one mutation.
    // With the cap of 4 below, a link has from 1 to 5.
    std::geometric_distribution<int> extra(0.6);
    for (size_t i = 0; i < nodes; ++i) {
        Rozideve::NetworkNode node;
        // The first three nodes are always haplotypes, and later ones are median vectors one time
        // in eight.
        node.median = i > 2 && random() % 8 == 0;
        if (node.median) {
            node.name = "mv" + std::to_string(i);
        } else {
            node.name = "Hap_" + std::to_string(i + 1);
            node.labels = {node.name};
            double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
            // Turns a uniform draw into a long-tailed count of at least 1: u = 0.5 gives 2.29, cut
            // to 2, and u = 0.9 gives 15.8, cut to 15.
            node.count = static_cast<uint64_t>(std::pow(1.0 - u, -1.2));
            if (node.count > 400) node.count = 400;
            if (!network.populations.empty()) {
                node.populationCounts.assign(populations, 0);
                size_t home = random() % populations;
                for (uint64_t r = 0; r < node.count; ++r) {
                    // About three records in four stay in the home population; the rest fall in
                    // one at random, which may be home again. The counts add up to node.count.
                    size_t p = random() % 4 == 0 ? random() % populations : home;
                    ++node.populationCounts[p];
                }
            }
        }
        network.nodes.push_back(node);
        if (i > 0) {
            Rozideve::NetworkLink link;
            // Linking each node to an earlier one keeps the graph connected and free of cycles. It
            // needs i above 0, as the remainder is taken by i.
            link.from = random() % i;
            link.to = i;
            int weight = 1 + std::min(extra(random), 4);
            // Each mutation takes a fresh site, so no two links share a position. Afterwards site
            // is one past the last used.
            for (int w = 0; w < weight; ++w) link.positions.push_back(site++);
            network.links.push_back(link);
        }
    }
    for (size_t s = 1; s < site; ++s) network.sites.push_back(s);
    network.sitesMasked = site / 20;
    return network;
}

}  // namespace

int main(int argc, char** argv)
{
    size_t populations = 0;
    unsigned seed = 1;
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        std::string option = argv[i];
        if (option == "--populations") {
            populations = std::strtoul(argv[i + 1], nullptr, 10);
        } else if (option == "--seed") {
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else {
            break;
        }
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: network_figure_benchmark [--populations P] [--seed S] NODES OUTPUT\n");
        return 2;
    }
    size_t nodes = std::strtoul(argv[i], nullptr, 10);
    std::string path = argv[i + 1];
    // Without a dot rfind gives npos, and adding 1 wraps to 0: the suffix is then the whole path,
    // normally drawn as SVG.
    std::string suffix = path.substr(path.rfind('.') + 1);
    Rozideve::NetworkFigureFormat format = suffix == "png"   ? Rozideve::NetworkFigureFormat::Png
                                           : suffix == "pdf" ? Rozideve::NetworkFigureFormat::Pdf
                                                             : Rozideve::NetworkFigureFormat::Svg;
    Rozideve::HaplotypeNetwork network = RandomTree(nodes, populations, seed);
    if (suffix == "dot") {
        FileOutput dot(path.c_str());
        dot.Write(Rozideve::NetworkFigureDot(network).dot);
        return 0;
    }
    FileOutput out(path.c_str());
    std::string error;
    auto start = std::chrono::steady_clock::now();
    bool written = Rozideve::WriteNetworkFigure(network, format, out, error);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!written) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The graph is built again here only to name the engine, after the clock was read.
    std::printf("%zu nodes, %s engine, %s: %.2f s\n", nodes, Rozideve::NetworkFigureDot(network).engine,
                suffix.c_str(), seconds);
    return 0;
}

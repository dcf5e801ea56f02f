// Any bytes as a small alignment for the haplotype network. The first byte
// picks the method, the tolerance (0 to 2) and whether populations are
// known, the second the number of positions (1 to 10); the rest are the
// records' bytes, each one of A C G T - N R ? U, one row after another (at
// most 9 rows). The network must hold every row once, be connected, and
// carry links whose positions are where their ends differ; both graph files
// are written; and on sets small enough, its nodes and links are those of
// the plain networks of tests/network/plain_network.h.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "network/haplotype_network_build.h"
#include "network/network_graph_files.h"
#include "tests/network/plain_network.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

size_t Root(std::vector<size_t>& parent, size_t x)
{
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rozideve;
    if (size < 3) return 0;
    const NetworkMethod method = data[0] & 1 ? NetworkMethod::MinimumSpanning : NetworkMethod::MedianJoining;
    const int epsilon = method == NetworkMethod::MedianJoining ? (data[0] >> 1) % 3 : 0;
    const bool populations = data[0] & 8;
    const size_t length = 1 + data[1] % 10;
    static constexpr char kBytes[] = "ACGT-NR?U";
    std::vector<std::string> sequences;
    for (size_t at = 2; at + length <= size && sequences.size() < 9; at += length) {
        std::string sequence;
        for (size_t i = 0; i < length; ++i) sequence += kBytes[data[at + i] % 9];
        sequences.push_back(sequence);
    }
    if (sequences.empty()) return 0;

    NetworkSource source;
    if (populations) source.populations = {"one", "two & <three>"};
    for (size_t i = 0; i < sequences.size(); ++i) {
        // Built by appending: GCC 12 at -O3 misreads "H" + std::string as an overlapping copy.
        std::string label = "H";
        label += std::to_string(i + 1);
        NetworkHaplotype row{label, sequences[i], i + 1, {}};
        if (populations) row.populationCounts = {i, 1};
        source.haplotypes.push_back(row);
    }
    NetworkChoice choice;
    choice.method = method;
    choice.epsilon = epsilon;
    // A tolerance of 2 on a few rows of five states can ask for hundreds of
    // median vectors, round after round: a low limit keeps every input
    // quick (the limit's refusal is checked too), so that the fuzzer tries
    // many more of them.
    choice.medianLimit = 64;
    const NetworkOutcome outcome = MakeHaplotypeNetwork(source, choice);
    if (!outcome.network) {
        Require(!outcome.refusal.empty());
        return 0;
    }
    const HaplotypeNetwork& network = *outcome.network;
    Require(network.nodes.size() >= 2);

    // Every row in one node, in table order; median vectors last, of count 0.
    size_t labels = 0, count = 0, lastRow = 0;
    bool medianSeen = false;
    std::set<std::string> distinct;
    for (const NetworkNode& node : network.nodes) {
        Require(node.sequence.size() == network.sites.size());
        Require(distinct.insert(node.sequence).second);
        if (node.median) {
            Require(node.count == 0 && node.labels.empty());
            medianSeen = true;
            continue;
        }
        Require(!medianSeen && node.name == node.labels.front());
        const size_t row = std::stoul(node.name.substr(1));
        Require(row > lastRow);
        lastRow = row;
        labels += node.labels.size();
        count += node.count;
    }
    Require(labels == sequences.size());
    Require(count == sequences.size() * (sequences.size() + 1) / 2);

    // Links: ordered, each at the positions where its ends differ; connected.
    std::vector<size_t> parent(network.nodes.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    for (size_t i = 0; i < network.links.size(); ++i) {
        const NetworkLink& link = network.links[i];
        Require(link.from < link.to && link.to < network.nodes.size());
        if (i > 0)
            Require(network.links[i - 1].from < link.from ||
                    (network.links[i - 1].from == link.from && network.links[i - 1].to < link.to));
        std::vector<size_t> differ;
        for (size_t s = 0; s < network.sites.size(); ++s)
            if (network.nodes[link.from].sequence[s] != network.nodes[link.to].sequence[s])
                differ.push_back(network.sites[s]);
        Require(link.positions == differ && link.Weight() >= 1);
        parent[Root(parent, link.from)] = Root(parent, link.to);
    }
    for (size_t i = 1; i < network.nodes.size(); ++i) Require(Root(parent, i) == Root(parent, 0));

    // The plain networks, when they are quick to work out.
    std::set<std::string> given;
    std::set<std::string> medians;
    for (const NetworkNode& node : network.nodes) (node.median ? medians : given).insert(node.sequence);
    if (medians.size() <= 12) {
        const rozideve_test::PlainNetwork plain = method == NetworkMethod::MinimumSpanning
                                                      ? rozideve_test::PlainMinimumSpanning(given)
                                                      : rozideve_test::PlainMedianJoining(given, epsilon);
        Require(plain.medians == medians);
        std::set<rozideve_test::PlainLink> links;
        for (const NetworkLink& link : network.links) {
            const std::string& a = network.nodes[link.from].sequence;
            const std::string& b = network.nodes[link.to].sequence;
            links.insert(a < b ? rozideve_test::PlainLink{a, b} : rozideve_test::PlainLink{b, a});
        }
        Require(plain.links == links);
    }

    StringOutput graphml, dot;
    WriteNetworkGraphMl(network, graphml);
    WriteNetworkDot(network, dot);
    Require(graphml.text.ends_with("  </graph>\n</graphml>\n"));
    Require(dot.text.rfind("graph network {\n", 0) == 0 && dot.text.ends_with("}\n"));
    return 0;
}

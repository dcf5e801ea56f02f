// The network of a table: which positions it uses and masks, how rows merge
// into nodes, the median vectors' names and sequences, the links' positions,
// the counts by population, and when there is no network.

#include "network/haplotype_network_build.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/network/plain_network.h"

namespace {

using Rozideve::HaplotypeNetwork;
using Rozideve::MakeHaplotypeNetwork;
using Rozideve::NetworkChoice;
using Rozideve::NetworkHaplotype;
using Rozideve::NetworkMethod;
using Rozideve::NetworkOutcome;
using Rozideve::NetworkSource;

struct Row {
    const char* label;
    const char* sequence;
    uint64_t count;
    std::vector<uint64_t> populations = {};
};

NetworkOutcome Make(const std::vector<Row>& rows, NetworkMethod method = NetworkMethod::MedianJoining,
                    int epsilon = 0, std::vector<std::string> populations = {})
{
    NetworkSource source;
    source.populations = std::move(populations);
    for (const Row& row : rows)
        source.haplotypes.push_back({row.label, row.sequence, row.count, row.populations});
    NetworkChoice choice;
    choice.method = method;
    choice.epsilon = epsilon;
    return MakeHaplotypeNetwork(source, choice);
}

std::vector<std::string> Names(const HaplotypeNetwork& network)
{
    std::vector<std::string> names;
    for (const auto& node : network.nodes) names.push_back(node.name);
    return names;
}

TEST(HaplotypeNetworkBuild, SitesAreThePositionsEveryRowDetermines)
{
    // Position 1 all A (used, not variable); 2 has an N (masked); 3 a gap
    // as a state; 4 a gap taken as missing (? while grouped); 5 an R
    // (masked); 6 an A and Ns (left out, not variable: the Ns are
    // wildcards); 7 U as T (not variable).
    const NetworkOutcome outcome =
        Make({{"H1", "AAAAAAT", 2}, {"H2", "ANCCANU", 1}, {"H3", "AC-?RNT", 1}, {"H4", "ACCCANT", 1}});
    ASSERT_TRUE(outcome.network);
    const HaplotypeNetwork& network = *outcome.network;
    EXPECT_EQ(network.sites, (std::vector<size_t>{1, 3, 7}));
    EXPECT_EQ(network.sitesMasked, 3u);
    // Masked positions merge: H2 and H4 differ only at 2, where H2 holds N.
    ASSERT_EQ(network.nodes.size(), 3u);
    EXPECT_EQ(Names(network), (std::vector<std::string>{"H1", "H2", "H3"}));
    EXPECT_EQ(network.nodes[1].labels, (std::vector<std::string>{"H2", "H4"}));
    EXPECT_EQ(network.nodes[1].count, 2u);
    EXPECT_EQ(network.nodes[1].sequence, "ACT");
    EXPECT_EQ(network.nodes[2].sequence, "A-T");
    // 3 of the 4 variable positions masked.
    EXPECT_EQ(
        outcome.warning,
        "The network leaves out 3 of 4 variable positions, where some haplotype holds N, ?, another "
        "ambiguity code or a gap taken as missing: its links count the differences at the other 1 only.");
}

TEST(HaplotypeNetworkBuild, NoWarningWhenHalfOrFewerAreMasked)
{
    // 1 of 2 masked (the R); C against N is no difference.
    const NetworkOutcome outcome = Make({{"H1", "AACAC", 1}, {"H2", "CARAN", 1}});
    ASSERT_TRUE(outcome.network);
    EXPECT_EQ(outcome.network->sitesMasked, 1u);
    EXPECT_EQ(outcome.warning, "");
}

TEST(HaplotypeNetworkBuild, MedianVectorsAreNamedInOrderAndHoldTheCommonBases)
{
    // The star without its centre, with an invariant G and a masked site.
    const NetworkOutcome outcome = Make({{"a1", "GCAAA", 1}, {"a2", "GACAN", 3}, {"a3", "GAACA", 1}});
    ASSERT_TRUE(outcome.network);
    const HaplotypeNetwork& network = *outcome.network;
    EXPECT_EQ(Names(network), (std::vector<std::string>{"a1", "a2", "a3", "mv1"}));
    const auto& median = network.nodes[3];
    EXPECT_TRUE(median.median);
    EXPECT_EQ(median.count, 0u);
    EXPECT_TRUE(median.labels.empty());
    EXPECT_EQ(median.sequence, "GAAA");
    ASSERT_EQ(network.links.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(network.links[i].from, i);
        EXPECT_EQ(network.links[i].to, 3u);
        EXPECT_EQ(network.links[i].positions, std::vector<size_t>{i + 2});
    }
}

TEST(HaplotypeNetworkBuild, LinksListThePositionsWhereTheirEndsDiffer)
{
    const NetworkOutcome outcome =
        Make({{"x1", "ACGTACGT", 1}, {"x2", "ACNTTCGA", 1}}, NetworkMethod::MinimumSpanning);
    ASSERT_TRUE(outcome.network);
    ASSERT_EQ(outcome.network->links.size(), 1u);
    EXPECT_EQ(outcome.network->links[0].positions, (std::vector<size_t>{5, 8}));
    EXPECT_EQ(outcome.network->links[0].Weight(), 2u);
    EXPECT_EQ(outcome.network->method, NetworkMethod::MinimumSpanning);
}

TEST(HaplotypeNetworkBuild, NodesAddTheCountsByPopulation)
{
    const NetworkOutcome outcome =
        Make({{"H1", "AC", 3, {1, 2, 0}}, {"H2", "AG", 1, {0, 0, 1}}, {"H3", "NC", 2, {0, 1, 1}}},
             NetworkMethod::MinimumSpanning, 0, {"North", "South", "unknown"});
    ASSERT_TRUE(outcome.network);
    const HaplotypeNetwork& network = *outcome.network;
    EXPECT_EQ(network.populations, (std::vector<std::string>{"North", "South", "unknown"}));
    ASSERT_EQ(network.nodes.size(), 2u);
    EXPECT_EQ(network.nodes[0].count, 5u);
    EXPECT_EQ(network.nodes[0].populationCounts, (std::vector<uint64_t>{1, 3, 1}));
    EXPECT_EQ(network.nodes[1].populationCounts, (std::vector<uint64_t>{0, 0, 1}));
}

TEST(HaplotypeNetworkBuild, FewerThanTwoNodesGiveNoNetwork)
{
    struct Case {
        std::vector<Row> rows;
        const char* refusal;
    };
    const std::vector<Case> cases{
        {{{"H1", "ACGT", 4}},
         "No network was written (--network): it would have 1 node, and a network needs two."},
        {{{"H1", "ANGT", 4}, {"H2", "ACNT", 1}, {"H3", "ACGN", 1}, {"H4", "NCGT", 1}},
         "No network was written (--network): it would have 1 node, as no position holds a base in every "
         "haplotype, and a network needs two."},
        {{{"H1", "ACGT", 4}, {"H2", "ACNT", 1}, {"H3", "RCGT", 1}},
         "No network was written (--network): it would have 1 node, as the haplotypes are all the same at "
         "the "
         "2 positions where every one holds a base, and a network needs two."},
    };
    for (const Case& c : cases) {
        const NetworkOutcome outcome = Make(c.rows);
        EXPECT_FALSE(outcome.network);
        EXPECT_TRUE(outcome.tooFew);
        EXPECT_EQ(outcome.refusal, c.refusal);
    }
}

TEST(HaplotypeNetworkBuild, TooManyMedianVectorsGiveNoNetworkAndTheAdvice)
{
    const NetworkOutcome outcome =
        Make({{"H1", "AAAAAAAAA", 1}, {"H2", "CCCCCCCCC", 1}, {"H3", "GGGGGGGGG", 1}});
    EXPECT_FALSE(outcome.network);
    EXPECT_FALSE(outcome.tooFew);
    EXPECT_EQ(outcome.refusal,
              "The median-joining network is too large to work out: it would need more than 10000 median "
              "vectors, or more than 4000000 pairs of links to find them from, so it was not written "
              "(--network); --network-method msn draws the minimum spanning network of the same haplotypes, "
              "which needs none.");
    // With a tolerance, the advice names it too.
    const NetworkOutcome relaxed =
        Make({{"H1", "AAAAAAAAA", 1}, {"H2", "CCCCCCCCC", 1}, {"H3", "GGGGGGGGG", 1}},
             NetworkMethod::MedianJoining, 1);
    EXPECT_TRUE(relaxed.refusal.ends_with("which needs none, and a smaller --epsilon a smaller network."))
        << relaxed.refusal;
    EXPECT_TRUE(Make({{"H1", "AAAAAAAAA", 1}, {"H2", "CCCCCCCCC", 1}, {"H3", "GGGGGGGGG", 1}},
                     NetworkMethod::MinimumSpanning)
                    .network);
}

}  // namespace

namespace {

using Rozideve::HaplotypeNetwork;
using Rozideve::NetworkMethod;
using Rozideve::NetworkOutcome;

// Random tables with masked positions (N, R, ?) and gaps, U beside T: the
// network sites, the nodes and the links against the plain networks of the
// rows cut down to the positions where every row holds A, C, G, T, U or -.
TEST(HaplotypeNetworkBuild, RandomTablesMatchThePlainNetworks)
{
    std::mt19937 random(1219);
    const std::string bytes = "ACGT-NR?U";
    size_t masked = 0, withMedians = 0;
    for (int round = 0; round < 120; ++round) {
        const size_t length = 2 + round % 12;
        const size_t count = 2 + round % 7;
        const std::string states = round % 2 ? "AC" : "ACGT-";
        std::string root;
        for (size_t s = 0; s < length; ++s) root += states[random() % states.size()];
        std::vector<std::string> rows;
        for (size_t i = 0; i < count; ++i) {
            std::string row = root;
            for (int m = 0; m < 3; ++m) row[random() % length] = states[random() % states.size()];
            if (random() % 3 == 0) row[random() % length] = bytes[5 + random() % 4];
            rows.push_back(row);
        }
        // The plain reading of the sites rule.
        std::vector<size_t> sites;
        for (size_t s = 0; s < length; ++s) {
            bool all = true;
            for (const std::string& row : rows)
                all = all && std::string("ACGTU-").find(row[s]) != std::string::npos;
            if (all) sites.push_back(s);
        }
        std::set<std::string> given;
        std::vector<std::string> cut;
        for (const std::string& row : rows) {
            std::string c;
            for (const size_t s : sites) c += row[s] == 'U' ? 'T' : row[s];
            cut.push_back(c);
            given.insert(c);
        }
        const NetworkMethod method =
            round % 3 == 0 ? NetworkMethod::MinimumSpanning : NetworkMethod::MedianJoining;
        std::vector<Row> table;
        std::vector<std::string> labels;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Built by appending: GCC 12 at -O3 misreads "R" + std::string as an overlapping copy.
            labels.emplace_back("R");
            labels.back() += std::to_string(i + 1);
        }
        for (size_t i = 0; i < rows.size(); ++i) table.push_back({labels[i].c_str(), rows[i].c_str(), i + 1});
        const NetworkOutcome outcome = Make(table, method);
        std::string what = "round ";
        what += std::to_string(round);
        if (given.size() < 2) {
            EXPECT_TRUE(outcome.tooFew) << what;
            continue;
        }
        ASSERT_TRUE(outcome.network) << what << ": " << outcome.refusal;
        const HaplotypeNetwork& network = *outcome.network;
        std::vector<size_t> positions;
        for (const size_t s : sites) positions.push_back(s + 1);
        EXPECT_EQ(network.sites, positions) << what;

        std::set<std::string> haplotypes, medians;
        for (const auto& node : network.nodes) {
            (node.median ? medians : haplotypes).insert(node.sequence);
            // Each node holds the rows equal to it over the sites, with their counts.
            uint64_t total = 0;
            std::vector<std::string> held;
            for (size_t i = 0; i < rows.size(); ++i)
                if (cut[i] == node.sequence) {
                    held.push_back(labels[i]);
                    total += i + 1;
                }
            EXPECT_EQ(node.labels, held) << what;
            EXPECT_EQ(node.count, total) << what;
        }
        EXPECT_EQ(haplotypes, given) << what;
        const rozideve_test::PlainNetwork plain = method == NetworkMethod::MinimumSpanning
                                                      ? rozideve_test::PlainMinimumSpanning(given)
                                                      : rozideve_test::PlainMedianJoining(given, 0);
        EXPECT_EQ(medians, plain.medians) << what;
        std::set<rozideve_test::PlainLink> links;
        for (const auto& link : network.links) {
            const std::string& a = network.nodes[link.from].sequence;
            const std::string& b = network.nodes[link.to].sequence;
            links.insert(a < b ? rozideve_test::PlainLink{a, b} : rozideve_test::PlainLink{b, a});
        }
        EXPECT_EQ(links, plain.links) << what;
        masked += network.sitesMasked > 0;
        withMedians += !medians.empty();
    }
    // The cases reach both the masking and the median vectors.
    EXPECT_GT(masked, 20u);
    EXPECT_GT(withMedians, 10u);
}

}  // namespace

// The links and median vectors of both methods: hand-worked cases, the
// worked example of Bandelt, Forster & Röhl (1999, Table 1), and random sets
// against the plain networks of plain_network.h.

#include "network/network_links.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/network/plain_network.h"

namespace {

using Rozideve::ConnectSequences;
using Rozideve::kMedianVectorLimit;
using Rozideve::NetworkLinks;
using Rozideve::NetworkMethod;
using rozideve_test::PlainLink;
using rozideve_test::PlainNetwork;

// The product's network as the plain one holds it: median vectors and links
// as sets of sequences.
PlainNetwork Product(const std::vector<std::string>& given, NetworkMethod method, int epsilon)
{
    const NetworkLinks links = ConnectSequences(given, method, epsilon);
    // A network stopped at a limit is not the whole network, so comparing it would mean nothing.
    EXPECT_FALSE(links.limitReached);
    PlainNetwork network;
    // The given sequences must come first and in their input order, because callers can then use
    // their own indices; whatever follows them is a median vector.
    for (size_t i = 0; i < links.sequences.size(); ++i) {
        if (i < given.size())
            EXPECT_EQ(links.sequences[i], given[i]);
        else
            network.medians.insert(links.sequences[i]);
    }
    // A link names the smaller index first, but index order is not the order of the strings. With
    // CAAA at 0 and ACAA at 1, the link 0-1 has to be turned into ACAA, CAAA to satisfy
    // PlainLink's first < second.
    for (const auto& [a, b] : links.links) {
        EXPECT_LT(a, b);
        const std::string& x = links.sequences[a];
        const std::string& y = links.sequences[b];
        network.links.insert(x < y ? PlainLink{x, y} : PlainLink{y, x});
    }
    // The set silently drops repeats, so equal sizes show that no link was given twice.
    EXPECT_EQ(network.links.size(), links.links.size());
    return network;
}

size_t TotalLength(const std::set<PlainLink>& links)
{
    size_t total = 0;
    for (const auto& [a, b] : links) total += rozideve_test::PlainDistance(a, b);
    return total;
}

// 0 as A, 1 as C.
std::string Binary(const std::string& bits)
{
    std::string dna;
    for (const char bit : bits) dna += bit == '0' ? 'A' : 'C';
    return dna;
}

TEST(NetworkLinks, WorkedExampleOfBandeltForsterRohl)
{
    const std::vector<std::string> given{Binary("000000000"), Binary("111100000"), Binary("100011100"),
                                         Binary("011111011")};
    const std::set<std::string> set(given.begin(), given.end());

    // The four sequences are 4, 4, 7, 6, 5 and 7 apart. The first reaches the second and third at
    // 4 each, and the fourth joins through the second at 5: three links, 13 in all.
    const PlainNetwork spanning = Product(given, NetworkMethod::MinimumSpanning, 0);
    EXPECT_TRUE(spanning.medians.empty());
    EXPECT_EQ(spanning.links.size(), 3u);
    EXPECT_EQ(TotalLength(spanning.links), 13u);

    // The median 100000000 lies 1, 3 and 3 from the first three sequences, replacing two links of
    // 4 by 7 in all. With the link of 5 to the fourth sequence that makes 12, one less than the
    // spanning network.
    const PlainNetwork joined = Product(given, NetworkMethod::MedianJoining, 0);
    EXPECT_EQ(joined.medians, std::set<std::string>{Binary("100000000")});
    EXPECT_EQ(joined.links.size(), 4u);
    EXPECT_EQ(TotalLength(joined.links), 12u);

    // With epsilon 2, the full median network.
    const PlainNetwork full = Product(given, NetworkMethod::MedianJoining, 2);
    EXPECT_EQ(full.medians.size(), 6u);
    EXPECT_EQ(full.links.size(), 14u);
    EXPECT_EQ(TotalLength(full.links), 27u);

    // The figures above check sizes and totals; this compares the sequences and links themselves
    // with those built from the definitions, at both tolerances.
    for (const int epsilon : {0, 2}) {
        const PlainNetwork plain = rozideve_test::PlainMedianJoining(set, epsilon);
        const PlainNetwork product = Product(given, NetworkMethod::MedianJoining, epsilon);
        EXPECT_EQ(product.medians, plain.medians) << "epsilon " << epsilon;
        EXPECT_EQ(product.links, plain.links) << "epsilon " << epsilon;
    }
}

// One input with its expected network. The strings of each expected link must be in ascending
// order, or the comparison of sets fails; the name serves only the failure message.
struct HandCase {
    const char* name;
    std::vector<std::string> given;
    NetworkMethod method;
    int epsilon;
    std::set<std::string> medians;
    std::set<PlainLink> links;
};

TEST(NetworkLinks, HandWorkedCases)
{
    const NetworkMethod mjn = NetworkMethod::MedianJoining, msn = NetworkMethod::MinimumSpanning;
    // In the spanning square, CAA and CCC are 2 apart but get no link, as CAC already joins them
    // by two links of 1. In the epsilon pair, a tolerance of 1 lets distance 3 in and counts as
    // joined only what links shorter than 2 connect. So AAAC is also linked to ACCA and CCCC, and
    // the majority at each site of these three is ACCC. In the gap case the three choices at the
    // one differing site are the three inputs themselves, so nothing new appears.
    const std::vector<HandCase> cases{
        {"two haplotypes", {"ACGT", "AGGA"}, mjn, 0, {}, {{"ACGT", "AGGA"}}},
        {"two haplotypes", {"ACGT", "AGGA"}, msn, 0, {}, {{"ACGT", "AGGA"}}},
        {"a star: the centre's quasi-medians are the centre",
         {"AAAA", "CAAA", "ACAA", "AACA", "AAAC"},
         mjn,
         0,
         {},
         {{"AAAA", "CAAA"}, {"AAAA", "ACAA"}, {"AAAA", "AACA"}, {"AAAA", "AAAC"}}},
        {"a star without its centre: the centre inferred",
         {"CAAA", "ACAA", "AACA"},
         mjn,
         0,
         {"AAAA"},
         {{"AAAA", "CAAA"}, {"AAAA", "ACAA"}, {"AAAA", "AACA"}}},
        {"a star without its centre, spanning: every pair at distance 2",
         {"CAAA", "ACAA", "AACA"},
         msn,
         0,
         {},
         {{"ACAA", "CAAA"}, {"AACA", "CAAA"}, {"AACA", "ACAA"}}},
        {"a square: the spanning network keeps its four links",
         {"ACA", "CAA", "CAC", "CCC"},
         msn,
         0,
         {},
         {{"ACA", "CAA"}, {"ACA", "CCC"}, {"CAA", "CAC"}, {"CAC", "CCC"}}},
        {"a square: median-joining adds the median of three corners",
         {"ACA", "CAA", "CAC", "CCC"},
         mjn,
         0,
         {"CCA"},
         {{"ACA", "CCA"}, {"CAA", "CCA"}, {"CCA", "CCC"}, {"CAA", "CAC"}, {"CAC", "CCC"}}},
        {"epsilon 0 adds no median vector here",
         {"AAAA", "AAAC", "ACCA", "CCCC"},
         mjn,
         0,
         {},
         {{"AAAA", "AAAC"}, {"AAAA", "ACCA"}, {"ACCA", "CCCC"}}},
        {"epsilon 1 adds one",
         {"AAAA", "AAAC", "ACCA", "CCCC"},
         mjn,
         1,
         {"ACCC"},
         {{"AAAA", "AAAC"}, {"AAAA", "ACCA"}, {"AAAC", "ACCC"}, {"ACCA", "ACCC"}, {"ACCC", "CCCC"}}},
        {"gaps as a state, three ways at one site",
         {"A-A", "ACA", "AGA"},
         mjn,
         0,
         {},
         {{"A-A", "ACA"}, {"A-A", "AGA"}, {"ACA", "AGA"}}},
    };
    for (const HandCase& c : cases) {
        const PlainNetwork product = Product(c.given, c.method, c.epsilon);
        EXPECT_EQ(product.medians, c.medians) << c.name;
        EXPECT_EQ(product.links, c.links) << c.name;
        // The hand's answer is the definition's.
        const std::set<std::string> set(c.given.begin(), c.given.end());
        // The plain spanning network takes no tolerance and works with 0, so a spanning case with
        // another epsilon could not be checked here.
        const PlainNetwork plain = c.method == NetworkMethod::MinimumSpanning
                                       ? rozideve_test::PlainMinimumSpanning(set)
                                       : rozideve_test::PlainMedianJoining(set, c.epsilon);
        EXPECT_EQ(plain.medians, c.medians) << c.name;
        EXPECT_EQ(plain.links, c.links) << c.name;
    }
}

TEST(NetworkLinks, MedianVectorsPastTheLimitStopTheNetwork)
{
    // 3^9 quasi-medians of the same cost, the three sequences among them.
    const std::vector<std::string> threeWays{"AAAAAAAAA", "CCCCCCCCC", "GGGGGGGGG"};
    // That is 19683 sequences, 19680 of them new, which must pass the default limit.
    EXPECT_TRUE(ConnectSequences(threeWays, NetworkMethod::MedianJoining, 0).limitReached);
    // 3^5, of which 240 new: the limit is passed only beyond them.
    const std::vector<std::string> fewer{"AAAAA", "CCCCC", "GGGGG"};
    // Every choice at a site differs there from two of the three sequences, so all candidates cost
    // 2 x 5 = 10 and none is dropped as dearer. The limit itself is still allowed: 240 passes, 239
    // does not.
    EXPECT_TRUE(ConnectSequences(fewer, NetworkMethod::MedianJoining, 0, 239).limitReached);
    EXPECT_FALSE(ConnectSequences(fewer, NetworkMethod::MedianJoining, 0, 240).limitReached);
    // A spanning network infers no sequences, so the limit cannot stop it. All three are 9 apart,
    // and the tie keeps every pair linked.
    const NetworkLinks spanning = ConnectSequences(threeWays, NetworkMethod::MinimumSpanning, 0);
    EXPECT_FALSE(spanning.limitReached);
    EXPECT_EQ(spanning.links.size(), 3u);

    const std::vector<std::string> example{Binary("000000000"), Binary("111100000"), Binary("100011100"),
                                           Binary("011111011")};
    // This example ends with 6 median vectors at epsilon 2 and with 1 at epsilon 0, so limits of 5
    // and 0 are each one too low.
    EXPECT_TRUE(ConnectSequences(example, NetworkMethod::MedianJoining, 2, 5).limitReached);
    EXPECT_FALSE(ConnectSequences(example, NetworkMethod::MedianJoining, 2, 6).limitReached);
    EXPECT_TRUE(ConnectSequences(example, NetworkMethod::MedianJoining, 0, 0).limitReached);

    // A tolerance that links every pair: 4 x 3 pairs of links share a sequence.
    const std::vector<std::string> square{"AC", "CA", "AA", "CC"};
    // The last argument caps the pairs of links that meet in a sequence. Here each sequence has
    // three links, which form 3 pairs, hence 12. The four strings are all those of A and C at two
    // sites, so no median vector can be added and only this cap can stop the network.
    const auto dense = [&](size_t pairs) {
        return ConnectSequences(square, NetworkMethod::MedianJoining, 5, kMedianVectorLimit, pairs)
            .limitReached;
    };
    EXPECT_TRUE(dense(11));
    EXPECT_FALSE(dense(12));
}

// Random sets: haplotypes a few mutations from a common root (ties of
// distance, medians to infer), or drawn at random over a small alphabet.
std::vector<std::string> RandomSet(std::mt19937& random, size_t sites, size_t count,
                                   const std::string& states, bool fromRoot)
{
    const auto state = [&] {
        return states[std::uniform_int_distribution<size_t>(0, states.size() - 1)(random)];
    };
    std::string root;
    for (size_t s = 0; s < sites; ++s) root += state();
    std::set<std::string> seen;
    std::vector<std::string> set;
    for (size_t i = 0; i < count; ++i) {
        std::string sequence = root;
        if (fromRoot) {
            // Up to three draws, but a draw may hit the same site again or pick the letter already
            // there, so a sequence can differ from the root in fewer places or not at all.
            const size_t mutations = std::uniform_int_distribution<size_t>(0, 3)(random);
            for (size_t m = 0; m < mutations; ++m)
                sequence[std::uniform_int_distribution<size_t>(0, sites - 1)(random)] = state();
        } else {
            for (char& c : sequence) c = state();
        }
        // Repeats are dropped, so the result can be shorter than count, down to a single sequence;
        // the caller has to check for that.
        if (seen.insert(sequence).second) set.push_back(sequence);
    }
    return set;
}

TEST(NetworkLinks, RandomSetsMatchThePlainNetworks)
{
    // A fixed seed repeats the same sets on each run, so the round named in a failure can be
    // replayed.
    std::mt19937 random(20261219);
    size_t withMedians = 0;
    for (int round = 0; round < 160; ++round) {
        // Every fourth round has long sequences near a common root, the others 3 to 8 sites. Round
        // 7, for example, gives 47 sites, 9 sequences before repeats are dropped and the letters
        // ACGT.
        const bool many = round % 4 == 3;
        const size_t sites = many ? 40 + round % 30 : 3 + round % 6;
        const size_t count = 2 + round % (many ? 9 : 7);
        const std::string states = round % 3 == 0 ? "AC" : round % 3 == 1 ? "ACGT" : "ACGT-";
        const std::vector<std::string> given =
            RandomSet(random, sites, count, states, many || round % 2 == 0);
        if (given.size() < 2) continue;
        const std::set<std::string> set(given.begin(), given.end());
        const std::string what = "round " + std::to_string(round);

        const PlainNetwork spanning = Product(given, NetworkMethod::MinimumSpanning, 0);
        EXPECT_EQ(spanning.links, rozideve_test::PlainMinimumSpanning(set).links) << what;
        const int epsilon = round % 5 == 4 ? 1 : 0;
        // The plain network is slow beyond some dozens of median vectors.
        const NetworkLinks checked = ConnectSequences(given, NetworkMethod::MedianJoining, epsilon, 40);
        // The trial run only decides whether the round is small enough to compare; Product then
        // builds the network again under the default limit.
        if (checked.limitReached) continue;
        const PlainNetwork joined = Product(given, NetworkMethod::MedianJoining, epsilon);
        const PlainNetwork plain = rozideve_test::PlainMedianJoining(set, epsilon);
        EXPECT_EQ(joined.medians, plain.medians) << what << ", epsilon " << epsilon;
        EXPECT_EQ(joined.links, plain.links) << what << ", epsilon " << epsilon;
        withMedians += !plain.medians.empty();
    }
    // The sets are not all trees: the comparison reached the median vectors.
    EXPECT_GT(withMedians, 20u);
}

}  // namespace

// The graph files of a network: the DOT text whole, and the GraphML as
// networkx reads it back, with names that need escaping in both.

#include "network/network_graph_files.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

using namespace Rozideve;

// Two haplotypes and a median vector; names with the characters XML and
// DOT escape, populations with a space and a quote.
HaplotypeNetwork SmallNetwork()
{
    HaplotypeNetwork network;
    network.method = NetworkMethod::MedianJoining;
    network.epsilon = 1;
    // One site for each letter of the node sequences, so the third letter stands at site 4. Both
    // formats report the length of this list as sites_used=3.
    network.sites = {1, 2, 4};
    network.sitesMasked = 1;
    // The counts that end each node below follow this order: the first node has 2 from North Sea,
    // 0 from say "hi" and 1 unknown, together its count of 3.
    network.populations = {"North Sea", "say \"hi\"", "unknown"};
    network.nodes = {
        {"A&B<1>", {"A&B<1>", "back\\slash"}, "ACG", 3, false, {2, 0, 1}},
        {"H\"2\"", {"H\"2\""}, "AC-", 1, false, {0, 1, 0}},
        {"mv1", {}, "TCG", 0, true, {0, 0, 0}},
    };
    // Two node indices, then the sites where their sequences differ. AC- and TCG differ in the
    // first and third letters, sites 1 and 4, so the last link must come out with weight 2.
    network.links = {{0, 1, {4}}, {0, 2, {1}}, {1, 2, {1, 4}}};
    return network;
}

TEST(NetworkGraphFiles, DotQuotesWhatNeedsIt)
{
    StringOutput out;
    WriteNetworkDot(SmallNetwork(), out);
    // Attribute names are quoted only where DOT needs it: pop_unknown stays bare, pop_North Sea
    // does not. Inside quotes a double quote or a backslash gains a backslash, while & and < stay
    // as they are. The C++ literal escapes once more, so the single backslash of the name shows as
    // four here.
    EXPECT_EQ(
        out.text,
        "graph network {\n"
        "  graph [method=\"mjn\", epsilon=1, sites_used=3, sites_masked=1];\n"
        "  n0 [label=\"A&B<1>\", labels=\"A&B<1> back\\\\slash\", count=3, median=false, sequence=\"ACG\", "
        "\"pop_North Sea\"=2, \"pop_say \\\"hi\\\"\"=0, pop_unknown=1];\n"
        "  n1 [label=\"H\\\"2\\\"\", labels=\"H\\\"2\\\"\", count=1, median=false, sequence=\"AC-\", "
        "\"pop_North Sea\"=0, \"pop_say \\\"hi\\\"\"=1, pop_unknown=0];\n"
        "  n2 [label=\"mv1\", labels=\"\", count=0, median=true, sequence=\"TCG\", \"pop_North Sea\"=0, "
        "\"pop_say \\\"hi\\\"\"=0, pop_unknown=0];\n"
        "  n0 -- n1 [weight=1, positions=\"4\"];\n"
        "  n0 -- n2 [weight=1, positions=\"1\"];\n"
        "  n1 -- n2 [weight=2, positions=\"1 4\"];\n"
        "}\n");
}

TEST(NetworkGraphFiles, DotReadsBackInGraphviz)
{
    rozideve_test::TempDir folder;
    StringOutput out;
    WriteNetworkDot(SmallNetwork(), out);
    rozideve_test::WriteFileBytes(folder / "network.dot", out.text);
    // gvpr, Graphviz's own reader, lists what it parsed; a backslash stays
    // doubled in the values, as DOT keeps it for labels to read as one.
    const rozideve_test::CommandResult read = rozideve_test::RunCommand(
        "gvpr 'BEG_G{printf(\"%s %s %s %s\\n\", $G.method, $G.epsilon, $G.sites_used, $G.sites_masked)} "
        "N{printf(\"%s [%s] [%s] %s %s %s %s %s\\n\", $.name, $.label, $.labels, $.count, $.median, "
        "$.sequence, "
        "aget($, \"pop_North Sea\"), aget($, \"pop_say \\\"hi\\\"\"))} "
        "E{printf(\"%s %s %s [%s]\\n\", $.tail.name, $.head.name, $.weight, $.positions)}' " +
        rozideve_test::Quote((folder / "network.dot").string()));
    // 127 is the shell's code for a command not found. The skip must come before the checks, which
    // would fail on a machine without gvpr.
    if (read.exitCode == 127) GTEST_SKIP() << "Graphviz is not installed";
    EXPECT_EQ(read.exitCode, 0) << read.output;
    // The last two numbers of a node are its counts for the two population names that need quotes.
    // The square brackets make the empty labels of n2 visible as [].
    EXPECT_EQ(read.output,
              "mjn 1 3 1\n"
              // Each node, then its edges.
              "n0 [A&B<1>] [A&B<1> back\\\\slash] 3 false ACG 2 0\n"
              "n0 n1 1 [4]\n"
              "n0 n2 1 [1]\n"
              "n1 [H\"2\"] [H\"2\"] 1 false AC- 0 1\n"
              "n1 n2 2 [1 4]\n"
              "n2 [mv1] [] 0 true TCG 0 0\n");
}

TEST(NetworkGraphFiles, GraphMlReadsBackInNetworkx)
{
    rozideve_test::TempDir folder;
    StringOutput out;
    WriteNetworkGraphMl(SmallNetwork(), out);
    rozideve_test::WriteFileBytes(folder / "network.graphml", out.text);
    const rozideve_test::CommandResult read =
        rozideve_test::RunPython("networkx_read.py", {(folder / "network.graphml").string()});
    if (read.exitCode == 77 || read.exitCode == 127) GTEST_SKIP() << "python3 with networkx is not installed";
    EXPECT_EQ(read.exitCode, 0) << read.output;
    // Each value is printed with its type, so a count written as a string would fail here even
    // with the right digits. Edge ids number the links from e0 in the order the network lists
    // them.
    EXPECT_EQ(
        read.output,
        "directed False\n"
        "graph epsilon=int:1 method=str:'mjn' sites_masked=int:1 sites_used=int:3\n"
        "node n0 count=int:3 label=str:'A&B<1>' labels=str:'A&B<1> back\\\\slash' median=bool:False "
        "pop_North Sea=int:2 pop_say \"hi\"=int:0 pop_unknown=int:1 sequence=str:'ACG'\n"
        "node n1 count=int:1 label=str:'H\"2\"' labels=str:'H\"2\"' median=bool:False pop_North Sea=int:0 "
        "pop_say \"hi\"=int:1 pop_unknown=int:0 sequence=str:'AC-'\n"
        // networkx reads an empty value as none.
        "node n2 count=int:0 label=str:'mv1' median=bool:True pop_North Sea=int:0 "
        "pop_say \"hi\"=int:0 pop_unknown=int:0 sequence=str:'TCG'\n"
        "edge n0 n1 id=str:'e0' positions=str:'4' weight=int:1\n"
        "edge n0 n2 id=str:'e1' positions=str:'1' weight=int:1\n"
        "edge n1 n2 id=str:'e2' positions=str:'1 4' weight=int:2\n");
}

}  // namespace

// The haplotype network of rozideve-convert, run as a user would: the graph
// files of a run, what the network leaves out under each gap rule, the runs
// that give no network (too few nodes, too many median vectors), the
// refusals before anything is written, and every other output the same
// with and without it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using rozideve_test::ListFolder;
using rozideve_test::Quote;
using rozideve_test::ReadFileBytes;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// The two streams are kept apart because the tests pin which one a message goes to: the line of
// counts on out, warnings, errors and the closing message on err. The status starts at -1, which
// no test here expects.
struct NetworkRun {
    int exitCode = -1;
    std::string out, err;
};

// The string takes its length from the byte vector, so a picture that holds NUL bytes comes
// through whole.
std::string Text(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The program in `folder`, stdout and stderr apart (in files beside the folder).
NetworkRun Convert(const TempDir& folder, const std::vector<std::string>& arguments)
{
    // The program starts inside the folder, so tests can give bare file names and expect the same
    // bare names in messages. Arguments are quoted one by one, which keeps the shell from
    // splitting or expanding them.
    std::string line = "cd " + Quote(folder.path().string()) + " && " + Quote(ROZIDEVE_CONVERT_PROGRAM);
    for (const std::string& argument : arguments) {
        line += ' ';
        line += Quote(argument);
    }
    // The captures lie next to the folder and not in it, or they would show up in the listings
    // that tests compare exactly.
    const std::string base = (folder.path().parent_path() / folder.path().filename()).string();
    const fs::path out = base + ".out", err = base + ".err";
    const rozideve_test::CommandResult result = rozideve_test::RunCommand(
        "{ " + line + " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + "; }");
    // Both captures are read before they are removed. The text in result is left aside, since the
    // redirections have already taken what the program prints.
    NetworkRun run{result.exitCode, Text(out), Text(err)};
    fs::remove(out);
    fs::remove(err);
    return run;
}

// Two populations and a record without one; H1 and H2 one base apart, H3 at
// another position, and an N that the grouping fills.
const char kSample[] =
    ">a|North\nACGTACGT\n"
    ">b|North\nACGTACGA\n"
    ">c|South\nACGTNCGA\n"
    ">d\nTCGTACGA\n";

// The DOT file is compared whole, so node order, attributes and links are all fixed by this test.
TEST(NetworkOutputs, TheDotFileOfARunWithPopulations)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(kSample));
    // Record c becomes ACGTACGA once its N is filled and joins b, which makes H1 with a count of
    // 2, one from North and one from South. Record a is H2 and d is H3, although a comes first in
    // the file.
    const NetworkRun run =
        Convert(dir, {"--population-field", "2", "-i", "H", "in.fasta", "t.xls", "--network", "n.dot"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "4 sequences, 3 haplotypes, 2 variable positions, 1 sheet: t.xls\n");
    // Record d has no second field in its name, so it is counted as unknown, which is also where
    // pop_unknown in the file below comes from.
    EXPECT_EQ(
        run.err,
        "Warning: 1 of 4 records has no population (fewer than 2 fields in the name, separated by \"|\", or "
        "field 2 is empty); counted as \"unknown\".\n"
        "Complete: File sucessfully converted\n");
    // H1 differs from H2 at position 8 and from H3 at position 1. H2 and H3 are two changes apart
    // with H1 between them, so no direct link joins them.
    EXPECT_EQ(Text(dir / "n.dot"),
              "graph network {\n"
              "  graph [method=\"mjn\", epsilon=0, sites_used=8, sites_masked=0];\n"
              "  n0 [label=\"H1\", labels=\"H1\", count=2, median=false, sequence=\"ACGTACGA\", pop_North=1, "
              "pop_South=1, pop_unknown=0];\n"
              "  n1 [label=\"H2\", labels=\"H2\", count=1, median=false, sequence=\"ACGTACGT\", pop_North=1, "
              "pop_South=0, pop_unknown=0];\n"
              "  n2 [label=\"H3\", labels=\"H3\", count=1, median=false, sequence=\"TCGTACGA\", pop_North=0, "
              "pop_South=0, pop_unknown=1];\n"
              "  n0 -- n1 [weight=1, positions=\"8\"];\n"
              "  n0 -- n2 [weight=1, positions=\"1\"];\n"
              "}\n");
}

// The first run takes its format from the ending .graphml. The second has an ending that names no
// graph format and relies on the option.
TEST(NetworkOutputs, TheFormatOptionOverridesTheExtension)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(kSample));
    // The file of this run is the one compared at the end, so the test can't go on without it.
    ASSERT_EQ(Convert(dir, {"in.fasta", "t.xls", "--network", "n.graphml"}).exitCode, 0);
    const NetworkRun run = Convert(dir, {"in.fasta", "t.xls", "--network", "net.txt", "--network-format",
                                         "graphml", "--network-method", "msn"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string graphml = Text(dir / "net.txt");
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the file begins with the XML declaration.
    EXPECT_EQ(graphml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<graphml ", 0), 0u);
    EXPECT_NE(graphml.find("<data key=\"method\">msn</data>"), std::string::npos);
    // The same graph as the median-joining one here, which adds nothing.
    std::string mjn = Text(dir / "n.graphml");
    // The method's name is put in place of the other, so that the comparison covers all the rest
    // of the file. If the name were not found, replace would throw and the test would fail.
    mjn.replace(mjn.find(">mjn<"), 5, ">msn<");
    EXPECT_EQ(graphml, mjn);
}

// The figures through the whole run: each file is the picture's format from
// its first bytes on, with every haplotype and population named in the SVG.
TEST(NetworkOutputs, TheFiguresAreWrittenInTheFormatAsked)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(kSample));
    const NetworkRun svg =
        Convert(dir, {"--population-field", "2", "-i", "H", "in.fasta", "t.xls", "--network", "n.svg"});
    EXPECT_EQ(svg.exitCode, 0) << svg.err;
    const std::string picture = Text(dir / "n.svg");
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    // The brackets around each name require it to be the text of an element; a name found just
    // inside an attribute would not count.
    for (const char* name : {">H1<", ">H2<", ">H3<", ">North<", ">South<", ">unknown<"})
        EXPECT_NE(picture.find(name), std::string::npos) << name;
    struct Case {
        std::vector<std::string> arguments;
        const char* file;
        std::string start;
    };
    // The last case asks for PNG in a file ending in .dot, so the option must win over the ending
    // for pictures as well. The PNG start is the eight-byte signature of that format, with its
    // line-end bytes.
    const std::vector<Case> cases{
        {{"--network", "n.png"}, "n.png", "\x89PNG\r\n\x1a\n"},
        {{"--network", "n.pdf"}, "n.pdf", "%PDF-"},
        {{"--network", "n.dot", "--network-format", "png"}, "n.dot", "\x89PNG\r\n\x1a\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"in.fasta", "t.xls"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const NetworkRun run = Convert(dir, arguments);
        EXPECT_EQ(run.exitCode, 0) << c.file << ": " << run.err;
        // Only as many bytes as the signature has are compared, since the rest of a picture is not
        // fixed here.
        EXPECT_EQ(Text(dir / c.file).substr(0, c.start.size()), c.start) << c.file;
    }
}

// One alignment is run under three gap rules, and the counts on the DOT file's graph line tell
// which positions were used.
TEST(NetworkOutputs, GapRulesDecideWhichPositionsTheNetworkUses)
{
    // Position 2 a gap inside a record, position 4 one at its end; both
    // variable among the other records.
    const std::string input = ">a\nACAA\n>b\nG-AA\n>c\nAAC-\n>d\nATAC\n";
    struct Case {
        const char* rule;
        const char* graph;
    };
    // All four positions vary. As a state, a gap masks none, so 4 are used. As missing, it masks
    // positions 2 and 4, which leaves 2. With end-missing, just the gap at the end of record c
    // counts as missing, so position 4 goes and 3 are left.
    const std::vector<Case> cases{
        {"state", "  graph [method=\"mjn\", epsilon=0, sites_used=4, sites_masked=0];\n"},
        {"missing", "  graph [method=\"mjn\", epsilon=0, sites_used=2, sites_masked=2];\n"},
        {"end-missing", "  graph [method=\"mjn\", epsilon=0, sites_used=3, sites_masked=1];\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        TempDir dir;
        WriteFileBytes(dir / "in.fasta", input);
        const NetworkRun run = Convert(dir, {"--gaps", c.rule, "in.fasta", "t.xls", "--network", "n.dot"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string dot = Text(dir / "n.dot");
        // The whole file is shown on failure, so the counts that were found can be read beside the
        // expected ones.
        EXPECT_NE(dot.find(c.graph), std::string::npos) << dot;
    }
}

// A network that leaves out more than half of the variable positions is still written, with a
// single warning.
TEST(NetworkOutputs, MostPositionsMaskedIsOneWarning)
{
    TempDir dir;
    // Record b holds R at positions 2, 3 and 4, which masks them. Positions 1 and 5 are left,
    // where the records read A, C, A and A, A, C, so the haplotypes can still be told apart.
    WriteFileBytes(dir / "in.fasta", std::string(">a\nACGTA\n>b\nCRRRA\n>c\nACGTC\n"));
    const NetworkRun run = Convert(dir, {"in.fasta", "t.xls", "--network", "n.graphml"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(
        run.err,
        "Warning: The network leaves out 3 of 5 variable positions, where some haplotype holds N, ?, another "
        "ambiguity code or a gap taken as missing: its links count the differences at the other 2 only.\n"
        "Complete: File sucessfully converted\n");
    EXPECT_TRUE(fs::exists(dir / "n.graphml"));
}

// A network that can't be drawn for want of nodes is a warning and not an error: the status is 0
// and the other outputs are written.
TEST(NetworkOutputs, FewerThanTwoNodesWriteEverythingElse)
{
    TempDir same;
    // The R at position 3 makes b a second haplotype in the table. The network masks that
    // position, and at the other three the records agree, so the two haplotypes fall into one
    // node.
    WriteFileBytes(same / "in.fasta", std::string(">a\nACGT\n>b\nACRT\n>c\nACGT\n"));
    const NetworkRun one = Convert(same, {"in.fasta", "t.xls", "--network", "n.graphml", "--map", "m.tsv"});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out, "3 sequences, 2 haplotypes, 1 variable position, 1 sheet: t.xls\n");
    EXPECT_EQ(
        one.err,
        "Warning: The network leaves out 1 of 1 variable positions, where some haplotype holds N, ?, another "
        "ambiguity code or a gap taken as missing: none is left to tell the haplotypes apart.\n"
        "Warning: No network was written (--network): it would have 1 node, as the haplotypes are all the "
        "same at the 3 positions where every one holds a base, and a network needs two.\n"
        "Complete: File sucessfully converted\n");
    // The map and the table are there, and n.graphml is not, not even as an empty file.
    EXPECT_EQ(ListFolder(same.path()), (std::vector<std::string>{"in.fasta", "m.tsv", "t.xls"}));
}

// A median-joining network past its limits is an error with status 1, but the outputs that don't
// depend on it are kept and named in the message.
TEST(NetworkOutputs, TooManyMedianVectorsStopTheNetworkAndAdviseMsn)
{
    TempDir dir;
    // The three records differ from one another at all nine positions. In median joining, a
    // position with three different states lets the median take any of them, which gives 3^9 =
    // 19683 vectors, past the limit of 10000.
    WriteFileBytes(dir / "in.fasta", std::string(">a\nAAAAAAAAA\n>b\nCCCCCCCCC\n>c\nGGGGGGGGG\n"));
    // A network of an earlier run stays as it was.
    WriteFileBytes(dir / "n.graphml", std::string("earlier"));
    const NetworkRun run = Convert(dir, {"in.fasta", "t.xls", "--network", "n.graphml", "--map", "m.tsv"});
    EXPECT_EQ(run.exitCode, 1);
    // The line of counts is withheld although the table was written, so its presence on stdout
    // marks a run that fully succeeded.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err,
        "Error: The median-joining network is too large to work out: it would need more than 10000 median "
        "vectors, or more than 4000000 pairs of links to find them from, so it was not written (--network); "
        "--network-method msn draws the minimum spanning network of the same haplotypes, which needs none.\n"
        "  Written all the same: the table (t.xls), the map (--map) (m.tsv).\n");
    // The listing includes n.graphml because it was there before the run; the next check shows
    // that it still has its earlier content.
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"in.fasta", "m.tsv", "n.graphml", "t.xls"}));
    EXPECT_EQ(Text(dir / "n.graphml"), "earlier");
    // The advice in the message is followed with the same input and files. This time the run
    // succeeds and the earlier network is replaced.
    const NetworkRun msn = Convert(
        dir, {"in.fasta", "t.xls", "--network", "n.graphml", "--map", "m.tsv", "--network-method", "msn"});
    EXPECT_EQ(msn.exitCode, 0) << msn.err;
    EXPECT_NE(Text(dir / "n.graphml"), "earlier");
}

// These faults can be known from the names and folders alone, so they must be found before even
// the table is written.
TEST(NetworkOutputs, RefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(kSample));
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // In the first case --format xls is needed because the table's name ends in .dot. The pairs
    // that clash are table with network, map with network, and network with the input; the last
    // case has a folder that doesn't exist.
    const std::vector<Case> cases{
        {{"in.fasta", "t.dot", "--network", "t.dot", "--format", "xls"},
         "Error: Two outputs name the same file, cannot continue.\n"
         "  The table and the network (--network) are both to be written to t.dot; give each output a file "
         "of "
         "its own.\n"},
        {{"in.fasta", "t.xls", "--network", "m.dot", "--map", "m.dot"},
         "Error: Two outputs name the same file, cannot continue.\n"
         "  the map (--map) and the network (--network) are both to be written to m.dot; give each output a "
         "file of its own.\n"},
        {{"in.fasta", "t.xls", "--network", "in.fasta", "--network-format", "dot"},
         "Error: The output file is the input file, cannot continue.\n"
         "  Writing the network (--network) to in.fasta would replace the sequences it is made from; choose "
         "another file.\n"},
        {{"in.fasta", "t.xls", "--network", "missing/n.dot"},
         "Error: Error writing file at missing/n.dot\n"
         "  Folder missing: No such file or directory\n"
         "  Make sure the folder exists, and is not currently open.\n"},
    };
    for (const Case& c : cases) {
        // The fourth argument is the network's file in each of these cases, which tells them apart
        // in a failure; a new case should keep that order.
        SCOPED_TRACE(c.arguments[3]);
        const NetworkRun run = Convert(dir, c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        // The cases share one folder, so this check also assures the next case of a clean start.
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"in.fasta"});
    }
}

// A plain run is the reference, and three runs with different network options must repeat its
// files and messages exactly.
TEST(NetworkOutputs, EveryOtherOutputIsTheSameWithAndWithoutTheNetwork)
{
    TempDir dir;
    // The two added records bring a third population, East, and a gap at position 3, so the rule
    // for missing gaps has something to act on.
    WriteFileBytes(dir / "in.fasta", std::string(kSample) + ">e|South\nTCGAACGA\n>f|East\nAC-TACCA\n");
    // These are the outputs named in the arguments below. One added there must be added here too,
    // or it would go uncompared.
    const std::vector<std::string> others{"t.xls", "m.tsv", "h.fasta", "c.tsv", "x.nex", "a.arp", "s.tsv"};
    const std::vector<std::string> common{"--population-field",
                                          "2",
                                          "--gaps",
                                          "missing",
                                          "in.fasta",
                                          "t.xls",
                                          "--map",
                                          "m.tsv",
                                          "--haplotypes",
                                          "h.fasta",
                                          "--counts",
                                          "c.tsv",
                                          "--nexus",
                                          "x.nex",
                                          "--arlequin",
                                          "a.arp",
                                          "--stats",
                                          "s.tsv"};
    const NetworkRun plain = Convert(dir, common);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    std::vector<std::vector<uint8_t>> before;
    // The bytes are stored in the order of others, so one index serves both lists. They are read
    // now because the later runs write to the same names.
    for (const std::string& name : others) before.push_back(ReadFileBytes(dir / name));
    for (const std::vector<std::string>& network :
         {std::vector<std::string>{"--network", "n.graphml"},
          std::vector<std::string>{"--network", "n.dot", "--network-method", "msn"},
          std::vector<std::string>{"--network", "n.dot", "--epsilon", "3"}}) {
        // The last option value differs between the three sets, n.graphml, msn and 3, so it is
        // enough to name the failing one.
        SCOPED_TRACE(network.back());
        std::vector<std::string> arguments = common;
        arguments.insert(arguments.end(), network.begin(), network.end());
        const NetworkRun run = Convert(dir, arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, plain.out);
        // The network may add no line of its own to either stream for this input, so a new warning
        // about it would fail here.
        EXPECT_EQ(run.err, plain.err);
        // A comparison of bytes also requires that no output holds anything that changes from one
        // run to the next, such as the time of writing.
        for (size_t i = 0; i < others.size(); ++i)
            EXPECT_EQ(ReadFileBytes(dir / others[i]), before[i]) << others[i];
    }
}

}  // namespace

// The map, the haplotype FASTA and the counts, byte for byte on small
// tables; the quoting of tab-separated fields; and the file they are saved
// through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "haplotypes/grouping.h"
#include "outputs/haplotype_fasta.h"
#include "outputs/output_file.h"
#include "outputs/population_counts_file.h"
#include "outputs/record_map.h"
#include "outputs/tsv_field.h"
#include "tests/support/test_support.h"

using namespace Rozideve;

namespace {

// Tabs, line ends, double quotes and a space at either end force quotes around the field, and a
// quote inside is doubled, so a lone quote becomes four. Spaces inside, commas, brackets, single
// quotes and non-ASCII text do not, and an empty field stays empty.
TEST(TsvField, QuotesOnlyWhatAReaderWouldMisread)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"with space inside", "with space inside"},
        {"", ""},
        {"a\tb", "\"a\tb\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {" leading", "\" leading\""},
        {"trailing ", "\"trailing \""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\r", "\"cr\r\""},
        {"a,b;c[d]'e'", "a,b;c[d]'e'"},
        {"Süd", "Süd"},
    };
    // The appending and the writing function must give the same bytes, so both run on the same
    // cases.
    for (const auto& [field, written] : cases) {
        std::string line;
        AppendTsvField(line, field);
        EXPECT_EQ(line, written) << field;
        StringOutput out;
        WriteTsvField(out, field);
        EXPECT_EQ(out.text, written) << field;
    }
}

// Records: a, b (empty, skipped), c, d, e over three haplotypes; the second
// haplotype has the most individuals, so it is row 1.
struct Fixture {
    // The log takes what Add returns, so a record is added to the list and logged in one step, in
    // input order. A skipped record takes a number in the log but never reaches the list. The N of
    // the first sequence does not make it join another, since it differs from the second at the
    // fourth base and from the third at the first.
    Fixture()
    {
        log.Joined(list.Add("ACGTNA", "a|North"));
        log.Skipped("b|North", SkipReason::EmptySequence);
        log.Joined(list.Add("ACGAAA", "c|South"));
        log.Joined(list.Add("ACGAAA", "d\t\"quoted\""));
        log.Joined(list.Add("TCGTAA", "e|North"));
    }
    HaplotypeList list;
    RecordLog log;
    std::string identifier = "Hap_";
    std::string input = "in.fasta";
};

TEST(RecordMap, ListsEveryRecordInInputOrder)
{
    Fixture f;
    // Built once the list is complete, as the row numbers depend on the final counts: c and d
    // share a haplotype and become Hap_1, while a, although first in the input, becomes Hap_2.
    const TableOrder order(f.list);
    const GroupedRecords grouped{f.list, f.log, order, f.identifier, f.input, nullptr, {}};
    StringOutput plain;
    WriteRecordMap(grouped, nullptr, plain);
    EXPECT_EQ(plain.text,
              "record\tname\thaplotype\tskipped\n"
              "1\ta|North\tHap_2\t\n"
              "2\tb|North\t\tempty sequence\n"
              "3\tc|South\tHap_1\t\n"
              "4\t\"d\t\"\"quoted\"\"\"\tHap_1\t\n"
              "5\te|North\tHap_3\t\n");

    // The population is the second field of the name, split at |. The skipped record b still shows
    // North in the map, and d, whose name has no second field, gets an empty population cell.
    PopulationRule rule;
    rule.kind = PopulationRule::Kind::NameField;
    rule.field = 2;
    const RecordPopulations populations(f.log, f.list, rule);
    StringOutput withPopulations;
    WriteRecordMap(grouped, &populations, withPopulations);
    EXPECT_EQ(withPopulations.text,
              "record\tname\tpopulation\thaplotype\tskipped\n"
              "1\ta|North\tNorth\tHap_2\t\n"
              "2\tb|North\tNorth\t\tempty sequence\n"
              "3\tc|South\tSouth\tHap_1\t\n"
              "4\t\"d\t\"\"quoted\"\"\"\t\tHap_1\t\n"
              "5\te|North\tNorth\tHap_3\t\n");
}

// Totals cover the records that joined a haplotype: 4 of the 5, as b was skipped. Without
// population counts the table has only its total column.
TEST(PopulationCountsFile, RowsOfTheTableThenTotals)
{
    Fixture f;
    const TableOrder order(f.list);
    StringOutput alone;
    WritePopulationCounts(OutputTable{order, "H", nullptr, f.input}, alone);
    EXPECT_EQ(alone.text, "haplotype\ttotal\nH1\t2\nH2\t1\nH3\t1\ntotal\t4\n");

    PopulationRule rule;
    rule.kind = PopulationRule::Kind::NameField;
    rule.field = 2;
    // Counting needs the row order because the counts are kept by row. North gets 2, from a and e,
    // and not 3, as the skipped b does not count; d goes to the unknown column, which comes last.
    const PopulationCounts counts = RecordPopulations(f.log, f.list, rule).Count(order);
    StringOutput byPopulation;
    WritePopulationCounts(OutputTable{order, "H", &counts, f.input}, byPopulation);
    // South first appears in row 1, but North in the first record.
    EXPECT_EQ(byPopulation.text,
              "haplotype\ttotal\tNorth\tSouth\tunknown\n"
              "H1\t2\t0\t1\t1\n"
              "H2\t1\t1\t0\t0\n"
              "H3\t1\t1\t0\t0\n"
              "total\t4\t2\t1\t1\n");
}

// The lengths of 121 are two full lines of 60 and one base over, so a wrap that is off by one
// shows. G and T both have 2 individuals; G came first and takes row 1, and the single A and C
// sequence stays ahead of T.
TEST(HaplotypeFasta, WholeSequencesWrappedAtSixty)
{
    HaplotypeList list;
    const std::string longer = std::string(60, 'A') + std::string(61, 'C');
    list.Add(longer, "x");
    list.Add(std::string(121, 'G'), "y");
    list.Add(std::string(121, 'G'), "z");
    // A wildcard filled by a later record shows the base it took.
    list.Add("N" + std::string(120, 'T'), "w");
    // Joins the record that starts with N, which gives the haplotype its count of 2 and its first
    // base, T.
    list.Add(std::string(121, 'T'), "v");
    const TableOrder order(list);
    StringOutput out;
    WriteHaplotypeFasta(OutputTable{order, "Hap ", nullptr, "in"}, out);
    EXPECT_EQ(out.text, ">Hap 1 count=2\n" + std::string(60, 'G') + "\n" + std::string(60, 'G') + "\nG\n" +
                            ">Hap 2 count=1\n" + std::string(60, 'A') + "\n" + std::string(60, 'C') +
                            "\nC\n" + ">Hap 3 count=2\n" + std::string(60, 'T') + "\n" +
                            std::string(60, 'T') + "\nT\n");
}

// Covers the ways a write can end: discarded, abandoned when the object goes out of scope,
// committed, and failed at creation. The file that exists beforehand shows whether an uncommitted
// write has touched it.
TEST(OutputFile, ReplacesTheFileOnlyWhenCommitted)
{
    rozideve_test::TempDir dir;
    const std::string path = (dir / "map.tsv").string();
    rozideve_test::WriteFileBytes(path, std::string("earlier"));
    {
        OutputFile file;
        ASSERT_TRUE(file.Create(path));
        file.Write("dropped");
        file.Discard();
    }
    {
        OutputFile file;
        ASSERT_TRUE(file.Create(path));
        file.Write(std::string(100000, 'x'));  // past the buffer, to the file while open
    }                                          // not committed
    // Neither abandoned write may leave another file in the folder or change the earlier contents,
    // even though the second wrote 100000 bytes.
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), std::vector<std::string>{"map.tsv"});
    const std::vector<uint8_t> earlier = rozideve_test::ReadFileBytes(path);
    EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier");

    OutputFile file;
    ASSERT_TRUE(file.Create(path));
    file.Write("new ");
    // A large piece between two small ones checks that the pieces keep their order when the buffer
    // fills: 4 + 70000 + 4 bytes are expected.
    file.Write(std::string(70000, 'y'));
    file.Write(" end");
    ASSERT_TRUE(file.Commit());
    const std::vector<uint8_t> now = rozideve_test::ReadFileBytes(path);
    EXPECT_EQ(std::string(now.begin(), now.end()), "new " + std::string(70000, 'y') + " end");
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), std::vector<std::string>{"map.tsv"});

    // The folder itself does not exist, so creation fails at once; the failure carries the
    // system's reason and a flag that the problem lies with the folder.
    OutputFile missing;
    EXPECT_FALSE(missing.Create((dir / "no folder" / "map.tsv").string()));
    EXPECT_EQ(missing.Failure().reason, "No such file or directory");
    EXPECT_TRUE(missing.Failure().inFolder);
}

}  // namespace

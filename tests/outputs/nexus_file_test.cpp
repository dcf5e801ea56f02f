/*
 * Has WriteNexus write small described tables as NEXUS text and checks that text twice: through a
 * Python script that reads taxa, sequences and traits back, and directly for its bracketed comment
 * lines and for the presence of a TRAITS block. Descriptions become tables through BuiltTable, and
 * the captured text reaches the script through ReadBack. The expected rows follow table order, not
 * description order: the haplotype with the most individuals comes first and the others keep their
 * order.
 */
#include "outputs/nexus_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/outputs/output_fixture.h"

using namespace Rozideve;
using namespace rozideve_test;

namespace {

// What nexus_read.py prints: Biopython's taxa and matrix, then the TRAITS
// block as PopART's rules read it.
TEST(NexusFile, BiopythonAndPopartRulesReadBackLabelsSequencesAndCounts)
{
    struct Case {
        const char* name;
        TableDescription described;
        std::string read;
        std::vector<std::string> notes;
    };
    // The identifier of HostileTable with one _ for each character that is not a letter or digit.
    // The two bytes of é are one character, so the label ends in two underscores, one for the
    // space and one for é. The row number follows directly.
    const std::string hostileLabel = "x_y__q_r_s_t_u_v__";
    // Sequences are counted by byte, unlike names: in the hostile row that starts with UX, U
    // becomes T, while X, four lower-case letters, *, the control byte and both bytes of é become
    // the 9 question marks of the note.
    const std::vector<Case> cases = {
        {"plain names",
         PlainTable(),
         "taxon H1 ACGTACGA\n"
         "taxon H2 ACGTACGT\n"
         "taxon H3 ACGTACTT\n"
         "traits north south\n"
         "counts H1 2,3\n"
         "counts H2 1,0\n"
         "counts H3 0,1\n",
         {"[Haplotypes of example.fasta, written by rozideve-convert]"}},
        {"hostile names and bytes",
         HostileTable(),
         "taxon " + hostileLabel + "1 T?????????TT\n" +  //
             "taxon " + hostileLabel + "2 ACGTRYSWKMBD\n" + "taxon " + hostileLabel + "3 HVN-?ACGTACG\n" +
             "traits pop_A pop_A_2 Z_rich say__hi_ it_s a_b_c _x__1 tab_here __ pop_A_2_2 unknown\n" +
             "counts " + hostileLabel + "1 0,0,0,1,1,1,1,0,0,1,0\n" + "counts " + hostileLabel +
             "2 1,0,0,0,0,0,0,1,1,0,0\n" + "counts " + hostileLabel + "3 0,2,1,0,0,0,0,0,0,0,1\n",
         {"[Haplotypes of my _best__ _run___s.fasta, written by rozideve-convert]",
          "[9 characters outside the DNA codes of NEXUS were written as ?, the code of missing data]",
          "[1 U (uracil) was written as T]",
          "[Labels are " + hostileLabel + "1, " + hostileLabel +
              "2 and so on: characters other than ASCII letters, digits, _ and . in the identifier were "
              "written as _]",
          "[10 population names were changed for PopART: characters other than ASCII letters, digits, _ and "
          ". became _, and a name then equal to an earlier one got _2, _3 and so on]"}},
        {"no population, no identifier",
         TableWithoutPopulations(),
         "taxon 1 ACCA\n"
         "taxon 2 ACGT\n"
         "taxon 3 TTTT\n",
         {"[Haplotypes of standard input, written by rozideve-convert]", "[1 U (uracil) was written as T]"}},
        {"rows alike once written",
         {"H",
          "alike.fasta",
          {},
          false,
          {{"ACGU", {1}}, {"ACGT", {2}}, {"AXGT", {1}}, {"A.GU", {1}}, {"TTTT", {1}}}},
         "taxon H1 ACGT\n"
         "taxon H2 ACGT\n"
         "taxon H3 A?GT\n"
         "taxon H4 A?GT\n"
         "taxon H5 TTTT\n",
         {"[Haplotypes of alike.fasta, written by rozideve-convert]",
          "[2 characters outside the DNA codes of NEXUS were written as ?, the code of missing data]",
          "[2 U (uracil) were written as T]",
          "[H1 and H2 are the same sequence here: in the table they differ only as U against T]",
          "[H3 and H4 are the same sequence here: in the table they differ only as U against T and in "
          "characters written as ?]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltTable built(c.described);
        // Sequences that merged in the list would shift the rows and labels expected below, so the
        // test stops here if the count is off.
        ASSERT_EQ(built.Table().order.Count(), c.described.haplotypes.size());
        StringOutput out;
        WriteNexus(built.Table(), out);
        const CommandResult read = ReadBack("nexus_read.py", out.text);
        EXPECT_EQ(read.exitCode, 0) << read.output;
        EXPECT_EQ(read.output, c.read);
        EXPECT_EQ(LinesStartingWith(out.text, '['), c.notes);
        EXPECT_EQ(out.text.find("BEGIN TRAITS;") != std::string::npos, c.described.populations.size() > 0);
    }
}

}  // namespace

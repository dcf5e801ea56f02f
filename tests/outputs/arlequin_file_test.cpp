/*
 * Writes haplotype tables as Arlequin projects and checks the text in two ways. A Python script
 * reads the project back and lists its title, haplotypes and samples, while the lines starting
 * with # are compared directly, in order. Each case builds its own table, so the cases share no
 * state. They cover plain names, names and bases that must be rewritten, sample names that become
 * equal once rewritten, and a table without populations.
 */
#include "outputs/arlequin_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/outputs/output_fixture.h"

using namespace Rozideve;
using namespace rozideve_test;

namespace {

// What arp_read.py prints: the title, the haplotype list, then each sample
// with the lines it holds.
TEST(ArlequinFile, ProjectReadsBackAsHaplotypeListAndSamples)
{
    struct Case {
        const char* name;
        TableDescription described;
        // A sample line carries its total and the count lines below it must add up to that: north
        // 3 is 2 of H1 and 1 of H2. A haplotype absent from a sample gets no line, as H2 in south.
        std::string read;
        std::vector<std::string> notes;
    };
    // The identifier after rewriting; each haplotype adds its number in the table to it.
    const std::string label = "x_y__q_r_s_t_u_v__";
    // When names collide, the first keeps its name and later ones take the lowest free number: the
    // second Po_p becomes Po_p_2, the third Po_p_3, and the given Po_p_2, now taken, becomes
    // Po_p_2_2. The counts 1 to 4 show which sample is which. The escaped question marks in the
    // hostile case keep the compiler from reading a trigraph.
    const std::vector<Case> cases = {
        {"plain names",
         PlainTable(),
         "title Haplotypes of example.fasta\n"
         "hap H1 ACGTACGA\n"
         "hap H2 ACGTACGT\n"
         "hap H3 ACGTACTT\n"
         "sample north 3\n"
         "count H1 2\n"
         "count H2 1\n"
         "sample south 4\n"
         "count H1 3\n"
         "count H3 1\n",
         {"# Haplotypes of example.fasta, written by rozideve-convert"}},
        {"hostile names and bytes",
         HostileTable(),
         "title Haplotypes of my [best]; _run__'s.fasta\n"
         "hap " +
             label + "1 T?????????TT\n" +  //
             "hap " + label + "2 ACGT????????\n" + "hap " + label + "3 \?\?\?-?ACGTACG\n" +
             "sample pop A 1\ncount " + label + "2 1\n" + "sample pop_A 2\ncount " + label + "3 2\n" +
             "sample Z\xC3\xBCrich 1\ncount " + label + "3 1\n" + "sample say _hi_ 1\ncount " + label +
             "1 1\n" + "sample it's 1\ncount " + label + "1 1\n" + "sample a,b;c 1\ncount " + label +
             "1 1\n" + "sample [x]_1 1\ncount " + label + "1 1\n" + "sample tab_here 1\ncount " + label +
             "2 1\n" + "sample \xE6\x97\xA5\xE6\x9C\xAC 1\ncount " + label + "2 1\n" +
             "sample pop_A_2 1\ncount " + label + "1 1\n" + "sample unknown 1\ncount " + label + "3 1\n",
         {"# Haplotypes of my [best]; \"run\"_'s.fasta, written by rozideve-convert",
          "# 20 characters outside Arlequin's DNA alphabet A, C, G, T and - were written as ?, the code of "
          "missing data",
          "# 1 U (uracil) was written as T",
          "# Labels are " + label + "1, " + label +
              "2 and so on: characters other than ASCII letters, digits, _ and . in the identifier were "
              "written as _",
          "# 3 sample names have double quotes, # or control characters written as _",
          "# The title has the double quotes, # or control characters of the input's name written as _"}},
        // Once written, two of these are the third: three samples all the same.
        {"sample names equal once written",
         {"H", "in.fasta", {"Po\"p", "Po#p", "Po_p", "Po_p_2"}, false, {{"ACGT", {1, 2, 3, 4}}}},
         "title Haplotypes of in.fasta\n"
         "hap H1 ACGT\n"
         "sample Po_p 1\ncount H1 1\n"
         "sample Po_p_2 2\ncount H1 2\n"
         "sample Po_p_3 3\ncount H1 3\n"
         "sample Po_p_2_2 4\ncount H1 4\n",
         {"# Haplotypes of in.fasta, written by rozideve-convert",
          "# 2 sample names have double quotes, # or control characters written as _",
          "# 3 sample names were then equal to an earlier one's and got _2, _3 and so on"}},
        {"no population, no identifier",
         TableWithoutPopulations(),
         "title Haplotypes of standard input\n"
         "hap 1 ACCA\n"
         "hap 2 ACGT\n"
         "hap 3 TTTT\n"
         "sample all 5\n"
         "count 1 2\n"
         "count 2 1\n"
         "count 3 2\n",
         {"# Haplotypes of standard input, written by rozideve-convert", "# 1 U (uracil) was written as T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BuiltTable built(c.described);
        // Were two described haplotypes merged, the numbers in the labels would shift and the
        // comparison below would mislead. A failure here ends the whole test, later cases
        // included.
        ASSERT_EQ(built.Table().order.Count(), c.described.haplotypes.size());
        StringOutput out;
        WriteArlequin(built.Table(), out);
        const CommandResult read = ReadBack("arp_read.py", out.text);
        EXPECT_EQ(read.exitCode, 0) << read.output;
        EXPECT_EQ(read.output, c.read);
        // The notes are matched as a full list, so an extra, missing or reordered one fails too.
        EXPECT_EQ(LinesStartingWith(out.text, '#'), c.notes);
    }
}

}  // namespace

// What rozideve-convert says of input that holds more than it seems, run as a
// user would: each warning whole, beside the table it still writes; input
// that is plainly not FASTA, and outputs that cannot be written, refused
// before anything is read or written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/convert_command.h"
#include "tests/support/test_support.h"

using rozideve_test::CommandResult;
using rozideve_test::ListFolder;
using rozideve_test::RunConvert;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace {

// Shared by the tests in which every run succeeds, so it has no field for an exit code. The tests
// of refused runs declare their own cases.
struct Case {
    const char* what;
    std::string fasta;
    // Placed before the input and output names, which the loops add themselves.
    std::vector<std::string> options;
    std::string output;  // stderr, then the summary line of stdout
};

}  // namespace

// The whole output is compared, so a warning that is missing, said twice or not called for fails
// the case just as a wrong wording does. A warning never changes the exit code here: each run ends
// with 0 and its summary.
TEST(InputWarnings, EachSurpriseIsSaidOnceAndTheTableIsStillWritten)
{
    // Warnings come before this line and the counts after it, so each case adds its text on both
    // sides.
    const std::string done = "Complete: File sucessfully converted\n";
    // Some counts to check a change against. AC.T, AC.T and ACGT are two haplotypes while a dot is
    // a base, but one when it is read as N. With "b" in records 2 and 3 and "a" in 1 and 4, "b" is
    // named first because its repeat comes first. Complete sites draw a warning at 3 of 8 kept but
    // not at 5 of 6. In the control byte case, the Q at position 2 of AQ, 0x1B, CU moves to 4 on
    // reversal, so the first warning points at the control byte in position 3 and the second at
    // the Q.
    const std::vector<Case> cases = {
        {"a dot read as a base",
         ">a\nAC.T\n>b\nAC.T\n>c\nACGT\n",
         {},
         "Warning: The input holds 2 \".\" characters, the first in record 1 (\"a\") at position 3. Each is "
         "read "
         "as a base of its own, while the table shows \".\" for \"the same base as haplotype 1\"; --dots "
         "missing "
         "reads them as N, --dots gap as a gap.\n" +
             done + "3 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n"},
        {"dots read as N join the others",
         ">a\nAC.T\n>b\nAC.T\n>c\nACGT\n",
         {"--dots", "missing"},
         done +
             "3 sequences, 1 haplotype, 0 variable positions, 1 sheet; ambiguity literal, gaps state, order "
             "first-seen, dots missing: out.xls\n"},
        {"letters no code stands for",
         ">a\nACQT\n>b\nACGT\n>c\nAC1Z\n",
         {},
         "Warning: The input holds 3 characters that no nucleotide code stands for (1, Q, Z), the first in "
         "record 1 (\"a\") at position 3. Each is read as a base of its own; check that the input is aligned "
         "DNA.\n" +
             done + "3 sequences, 3 haplotypes, 2 variable positions, 1 sheet: out.xls\n"},
        {"U beside T",
         ">a\nACGU\n>b\nACGT\n",
         {},
         "Warning: The input holds both U and T: under --ambiguity literal they are different bases, so "
         "sequences that differ only as U against T are different haplotypes; --ambiguity match reads U as "
         "T.\n" +
             done + "2 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n"},
        {"U beside T, matched",
         ">a\nACGU\n>b\nACGT\n",
         {"--ambiguity", "match"},
         done + "2 sequences, 1 haplotype, 0 variable positions, 1 sheet; ambiguity match, gaps state, order "
                "first-seen: out.xls\n"},
        {"records without a sequence, the first among them",
         ">a\n>b\nACGT\n>c\nACGT\n>d\n",
         {},
         "Warning: 2 records without a sequence are left out of the table; the first is record 1 (\"a\").\n" +
             done + "2 sequences, 1 haplotype, 0 variable positions, 1 sheet: out.xls\n"},
        {"one name twice",
         ">a\nACGT\n>b\nACGT\n>a\nACGA\n",
         {},
         "Warning: The name \"a\" is given to more than one record (records 1 and 3); the map and a list of "
         "populations cannot tell such records apart.\n" +
             done + "3 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n"},
        {"several names twice",
         ">a\nACGT\n>b\nACGT\n>b\nACGA\n>a\nACGT\n>c\nACGT\n>c\nACGT\n",
         {},
         "Warning: 3 names are each given to more than one record, the first \"b\" (records 2 and 3); the "
         "map "
         "and a list of populations cannot tell such records apart.\n" +
             done + "6 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n"},
        {"statistics over no site",
         ">a\nANGT\n>b\nNCGT\n>c\nACNT\n>d\nACGN\n",
         {"--stats", "s.tsv"},
         "Warning: --sites complete kept 0 of 4 sites: every site has a gap, N or another code than A, C, G "
         "and T "
         "in some record, so the statistics over sites are empty; --sites pairwise uses each pair's own "
         "sites.\n" +
             done + "4 sequences, 1 haplotype, 0 variable positions, 1 sheet: out.xls\n"},
        {"statistics over few sites",
         ">a\nANGTACNN\n>b\nNCGTACGT\n>c\nACNTACGT\n>d\nACGTACGT\n",
         {"--stats", "s.tsv"},
         "Warning: --sites complete kept 3 of 8 sites: the others have a gap, N or another code than A, C, G "
         "and "
         "T in some record; --sites pairwise uses each pair's own sites.\n" +
             done + "4 sequences, 1 haplotype, 0 variable positions, 1 sheet: out.xls\n"},
        {"statistics over most sites",
         ">a\nANGTAC\n>b\nACGTAC\n",
         {"--stats", "s.tsv"},
         done + "2 sequences, 1 haplotype, 0 variable positions, 1 sheet: out.xls\n"},
        {"RNA reverse complemented: U pairs with A",
         ">a\nACGU\n>b\nACGT\n",
         {"-r"},
         done + "2 sequences, 1 haplotype, 0 variable positions, 1 sheet: out.xls\n"},
        {"bytes without a complement, one of them a control byte",
         ">a\nACGTA\n>b\nAQ\x1b"
         "CU\n>c\nQQGTA\n",
         {"-r"},
         "Warning: The input holds 4 characters that no nucleotide code stands for (byte 0x1B, Q), the first "
         "in record 2 (\"b\") at position 3. Each is read as a base of its own; check that the input is "
         "aligned DNA.\n"
         "Warning: The reverse complement found no complement for 4 characters (\\x1b, Q), the first in "
         "record 2 (\"b\") at position 2 as the input holds it, before the reversal. Each is kept as it "
         "is.\n" +
             done + "3 sequences, 3 haplotypes, 5 variable positions, 1 sheet: out.xls\n"},
        {"many bytes without a complement, said once",
         ">a\n" + std::string(3000, 'E') + "\n>b\n" + std::string(3000, 'E') + "\n",
         {"-r"},
         "Warning: The input holds 6000 characters that no nucleotide code stands for (E), the first in "
         "record 1 (\"a\") at position 1. Each is read as a base of its own; check that the input is aligned "
         "DNA.\n"
         "Warning: The reverse complement found no complement for 6000 characters (E), the first in record 1 "
         "(\"a\") at position 1 as the input holds it, before the reversal. Each is kept as it is.\n" +
             done + "2 sequences, 1 haplotype, 0 variable positions, 1 sheet: out.xls\n"},
        {"plain FASTA",
         ">a\nacgtRYKM\n>b\nACGT-N?N\n",
         {},
         done + "2 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so that no table from the case before is there to be
        // overwritten.
        TempDir dir;
        WriteFileBytes(dir / "in.fasta", c.fasta);
        std::vector<std::string> arguments = c.options;
        // The two names go last, after any option and its value.
        arguments.insert(arguments.end(), {"in.fasta", "out.xls"});
        const CommandResult run = RunConvert(arguments, dir.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, c.output);
    }
}

// An empty field says that nothing could be computed; a zero would claim that sequences were
// compared and found alike.
TEST(InputWarnings, TheStatisticsOfARowWithoutSitesAreEmptyNotZero)
{
    TempDir dir;
    // Each record has its N in another column: a in 2, b in 1, c in 3 and d in 4. Every column is
    // lost to one record, so none of the 4 sites is complete.
    WriteFileBytes(dir / "in.fasta", std::string(">a\nANGT\n>b\nNCGT\n>c\nACNT\n>d\nACGN\n"));
    ASSERT_EQ(RunConvert({"--stats", "s.tsv", "in.fasta", "out.xls"}, dir.path()).exitCode, 0);
    const std::vector<uint8_t> bytes = rozideve_test::ReadFileBytes(dir / "s.tsv");
    // L is 4 and L_net is 0, and the eleven fields from h to D are empty, as are the five from Fs
    // on. The haplotypes column still says 1, since the table's grouping lets N match and does not
    // depend on complete sites.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "sites\tpopulation\tn\tL\tL_net\th\tHd\tHd_sd\tS\teta\tk\tpi\tpi_sd\tthetaW\tthetaW_"
              "site\tD\thaplotypes\tFs\tD_star\tF_star\tR2\traggedness\n"
              "complete\t\t4\t4\t0\t\t\t\t\t\t\t\t\t\t\t\t1\t\t\t\t\t\n");
}

// Neither case names a format, so the refusal rests on the bytes alone. The first is turned away
// as not being text, the second is taken for PHYLIP and fails while being read as such.
TEST(InputWarnings, InputPlainlyNotFastaIsRefusedBeforeAnythingIsWritten)
{
    const struct {
        const char* what;
        std::string input;
        std::string output;
    } cases[] = {
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "Error: The input file in.dat is not FASTA, cannot continue.\n  It looks like binary data, not text "
         "(it "
         "holds NUL bytes); Rozideve reads aligned FASTA, where a line \">name\" comes before each "
         "sequence.\n"},
        {"PHYLIP that declares more than it holds", " 3 8\nalpha     ACGTACGT\nbeta      ACGTACGA\n",
         "Error: The input file in.dat cannot be read as PHYLIP, cannot continue.\n  Line 4: Unexpected end "
         "of "
         "file. Expecting data for 3 taxa, but only found data for 2.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFileBytes(dir / "in.dat", c.input);
        const CommandResult run = RunConvert({"in.dat", "out.xls"}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, c.output);
        // The input is the only file left, so the refusal came without creating out.xls.
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"in.dat"});
    }
}

// The order of the checks shows in which error appears: the input is faulty too, and a run that
// read it first would report that instead of the folder.
TEST(InputWarnings, AnOutputThatCannotBeWrittenIsFoundBeforeReading)
{
    TempDir dir;
    // Far from aligned: were it read, the run would stop there instead.
    WriteFileBytes(dir / "in.fasta", std::string(">a\nACGT\n>b\nACG\n"));
    // An ordinary file whose name one case uses as though it were a folder.
    WriteFileBytes(dir / "plain", std::string("a file"));
    // The two cases fail for different reasons and get different advice: a folder that does not
    // exist can be made, while a path that runs through a file has to be changed. The first
    // concerns a further file and the second the table, so both kinds of output are checked ahead
    // of reading.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {"a further file in a missing folder",
         {"--counts", "missing/c.tsv", "in.fasta", "out.xls"},
         "Error: Error writing file at missing/c.tsv\n  Folder missing: No such file or directory\n  Make "
         "sure "
         "the folder exists, and is not currently open.\n"},
        {"the table under a file",
         {"in.fasta", "plain/out.xls"},
         "Error: Error writing file at plain/out.xls\n  Folder plain: Not a directory\n  A part of the path "
         "is a "
         "file, not a folder: check the path.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandResult run = RunConvert(c.arguments, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, c.output);
        // One folder serves both cases, so anything the first left behind would show in the second
        // as well. The extra parentheses keep the comma between the names from splitting the
        // macro's arguments.
        EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"in.fasta", "plain"}));
    }
}

// Checks both sides of the choice: the user is warned, and the files are nevertheless not altered
// to suit a spreadsheet.
TEST(InputWarnings, NamesThatLookLikeFormulasAreSaidOnceAndTheTsvFilesKeepThem)
{
    // Two record names begin with one of the four signs, the first and the third; "b|+Q" does not,
    // as its sign comes later. The second field gives the populations @P, +Q and @P again, which
    // are two different names.
    const std::string fasta = ">=HYPERLINK(\"x\")|@P\nACGT\n>b|+Q\nACGA\n>-c|@P\nACGT\n";
    // Begins with the parenthesis that closes the one each case opens before naming the first such
    // name.
    const std::string advice =
        "): a spreadsheet that opens a .tsv file may read them as formulas. The .tsv files keep them as "
        "written, for scripts; to look at them, open an .xlsx table (--format xlsx), where they stay text.\n";
    const std::string done = "Complete: File sucessfully converted\n";
    // Only names that go into a .tsv file count. The map alone holds the 2 record names. With the
    // label, the table and the counts it is 1 label, 2 record names and 2 populations, hence 5.
    // The statistics hold populations but no record names, hence 2. In the last case the label
    // goes only into an .xls table, so nothing is said. The second case writes a .tsv table
    // although its file is called out.xls, because --format decides.
    const std::vector<Case> cases = {
        {"record names in the map",
         fasta,
         {"--map", "m.tsv"},
         "Warning: 2 names begin with =, +, - or @ (the first \"=HYPERLINK(\"x\")|@P\", the name of "
         "record "
         "1" +
             advice + done + "3 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n"},
        {"the label, the names and the populations in a .tsv table and the counts",
         fasta,
         {"-i", "=1+1", "--population-field", "2", "--counts", "c.tsv", "--format", "tsv"},
         "Warning: 5 names begin with =, +, - or @ (the first \"=1+1\", the haplotypes' label (-i)" + advice +
             done + "3 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n"},
        {"populations only, in the statistics",
         fasta,
         {"--population-field", "2", "--stats", "s.tsv"},
         "Warning: 2 names begin with =, +, - or @ (the first \"@P\", a population" + advice + done +
             "3 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n"},
        {"no .tsv file",
         fasta,
         {"-i", "=1+1"},
         done + "3 sequences, 2 haplotypes, 1 variable position, 1 sheet: out.xls\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFileBytes(dir / "in.fasta", c.fasta);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"in.fasta", "out.xls"});
        const CommandResult run = RunConvert(arguments, dir.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, c.output);
    }
    // The files for scripts hold the names as they are.
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", fasta);
    // The map is read back below, so a failed run ends the test here.
    ASSERT_EQ(RunConvert({"-i", "=1+1", "--map", "m.tsv", "in.fasta", "t.tsv"}, dir.path()).exitCode, 0);
    const std::vector<uint8_t> map = rozideve_test::ReadFileBytes(dir / "m.tsv");
    // The haplotype names are the label followed by a number, so "=1+1" gives =1+11 and =1+12.
    // Quotes appear only around the name that itself holds quotes, which are doubled inside; that
    // is how a field is delimited, not a guard against formulas. The other names stand bare,
    // leading signs included.
    EXPECT_EQ(std::string(map.begin(), map.end()),
              "record\tname\thaplotype\talso_matches\tskipped\n"
              "1\t\"=HYPERLINK(\"\"x\"\")|@P\"\t=1+11\t\t\n"
              "2\tb|+Q\t=1+12\t\t\n"
              "3\t-c|@P\t=1+11\t\t\n");
}

// In .xlsx text, _x0042_ is the escape for the character B, so a name that happens to hold those
// letters must have its underscore escaped when written, or it would read back as "B".
TEST(InputWarnings, AnXlsxTableReadsBackNamesHoldingCharacterEscapesAsWritten)
{
    TempDir dir;
    // In _x0041_x0042_ the two escapes share an underscore, so a search that resumes after the
    // first match would miss the second. _xabcd_ has hexadecimal digits in lower case, and =1+1 in
    // front of it must stay text rather than become the sum 2.
    WriteFileBytes(dir / "in.fasta", std::string(">_x0042_ and _x0041_x0042_\nACGT\n>=1+1 _xabcd_\nACGA\n"));
    const CommandResult run = RunConvert({"in.fasta", "out.xlsx"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The workbook is read back by a separate script, so the check covers what a reader gets and
    // not just the bytes written.
    const CommandResult read =
        rozideve_test::RunPython("xlsx_read.py", {"libreoffice", (dir / "out.xlsx").string(), "Haplotypes"});
    EXPECT_EQ(read.exitCode, 0) << read.output;
    // The column headed 4 is the one variable position, where ACGT has T and ACGA has A. Both
    // names must come back letter for letter.
    EXPECT_EQ(read.output,
              "Haplotype\tCount\t4\tSamples\n1\t1\tT\t_x0042_ and _x0041_x0042_\n2\t1\tA\t=1+1 _xabcd_\n");
}

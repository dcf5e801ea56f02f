// rozideve-convert on NEXUS, PHYLIP and Clustal: the example in each format
// gives the FASTA example's table and further files byte for byte, published
// alignments read as Biopython reads them, and what a refused file or
// --input-format tells the user.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "input/input_decoder.h"
#include "tests/cli/convert_command.h"
#include "tests/support/compressed_bytes.h"
#include "tests/support/test_support.h"

using rozideve_test::CommandResult;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunConvert;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// The data folder lies two levels below the root of the source tree, so two steps up reach it; the
// tests go down again from there to "examples" and to "tests/data". The definition must not end in
// a slash: parent_path of "root/tests/data/" is "root/tests/data", and the result would stop one
// level short.
const fs::path& Source()
{
    // Worked out on the first call and kept until the program ends, so the reference handed out
    // stays valid.
    static const fs::path source = fs::path(ROZIDEVE_TEST_DATA_DIR).parent_path().parent_path();
    return source;
}

// Built from the range of bytes, not from a C string, so a NUL byte in a binary table does not cut
// the text short. An empty file gives an empty string.
std::string FileText(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Every file a run wrote into a fresh folder, by name, and what it printed.
// The input is copied to the same name each time, so that the files that
// name it do not differ by that.
struct Written {
    CommandResult run;
    // Holds the table as well as the further files, but not the input. It is empty when a refused
    // run left nothing behind.
    std::map<std::string, std::string> files;
};

// Each call has a folder of its own, so nothing from an earlier run can be taken for output of
// this one. Output and files are copied into the result before the folder goes out of scope, which
// lets a test hold two runs side by side.
Written Convert(const std::string& input, const std::vector<std::string>& options)
{
    TempDir dir;
    WriteFileBytes(dir / "alignment", input);
    std::vector<std::string> arguments = options;
    arguments.push_back("alignment");
    arguments.push_back("table.xls");
    Written written;
    written.run = RunConvert(arguments, dir.path());
    // The folder is listed rather than asked for expected names, so a file that no option called
    // for turns up here too.
    for (const std::string& name : ListFolder(dir.path()))
        if (name != "alignment") written.files[name] = FileText(dir / name);
    return written;
}

}  // namespace

// The FASTA run is the yardstick and each other format is held against it: the printed text first,
// then each file. No expected table is written down here, so a change that alters all formats
// alike passes this test.
TEST(InputFormats, TheExampleInEveryFormatGivesTheFastaExamplesTableAndFiles)
{
    // Ten of these options each name a file, which with table.xls makes the eleven expected below.
    // The permutations, the population field and its separator write no file of their own; they
    // shape what the others hold.
    const std::vector<std::string> options = {"--population-field",
                                              "2",
                                              "--field-separator",
                                              "|",
                                              "--map",
                                              "map.tsv",
                                              "--haplotypes",
                                              "haplotypes.fasta",
                                              "--counts",
                                              "counts.tsv",
                                              "--nexus",
                                              "network.nex",
                                              "--arlequin",
                                              "sample.arp",
                                              "--stats",
                                              "stats.tsv",
                                              "--mismatch",
                                              "mm.tsv",
                                              "--differentiation",
                                              "differentiation.tsv",
                                              "--amova",
                                              "amova.tsv",
                                              "--permutations",
                                              "20",
                                              "--network",
                                              "network.graphml"};
    const fs::path examples = Source() / "examples";
    // The forward round compares four inputs and the reversed one only plain NEXUS, so five
    // comparisons are made in all. The FASTA run is repeated in each round, since its files change
    // with the direction.
    for (const bool reverse : {false, true}) {
        std::vector<std::string> asked = options;
        if (reverse) asked.push_back("--reverse-complement");
        const Written fasta = Convert(FileText(examples / "example.fasta"), asked);
        ASSERT_EQ(fasta.run.exitCode, 0) << fasta.run.output;
        // The comparison below goes through the files of this run. If one were not written, it
        // would drop out of the test unnoticed, so the count is settled first.
        ASSERT_EQ(fasta.files.size(), 11u);
        const std::string nexus = FileText(examples / "example.nex");
        const struct {
            const char* what;
            std::string input;
        } cases[] = {
            {"NEXUS", nexus},
            {"PHYLIP", FileText(examples / "example.phy")},
            {"Clustal", FileText(examples / "example.aln")},
            // Told by what it holds once decompressed.
            {"NEXUS compressed", rozideve_test::Compressed(Rozideve::Compression::Gzip, nexus)},
        };
        for (const auto& c : cases) {
            // The records of every format are turned round by the same code.
            if (reverse && c.what != std::string("NEXUS")) continue;
            SCOPED_TRACE(std::string(c.what) + (reverse ? ", reverse complement" : ""));
            const Written other = Convert(c.input, asked);
            EXPECT_EQ(other.run.exitCode, 0);
            // Equal text means the same warnings and the same counts of sequences, haplotypes and
            // sites.
            EXPECT_EQ(other.run.output, fasta.run.output);
            for (const auto& [name, bytes] : fasta.files) {
                SCOPED_TRACE(name);
                // Must stop the test when the name is absent, because at() on the next line would
                // throw.
                ASSERT_EQ(other.files.count(name), 1u);
                // Compared inside EXPECT_TRUE so that a failure does not print two binary tables;
                // the trace tells which file differs.
                EXPECT_TRUE(other.files.at(name) == bytes);
            }
        }
    }
}

// A script has Biopython read the alignment and write it as FASTA, and the converter then runs on
// both the original and that copy. Equal maps and haplotypes mean that names, order and sequences
// were read alike.
TEST(InputFormats, PublishedAlignmentsReadAsBiopythonReadsThem)
{
    const struct {
        const char* file;
        const char* biopythonFormat;
    } cases[] = {
        {"primates.nex", "nexus"},
        {"iqtree-example.phy", "phylip-relaxed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const fs::path path = Source() / "tests" / "data" / c.file;
        const CommandResult read = rozideve_test::RunPython(
            "alignment_as_fasta.py", {c.biopythonFormat, path.string(), (dir / "b.fasta").string()});
        // Without the script's FASTA there is nothing to compare with, so the case ends here and
        // shows what the script printed.
        ASSERT_EQ(read.exitCode, 0) << read.output;
        const std::vector<std::string> options = {"--map", "map.tsv", "--haplotypes", "haplotypes.fasta"};
        const Written ours = Convert(FileText(path), options);
        const Written theirs = Convert(FileText(dir / "b.fasta"), options);
        EXPECT_EQ(ours.run.exitCode, 0) << ours.run.output;
        EXPECT_EQ(ours.run.output, theirs.run.output);
        // The table, the map and the haplotypes. Two runs that both wrote nothing would have equal
        // files, and this count rules that out.
        EXPECT_EQ(ours.files.size(), 3u);
        EXPECT_TRUE(ours.files == theirs.files);
    }
}

TEST(InputFormats, ARefusedFileGivesTheLibrarysMessageWithItsNameAndWritesNothing)
{
    // PhyML's example writes gaps that its FORMAT does not declare.
    TempDir dir;
    // Copied and then named without a folder, so the expected message holds no path that changes
    // from run to run.
    fs::copy_file(Source() / "tests" / "data" / "phyml-example.nex", dir / "example.nex");
    const CommandResult run = RunConvert({"example.nex", "table.xls"}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.output,
        "Error: The input file example.nex cannot be read as NEXUS, cannot continue.\n  Line 8, column 22: "
        "Error reading character 1 for taxon 1 (name \"ENSG00000048405\"): Invalid state specified \"-\".\n");
    // The input alone is left: no empty or half-written table stays behind.
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"example.nex"});

    const CommandResult piped = rozideve_test::RunCommand(
        "printf '3 4\\na ACGT\\nb ACGA\\n' | " + rozideve_test::Quote(ROZIDEVE_CONVERT_PROGRAM) + " - " +
        rozideve_test::Quote((dir / "table.xls").string()) + " 2>&1");
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.output,
              "Error: The input on standard input cannot be read as PHYLIP, cannot continue.\n  Line 4: "
              "Unexpected end "
              "of file. Expecting data for 3 taxa, but only found data for 2.\n");
}

// The same PHYLIP text goes through under two formats and gives two different results, which shows
// that the option, not the look of the input, decides.
TEST(InputFormats, InputFormatReadsTheInputAsItSaysWhateverItLooksLike)
{
    // Read as PHYLIP, the two sequences differ only in their last base, T against A, hence one
    // variable position. Read as FASTA, the first line passes for a name and the rest for a single
    // sequence.
    const std::string phylip = "2 4\na ACGT\nb ACGA\n";
    // The exit codes tell the kinds of failure apart: 1 for input that cannot be read in the
    // format asked for, 2 for a wrong command line, which also prints the usage.
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string input;
        int exitCode;
        std::string output;
    } cases[] = {
        {"PHYLIP read as FASTA: one record of a name \" 4\"",
         {"--input-format", "fasta"},
         phylip,
         0,
         "Warning: The input file does not look like FASTA: it does not begin with \">\".\n  It is converted "
         "all "
         "the same; check that this is the file you meant.\nComplete: File sucessfully converted\n1 "
         "sequence, 1 "
         "haplotype, 0 variable positions, 1 sheet: table.xls\n"},
        {"PHYLIP as PHYLIP",
         {"--input-format", "phylip"},
         phylip,
         0,
         "Complete: File sucessfully converted\n2 sequences, 2 haplotypes, 1 variable position, 1 sheet: "
         "table.xls\n"},
        {"FASTA read as Clustal",
         {"--input-format", "clustal"},
         ">a\nACGT\n",
         1,
         "Error: The input file alignment cannot be read as Clustal, cannot continue.\n  Line 1: Expecting "
         "file to "
         "start \"CLUSTAL\" found \">\".\n"},
        {"a format it does not know",
         {"--input-format", "xml"},
         phylip,
         2,
         "rozideve-convert: option --input-format takes fasta, nexus, phylip or clustal, not \"xml\"\nUsage: "
         "rozideve-convert [OPTIONS] INPUT OUTPUT\nTry 'rozideve-convert --help' for more information.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Written written = Convert(c.input, c.options);
        EXPECT_EQ(written.run.exitCode, c.exitCode);
        EXPECT_EQ(written.run.output, c.output);
        // No option here asks for a further file, so a run that succeeds leaves just the table and
        // one that fails leaves nothing.
        EXPECT_EQ(written.files.size(), c.exitCode == 0 ? 1u : 0u);
    }
}

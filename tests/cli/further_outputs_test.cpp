// The further outputs of rozideve-convert, run as a user would: every file of
// one run read back by other programs' readers and checked against the
// others and the workbook; the workbook unchanged by them; refusals before
// anything is written; a failed file leaving every earlier one in place.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/convert_command.h"
#include "tests/support/test_support.h"

using rozideve_test::CommandResult;
using rozideve_test::Quote;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunCommand;
using rozideve_test::RunConvert;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// Names with what tab-separated files and network formats trip on; records
// without a population field; an empty record (skipped); wildcards that fill
// in; a haplotype of two populations; ambiguity codes, U and gaps for the
// grouping rules.
const char kHostileFasta[] =
    ">s1|North pop|x\nACGTACGTNN\n"
    ">s2 \"quoted\"|North pop\nACGTACGTAA\n"
    ">s3\twith tab|South, \"a\";[b]\nACGAACGTAA\n"
    ">s4|S\xC3\xBC"
    "d\nACGAACGTAC\n"
    ">s5|North pop\nACGTNCGTAA\n"
    ">s6|empty\n\n"
    ">s7 no field\nACGTACGTAA\n"
    ">s8|S\xC3\xBC"
    "d\nNNNNNNNNNN\n"
    ">s9|unknown\nTCGAACGTAC\n"
    ">s10|South\nRCGAACGT-A\n"
    ">s11|North pop\n--GTACGTAA\n"
    ">s12\nACKTACGUAA\n";

std::string Text(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(FurtherOutputs, AgreeWithEachOtherTheInputAndTheWorkbook)
{
    TempDir dir;
    const std::string input = (dir / "in.fasta").string();
    WriteFileBytes(input, std::string(kHostileFasta));
    const CommandResult alone = RunConvert({"-i", "Hap_", input, (dir / "alone.xls").string()});
    ASSERT_EQ(alone.exitCode, 0) << alone.output;

    struct Case {
        const char* what;
        std::vector<std::string> populations;
        std::string list;  // the --populations file, when given
        std::vector<std::string> rules = {"literal", "state"};
        std::string order = "first-seen";
    };
    const std::vector<Case> cases = {
        {"name field", {"--population-field", "2"}, ""},
        {"other separator", {"--population-field", "1", "--field-separator", " "}, ""},
        {"list", {}, "\xEF\xBB\xBFs1|North pop|x\tNorth\r\ns2 \"quoted\"|North pop\tSouth, \"a\";[b]\r\n"},
        {"no populations", {}, ""},
        {"codes match, gaps missing, by frequency",
         {"--population-field", "2"},
         "",
         {"match", "missing"},
         "frequency"},
        {"codes match, end gaps missing", {}, "", {"match", "end-missing"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"-i", "Hap_", input, (dir / "out.xls").string()};
        for (const char* file : {"--map", "--haplotypes", "--counts", "--nexus", "--arlequin"})
            arguments.insert(arguments.end(), {file, (dir / (std::string(file + 2) + ".out")).string()});
        arguments.insert(arguments.end(), c.populations.begin(), c.populations.end());
        arguments.insert(arguments.end(),
                         {"--ambiguity", c.rules[0], "--gaps", c.rules[1], "--order", c.order});
        if (!c.list.empty()) {
            WriteFileBytes(dir / "populations.tsv", c.list);
            arguments.insert(arguments.end(), {"--populations", (dir / "populations.tsv").string()});
        }
        const CommandResult run = RunConvert(arguments);
        ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.output;
        if (c.rules[0] == "literal" && c.rules[1] == "state") {
            EXPECT_EQ(ReadFileBytes(dir / "out.xls"), ReadFileBytes(dir / "alone.xls")) << c.what;
        }
        const CommandResult check = rozideve_test::RunPython(
            "check_further_outputs.py",
            {input, (dir / "out.xls").string(), (dir / "map.out").string(), (dir / "counts.out").string(),
             (dir / "haplotypes.out").string(), c.rules[0], c.rules[1]});
        EXPECT_EQ(check.output, "OK\n") << c.what;
    }
}

TEST(FurtherOutputs, TellsOnceWhoHasNoPopulation)
{
    TempDir dir;
    const std::string input = (dir / "in.fasta").string();
    WriteFileBytes(input, std::string(kHostileFasta));
    WriteFileBytes(dir / "populations.tsv",
                   std::string("s1|North pop|x\tNorth\nghost\tWest\nspectre\tWest\n"));
    const CommandResult byField = RunConvert(
        {input, (dir / "out.xls").string(), "--population-field", "2", "--counts", (dir / "c").string()});
    EXPECT_EQ(byField.exitCode, 0);
    EXPECT_NE(
        byField.output.find("Warning: 2 of 11 records have no population (fewer than 2 fields in the name, "
                            "separated by \"|\", or field 2 is empty); counted as \"unknown\"."),
        std::string::npos)
        << byField.output;
    const CommandResult byList =
        RunConvert({input, (dir / "out.xls").string(), "--populations", (dir / "populations.tsv").string(),
                    "--counts", (dir / "c").string()});
    EXPECT_EQ(byList.exitCode, 0);
    EXPECT_NE(byList.output.find("Warning: 10 of 11 records have no population (not named in the list of "
                                 "populations); counted as \"unknown\".\n"),
              std::string::npos)
        << byList.output;
    EXPECT_NE(
        byList.output.find("Warning: 2 names in the list of populations match no record of the input, for "
                           "example \"ghost\".\n"),
        std::string::npos)
        << byList.output;
}

// RNA and DNA letters mixed: U and T are different bases to the table, the
// same to the NEXUS file, which says which of its taxa are then alike and
// why; and so are two bytes that are no DNA code.
TEST(FurtherOutputs, TheNexusFileNamesTaxaThatItHoldsAlike)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta",
                   std::string(">r1|North\nacguacgu\n>r2|South\nacgtacgt\n>r3|North\nacgtacga\n"
                               ">r4|South\nACXTACGA\n>r5|South\nAC.TACGA\n>r6|North\nacguacgu\n"));
    const CommandResult run = RunConvert(
        {"-i", "Hap_", "in.fasta", "out.xls", "--nexus", "out.nex", "--population-field", "2"}, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    // The run's own warnings say the same of the input.
    EXPECT_EQ(
        run.output,
        "Warning: The input holds 1 \".\", in record 5 (\"r5|South\") at position 3. Each is read as a base "
        "of "
        "its own, while the table shows \".\" for \"the same base as haplotype 1\"; --dots missing reads "
        "them "
        "as N, --dots gap as a gap.\n"
        "Warning: The input holds 1 character that no nucleotide code stands for (X), in record 4 "
        "(\"r4|South\") at position 3. Each is read as a base of its own; check that the input is aligned "
        "DNA.\n"
        "Warning: The input holds both U and T: under --ambiguity literal they are different bases, so "
        "sequences that differ only as U against T are different haplotypes; --ambiguity match reads U as "
        "T.\n"
        "Complete: File sucessfully converted\n6 sequences, 5 haplotypes, 3 variable positions, 1 sheet: "
        "out.xls\n");
    const std::string nexus = Text(dir / "out.nex");
    EXPECT_EQ(nexus.substr(0, nexus.find("\nBEGIN TAXA;")),
              "#NEXUS\n"
              "[Haplotypes of in.fasta, written by rozideve-convert]\n"
              "[2 characters outside the DNA codes of NEXUS were written as ?, the code of missing data]\n"
              "[2 U (uracil) were written as T]\n"
              "[Hap_1 and Hap_2 are the same sequence here: in the table they differ only as U against T]\n"
              "[Hap_4 and Hap_5 are the same sequence here: in the table they differ only in characters "
              "written as ?]\n");
    const CommandResult read = rozideve_test::RunPython("nexus_read.py", {(dir / "out.nex").string()});
    EXPECT_EQ(read.exitCode, 0) << read.output;
    EXPECT_EQ(
        read.output,
        "taxon Hap_1 ACGTACGT\ntaxon Hap_2 ACGTACGT\ntaxon Hap_3 ACGTACGA\ntaxon Hap_4 AC?TACGA\n"
        "taxon Hap_5 AC?TACGA\ntraits North South\ncounts Hap_1 2,0\ncounts Hap_2 0,1\ncounts Hap_3 1,0\n"
        "counts Hap_4 0,1\ncounts Hap_5 0,1\n");
}

TEST(FurtherOutputs, RefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    const std::string input = (dir / "in.fasta").string();
    WriteFileBytes(input, std::string(kHostileFasta));
    const std::string table = (dir / "out.xls").string();
    const std::string list = (dir / "populations.tsv").string();
    WriteFileBytes(list, std::string("s1\tNorth\nbroken line\n"));
    const std::string map = (dir / "map.tsv").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--map", input},
         "Error: The output file is the input file, cannot continue.\n  Writing the map (--map) to " + input +
             " would replace the sequences it is made from; choose another file.\n"},
        {{"--counts", (dir / "." / "out.xls").string()},
         "Error: Two outputs name the same file, cannot continue.\n  The table and the counts (--counts) are "
         "both "
         "to be written to " +
             (dir / "." / "out.xls").string() + "; give each output a file of its own.\n"},
        {{"--map", map, "--nexus", (dir / "sub" / ".." / "map.tsv").string()},
         "Error: Two outputs name the same file, cannot continue.\n  the map (--map) and the NEXUS file "
         "(--nexus) "
         "are both to be written to " +
             (dir / "sub" / ".." / "map.tsv").string() + "; give each output a file of its own.\n"},
        {{"--populations", list, "--arlequin", list},
         "Error: The output file is the list of populations, cannot continue.\n  Writing the Arlequin "
         "project "
         "(--arlequin) to " +
             list + " would replace the populations it is made from; choose another file.\n"},
        {{"--populations", list, "--map", map},
         "Error: Unable to read the list of populations, cannot continue.\n  " + list +
             ", line 2: no tab between the record name and the population.\n"},
    };
    fs::create_directory(dir / "sub");
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {input, table};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult run = RunConvert(arguments);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_EQ(run.output, c.message);
        EXPECT_EQ(rozideve_test::ListFolder(dir.path()),
                  (std::vector<std::string>{"in.fasta", "populations.tsv", "sub"}));
        EXPECT_EQ(Text(input), kHostileFasta);
    }
}

TEST(FurtherOutputs, AFieldSeparatorMayBeAnyOneUtf8Character)
{
    TempDir dir;
    for (const std::string separator : {"\xC3\xA9", "\xF0\x9F\x90\x9F", "\xE9"}) {
        SCOPED_TRACE(separator.size());
        const std::string input = (dir / "in.fasta").string();
        WriteFileBytes(input, ">a" + separator + "North" + separator + "x\nACGT\n>b" + separator +
                                  "South\nACGA\n>c" + separator + "North\nACGT\n>d\nACGA\n");
        const CommandResult run =
            RunConvert({input, (dir / "out.xls").string(), "--population-field", "2", "--field-separator",
                        separator, "--counts", (dir / "counts.tsv").string()});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output,
                  "Warning: 1 of 4 records has no population (fewer than 2 fields in the name, "
                  "separated by \"" +
                      separator +
                      "\", or field 2 is empty); counted as \"unknown\".\n"
                      "Complete: File sucessfully converted\n4 sequences, 2 haplotypes, 1 variable "
                      "position, 1 sheet: " +
                      (dir / "out.xls").string() + "\n");
        EXPECT_EQ(Text(dir / "counts.tsv"),
                  "haplotype\ttotal\tNorth\tSouth\tunknown\n"
                  "1\t2\t2\t0\t0\n"
                  "2\t2\t0\t1\t1\n"
                  "total\t4\t2\t1\t1\n");
    }
}

TEST(FurtherOutputs, OptionMistakesAreUsageErrors)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--map="}, "option --map needs a file name"},
        {{"--population-field", "0"}, "option --population-field takes a whole number from 1, not \"0\""},
        {{"--population-field", "two"}, "option --population-field takes a whole number from 1, not \"two\""},
        {{"--population-field", "2", "--field-separator", "ab"},
         "option --field-separator takes one character, not \"ab\""},
        {{"--population-field", "2", "--field-separator", "\xC3\xA9\xC3\xA9"},
         "option --field-separator takes one character, not \"\xC3\xA9\xC3\xA9\""},
        {{"--population-field", "2", "--field-separator", "\xC3\xA9x"},
         "option --field-separator takes one character, not \"\xC3\xA9x\""},
        {{"--field-separator", ","}, "option --field-separator needs --population-field"},
        {{"--population-field", "2", "--populations", "p.tsv"},
         "options --population-field and --populations exclude each other"},
    };
    for (const auto& [extra, message] : cases) {
        std::vector<std::string> arguments = {"in.fasta", "out.xls"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const CommandResult run = RunConvert(arguments);
        EXPECT_EQ(run.exitCode, 2) << message;
        EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
    }
}

// The workbook (58 KB) fits a limit on file sizes (150 blocks of 512 or 1024
// bytes, as the shell counts them) that the FASTA of the haplotypes (180 KB)
// does not: the FASTA fails, and the files of the run are put in place all or
// none, so the table and every further file keep what they held.
TEST(FurtherOutputs, AFailedFileLeavesEveryEarlierFileInPlace)
{
    TempDir dir;
    std::string fasta;
    for (int i = 0; i < 60; ++i) {
        std::string sequence(3000, 'A');
        sequence[static_cast<size_t>(i)] = 'C';
        fasta += ">r" + std::to_string(i) + "\n" + sequence + "\n";
    }
    WriteFileBytes(dir / "in.fasta", fasta);
    const std::vector<std::string> earlier = {"c.tsv", "h.fa", "map.tsv", "out.xls"};
    for (const std::string& name : earlier) WriteFileBytes(dir / name, "earlier " + name);
    const CommandResult run = RunCommand(
        "cd " + Quote(dir.path().string()) + " && ulimit -f 150 && " + Quote(ROZIDEVE_CONVERT_PROGRAM) +
        " in.fasta out.xls --map map.tsv --haplotypes h.fa --counts c.tsv 2>&1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.output,
        "Error: Error writing file at h.fa\n  File h.fa: File too large\n  The file would be larger than "
        "this disk or a limit on file sizes allows: save the table on another disk, or raise the "
        "limit.\n  Nothing was replaced: every file keeps what it held.\n");
    for (const std::string& name : earlier) EXPECT_EQ(Text(dir / name), "earlier " + name);
    // No temporary file is left of the table, or of the files before the FASTA.
    std::vector<std::string> expected = earlier;
    expected.insert(expected.begin() + 2, "in.fasta");
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), expected);
}

}  // namespace

// Many loci in one run of rozideve-convert, as a user would: a batch where
// some loci cannot be converted, each row of the summary and each note, the
// files of a good locus against a run on that file alone, a folder of loci
// in name order with the differentiation of each, and the usage errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/convert_command.h"
#include "tests/support/test_support.h"

using rozideve_test::CommandResult;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunConvert;
using rozideve_test::Split;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// Two populations (the name's second field), four haplotypes, three
// variable positions.
const char kGood[] =
    ">a1|N\nACGTACGTAA\n>a2|N\nACGTACGTAT\n>a3|S\nACGAACGTAA\n>a4|S\nACGAACGTAA\n>a5|S\nTCGAACGTAA\n";
// Four records of one haplotype.
const char kSingle[] = ">s1|N\nACGTACGT\n>s2|N\nACGTACGT\n>s3|S\nACGTACGT\n>s4|S\nACGTACGT\n";
// Three records, too few for the tests of neutrality.
const char kThree[] = ">t1|N\nACGTACGT\n>t2|S\nACGAACGT\n>t3|S\nACGAACGA\n";
// A single record is one fewer than the two a locus needs, so this locus fails with the message
// about too few records.
const char kOne[] = ">o1|N\nACGTACGT\n";
// Runs of N in every record: the complete rule keeps 4 of 10 sites, which a
// warning says.
const char kFewSites[] = ">w1|N\nACGTNNNNNN\n>w2|S\nACGANNNNNN\n>w3|S\nACGTNNNNNN\n";
// The first record has 8 bases and the second 7. The first sets the length, so the refusal names
// record 2.
const char kUnequal[] = ">u1|N\nACGTACGT\n>u2|N\nACGTACG\n";

// Bytes become characters one for one, with no change of line endings, so a comparison with the
// result is exact.
std::string Text(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The last character is dropped whatever it is, so the text must end in a newline. The test for
// empty text keeps size() - 1 from wrapping round.
std::vector<std::string> Lines(const std::string& text)
{
    return Split(text.substr(0, text.empty() ? 0 : text.size() - 1), '\n');
}

// The rows of a tab-separated file with a header line, each by column name.
std::vector<std::map<std::string, std::string>> ReadRows(const fs::path& path, std::string& header)
{
    const std::vector<std::string> lines = Lines(Text(path));
    // The header goes back through the reference, so a caller can check the column names as one
    // string while the rows are looked up by name.
    header = lines.empty() ? "" : lines.front();
    const std::vector<std::string> names = Split(header, '\t');
    std::vector<std::map<std::string, std::string>> rows;
    for (size_t l = 1; l < lines.size(); ++l) {
        const std::vector<std::string> fields = Split(lines[l], '\t');
        // This is EXPECT and not ASSERT because an ASSERT of GoogleTest can stand only in a
        // function that returns void. A row of the wrong width is reported and then filled as far
        // as both lists reach.
        EXPECT_EQ(fields.size(), names.size()) << lines[l];
        std::map<std::string, std::string> row;
        for (size_t i = 0; i < names.size() && i < fields.size(); ++i) row[names[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

// One batch mixes four loci that convert with three that fail, each for its own reason. Console
// text, folder, summary and file contents are then checked in turn, so a failure in one locus
// can't go unnoticed in another.
TEST(Loci, EachLocusConvertsOrSaysWhyAndAGoodOneIsAsAlone)
{
    TempDir dir;
    WriteFileBytes(dir / "good.fasta", std::string(kGood));
    WriteFileBytes(dir / "single.fasta", std::string(kSingle));
    WriteFileBytes(dir / "three.fasta", std::string(kThree));
    WriteFileBytes(dir / "one.fasta", std::string(kOne));
    WriteFileBytes(dir / "unequal.fasta", std::string(kUnequal));
    WriteFileBytes(dir / "few.fasta", std::string(kFewSites));
    // The values s and m appear in none of the file names expected below: in a batch the outputs
    // are named after the locus, as in good.stats.tsv and good.map.tsv.
    const std::vector<std::string> options = {"--population-field", "2", "--stats", "s", "--map", "m"};
    std::vector<std::string> arguments = {"--loci", "out"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The file missing.fasta is deliberately not written above, which gives the failure to open.
    // The order here is also the order of the errors and of the summary's rows, so a new file
    // needs its place in both lists.
    for (const char* file : {"good.fasta", "single.fasta", "three.fasta", "missing.fasta", "one.fasta",
                             "unequal.fasta", "few.fasta"})
        arguments.push_back(file);
    const CommandResult batch = RunConvert(arguments, dir.path());
    // Three failures are enough for status 1, though four loci converted and the summary was
    // written.
    EXPECT_EQ(batch.exitCode, 1) << batch.output;
    // The whole text is compared, so the warning about few.fasta may not turn up here; it is
    // expected in the note of that locus instead.
    EXPECT_EQ(batch.output,
              "Error: missing.fasta: Unable to open input file\n"
              "  missing.fasta: No such file or directory\n"
              "Error: one.fasta: Too few records, cannot continue.\n"
              "  1 record has a sequence; each locus needs 2 at least.\n"
              "Error: unequal.fasta: Sequences are not the same length, cannot continue.\n"
              "  Record 2 (\"u2|N\") has 7 characters; the first record has 8 characters.\n"
              "4 loci converted, 3 failed: out/summary.tsv\n");

    // Nothing of the loci that failed, and no temporary file.
    EXPECT_EQ(
        ListFolder(dir / "out"),
        (std::vector<std::string>{"few.map.tsv", "few.stats.tsv", "few.tsv", "good.map.tsv", "good.stats.tsv",
                                  "good.tsv", "single.map.tsv", "single.stats.tsv", "single.tsv",
                                  "summary.tsv", "three.map.tsv", "three.stats.tsv", "three.tsv"}));
    std::string header;
    const auto rows = ReadRows(dir / "out" / "summary.tsv", header);
    // The statistics' columns but those the summary has of its own.
    EXPECT_EQ(
        header,
        "locus\tpopulation\trecords\tlength\thaplotypes\tvariable_positions\tsites\tn\tL\tL_net\th\tHd\t"
        "Hd_sd\tS\teta\tk\tpi\tpi_sd\tthetaW\tthetaW_site\tD\tFs\tD_star\tF_star\tR2\traggedness\tnote");
    // Values are kept as text because the summary is compared as it is written, digits included. A
    // locus has one row for all its records, with no population named, and then one for each
    // population.
    struct Expected {
        const char *locus, *population, *records, *length, *haplotypes, *variable, *S, *Hd, *D, *note;
    };
    // Hd can be worked by hand as n/(n-1) times (1 - the sum of squared frequencies). The five
    // records of good fall into haplotypes of 1, 1, 2 and 1, so 5/4 * (1 - 7/25) = 0.9. Its
    // population S has 2 and 1, so 3/2 * (1 - 5/9) = 0.6666666667.
    const std::vector<Expected> expected = {
        {"good", "", "5", "10", "4", "3", "3", "0.9", "-0.1747488474", ""},
        {"good", "N", "2", "10", "2", "", "1", "1", "", ""},
        {"good", "S", "3", "10", "2", "", "1", "0.6666666667", "", ""},
        {"single", "", "4", "8", "1", "0", "0", "0", "", ""},
        {"single", "N", "2", "8", "1", "", "0", "0", "", ""},
        {"single", "S", "2", "8", "1", "", "0", "0", "", ""},
        {"three", "", "3", "8", "3", "2", "2", "1", "", ""},
        {"three", "N", "1", "8", "1", "", "0", "", "", ""},
        {"three", "S", "2", "8", "2", "", "1", "1", "", ""},
        {"missing", "", "", "", "", "", "", "", "",
         "Unable to open input file missing.fasta: No such file or directory"},
        {"one", "", "", "", "", "", "", "", "",
         "Too few records, cannot continue. 1 record has a sequence; each locus needs 2 at least."},
        // Within quotes, as the reason holds some.
        {"unequal", "", "", "", "", "", "", "", "",
         "\"Sequences are not the same length, cannot continue. Record 2 (\"\"u2|N\"\") has 7 characters; "
         "the "
         "first record has 8 characters.\""},
        // What a locus that converted was warned of, beside it alone.
        {"few", "", "3", "10", "2", "1", "1", "0.6666666667", "",
         "Warning: --sites complete kept 4 of 10 sites: the others have a gap, N or another code than A, C, "
         "G and T in "
         "some record; --sites pairwise uses each pair's own sites."},
        {"few", "N", "1", "10", "1", "", "0", "", "", ""},
        {"few", "S", "2", "10", "2", "", "1", "1", "", ""},
    };
    // The loop below indexes expected by row number, so a different count has to end the test
    // here.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const Expected& e = expected[r];
        // The row is copied because operator[] of a map needs one it may change. A column that is
        // absent reads as empty text, so the header check above is what proves the columns exist.
        std::map<std::string, std::string> row = rows[r];
        EXPECT_EQ(row["locus"], e.locus) << r;
        EXPECT_EQ(row["population"], e.population) << r;
        EXPECT_EQ(row["records"], e.records) << r;
        EXPECT_EQ(row["length"], e.length) << r;
        EXPECT_EQ(row["haplotypes"], e.haplotypes) << r;
        EXPECT_EQ(row["variable_positions"], e.variable) << r;
        EXPECT_EQ(row["S"], e.S) << r;
        EXPECT_EQ(row["Hd"], e.Hd) << r;
        EXPECT_EQ(row["D"], e.D) << r;
        EXPECT_EQ(row["note"], e.note) << r;
        // The statistics' n is the summary's records.
        EXPECT_EQ(row["n"], e.records) << r;
    }

    // The good locus's files, byte for byte those of a run on it alone.
    fs::create_directory(dir / "alone");
    // Without --loci the output and the options take full file names, so they are spelled as the
    // batch would name them, in a folder of their own. The population field must match the batch,
    // or the files would differ for that reason.
    std::vector<std::string> alone = {
        "--population-field", "2",          "--stats",       "alone/good.stats.tsv", "--map",
        "alone/good.map.tsv", "good.fasta", "alone/good.tsv"};
    const CommandResult single = RunConvert(alone, dir.path());
    // The files of this run are read next, so the test stops here if it failed.
    ASSERT_EQ(single.exitCode, 0) << single.output;
    for (const char* file : {"good.tsv", "good.map.tsv", "good.stats.tsv"})
        EXPECT_EQ(ReadFileBytes(dir / "out" / file), ReadFileBytes(dir / "alone" / file)) << file;
}

// A folder and a single file are given together. The folder's loci must come out by name, and the
// tables of differentiation must join into one.
TEST(Loci, AFolderGivesItsAlignmentFilesInNameOrderWithTheirDifferentiation)
{
    TempDir dir;
    fs::create_directory(dir / "set");
    WriteFileBytes(dir / "set" / "b.fasta", std::string(kGood));
    // This file is written after b.fasta yet expected before it, so the order can't come from the
    // order of creation.
    WriteFileBytes(dir / "set" / "a.fas", std::string(kThree));
    // Not alignments, or hidden: left out.
    WriteFileBytes(dir / "set" / "notes.txt", std::string(kGood));
    WriteFileBytes(dir / "set" / ".c.fasta", std::string(kGood));
    // A folder whose name ends like an alignment file must be passed over too, as the folder's
    // loci are files.
    fs::create_directory(dir / "set" / "d.fasta");
    // The file is named directly, so it becomes a locus and fails on its content. Both endings
    // come off its name, which leaves extra in the summary.
    WriteFileBytes(dir / "extra.nex.gz", std::string("not gzip"));
    const CommandResult batch =
        RunConvert({"--loci", "out", "--format", "xlsx", "--population-field", "2", "--differentiation", "d",
                    "--permutations", "0", "set", "extra.nex.gz"},
                   dir.path());
    EXPECT_EQ(batch.exitCode, 1) << batch.output;
    // Just the closing count is looked for, which leaves the wording of the gzip error open.
    EXPECT_NE(batch.output.find("2 loci converted, 1 failed: out/summary.tsv\n"), std::string::npos)
        << batch.output;
    std::string header;
    const auto rows = ReadRows(dir / "out" / "summary.tsv", header);
    std::vector<std::string> loci;
    // Joining locus and population with a slash lets one list check both the order and the
    // grouping; a row for the whole locus ends in the slash. Unlike operator[], at() throws if the
    // column is absent.
    for (const auto& row : rows) loci.push_back(row.at("locus") + "/" + row.at("population"));
    EXPECT_EQ(loci, (std::vector<std::string>{"a/", "a/N", "a/S", "b/", "b/N", "b/S", "extra/"}));
    // The locus that failed leaves no file, and differentiation.tsv without a locus name is the
    // joined table.
    EXPECT_EQ(ListFolder(dir / "out"),
              (std::vector<std::string>{"a.differentiation.tsv", "a.xlsx", "b.differentiation.tsv", "b.xlsx",
                                        "differentiation.tsv", "summary.tsv"}));
    // Each locus's rows under its name, as its own file has them.
    std::string expected;
    // The joined table is rebuilt from the two files. The header is taken once, from the first,
    // with a locus column put before it; the other lines get their locus name in front. The order
    // a, b must match the summary's.
    for (const char* locus : {"a", "b"}) {
        const std::vector<std::string> own =
            Lines(Text(dir / "out" / (std::string(locus) + ".differentiation.tsv")));
        if (expected.empty()) expected = "locus\t" + own.front() + "\n";
        for (size_t l = 1; l < own.size(); ++l) expected += std::string(locus) + "\t" + own[l] + "\n";
    }
    EXPECT_EQ(Text(dir / "out" / "differentiation.tsv"), expected);
}

// Usage errors end with status 2, where a batch with failed loci ends with 1, and they must come
// before the output folder is made.
TEST(Loci, RefusesWhatCannotBeABatch)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Neither table.xls, sub/good.fas nor summary.fasta is created below, so these three refusals
    // have to come from the names alone, before the files are opened.
    const std::vector<Case> cases = {
        {{"--loci", "out", "good.fasta", "table.xls"},
         "option --loci writes each table into out, so no OUTPUT is given: table.xls ends in .xls, which "
         "names a "
         "table, not an alignment"},
        {{"--loci", "afile", "good.fasta"},
         "the folder of --loci afile is a file: give a folder, or a name for a new one"},
        {{"--loci", "out"}, "option --loci needs the alignment files or folders to convert"},
        {{"--loci", "out", "-"}, "option --loci reads files and folders, not standard input (-)"},
        {{"--loci", "out", "good.fasta", "sub/good.fas"},
         "the loci good.fasta and sub/good.fas are both named good: rename one of them"},
        {{"--loci", "out", "summary.fasta"},
         "the locus summary.fasta would be written over summary.tsv: rename the file"},
        {{"--loci", "out", "empty"},
         "the folder empty holds no alignment file (.fasta, .fas, .fa, .fna, .ffn, .fsa, .fst, .aln, .clw, "
         ".clustal, .nex, .nexus, .nxs, .phy or .phylip, compressed or not)"},
    };
    for (const Case& c : cases) {
        // A new folder for each case means that an out folder left by one could not fail the next.
        TempDir dir;
        WriteFileBytes(dir / "good.fasta", std::string(kGood));
        WriteFileBytes(dir / "afile", std::string("kept"));
        fs::create_directory(dir / "empty");
        const CommandResult result = RunConvert(c.arguments, dir.path());
        EXPECT_EQ(result.exitCode, 2) << result.output;
        // Just the first line is compared, as more text may follow the message. If there is no
        // newline, find gives npos and substr takes the whole output.
        EXPECT_EQ(result.output.substr(0, result.output.find('\n')), "rozideve-convert: " + c.message);
        EXPECT_FALSE(fs::exists(dir / "out")) << c.message;
        // The plain file given as the folder of --loci must keep its content, which matters to the
        // second case.
        EXPECT_EQ(Text(dir / "afile"), "kept");
    }
}

}  // namespace

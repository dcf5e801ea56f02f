// The table as tab-separated text: exact text for a small table, quoting
// of names, no limit on the rows, and the safe save.

#include "table/tsv_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/table/table_run.h"

using Rozideve::TableFormat;
using rozideve_test::ConvertAs;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::TableRun;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

std::string Text(const fs::path& path)
{
    const auto bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Distinct sequences, one per record: `count` haplotypes.
std::string DistinctSequences(int count)
{
    std::string fasta;
    for (int i = 0; i < count; ++i) {
        fasta += ">s" + std::to_string(i) + "\nA";
        for (int bit = 16; bit >= 0; --bit) fasta += ((i >> bit) & 1) ? 'C' : 'A';
        fasta += '\n';
    }
    return fasta;
}

}  // namespace

TEST(TsvTable, HoldsTheHaplotypesSheetsColumnsWithNamesQuotedWhereNeeded)
{
    TempDir dir;
    TableRun run;
    Rozideve::ConversionOptions options;
    options.identifier = "H";
    // c joins a through its N; d has a gap where a has a base.
    ConvertAs(run, ">a\nAACGT\n>b\twith tab\nAACCT\n>c\nAACGN\n>d \"q\"\nTACC-\n", dir / "t.tsv",
              TableFormat::Tsv, options);
    ASSERT_TRUE(run.converted);
    EXPECT_EQ(Text(dir / "t.tsv"),
              "Haplotype\tCount\t1\t4\t5\tSamples\n"
              "H1\t2\tA\tG\tT\ta, c\n"
              "H2\t1\t.\tC\t.\t\"b\twith tab\"\n"
              "H3\t1\tT\tC\t-\t\"d \"\"q\"\"\"\n");
    ASSERT_EQ(run.messages.summaries.size(), 1u);
    EXPECT_EQ(run.messages.summaries[0].haplotypes, 3u);
}

TEST(TsvTable, KeepsEveryNameOfAListNoCellCouldHold)
{
    TempDir dir;
    std::string fasta, names;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "sample_with_a_long_name_" + std::to_string(i);
        fasta += ">" + name + "\nACGT\n";
        names += (i ? ", " : "") + name;
    }
    fasta += ">other\nACGA\n";
    TableRun run;
    ConvertAs(run, fasta, dir / "t.tsv", TableFormat::Tsv);
    ASSERT_TRUE(run.converted);
    ASSERT_GT(names.size(), 32767u);
    EXPECT_EQ(Text(dir / "t.tsv"),
              "Haplotype\tCount\t4\tSamples\n1\t2000\tT\t" + names + "\n2\t1\tA\tother\n");
    // Nothing was shortened, so nothing is said about it.
    for (const auto& message : run.messages.messages) EXPECT_NE(message.title, "Warning") << message.text;
}

// The .xls stops at 65535 haplotypes; the other formats do not.
TEST(TsvTable, TakesMoreHaplotypesThanAnXlsHasRows)
{
    TempDir dir;
    TableRun run;
    ConvertAs(run, DistinctSequences(65537), dir / "t.tsv", TableFormat::Tsv);
    ASSERT_TRUE(run.converted) << (run.messages.messages.empty() ? "" : run.messages.messages[0].text);
    const std::string text = Text(dir / "t.tsv");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 65538);
    EXPECT_NE(text.find("\n65537\t1\t"), std::string::npos);
}

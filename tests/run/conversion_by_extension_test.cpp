// The dialog's conversion writes the format of the output's extension.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/conversion_run.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_support.h"

using rozideve_test::ReadFileBytes;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

// Converts one small FASTA file to four output names and compares how each result begins. The
// extension alone decides the format: "t.XLSX" shows that its case does not matter, and "t.dat"
// begins like "t.xls", so an extension that is not known gives that format.
TEST(ConversionByExtension, WritesTheFormatOfTheExtension)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(">a\nAACG\n>b\nAACC\n"));
    const struct {
        const char* name;
        // Only this much is compared: a few bytes for the workbooks, the header and first row for
        // the text table.
        std::string begins;
    } cases[] = {
        {"t.xls", std::string("\xD0\xCF\x11\xE0", 4)},
        {"t.XLSX", std::string("PK\x03\x04", 4)},
        {"t.tsv", "Haplotype\tCount\t4\tSamples\nH1\t1\tG\ta\n"},
        {"t.dat", std::string("\xD0\xCF\x11\xE0", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rozideve::ByteSource input;
        ASSERT_TRUE(input.Open((dir / "in.fasta").string()));
        rozideve_test::RecordingMessages messages;
        ASSERT_TRUE(Rozideve::RunConversion(input, (dir / c.name).string(), "H", false, messages));
        const std::vector<uint8_t> bytes = ReadFileBytes(dir / c.name);
        // A file shorter than the prefix gives a shorter string, so it fails the comparison
        // instead of throwing.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()).substr(0, c.begins.size()), c.begins);
    }
}

/*
 * Checks the size estimated for an .xls table in two ways. The first test compares estimates with
 * the limits of the file format and of memory, without writing a file. The second writes a real
 * workbook and holds the estimate against its size on disk.
 */
#include "table/table_size.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "table/haplotype_workbook.h"
#include "tests/support/recording_messages.h"
#include "tests/support/test_support.h"

using namespace Rozideve;

namespace {

// Distinct haplotypes of `length` bases, `names` individuals each.
void FillList(HaplotypeList& list, size_t count, size_t length, size_t names)
{
    // The fixed seed gives the same sequences in every run.
    std::mt19937 random(7);
    for (size_t h = 0; h < count; ++h) {
        std::string sequence(length, 'A');
        for (size_t i = 0; i < length; ++i) sequence[i] = "ACGT"[random() % 4];
        // Writes `h` in base 4 over the first 12 bases, lowest digit first, so that no two
        // sequences are equal: 6 is 2 + 1 * 4 and starts GCAA. Twelve bases tell 16777216
        // haplotypes apart; shorter sequences tell fewer.
        for (size_t k = 0; k < 12 && k < length; ++k) sequence[k] = "ACGT"[(h >> (2 * k)) % 4];
        for (size_t n = 0; n < names; ++n)
            list.Add(sequence, "sample_" + std::to_string(h) + "_" + std::to_string(n));
    }
}

}  // namespace

TEST(TableSize, RefusesWhatNoXlsFileCanHold)
{
    HaplotypeList list;
    FillList(list, 40000, 12, 1);
    // The number of variable positions is passed separately, so 12 bases per sequence are enough
    // to stand for a table of 5000 positions. On 20 sheets that is 250 positions each, within the
    // 256 columns of an .xls sheet.
    const TableSize size = EstimateTableSize(list, 5000, 1);
    EXPECT_EQ(size.sheets, 20u);
    EXPECT_GT(size.streamBytes, kMaxStreamBytes);
    const std::string message = TableSizeProblem(size, 0);
    EXPECT_NE(
        message.find(
            "too large for an Excel 97 file: 40000 haplotypes by 5000 variable positions on 20 worksheets"),
        std::string::npos)
        << message;
    EXPECT_NE(message.find("an .xls file can hold at most 2047 MB"), std::string::npos) << message;
    // The refusal's first line stays; the next names what can hold the table.
    EXPECT_EQ(
        message.substr(message.find('\n') + 1),
        "Save the table as .xlsx or .tsv instead "
        "(a file name ending in .xlsx or .tsv, or --format xlsx or --format tsv): they hold larger tables.");

    // Small enough for the file, too large for a small memory.
    const TableSize smaller = EstimateTableSize(list, 500, 1);
    EXPECT_LT(smaller.streamBytes, kMaxStreamBytes);
    // A memory of 0 sets no memory limit: the same table passes here, is refused at 16 MiB and
    // passes again at 1 TiB.
    EXPECT_EQ(TableSizeProblem(smaller, 0), "");
    EXPECT_NE(TableSizeProblem(smaller, 16ull << 20).find("too large for the memory of this computer"),
              std::string::npos);
    EXPECT_EQ(TableSizeProblem(smaller, 1ull << 40), "");
}

TEST(TableSize, EstimateIsCloseToTheFileWritten)
{
    // 300 haplotypes, every position variable: 600 positions on 3 sheets.
    HaplotypeList list;
    FillList(list, 300, 600, 3);
    VariableSiteMask mask(600, 1);
    const TableSize size = EstimateTableSize(list, 600, 4);
    rozideve_test::TempDir dir;
    rozideve_test::RecordingMessages messages;
    const auto path = dir / "table.xls";
    const TableOrder order(list);
    // Stops the test on failure, as file_size would throw without a file.
    ASSERT_TRUE(WriteHaplotypeWorkbook(order, path.string(), "Hap-", mask, messages).written);
    const auto fileSize = std::filesystem::file_size(path);
    // The compound file adds its header and allocation tables (well under 2%).
    EXPECT_GE(size.streamBytes * 102 / 100, fileSize);
    // Together the two checks leave a narrow band: for a file of 1000000 bytes the estimate must
    // lie between 980393 and 1050000.
    EXPECT_LE(size.streamBytes, fileSize * 105 / 100);
}

// The conversion saves its table row by row, without a grid; the stream must
// be the one the same table laid out cell by cell in the model gives, on
// random tables of every shape the layout meets: several worksheets,
// wildcards and gaps, 8-bit and UTF-8 names, ID lists too long for a cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "haplotypes/reference_sites.h"
#include "table/haplotype_workbook.h"
#include "tests/support/model_haplotype_workbook.h"
#include "tests/xls/writer/writer_test_helpers.h"
#include "xls/model/excel_book.h"

using namespace Rozideve;

namespace {

struct Table {
    HaplotypeList list;
    VariableSiteMask mask;
    std::string identifier;
};

// Appended piece by piece: GCC 12 at -O3 warns of overlapping copies in a
// chain of + on strings.
std::string Numbered(std::string text, size_t number)
{
    text.append(std::to_string(number));
    return text;
}

std::string RandomName(std::mt19937& random)
{
    switch (random() % 6) {
        case 0:
            return "";
        case 1:
            return Numbered("\303\251chantillon_", random() % 100);  // UTF-8
        case 2:
            return std::string("lat\xe9", 4);  // 8-bit, not UTF-8
        case 3:
            return std::string(1 + random() % 3000, 'a' + random() % 26);  // long lists overflow a cell
        default:
            return Numbered("s", random() % 1000).append("|Country|2024-01-05");
    }
}

Table RandomTable(std::mt19937& random)
{
    Table table;
    const size_t length = 1 + random() % (random() % 4 ? 60 : 700);  // up to three worksheets
    // Now and then one haplotype of many long names, whose list a cell cannot hold.
    const bool crowded = random() % 8 == 0;
    const size_t founders = crowded ? 1 : 1 + random() % 12;
    std::vector<std::string> lineages;
    for (size_t f = 0; f < founders; ++f) {
        std::string sequence(length, 'A');
        for (char& base : sequence) base = "ACGTTGCA-N?R"[random() % (random() % 5 ? 4 : 12)];
        lineages.push_back(sequence);
    }
    const size_t records = crowded ? 20 : 1 + random() % 80;
    const bool mutations = !crowded && random() % 4 != 0;
    for (size_t r = 0; r < records; ++r) {
        std::string sequence = lineages[random() % founders];
        for (int k = mutations ? random() % 3 : 0; k > 0; --k)
            sequence[random() % length] = "ACGTN-"[random() % 6];
        table.list.Add(sequence, crowded ? Numbered(std::string(2000, 'n'), r) : RandomName(random));
    }
    table.mask = FindVariableSites(table.list, FillReference(table.list, length), length);
    table.identifier = random() % 3 ? "H" : random() % 2 ? "" : "Hap\xc3\xa9-";
    return table;
}

}  // namespace

TEST(HaplotypeStream, SameBytesAsTheTableBuiltInTheModel)
{
    std::mt19937 random(20261216);
    size_t shortenedLists = 0, sheets = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const Table table = RandomTable(random);
        ExcelBook book;
        shortenedLists +=
            rozideve_test::BuildHaplotypeWorkbook(book, table.list, table.identifier, table.mask);
        sheets = std::max<size_t>(sheets, book.SheetCount());
        const std::vector<uint8_t> model = rozideve_test::BuildStream(book);
        ASSERT_FALSE(model.empty());
        const TableOrder order(table.list);
        for (const unsigned threads : {1u, 3u}) {
            const std::vector<uint8_t> streamed =
                RenderHaplotypeStream(order, table.identifier, table.mask, SaveThreads{threads, 0});
            ASSERT_EQ(streamed.size(), model.size()) << threads << " threads";
            ASSERT_TRUE(streamed == model) << threads << " threads";
        }
    }
    // The rounds must have met the shapes that matter.
    EXPECT_GT(shortenedLists, 0u);
    EXPECT_GE(sheets, 3u);
}

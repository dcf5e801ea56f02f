// The format of the table by the output's extension, and by the word of
// --format.

#include "table/table_formats.h"

#include <gtest/gtest.h>

using Rozideve::FormatOfPath;
using Rozideve::FormatOfWord;
using Rozideve::InfoOf;
using Rozideve::TableFormat;

TEST(TableFormat, FollowsTheExtensionAndIsXlsForAnyOther)
{
    const struct {
        const char* path;
        TableFormat format;
    } cases[] = {
        {"table.xls", TableFormat::Xls},      {"table.xlsx", TableFormat::Xlsx},
        {"TABLE.XLSX", TableFormat::Xlsx},    {"t.Tsv", TableFormat::Tsv},
        {"dir.xlsx/table", TableFormat::Xls}, {"table", TableFormat::Xls},
        {"table.csv", TableFormat::Xls},      {"table.xlsx.bak", TableFormat::Xls},
        {".tsv", TableFormat::Tsv},           {"xlsx", TableFormat::Xls},
        {"a/b/c.tsv", TableFormat::Tsv},      {"", TableFormat::Xls},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatOfPath(c.path), c.format) << c.path;
}

TEST(TableFormat, WordsGoBothWaysAndNoOtherIsTaken)
{
    for (const TableFormat format : {TableFormat::Xls, TableFormat::Xlsx, TableFormat::Tsv})
        EXPECT_EQ(FormatOfWord(InfoOf(format).word), format);
    for (const char* word : {"", "XLSX", "ods", "xls ", "csv"}) EXPECT_FALSE(FormatOfWord(word)) << word;
}

TEST(TableFormat, AdviceNamesTheFormatsThatHoldLargerTables)
{
    using Rozideve::LargerFormatsAdvice;
    EXPECT_EQ(
        LargerFormatsAdvice(TableFormat::Xls),
        "Save the table as .xlsx or .tsv instead (a file name ending in .xlsx or .tsv, or --format xlsx or "
        "--format tsv): they hold larger tables.");
    EXPECT_EQ(LargerFormatsAdvice(TableFormat::Xlsx),
              "Save the table as .tsv instead (a file name ending in .tsv, or --format tsv): it holds larger "
              "tables.");
    EXPECT_EQ(LargerFormatsAdvice(TableFormat::Tsv), "");
    EXPECT_EQ(
        Rozideve::TooManyHaplotypesText(TableFormat::Xlsx),
        "Too many haplotypes for one worksheet of an .xlsx file (more than 1048575), cannot continue.\n" +
            LargerFormatsAdvice(TableFormat::Xlsx));
}

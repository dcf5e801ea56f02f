// The format of the table by the output's extension, and by the word of
// --format; the extensions of other kinds of file beside them.

#include "table/table_formats.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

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

// The extensions of other kinds of file, which the command line refuses for
// the table: found at the end of the name in any case, never for a name the
// table's formats take, and each listed in lower case with its dot so that it
// cannot end another's or a table's extension.
TEST(TableFormat, ExtensionsOfOtherFilesAreFoundInAnyCaseAndNeverATables)
{
    using Rozideve::OtherFileOfPath;
    const struct {
        const char* path;
        const char* names;  // nullptr: not another kind of file
    } cases[] = {
        {"louse.fasta", "FASTA sequences"},
        {"LOUSE.FASTA", "FASTA sequences"},
        {"dir/louse.Fa", "FASTA sequences"},
        {"table.xls.gz", "a gzip-compressed file"},
        {"t.csv", "comma-separated text"},
        {".txt", "plain text"},
        {"table.xls", nullptr},
        {"table.XLSX", nullptr},
        {"table.tsv", nullptr},
        {"louse.fasta.xls", nullptr},
        {"dir.fasta/table", nullptr},
        {"table", nullptr},
        {"table.bak", nullptr},
        {"fasta", nullptr},
        {"table.gzx", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const Rozideve::OtherFileInfo* found = OtherFileOfPath(c.path);
        if (c.names) {
            ASSERT_NE(found, nullptr) << c.path;
            EXPECT_EQ(found->names, c.names) << c.path;
        } else {
            EXPECT_EQ(found, nullptr) << c.path << " taken for " << found->names;
        }
    }
    for (const Rozideve::OtherFileInfo& other : Rozideve::OtherFileKinds()) {
        const std::string extension(other.extension);
        EXPECT_EQ(extension.rfind('.'), 0u) << extension;
        for (const char c : extension) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << extension;
        // Built by appending: GCC 12 at -O3 takes "t" + a string for an overlapping copy.
        std::string path = "t";
        path += extension;
        EXPECT_EQ(OtherFileOfPath(path), &other) << extension << " is shadowed";
    }
    for (const Rozideve::TableFormatInfo& table : Rozideve::TableFormats()) {
        std::string path = "t";
        path += table.extension;
        EXPECT_EQ(OtherFileOfPath(path), nullptr) << table.extension;
    }
}

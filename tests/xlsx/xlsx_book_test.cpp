// A workbook written by XlsxBook in either zip layout (with the 64-bit
// extensions or without) read back by both readers: cells with and without
// their references, shared and inline texts, an empty row. The height of a
// row that wraps its text.

#include "xlsx/xlsx_book.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

using Rozideve::SheetLayout;
using Rozideve::Style;
using Rozideve::WorksheetXml;
using Rozideve::XlsxBook;
using rozideve_test::CommandResult;
using rozideve_test::RunPython;
using rozideve_test::TempDir;

// Both layouts must give the same text in both readers, so one expected string serves all four
// combinations.
TEST(XlsxBook, EitherZipLayoutReadsBackInBothReaders)
{
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "plain");
        TempDir dir;
        const std::string path = (dir / "t.xlsx").string();
        XlsxBook book;
        ASSERT_TRUE(book.Open(path, large));
        SheetLayout layout;
        layout.rows = 3;
        layout.columns = 4;
        layout.frozenRows = 1;
        layout.filter = true;
        WorksheetXml* sheet = book.AddSheet("North & South", layout);
        ASSERT_NE(sheet, nullptr);
        sheet->StartRow(0);
        sheet->Text(0, "Head", Style::Header);
        // Column 1 gets no cell; it must read back as the empty field between the two tabs after
        // "Head".
        sheet->Number(2, 42);
        sheet->EndRow();
        // Row 1 is never started, so it must read back as the blank line in the expected output.
        sheet->StartRow(2);
        // Append is given no column, so these four cells take columns 0 to 3 by their order. "A"
        // is asked for twice, and both cells must read back as it.
        sheet->Append(WorksheetXml::SharedStringCell(book.SharedString("A")));
        sheet->Append(WorksheetXml::InlineTextCell(" a & <b> "));
        sheet->Append(WorksheetXml::SharedStringCell(book.SharedString(".")));
        sheet->Append(WorksheetXml::SharedStringCell(book.SharedString("A")));
        sheet->EndRow();
        // The readers open the file by its path, so it has to be saved first.
        ASSERT_TRUE(book.Save()) << book.Error();
        for (const char* reader : {"openpyxl", "libreoffice"}) {
            SCOPED_TRACE(reader);
            const CommandResult read = RunPython("xlsx_read.py", {reader, path, "North & South"});
            EXPECT_EQ(read.exitCode, 0) << read.output;
            EXPECT_EQ(read.output, "Head\t\t42\n\nA\t a & <b> \t.\tA\n");
        }
    }
}

TEST(WrappedRowHeight, ALineForEveryColumnWidthOfCharacters)
{
    // A column 11 characters wide holds 10 a line.
    const struct {
        const char* what;
        std::string text;
        // Each line counts 15, so 45 means three lines: 21 letters break as 10, 10 and 1. A long
        // word after a short one starts on its own line, which makes 1 + 3 lines and 60. "seven
        // eight" is 11 characters, one too many, so it splits.
        double height;
    } cases[] = {
        {"nothing", "", 15},
        {"one line, full", "abcde fghi", 15},
        {"a word to the next line", "abcde fghij", 30},
        {"a word over three lines", "abcdefghijklmnopqrstu", 45},
        {"a long word after a short one", "abc defghijklmnopqrstuvwx", 60},
        {"a line break", "ab\ncd", 30},
        {"characters, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         15},
        {"words over five lines", "one two three four five six seven eight", 75},
    };
    for (const auto& c : cases) EXPECT_EQ(Rozideve::WrappedRowHeight(c.text, 11), c.height) << c.what;
}

// The read-back of a written .xlsx package: its worksheet parts must hold
// the rows written and end whole. Packages made here by Python's zipfile,
// each with one fault.

#include "table/xlsx_package_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

using Rozideve::CheckXlsxPackage;
using rozideve_test::CommandResult;
using rozideve_test::Quote;
using rozideve_test::RunCommand;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace {

// A zip of worksheet parts: sheet k holds rows[k] rows of a few cells, and
// ends whole unless `cut`; stored compressed, or not when `stored`.
void MakePackage(const std::string& path, const std::vector<int>& rows, bool cut, bool stored = false)
{
    std::string counts;
    // Appended piece by piece: GCC 12 at -O3 takes "a" + b chains for overlapping copies.
    for (const int n : rows) {
        if (!counts.empty()) counts += ',';
        counts += std::to_string(n);
    }
    const std::string script =
        "import sys, zipfile\n"
        "path, counts, cut, stored = sys.argv[1], sys.argv[2], sys.argv[3] == '1', sys.argv[4] == '1'\n"
        "method = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED\n"
        "with zipfile.ZipFile(path, 'w', method) as z:\n"
        "    z.writestr('[Content_Types].xml', '<Types/>')\n"
        "    for k, n in enumerate(int(c) for c in counts.split(',') if c):\n"
        "        body = ''.join('<row r=\"%d\"><c t=\"inlineStr\"><is><t>.</t></is></c></row>' % (r + 1)\n"
        "                       for r in range(n))\n"
        "        text = '<worksheet><sheetData>' + body + '</sheetData></worksheet>'\n"
        "        z.writestr('xl/worksheets/sheet%d.xml' % (k + 1), text[:-20] if cut else text)\n";
    std::string line = Quote(ROZIDEVE_PYTHON);
    for (const std::string& word : {std::string("-c"), script, path, counts}) {
        line += ' ';
        line += Quote(word);
    }
    line += cut ? " 1" : " 0";
    line += stored ? " 1" : " 0";
    const CommandResult made = RunCommand(line);
    ASSERT_EQ(made.exitCode, 0) << made.output;
}

}  // namespace

TEST(XlsxPackageCheck, CountsTheRowsOfEveryPartAndFindsItsEnd)
{
    TempDir dir;
    const std::string path = (dir / "p.xlsx").string();
    // Enough rows for many pieces of inflated text, so that some "<row "
    // falls across two of them.
    MakePackage(path, {100000, 1, 3}, false);
    EXPECT_EQ(CheckXlsxPackage(path, {100000, 1, 3}), "");
    EXPECT_EQ(CheckXlsxPackage(path, {100000, 1}), "");  // parts beyond those asked about are not read
    EXPECT_EQ(CheckXlsxPackage(path, {99999, 1, 3}),
              "sheet 1 of the written file has 100000 of its 99999 rows");
    EXPECT_EQ(CheckXlsxPackage(path, {100000, 1, 3, 2}), "the written file lacks its sheet 4");
}

TEST(XlsxPackageCheck, RefusesWhatIsNotAWholePackage)
{
    TempDir dir;
    const std::string cut = (dir / "cut.xlsx").string();
    MakePackage(cut, {5}, true);
    EXPECT_EQ(CheckXlsxPackage(cut, {5}), "sheet 1 of the written file is cut short");

    const std::string stored = (dir / "stored.xlsx").string();
    MakePackage(stored, {5}, false, true);
    EXPECT_EQ(CheckXlsxPackage(stored, {5}), "the written file lacks its sheet 1");

    const std::string text = (dir / "text.xlsx").string();
    WriteFileBytes(text, std::string("not a zip at all, but long enough to have an end record"));
    EXPECT_EQ(CheckXlsxPackage(text, {1}), "the written file is not a whole package");
    EXPECT_EQ(CheckXlsxPackage((dir / "missing.xlsx").string(), {1}),
              "the written file could not be read back");
}

// The .xlsx table read back by two independent readers (python3-openpyxl
// and LibreOffice) cell for cell against the .xls of the same run read by
// xlrd; its layout on screen and on paper (printed by LibreOffice, read by
// poppler); its sheets beside the table; the same bytes from every run; and,
// for every format, the refusals and the safe save.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "table/table_formats.h"
#include "tests/table/table_run.h"

using Rozideve::ConversionOptions;
using Rozideve::TableFormat;
using rozideve_test::CommandResult;
using rozideve_test::ConvertAs;
using rozideve_test::ErrorMessage;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunPython;
using rozideve_test::TableRun;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// Names with what XML and cells trip on (UTF-8, a Latin-1 byte, markup
// characters, quotes); wildcards that fill in; gaps; an ambiguity code; an
// empty record (left out of the table).
const char kHostile[] =
    ">s1|North & <pop>\nACGTACGTNN\n"
    ">s2 \"quoted\"|North\nACGTACGTAA\n"
    ">s3|S\xC3\xBC"
    "d\nACGAACGTAA\n"
    ">s4|caf\xE9\nACGAACGTAC\n"
    ">s5 empty\n\n"
    ">s6\nACGTNCGTAA\n"
    ">s7\nTCGAACGTAC\n"
    ">s8\nRCGAACGT-A\n"
    ">s9\n--GTACGTAA\n";

// More variable positions than one sheet of the .xlsx holds.
std::string Wide()
{
    const size_t length = 16390;
    std::string first(length, 'A'), second(length, 'C'), third(length, 'A');
    third[length - 1] = 'G';
    return ">w1\n" + first + "\n>w2\n" + second + "\n>w3\n" + third + "\n>w4\n" + first + "\n";
}

// A haplotype whose sample list is longer than a cell holds.
std::string LongList()
{
    std::string fasta;
    for (int i = 0; i < 1700; ++i) fasta += ">sample_number_" + std::to_string(100000 + i) + "\nACGT\n";
    return fasta + ">alone\nACCT\n";
}

// 40 haplotypes at 100 variable positions: too wide for a page's width at a
// readable size, too long for one page.
std::string ManyPages()
{
    std::string fasta;
    for (int i = 0; i < 40; ++i) {
        std::string sequence(100, 'A');
        for (int p = i - 1; i > 0 && p < 100; p += 39) sequence[p] = 'C';
        fasta += ">rec" + std::to_string(i + 1) + "\n" + sequence + "\n";
    }
    return fasta;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The tab-separated cells of each line.
std::vector<std::vector<std::string>> Cells(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        rows.emplace_back();
        size_t at = 0;
        for (size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
            rows.back().push_back(line.substr(at, tab - at));
        rows.back().push_back(line.substr(at));
    }
    return rows;
}

std::string SheetRows(const fs::path& xlsx, const std::string& sheet)
{
    const CommandResult read = RunPython("xlsx_read.py", {"openpyxl", xlsx.string(), sheet});
    EXPECT_EQ(read.exitCode, 0) << read.output;
    return read.output;
}

class XlsxTable : public ::testing::Test {
protected:
    // The table of `fasta` as .xls and .xlsx, both written.
    void WriteBoth(const std::string& fasta, const std::string& identifier = "H")
    {
        ConversionOptions options;
        options.identifier = identifier;
        TableRun xls, xlsx;
        ConvertAs(xls, fasta, dir / "t.xls", TableFormat::Xls, options);
        ConvertAs(xlsx, fasta, dir / "t.xlsx", TableFormat::Xlsx, options);
        ASSERT_TRUE(xls.converted);
        ASSERT_TRUE(xlsx.converted) << (xlsx.messages.messages.empty() ? "" : xlsx.messages.messages[0].text);
        // The same warnings (a shortened list) and success.
        EXPECT_EQ(xlsx.messages.messages, xls.messages.messages);
    }

    TempDir dir;
};

}  // namespace

TEST_F(XlsxTable, HoldsTheCellsOfTheXlsForBothReaders)
{
    const struct {
        const char* what;
        std::string fasta;
    } cases[] = {
        {"hostile names", kHostile}, {"two Haplotypes sheets", Wide()}, {"a shortened list", LongList()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBoth(c.fasta);
        for (const char* reader : {"openpyxl", "libreoffice"}) {
            SCOPED_TRACE(reader);
            const CommandResult same = RunPython(
                "xlsx_against_xls.py", {reader, (dir / "t.xls").string(), (dir / "t.xlsx").string()});
            EXPECT_EQ(same.exitCode, 0) << same.output;
            EXPECT_EQ(same.output, "same\n");
        }
        const CommandResult layout = RunPython("xlsx_layout.py", {(dir / "t.xlsx").string()});
        EXPECT_EQ(layout.output, "ok\n");
    }
}

TEST_F(XlsxTable, PositionsPastOneSheetContinueWithTheLabelColumnsRepeated)
{
    WriteBoth(Wide());
    const std::string second = SheetRows(dir / "t.xlsx", "Haplotypes (2)");
    // 16390 positions: 16380 on the first sheet, the last 10 here.
    EXPECT_EQ(
        second.substr(0, second.find('\n')),
        "Haplotype\tCount\t16381\t16382\t16383\t16384\t16385\t16386\t16387\t16388\t16389\t16390\tSamples");
    EXPECT_NE(second.find("\nH2\t1\tC\tC\tC\tC\tC\tC\tC\tC\tC\tC\tw2\n"), std::string::npos) << second;
}

TEST_F(XlsxTable, SamplesListEveryRecordAndAboutDescribesTheRun)
{
    WriteBoth(kHostile);
    EXPECT_EQ(
        SheetRows(dir / "t.xlsx", "Samples"),
        Lines({"Record\tName\tHaplotype\tLeft out", "1\ts1|North & <pop>\tH1", "2\ts2 \"quoted\"|North\tH1",
               "3\ts3|S\xC3\xBC"
               "d\tH2",
               "4\ts4|caf\xC3\xA9\tH3", "5\ts5 empty\t\tempty sequence", "6\ts6\tH1", "7\ts7\tH4",
               "8\ts8\tH5", "9\ts9\tH6"}));
    const std::string about = SheetRows(dir / "t.xlsx", "About");
    for (const std::string& line :
         {"Input file\t" + (dir / "input.fasta").string(),
          std::string(
              "Options\tlabels H1, H2, ...; reverse complement no; ambiguity literal, gaps state, order "
              "first-seen"),
          std::string("Records\t9"), std::string("Records left out\t1"), std::string("Haplotypes\t6"),
          std::string("Alignment length\t10"), std::string("Program\tRozideve " ROZIDEVE_TEST_VERSION),
          std::string(".\tThe same base as haplotype 1 at that position.")})
        EXPECT_NE(about.find("\n" + line + "\n"), std::string::npos) << line << "\n" << about;
    EXPECT_NE(about.find("\nVariable positions\t"), std::string::npos) << about;
    EXPECT_NE(about.find("\nPopulations\tNone.\n"), std::string::npos) << about;
    EXPECT_EQ(about.find("Statistics"), std::string::npos) << about;
    // What each sheet holds, the Samples sheet's columns as this table has them.
    EXPECT_NE(
        about.find("\nSamples\tOne row per record of the input, in the input's order: its number (Record), "
                   "its name, and the haplotype it is counted in, or why it was left out of the table (Left "
                   "out).\n"),
        std::string::npos)
        << about;
    // The numbers are numbers, not texts.
    const CommandResult book = RunPython("xlsx_read.py", {"openpyxl", (dir / "t.xlsx").string()});
    for (const char* cells : {R"(["Records", 9])", R"(["Records left out", 1])", R"(["Haplotypes", 6])",
                              R"(["Variable positions", 5])", R"(["Alignment length", 10])"})
        EXPECT_NE(book.output.find(cells), std::string::npos) << cells << "\n" << book.output;
}

TEST_F(XlsxTable, SamplesShowThePopulationsWhenKnownAndAboutWhereTheyCameFrom)
{
    using Kind = Rozideve::PopulationRule::Kind;
    const std::string list = (dir / "populations.tsv").string();
    WriteFileBytes(list, std::string("a,North\tNorth\nb,South\tSouth\n"));
    // The names "a" and "b" with their populations after `between`.
    const struct {
        Kind kind;
        char between;
        std::string about;
    } cases[] = {
        {Kind::NameField, ',', "Field 2 of each record's name, the fields split at \",\"."},
        {Kind::NameField, ' ', "Field 2 of each record's name, the fields split at a space."},
        {Kind::List, ',', "The list file " + list + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.about);
        ConversionOptions options;
        options.outputs.rule.kind = c.kind;
        if (c.kind == Kind::NameField) {
            options.outputs.rule.field = 2;
            options.outputs.rule.separator = c.between;
        } else {
            options.outputs.populationsPath = list;
        }
        const std::string a = std::string("a") + c.between + "North",
                          b = std::string("b") + c.between + "South";
        TableRun run;
        ConvertAs(run, ">" + a + "\nACGT\n>" + b + "\nACGA\n>c\nACGT\n", dir / "t.xlsx", TableFormat::Xlsx,
                  options);
        ASSERT_TRUE(run.converted);
        EXPECT_EQ(SheetRows(dir / "t.xlsx", "Samples"),
                  Lines({"Record\tName\tPopulation\tHaplotype", "1\t" + a + "\tNorth\t1",
                         "2\t" + b + "\tSouth\t2", "3\tc\t\t1"}));
        const std::string about = SheetRows(dir / "t.xlsx", "About");
        EXPECT_NE(about.find("\nPopulations\t" + c.about + "\n"), std::string::npos) << about;
        EXPECT_NE(about.find("its name, its population, and the haplotype it is counted in.\n"),
                  std::string::npos)
            << about;
    }
}

TEST_F(XlsxTable, StatisticsGetASheetOfTheirOwnBeforeAboutWithTheFilesCells)
{
    ConversionOptions options;
    options.outputs.rule.kind = Rozideve::PopulationRule::Kind::NameField;
    options.outputs.rule.field = 2;
    options.outputs.statsPath = (dir / "stats.tsv").string();
    TableRun run;
    // Every statistic a short decimal, so that the file's digits are the numbers' own.
    ConvertAs(run, ">a|North & <east>\nACGT\n>b|North & <east>\nACGA\n>c|South\nACGT\n", dir / "t.xlsx",
              TableFormat::Xlsx, options);
    ASSERT_TRUE(run.converted);
    // The sheet holds the numbers worked out; the file the same with 10 digits.
    const std::vector<uint8_t> file = ReadFileBytes(dir / "stats.tsv");
    const std::vector<std::vector<std::string>> expected = Cells(std::string(file.begin(), file.end()));
    const std::vector<std::vector<std::string>> shown = Cells(SheetRows(dir / "t.xlsx", "Statistics"));
    ASSERT_EQ(shown.size(), expected.size());
    ASSERT_EQ(shown.size(), 4u);
    for (size_t r = 0; r < shown.size(); ++r) {
        for (size_t c = 0; c < expected[r].size(); ++c) {
            SCOPED_TRACE(::testing::Message() << "row " << r << ", column " << c);
            // The reader leaves out the empty cells at the end of a row.
            const std::string cell = c < shown[r].size() ? shown[r][c] : "";
            char* end = nullptr;
            const double number = std::strtod(expected[r][c].c_str(), &end);
            if (r > 0 && c > 1 && !expected[r][c].empty() && *end == '\0')
                EXPECT_NEAR(std::stod(cell), number, 1e-9 * std::max(1.0, std::abs(number)));
            else
                EXPECT_EQ(cell, expected[r][c]);
        }
    }
    const CommandResult layout = RunPython("xlsx_layout.py", {(dir / "t.xlsx").string()});
    EXPECT_EQ(layout.output, "ok\n");
    const CommandResult names = RunPython("xlsx_read.py", {"openpyxl", (dir / "t.xlsx").string()});
    EXPECT_LT(names.output.find("\"name\": \"Statistics\""), names.output.find("\"name\": \"About\""));
    // About tells the sites the statistics use and what the sheet holds.
    const std::string about = SheetRows(dir / "t.xlsx", "About");
    EXPECT_NE(
        about.find("\nSites of the statistics\tcomplete: only the sites where every sequence of the row "
                   "holds A, C, G or T.\n"),
        std::string::npos)
        << about;
    EXPECT_NE(about.find("\nStatistics\tThe diversity statistics of all the table's records, then of each "
                         "population, a row each, under the site rule below (sites): n sequences,"),
              std::string::npos)
        << about;
}

TEST_F(XlsxTable, PrintsInLandscapeWithTheHeaderAndLabelsOnEveryPage)
{
    ConversionOptions options;
    options.identifier = "H";
    TableRun run;
    ConvertAs(run, ManyPages(), dir / "t.xlsx", TableFormat::Xlsx, options);
    ASSERT_TRUE(run.converted);
    // The page setup as openpyxl reads it; the Haplotypes sheet too wide to
    // fit the page's width readably, the Samples sheet narrow enough.
    const CommandResult layout = RunPython("xlsx_layout.py", {(dir / "t.xlsx").string()});
    EXPECT_EQ(layout.output, "ok\n");
    const CommandResult book = RunPython("xlsx_read.py", {"openpyxl", (dir / "t.xlsx").string()});
    const std::string print = R"("print": {"title_rows": "$1:$1", "title_cols": "$A:$B", "orientation": )"
                              R"("landscape", "fit": )";
    const size_t haplotypesSetup = book.output.find(print);
    const size_t samplesSetup = book.output.find(print, haplotypesSetup + 1);
    ASSERT_NE(samplesSetup, std::string::npos);
    EXPECT_EQ(book.output.substr(haplotypesSetup + print.size(), 5), "false");
    EXPECT_EQ(book.output.substr(samplesSetup + print.size(), 4), "true");

    // Printed: the positions across pages (how many depends on the font
    // LibreOffice finds), the rows down two; the Samples sheet one page
    // wide, two down; the About sheet one page.
    const CommandResult printed = RunPython("xlsx_print.py", {(dir / "t.xlsx").string()});
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    int pages = 0, landscape = 0, haplotypes = 0, titled = 0, samples = 0, headed = 0, about = 0;
    ASSERT_EQ(std::sscanf(printed.output.c_str(),
                          "pages %d, landscape %d\nHaplotypes: %d pages, header and labels on %d\n"
                          "Samples: %d pages, header on %d\nAbout: %d pages\n",
                          &pages, &landscape, &haplotypes, &titled, &samples, &headed, &about),
              7)
        << printed.output;
    EXPECT_EQ(landscape, pages);
    EXPECT_GE(haplotypes, 4);
    EXPECT_EQ(haplotypes % 2, 0);
    EXPECT_EQ(titled, haplotypes);
    EXPECT_EQ(samples, 2);
    EXPECT_EQ(headed, 2);
    EXPECT_EQ(about, 1);
    EXPECT_EQ(pages, haplotypes + samples + about);
    // Every term beside its explanation, which wraps below it without
    // running over the rows below.
    for (const std::string& line :
         {std::string(
              "Haplotypes One row per haplotype: its label, its number of samples (Count), its base at "
              "each variable position (the position in the alignment, counted from 1, heads the column), "
              "and the names of its samples (Samples). Samples One row per record"),
          "Input file " + (dir / "input.fasta").string() + " Options labels H1, H2, ...;",
          std::string("Records 40 Haplotypes 40 Variable positions 100 Alignment length 100 Program")})
        EXPECT_NE(printed.output.find(line), std::string::npos) << line << "\n" << printed.output;
}

TEST_F(XlsxTable, IsTheSameFileFromEveryRunAndHoldsNoTime)
{
    const char* zone = std::getenv("TZ");
    const std::string before = zone ? zone : "";
    TableRun first, second;
    setenv("TZ", "UTC", 1);
    tzset();
    ConvertAs(first, kHostile, dir / "first.xlsx", TableFormat::Xlsx);
    setenv("TZ", "Pacific/Kiritimati", 1);
    tzset();
    ConvertAs(second, kHostile, dir / "second.xlsx", TableFormat::Xlsx);
    if (zone)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    ASSERT_TRUE(first.converted && second.converted);
    EXPECT_EQ(ReadFileBytes(dir / "first.xlsx"), ReadFileBytes(dir / "second.xlsx"));

    const CommandResult package = RunPython("xlsx_package.py", {(dir / "first.xlsx").string()});
    ASSERT_EQ(package.exitCode, 0) << package.output;
    std::istringstream lines(package.output);
    std::string line;
    int entries = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("entry ", 0) == 0) {
            ++entries;
            EXPECT_TRUE(line.ends_with(" 1980-01-01 00:00:00")) << line;
        }
        EXPECT_NE(line.rfind("time ", 0), 0u) << line;
    }
    EXPECT_GT(entries, 0);
}

// The files this process has open.
size_t OpenFiles()
{
    return static_cast<size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A service that asks to stop once the table is being written.
class StopWhileWriting : public rozideve_test::RecordingMessages {
public:
    bool StopRequested() override { return writing && ++asked > 1; }
    void SetStatusText(const std::string& text) override
    {
        writing = writing || text.find("Writing") != std::string::npos;
        RecordingMessages::SetStatusText(text);
    }
    bool writing = false;
    int asked = 0;
};

TEST_F(XlsxTable, EveryFormatLeavesTheEarlierFileWhenStoppedOrFailing)
{
    std::string fasta;
    // 300 haplotypes: the writers look for a stop every so many rows.
    for (int i = 0; i < 300; ++i) {
        fasta += ">s" + std::to_string(i) + "\nA";
        for (int bit = 8; bit >= 0; --bit) fasta += ((i >> bit) & 1) ? 'C' : 'A';
        fasta += '\n';
    }
    for (const TableFormat format : {TableFormat::Xlsx, TableFormat::Tsv}) {
        SCOPED_TRACE(static_cast<int>(format));
        TempDir folder;
        const fs::path output = folder / (format == TableFormat::Xlsx ? "t.xlsx" : "t.tsv");
        WriteFileBytes(output, std::string("earlier"));

        WriteFileBytes(folder / "in.fasta", fasta);
        ConversionOptions options;
        options.format = format;
        options.outputPath = output.string();
        // The files of a stopped table are closed too, not only removed: the
        // dialog goes on running.
        const size_t openBefore = OpenFiles();
        {
            Rozideve::ByteSource source;
            ASSERT_TRUE(source.Open((folder / "in.fasta").string()));
            StopWhileWriting stopping;
            EXPECT_FALSE(Rozideve::RunConversion(source, options, stopping).converted);
            EXPECT_TRUE(stopping.writing);
            EXPECT_EQ(stopping.messages, std::vector<rozideve_test::ShownMessage>{});
        }
        EXPECT_EQ(OpenFiles(), openBefore);
        const auto kept = ReadFileBytes(output);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier");
        EXPECT_EQ(ListFolder(folder.path()),
                  (std::vector<std::string>{"in.fasta", output.filename().string()}));

        TableRun failing;
        Rozideve::ByteSource again;
        ASSERT_TRUE(again.Open((folder / "in.fasta").string()));
        options.outputPath = (folder / "missing" / output.filename()).string();
        failing.converted = Rozideve::RunConversion(again, options, failing.messages).converted;
        EXPECT_FALSE(failing.converted);
        ASSERT_EQ(failing.messages.messages.size(), 1u);
        EXPECT_EQ(failing.messages.messages[0].text.rfind(
                      "Error writing file at " + (folder / "missing" / output.filename()).string() + "\n", 0),
                  0u)
            << failing.messages.messages[0].text;
    }
}

TEST_F(XlsxTable, TakesMoreHaplotypesThanAnXlsHasRows)
{
    std::string fasta;
    for (int i = 0; i < 65537; ++i) {
        fasta += ">s" + std::to_string(i) + "\nA";
        for (int bit = 16; bit >= 0; --bit) fasta += ((i >> bit) & 1) ? 'C' : 'A';
        fasta += '\n';
    }
    TableRun run;
    ConvertAs(run, fasta, dir / "t.xlsx", TableFormat::Xlsx);
    ASSERT_TRUE(run.converted) << (run.messages.messages.empty() ? "" : run.messages.messages[0].text);
    const CommandResult package = RunPython("xlsx_package.py", {(dir / "t.xlsx").string()});
    // The header, then 65537 rows; 17 positions between the labels and the samples.
    EXPECT_NE(package.output.find("dimension sheet1.xml A1:T65538\n"), std::string::npos) << package.output;
}

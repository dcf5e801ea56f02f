// Telling the input's format from its first bytes: the table of what starts
// each, and no FASTA file the project holds or makes taken for another.

#include "input/input_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using Rozideve::DetectInputFormat;
using Rozideve::InputFormat;

namespace fs = std::filesystem;

TEST(InputFormat, IsToldByHowTheInputBegins)
{
    // The first byte that counts outranks what follows it: `>2 4` is FASTA though a bare `2 4` is
    // PHYLIP. For PHYLIP the cases expect exactly two numbers on the first line, so one number or
    // three fall back to FASTA.
    const struct {
        const char* what;
        std::string head;
        InputFormat format;
    } cases[] = {
        {"FASTA", ">a\nACGT\n", InputFormat::Fasta},
        {"FASTA after a byte order mark and blank lines", "\xEF\xBB\xBF\r\n \t\n>a\nACGT\n",
         InputFormat::Fasta},
        {"FASTA whose first name looks like PHYLIP's counts", ">2 4\nACGT\n", InputFormat::Fasta},
        {"NEXUS", "#NEXUS\nbegin data;", InputFormat::Nexus},
        {"NEXUS in lower case after a byte order mark", "\xEF\xBB\xBF#nexus\n", InputFormat::Nexus},
        {"Clustal", "CLUSTAL W (1.83) multiple sequence alignment\n", InputFormat::Clustal},
        {"Clustal Omega", "CLUSTAL O(1.2.4) multiple sequence alignment\n", InputFormat::Clustal},
        {"PHYLIP", "2 4\na ACGT\n", InputFormat::Phylip},
        {"PHYLIP with blanks and Windows line ends", "  17\t1998  \r\nLngfishAu  ACGT\r\n",
         InputFormat::Phylip},
        // What is none of them is read as FASTA, which warns of it.
        {"three numbers", "2 4 6\nACGT\n", InputFormat::Fasta},
        {"one number", "24\nACGT\n", InputFormat::Fasta},
        {"a word", "hello\n", InputFormat::Fasta},
        {"nothing", "", InputFormat::Fasta},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DetectInputFormat(c.head), c.format);
    }
}

TEST(InputFormat, TakesNoFastaOfTheTestsExamplesOrBenchmarksForAnother)
{
    // The macro has to name the source tree's tests/data with no trailing separator: two
    // parent_path calls strip data and then tests, and the loop below builds its folders from what
    // remains.
    const fs::path source = fs::path(ROZIDEVE_TEST_DATA_DIR).parent_path().parent_path();
    std::vector<fs::path> files;
    for (const fs::path& folder : {source / "tests" / "data", source / "examples"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".fasta") files.push_back(entry.path());
    // Every shape of the benchmarks, a few records each: the first bytes are
    // what counts.
    rozideve_test::TempDir dir;
    // The generator prints one shape a line, its name first; the rest of the line is dropped
    // below.
    const rozideve_test::CommandResult list =
        rozideve_test::RunCommand(rozideve_test::Quote(ROZIDEVE_GENERATE_FASTA) + " --list");
    ASSERT_EQ(list.exitCode, 0) << list.output;
    size_t shapes = 0;
    // When the last line has no line feed, find gives npos: substr then clamps to the end of the
    // output, and at is set to its size so that the loop stops instead of wrapping to 0.
    for (size_t at = 0; at < list.output.size();) {
        const size_t end = list.output.find('\n', at);
        const std::string line = list.output.substr(at, end - at);
        at = end == std::string::npos ? list.output.size() : end + 1;
        const std::string shape = line.substr(0, line.find_first_of(" \t"));
        if (shape.empty()) continue;
        // The shape's name serves both as a file name and as an unquoted command argument, so it
        // must hold no path separator or shell character.
        const fs::path file = dir / (shape + ".fasta");
        const rozideve_test::CommandResult made =
            rozideve_test::RunCommand(rozideve_test::Quote(ROZIDEVE_GENERATE_FASTA) + " --count 3 " + shape +
                                      " " + rozideve_test::Quote(file.string()));
        ASSERT_EQ(made.exitCode, 0) << made.output;
        files.push_back(file);
        ++shapes;
    }
    // Without these lower limits an empty list or an empty folder would let the loop below pass
    // with nothing checked. The 2 stands for files found in the two source folders.
    EXPECT_GE(shapes, 5u);
    EXPECT_GE(files.size(), shapes + 2);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::vector<uint8_t> bytes = rozideve_test::ReadFileBytes(file);
        // At most the first 65536 bytes are handed over; a shorter file is passed whole, since
        // going past its end would be undefined.
        const std::string head(bytes.begin(),
                               bytes.begin() + static_cast<long>(std::min<size_t>(bytes.size(), 65536)));
        EXPECT_EQ(DetectInputFormat(head), InputFormat::Fasta);
    }
}

// rozideve-convert on the same alignment plain, compressed in every format
// (in one stream and in several, as bgzip and zstd -T write them), and on
// standard input through a pipe or a redirection: every run writes the same
// workbook, byte for byte. Damaged input names the cause and writes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/input_decoder.h"
#include "tests/support/compressed_bytes.h"
#include "tests/support/test_support.h"

using Rozideve::Compression;
using rozideve_test::CommandResult;
using rozideve_test::Compressed;
using rozideve_test::CompressedInPieces;
using rozideve_test::Quote;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunCommand;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

// What a successful run of Alignment() into `output` prints.
std::string Converted(const fs::path& output)
{
    // The 11 variable positions follow from Alignment(): of the positions 0 to 399, those
    // divisible by 37 vary, from 0 to 370. The 300 haplotypes say that no two records drew the
    // same 11 bases.
    return "Complete: File sucessfully converted\n300 sequences, 300 haplotypes, 11 variable positions, 1 "
           "sheet: " +
           output.string() + "\n";
}

// Haplotypes of 400 bases on 300 records, wrapped at 60 columns.
std::string Alignment()
{
    // The seed is fixed and the arithmetic wraps at 32 bits, so each call returns the same text
    // and the tests can build it anew. The state runs on from record to record, which is what
    // makes the records differ.
    std::string text;
    uint32_t state = 5;
    for (int record = 0; record < 300; ++record) {
        text += ">isolate_" + std::to_string(record) + "\n";
        for (int k = 0; k < 400; ++k) {
            // The state advances at each base, also at those that do not use it. Its top two bits,
            // a value from 0 to 3, pick the base at a varying position.
            state = state * 1664525u + 1013904223u;
            // Most positions agree; a few vary from record to record.
            text += k % 37 == 0 ? "ACGT"[state >> 30] : "ACGT"[k % 4];
            // 400 bases make six full lines of 60 and a last one of 40, which the line end after
            // the loop closes.
            if (k % 60 == 59) text += '\n';
        }
        text += "\n";
    }
    return text;
}

// The program with `arguments`, after `before` (a pipe's first half) or
// with `after` (a redirection).
CommandResult RunConvert(const std::string& arguments, const std::string& before = "",
                         const std::string& after = "")
{
    // `before` and `after` go into the shell line as they are, so a caller quotes the paths inside
    // them.
    return RunCommand(before + Quote(ROZIDEVE_CONVERT_PROGRAM) + " " + arguments + after);
}

TEST(CompressedInputProgram, PlainCompressedAndPipedInputWriteTheSameWorkbook)
{
    TempDir dir;
    const std::string text = Alignment();
    WriteFileBytes(dir / "plain.fasta", text);
    const fs::path expectedPath = dir / "plain.xls";
    // This run on the plain file makes the reference for the others, hence ASSERT: without it the
    // comparisons below would mean nothing.
    ASSERT_EQ(RunConvert(Quote((dir / "plain.fasta").string()) + " " + Quote(expectedPath.string())).output,
              Converted(expectedPath));
    const std::vector<uint8_t> expected = ReadFileBytes(expectedPath);
    // An empty reference would equal an empty output and let a failed run pass.
    ASSERT_FALSE(expected.empty());

    struct Input {
        std::string what;
        std::string bytes;
    };
    std::vector<Input> inputs;
    // Each format is tried twice, as one stream and as pieces with a stream of no content at the
    // end. The second fails if decoding stops at the end of the first stream, or takes an empty
    // stream for an error.
    for (const Compression format :
         {Compression::Gzip, Compression::Xz, Compression::Bzip2, Compression::Zstd}) {
        const std::string name = Rozideve::MakeInputDecoder(format)->Name();
        inputs.push_back({name, Compressed(format, text)});
        inputs.push_back(
            {name + " in several streams", CompressedInPieces(format, text, 5) + Compressed(format, "")});
    }
    // One counter names both kinds of file. It grows with each output, three per input, so the
    // inputs are input0, input3, input6 and so on, and no run finds an output left by an earlier
    // one.
    int k = 0;
    for (const Input& input : inputs) {
        // The name says nothing of the format: only the bytes do.
        const fs::path in = dir / ("input" + std::to_string(k) + ".fasta");
        WriteFileBytes(in, input.bytes);
        struct Way {
            const char* what;
            std::string before, inputArgument, after;
        };
        // The three ways differ in the shell text around the program and in the input argument;
        // the expected output is the same for all of them.
        const Way ways[] = {
            {"as a file", "", Quote(in.string()), ""},
            {"piped to -", "cat " + Quote(in.string()) + " | ", "-", ""},
            {"redirected to -", "", "-", " < " + Quote(in.string())},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(input.what + ", " + way.what);
            const fs::path out = dir / ("out" + std::to_string(k++) + ".xls");
            const CommandResult run =
                RunConvert(way.inputArgument + " " + Quote(out.string()), way.before, way.after);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.output, Converted(out));
            // Comparing inside EXPECT_TRUE reports a difference without listing the bytes of two
            // workbooks.
            EXPECT_TRUE(ReadFileBytes(out) == expected);
        }
    }
    // The loop pipes compressed bytes alone; this run covers plain text on standard input.
    const fs::path out = dir / "piped-plain.xls";
    const CommandResult run =
        RunConvert("- " + Quote(out.string()), "cat " + Quote((dir / "plain.fasta").string()) + " | ");
    EXPECT_EQ(run.output, Converted(out));
    EXPECT_TRUE(ReadFileBytes(out) == expected);
}

TEST(CompressedInputProgram, CutInputIsRefusedWithItsCauseAndNothingIsWritten)
{
    TempDir dir;
    std::string packed = Compressed(Compression::Gzip, Alignment());
    // The last 8 bytes of a gzip stream are its checksum and length, so losing 100 takes
    // compressed data as well.
    packed.resize(packed.size() - 100);
    WriteFileBytes(dir / "cut.fasta.gz", packed);
    // Both runs must give this cause; what stands before it differs, the path for a file and
    // "standard input" for a pipe.
    const std::string cause = "the gzip data ends too early: the file is incomplete\n";

    CommandResult run =
        RunConvert(Quote((dir / "cut.fasta.gz").string()) + " " + Quote((dir / "a.xls").string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Error: Error reading input file, cannot continue.\n  " +
                              (dir / "cut.fasta.gz").string() + ": " + cause);
    run = RunConvert("- " + Quote((dir / "b.xls").string()),
                     "cat " + Quote((dir / "cut.fasta.gz").string()) + " | ");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Error: Error reading input file, cannot continue.\n  standard input: " + cause);
    // Neither a.xls nor b.xls may exist, nor a partly written file under another name.
    EXPECT_EQ(rozideve_test::ListFolder(dir.path()), std::vector<std::string>{"cut.fasta.gz"});
}

TEST(CompressedInputProgram, BlankLinesAndAByteOrderMarkBeforeTheFirstRecordAreSkipped)
{
    // The workbook holds every record's name: the first one must not take
    // in what came before its ">".
    TempDir dir;
    const std::string text = Alignment();
    WriteFileBytes(dir / "plain.fasta", text);
    const fs::path expectedPath = dir / "plain.xls";
    ASSERT_EQ(RunConvert(Quote((dir / "plain.fasta").string()) + " " + Quote(expectedPath.string())).output,
              Converted(expectedPath));
    const std::vector<uint8_t> expected = ReadFileBytes(expectedPath);
    const std::string notFasta =
        "Warning: The input file does not look like FASTA: it does not begin with \">\".\n"
        "  It is converted all the same; check that this is the file you meant.\n";
    // `warned` marks the prefixes after which the FASTA warning is due: blanks and line ends
    // before the first ">" pass in silence, the three bytes of a UTF-8 byte order mark do not.
    struct Prefix {
        const char* what;
        std::string bytes;
        bool warned;
    };
    const Prefix prefixes[] = {
        {"one blank line", "\n", false},
        {"two blank lines", "\n\n", false},
        {"blanks, tabs and CR LF", " \t\r\n\r\n  \n", false},
        {"a byte order mark", "\xEF\xBB\xBF", true},
        {"a byte order mark and a blank line", "\xEF\xBB\xBF\r\n", true},
    };
    int k = 0;
    for (const Prefix& prefix : prefixes) {
        for (const Compression format : {Compression::None, Compression::Gzip, Compression::Zstd}) {
            // The prefix is added before compression, so it is the decoded text that begins with
            // it, not the compressed file.
            const std::string bytes = prefix.bytes + text;
            SCOPED_TRACE(std::string(prefix.what) +
                         (format == Compression::None ? ", plain" : ", compressed"));
            const fs::path in = dir / ("input" + std::to_string(k) + ".fasta");
            WriteFileBytes(in, format == Compression::None ? bytes : Compressed(format, bytes));
            const fs::path out = dir / ("out" + std::to_string(k++) + ".xls");
            const CommandResult run = RunConvert(Quote(in.string()) + " " + Quote(out.string()));
            EXPECT_EQ(run.exitCode, 0);
            // The warning comes before the completion line and changes neither the exit code nor
            // the workbook.
            EXPECT_EQ(run.output, (prefix.warned ? notFasta : "") + Converted(out));
            EXPECT_TRUE(ReadFileBytes(out) == expected);
        }
    }
}

}  // namespace

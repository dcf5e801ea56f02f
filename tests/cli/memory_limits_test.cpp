// rozideve-convert on input without end, and on input that needs more memory
// than it may take: it refuses what is longer than its limits and says when
// memory ran out, with exit status 1, instead of growing until the system
// stops it or ending by an abort. Every run is capped, so that a fault found
// here cannot take the machine's memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using rozideve_test::CommandResult;
using rozideve_test::Quote;
using rozideve_test::RunCommand;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// rozideve-convert with at most `megabytes` of memory, ready for its
// arguments. AddressSanitizer reserves terabytes of address space at start,
// so a sanitized program is held to a resident size instead, past which the
// sanitizer ends it (an exit status the checks below do not accept).
std::string Capped(size_t megabytes)
{
    if (kSanitized)
        return "ASAN_OPTIONS=hard_rss_limit_mb=" + std::to_string(megabytes) + " " +
               Quote(ROZIDEVE_CONVERT_PROGRAM);
    return "prlimit --as=" + std::to_string(megabytes << 20) + " " + Quote(ROZIDEVE_CONVERT_PROGRAM);
}

std::string SmallAlignment()
{
    return ">a\nACGT\n>b\nACGA\n";
}

TEST(MemoryLimits, InputWithoutEndIsRefusedWithinItsLimits)
{
    TempDir dir;
    const std::string fasta = (dir / "in.fasta").string();
    WriteFileBytes(fasta, SmallAlignment());
    const std::string out = Quote((dir / "out.xls").string());
    const std::string raise =
        "  So long a record is more likely a damaged file or no alignment than a sequence; rozideve-convert "
        "--max-record-length N raises the limit.\n";
    struct Case {
        const char* what;
        std::string before;  // a pipe's first half
        std::string arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"/dev/zero as the input", "", "/dev/zero " + out,
         "Error: The input file /dev/zero is not FASTA, cannot continue.\n  It looks like binary data, not "
         "text "
         "(it holds NUL bytes); Rozideve reads aligned FASTA, where a line \">name\" comes before each "
         "sequence.\n"},
        {"/dev/zero as the list of populations", "", "--populations /dev/zero " + Quote(fasta) + " " + out,
         "Error: Unable to read the list of populations, cannot continue.\n  /dev/zero, line 1 holds a NUL "
         "byte: this is not a text file.\n"},
        {"a NUL further on in the list", "{ printf 'a\\tP\\n\\nb\\tQ\\r\\nc\\tR\\rd'; cat /dev/zero; } | ",
         "--populations /dev/stdin " + Quote(fasta) + " " + out,
         "Error: Unable to read the list of populations, cannot continue.\n  /dev/stdin, line 5 holds a NUL "
         "byte: this is not a text file.\n"},
        {"a sequence without end", "{ printf '>s1\\n>s2\\n'; yes ACGTACGTAC; } | ",
         "--max-record-length 5000000 - " + out,
         "Error: Record 2 (\"s2\") on standard input is longer than 5000000 bases, the limit, cannot "
         "continue.\n" +
             raise},
        {"NUL bytes after a name", "{ printf '>s1\\n'; cat /dev/zero; } | ",
         "--max-record-length 5000000 - " + out,
         "Error: Record 1 (\"s1\") on standard input is longer than 5000000 bases, the limit, cannot "
         "continue.\n" +
             raise},
        {"a name without end", "{ printf '>'; yes ACGTACGTAC | tr -d '\\n'; } | ",
         "--max-record-length 5000000 - " + out,
         "Error: The name of record 1 on standard input is longer than 5000000 bytes, the limit, cannot "
         "continue.\n" +
             raise},
        {"a line of the list without end", "{ printf 'a\\tP\\r\\nb\\t'; yes Q | tr -d '\\n'; } | ",
         "--max-record-length 5000000 --populations /dev/stdin " + Quote(fasta) + " " + out,
         "Error: Unable to read the list of populations, cannot continue.\n  /dev/stdin, line 2 is longer "
         "than 5000000 bytes, the limit. rozideve-convert --max-record-length N raises the limit.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandResult run = RunCommand(c.before + Capped(400) + " " + c.arguments + " 2>&1");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, c.message);
        EXPECT_FALSE(fs::exists(dir / "out.xls"));
    }
}

TEST(MemoryLimits, ARecordOrListLineAtTheLimitIsTaken)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", ">ab\nACGT\n>b\nAC\nGA\n");
    WriteFileBytes(dir / "list.tsv", "ab\tP\r\nb\tQ\n");
    const fs::path out = dir / "out.xls";
    const std::string arguments = Quote((dir / "in.fasta").string()) + " " + Quote(out.string()) +
                                  " --populations " + Quote((dir / "list.tsv").string());
    CommandResult run = RunCommand(Capped(400) + " --max-record-length 4 " + arguments + " 2>&1");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "Complete: File sucessfully converted\n2 sequences, 2 haplotypes, 1 variable "
              "position, 1 sheet: " +
                  out.string() + "\n");
    run = RunCommand(Capped(400) + " --max-record-length 3 " + arguments + " 2>&1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Error: Unable to read the list of populations, cannot continue.\n  " +
                              (dir / "list.tsv").string() +
                              ", line 1 is longer than 3 bytes, the limit. rozideve-convert "
                              "--max-record-length N raises the limit.\n");
    run = RunCommand(Capped(400) + " --max-record-length 3 " + Quote((dir / "in.fasta").string()) + " " +
                     Quote(out.string()) + " 2>&1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Error: Record 1 (\"ab\") in " + (dir / "in.fasta").string() +
                              " is longer than 3 bases, the limit, cannot continue.\n  So long a record is "
                              "more likely a damaged file or no alignment than a sequence; rozideve-convert "
                              "--max-record-length N raises the limit.\n");
}

// Memory that runs out is told in the program's words. Under the sanitizer
// an allocation that fails ends the program by design, so this is a check of
// the program as it is installed.
TEST(MemoryLimits, RunningOutOfMemoryIsToldNotAborted)
{
    if (kSanitized) GTEST_SKIP() << "AddressSanitizer ends the program on a failed allocation";
    TempDir dir;
    const fs::path out = dir / "out.xls";
    // 300 MB of bases in one record, where the program may hold 200 MB.
    const CommandResult run = RunCommand("{ printf '>s1\\n'; head -c 300000000 /dev/zero | tr '\\0' A; } | " +
                                         Capped(200) + " - " + Quote(out.string()) + " 2>&1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.output,
        "Error: Not enough memory to read and group the input, cannot continue.\n  Close other programs, "
        "or convert on a computer with more memory.\n");
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace

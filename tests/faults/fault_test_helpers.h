#pragma once
// Shared by the fault tests: the command-line program run as a user runs it
// (under limits, as another user, killed midway), an earlier output file to
// protect, and what a folder holds afterwards.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/test_support.h"

namespace fault_test {

inline std::string Program()
{
    return ROZIDEVE_FAULT_PROGRAM;
}

// The program's argv and environment for a run under ptrace(2), made before
// the fork, since the child may only call what is safe after one. The leak
// check of a sanitized build cannot run under ptrace (it would end the
// traced run with a failure of its own), so ASAN_OPTIONS gains
// detect_leaks=0. Pointers into this object: it stays where it is made.
class TracedCommand {
public:
    explicit TracedCommand(const std::vector<std::string>& arguments) : words{Program()}
    {
        words.insert(words.end(), arguments.begin(), arguments.end());
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        sanitizer = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        sanitizer = "ASAN_OPTIONS=" + sanitizer + (sanitizer.empty() ? "detect_leaks=0" : ":detect_leaks=0");
        for (char** entry = environ; *entry; ++entry)
            if (std::string_view(*entry).rfind("ASAN_OPTIONS=", 0) != 0) environment.push_back(*entry);
        environment.push_back(sanitizer.data());
        environment.push_back(nullptr);
    }
    TracedCommand(const TracedCommand&) = delete;
    TracedCommand& operator=(const TracedCommand&) = delete;

    char* const* Argv() const { return argv.data(); }
    char* const* Environment() const { return environment.data(); }

private:
    std::vector<std::string> words;
    std::vector<char*> argv;
    std::string sanitizer;
    std::vector<char*> environment;
};

// The program on `input` and `output`, behind an optional shell prefix
// (limits, another user), with further arguments already quoted; its exit
// code and everything it printed.
inline rozideve_test::CommandResult Convert(const std::filesystem::path& input,
                                            const std::filesystem::path& output,
                                            const std::string& prefix = "", const std::string& more = "")
{
    using rozideve_test::Quote;
    return rozideve_test::RunCommand(prefix + Quote(Program()) + " " + Quote(input.string()) + " " +
                                     Quote(output.string()) + more);
}

// What the command line prints for a save that failed: the first line, then
// each line of why, indented under it.
inline std::string WriteError(const std::filesystem::path& output, const std::vector<std::string>& why)
{
    std::string text = "Error: Error writing file at " + output.string() + "\n";
    for (const std::string& line : why) text += "  " + line + "\n";
    return text;
}

inline const std::string kMissingFolderAdvice = "Make sure the folder exists, and is not currently open.";
inline const std::string kFileTooLargeAdvice =
    "The file would be larger than this disk or a limit on file sizes allows: save the table on another "
    "disk, or raise the limit.";

// The summary line of a run that wrote `output`, as it follows the success message.
inline std::string Converted(const std::string& summary, const std::filesystem::path& output)
{
    return "Complete: File sucessfully converted\n" + summary + ": " + output.string() + "\n";
}

// A small table, written by the program itself: the earlier output that a
// failed conversion must leave as it is.
inline std::vector<uint8_t> MakeEarlierFile(const std::filesystem::path& output)
{
    rozideve_test::TempDir scratch;
    rozideve_test::WriteFileBytes(scratch / "earlier.fasta", std::string(">old\nACGT\n>older\nACGA\n"));
    const auto result = Convert(scratch / "earlier.fasta", output);
    if (result.exitCode != 0) return {};
    return rozideve_test::ReadFileBytes(output);
}

// FASTA text of `count` records of `length` bases, each differing from the
// others at most positions: a table of count x length cells.
inline std::string VariedFasta(size_t count, size_t length)
{
    static const char bases[] = "ACGT";
    std::string text;
    text.reserve(count * (length + 12));
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i) {
        text += ">s" + std::to_string(i) + "\n";
        for (size_t j = 0; j < length; ++j) {
            state = state * 1664525u + 1013904223u;
            text += bases[state >> 30];
        }
        text += "\n";
    }
    return text;
}

}  // namespace fault_test

// A conversion that dies in the middle of its save, with nothing of the
// program running any more (as after SIGKILL or a power cut). The earlier file
// at the output path must be intact; the only thing that may remain is the
// hidden temporary file the save was writing, beside the output and never at
// its path.
//
// The program dies at a fixed point of the save rather than after a wait:
// under a file size limit, with SIGXFSZ at its default action, the kernel ends
// it at its first write past the limit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "fault_test_helpers.h"
#include "tests/support/test_support.h"

using namespace fault_test;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Well inside the save of the table below (about 400 KiB).
constexpr rlim_t kFileSizeLimit = 256 * 1024;

bool IsTempOf(const std::string& name, const std::string& output)
{
    return std::regex_match(
        name, std::regex("\\." + std::regex_replace(output, std::regex("\\."), "\\.") + "\\.[A-Za-z0-9]{6}"));
}

// The program on `input` and `output` in a child process whose files cannot
// grow past `limit` bytes; its wait status, or -1 if it could not be started.
int RunUnderFileSizeLimit(const fs::path& input, const fs::path& output, rlim_t limit)
{
    const std::string program = Program(), in = input.string(), out = output.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(in.c_str()),
                            const_cast<char*>(out.c_str()), nullptr};
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // SIGXFSZ ignored or blocked would survive exec and turn the death
        // into a failed write; a core dump would leave a file of its own.
        const rlimit fileSize{limit, limit};
        const rlimit noCore{0, 0};
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;
        sigset_t xfsz;
        sigemptyset(&xfsz);
        sigaddset(&xfsz, SIGXFSZ);
        if (setrlimit(RLIMIT_FSIZE, &fileSize) == 0 && setrlimit(RLIMIT_CORE, &noCore) == 0 &&
            sigaction(SIGXFSZ, &defaultAction, nullptr) == 0 && sigprocmask(SIG_UNBLOCK, &xfsz, nullptr) == 0)
            execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

}  // namespace

TEST(InterruptedSave, KilledWhileSavingLeavesTheEarlierFileIntact)
{
    TempDir dir;
    const auto output = dir / "out.xls";
    const auto earlier = MakeEarlierFile(output);
    ASSERT_FALSE(earlier.empty());
    WriteFileBytes(dir / "in.fasta", VariedFasta(150, 200));

    const int status = RunUnderFileSizeLimit(dir / "in.fasta", output, kFileSizeLimit);
    ASSERT_NE(status, -1) << "could not start " << Program();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
        << "the conversion was not ended by the file size limit; wait status " << status;

    EXPECT_EQ(ReadFileBytes(output), earlier);
    std::vector<std::string> left;
    for (const auto& name : ListFolder(dir.path()))
        if (name != "in.fasta" && name != "out.xls") left.push_back(name);
    // A program that dies cannot remove its temporary file: the one it was
    // writing stays, and nothing else.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(IsTempOf(left[0], "out.xls")) << left[0];
    EXPECT_LE(fs::file_size(dir / left[0]), kFileSizeLimit);

    // The next conversion replaces the earlier file and is not disturbed by
    // the leftover; its file is larger than the limit, so the save above was
    // cut short.
    const auto again = Convert(dir / "in.fasta", output);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(ReadFileBytes(output), earlier);
    EXPECT_GT(fs::file_size(output), kFileSizeLimit);
}

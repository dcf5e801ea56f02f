// A conversion killed in the middle of its save (SIGKILL: nothing of the
// program runs any more). The earlier file at the output path must be intact;
// the only thing that may remain is the hidden temporary file the save was
// writing, beside the output and never at its path.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "fault_test_helpers.h"
#include "tests/support/test_support.h"

extern char** environ;

using namespace fault_test;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

bool IsTempOf(const std::string& name, const std::string& output)
{
    return std::regex_match(name, std::regex("\\." + std::regex_replace(output, std::regex("\\."), "\\.") +
                                             "\\.[A-Za-z0-9]{6}"));
}

}  // namespace

TEST(InterruptedSave, KilledWhileSavingLeavesTheEarlierFileIntact)
{
    TempDir dir;
    const auto output = dir / "out.xls";
    const auto earlier = MakeEarlierFile(output);
    ASSERT_FALSE(earlier.empty());
    // 600 x 2000 cells: the save runs long enough to be caught in it.
    WriteFileBytes(dir / "in.fasta", VariedFasta(600, 2000));

    const std::string program = Program(), input = (dir / "in.fasta").string(), target = output.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(input.c_str()),
                            const_cast<char*>(target.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);

    // The save has begun once its temporary file is there.
    bool caught = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!caught && std::chrono::steady_clock::now() < deadline) {
        for (const auto& name : ListFolder(dir.path()))
            if (IsTempOf(name, "out.xls")) caught = true;
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        if (!caught) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (caught) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(caught) << "the conversion ended before its save could be interrupted";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the conversion finished its save before it was killed";

    EXPECT_EQ(ReadFileBytes(output), earlier);
    std::vector<std::string> left;
    for (const auto& name : ListFolder(dir.path()))
        if (name != "in.fasta" && name != "out.xls") left.push_back(name);
    // A process killed outright cannot remove its temporary file.
    ASSERT_LE(left.size(), 1u);
    if (!left.empty()) {
        EXPECT_TRUE(IsTempOf(left[0], "out.xls")) << left[0];
        RecordProperty("left behind", left[0]);
    }

    // The next conversion replaces the earlier file and is not disturbed by
    // the leftover.
    const auto again = Convert(dir / "in.fasta", output);
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(ReadFileBytes(output), earlier);
}

// A signal while several files are being saved at once (the workbook and the
// further outputs beside it): every temporary file goes, every earlier file
// stays, and the program ends by the signal. The signal is raised by the
// child itself once its files exist, so nothing depends on timing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/interrupt_cleanup.h"
#include "platform/replaced_file.h"
#include "tests/support/test_support.h"

using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace {

TEST(InterruptedOutputs, EveryTemporaryFileGoesAndEveryEarlierFileStays)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        const std::vector<std::string> names = {"out.xls", "map.tsv", "haplotypes.fasta"};
        for (const std::string& name : names) WriteFileBytes(dir / name, "earlier " + name);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            struct sigaction defaultAction {};
            defaultAction.sa_handler = SIG_DFL;
            sigaction(signal, &defaultAction, nullptr);
            Rozideve::Platform::InstallInterruptCleanup();
            std::vector<Rozideve::ReplacedFile> files(names.size());
            for (size_t i = 0; i < names.size(); ++i) {
                if (!files[i].Create((dir / names[i]).string())) _exit(2);
                fputs("new", files[i].File());
            }
            // All three temporary files exist beside the earlier ones.
            if (ListFolder(dir.path()).size() != 2 * names.size()) _exit(3);
            raise(signal);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(ListFolder(dir.path()),
                  (std::vector<std::string>{"haplotypes.fasta", "map.tsv", "out.xls"}));
        for (const std::string& name : names) {
            const std::vector<uint8_t> bytes = ReadFileBytes(dir / name);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "earlier " + name);
        }
    }
}

}  // namespace

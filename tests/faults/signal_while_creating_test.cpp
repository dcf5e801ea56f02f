// A signal while one thread is inside the call that creates its temporary
// file and another has a temporary file of its own: the workbook's save and
// the further files' beside it run on two threads. The program runs under
// ptrace(2), every thread of it: the first thread to enter the call that
// creates a temporary file is held as that call returns (its file exists, not
// yet known to the cleanup as created), the other as it enters its own. The
// signal goes to one of them, which is let go; the other is let go once the
// first has ended the program or waits for it to end (pause). No step waits
// for time to pass.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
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

// A hidden name beside an output: ".out.xls.AbC123".
bool IsTempName(const std::string& name)
{
    return name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.';
}

bool IsExclusiveCreate(const __ptrace_syscall_info& entry)
{
    return entry.entry.nr == SYS_openat && (entry.entry.args[2] & O_CREAT) && (entry.entry.args[2] & O_EXCL);
}

// The path a thread is about to open, read from its memory.
std::string PathArgument(pid_t tid, uint64_t address)
{
    char buffer[PATH_MAX];
    iovec local{buffer, sizeof buffer};
    iovec remote{reinterpret_cast<void*>(address), sizeof buffer};
    const ssize_t n = process_vm_readv(tid, &local, 1, &remote, 1, 0);
    if (n <= 0) return "";
    return std::string(buffer, strnlen(buffer, static_cast<size_t>(n)));
}

// A thread that waits for another to end the program.
bool IsWaiting(uint64_t nr)
{
#ifdef SYS_pause
    if (nr == SYS_pause) return true;
#endif
    return nr == SYS_ppoll || nr == SYS_rt_sigsuspend;
}

enum class Receiver { ThreadWithItsFile, ThreadCreatingItsFile };

struct Outcome {
    std::string problem;              // why the run did not go as planned; empty when it did
    std::vector<std::string> during;  // the folder while both threads were held
    int status = 0;
};

Outcome SignalWhileCreating(const std::vector<std::string>& arguments, const fs::path& dir, Receiver receiver,
                            int signal)
{
    Outcome run;
    const TracedCommand command(arguments);

    const pid_t pid = fork();
    if (pid < 0) {
        run.problem = "cannot fork";
        return run;
    }
    if (pid == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(nothing, fd);
        if (nothing > 2) close(nothing);
        struct sigaction defaultAction {};
        defaultAction.sa_handler = SIG_DFL;
        sigset_t caught;
        sigemptyset(&caught);
        for (const int caughtSignal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaction(caughtSignal, &defaultAction, nullptr);
            sigaddset(&caught, caughtSignal);
        }
        sigprocmask(SIG_UNBLOCK, &caught, nullptr);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
        execve(command.Argv()[0], command.Argv(), command.Environment());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        run.problem = WIFEXITED(status) && WEXITSTATUS(status) == 125 ? "ptrace is not permitted here"
                                                                      : "the program did not start";
        return run;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE);
    ptrace(PTRACE_SYSCALL, pid, nullptr, 0);

    std::map<pid_t, __ptrace_syscall_info> entries;
    // The first thread to enter a create call of a temporary file, held as
    // the call returns: each thread creates one, so the other thread's comes
    // later, and is held as it enters.
    pid_t withFile = 0;
    pid_t creating = 0;
    bool withFileHeld = false, creatingHeld = false;
    pid_t released = 0;  // the one of them given the signal and let go
    const auto release = [&](pid_t tid) { ptrace(PTRACE_SYSCALL, tid, nullptr, 0); };
    // Once both are held: the folder looked at, the signal sent.
    const auto signalOne = [&] {
        run.during = ListFolder(dir);
        released = receiver == Receiver::ThreadWithItsFile ? withFile : creating;
        syscall(SYS_tgkill, pid, released, signal);
        release(released);
    };
    for (;;) {
        const pid_t tid = waitpid(-1, &status, __WALL);
        if (tid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (tid == pid) run.status = status;
            continue;
        }
        int deliver = 0;
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            ptrace(PTRACE_GET_SYSCALL_INFO, tid, sizeof info, &info);
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                entries[tid] = info;
                if (!creating && tid != withFile && IsExclusiveCreate(info) &&
                    IsTempName(fs::path(PathArgument(tid, info.entry.args[1])).filename().string())) {
                    if (!withFile) {
                        withFile = tid;
                    } else {
                        creating = tid;
                        creatingHeld = true;
                        if (withFileHeld) signalOne();
                        continue;
                    }
                }
                if (released && tid == released && IsWaiting(info.entry.nr)) {
                    // It waits for the other, which is let go now.
                    release(released == withFile ? creating : withFile);
                    release(tid);
                    continue;
                }
            } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && tid == withFile && !withFileHeld &&
                       IsExclusiveCreate(entries[tid])) {
                if (info.exit.is_error) {
                    run.problem = "the first temporary file could not be created";
                } else {
                    withFileHeld = true;
                    if (creatingHeld) signalOne();
                    continue;
                }
            }
        } else if (stop == SIGTRAP || (stop == SIGSTOP && status >> 16 == 0 && tid != pid)) {
            // The trap of a clone or of the exec, or a new thread's first stop.
        } else {
            deliver = stop;
        }
        ptrace(PTRACE_SYSCALL, tid, nullptr, deliver);
    }
    if (!creating && run.problem.empty()) run.problem = "no second thread created a temporary file";
    return run;
}

}  // namespace

TEST(SignalWhileCreating, NoTemporaryFileIsLeftWhicheverThreadCreatesIt)
{
    const struct {
        Receiver receiver;
        const char* description;
    } cases[] = {
        {Receiver::ThreadCreatingItsFile, "to the thread entering its create call"},
        {Receiver::ThreadWithItsFile, "to the thread whose create call returned"},
    };
    for (const auto& c : cases) {
        for (const int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " " + c.description);
            TempDir dir;
            const auto earlier = MakeEarlierFile(dir / "out.xls");
            ASSERT_FALSE(earlier.empty());
            WriteFileBytes(dir / "map.tsv", std::string("earlier map\n"));
            WriteFileBytes(dir / "in.fasta", VariedFasta(40, 120));

            const Outcome run = SignalWhileCreating({(dir / "in.fasta").string(), (dir / "out.xls").string(),
                                                     "--map", (dir / "map.tsv").string()},
                                                    dir.path(), c.receiver, signal);
            if (run.problem == "ptrace is not permitted here") GTEST_SKIP() << run.problem;
            ASSERT_EQ(run.problem, "") << "wait status " << run.status;

            // While both were held, the first thread's file existed.
            ASSERT_EQ(run.during.size(), 4u);
            EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal)
                << "wait status " << run.status;
            EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"in.fasta", "map.tsv", "out.xls"}));
            EXPECT_EQ(ReadFileBytes(dir / "out.xls"), earlier);
            const auto map = ReadFileBytes(dir / "map.tsv");
            EXPECT_EQ(std::string(map.begin(), map.end()), "earlier map\n");
        }
    }
}

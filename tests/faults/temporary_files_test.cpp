// The hidden temporary files a save writes, watched from outside: the
// program runs under ptrace(2), every thread of it, and at each write into a
// temporary file and at each sync of one the test looks at the file.
//
// Only the owner may read a temporary file while its bytes are written: a
// private table replaced in a folder others can read must not be readable
// through it. It gets its final mode (the replaced file's, or 0666 less the
// umask for a new file) only just before the rename. And no temporary file
// may take the number of a closed stdin, stdout or stderr, where the
// program's messages would be written into it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fault_test_helpers.h"
#include "tests/support/test_support.h"

using namespace fault_test;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

struct TempFile {
    std::string name;
    int64_t fd = -1;
    // Its mode at each write into it and each sync of it, in turn.
    std::vector<mode_t> modes;
    bool synced = false;
};

struct Traced {
    std::string problem;  // why the run could not be watched; empty when it was
    std::vector<TempFile> temps;
    int status = 0;
};

bool IsWriteOrSync(uint64_t nr)
{
    return nr == SYS_write || nr == SYS_writev || nr == SYS_pwrite64 || nr == SYS_pwritev ||
           nr == SYS_fsync || nr == SYS_fdatasync || nr == SYS_sync_file_range;
}

bool IsSync(uint64_t nr)
{
    return nr == SYS_fsync || nr == SYS_fdatasync;
}

std::string FdLink(pid_t pid, int64_t fd)
{
    return "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
}

// A hidden name beside an output: ".out.xls.AbC123".
bool IsTempName(const std::string& name)
{
    return name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.';
}

std::string OpenedName(pid_t pid, int64_t fd)
{
    char target[PATH_MAX];
    const ssize_t n = readlink(FdLink(pid, fd).c_str(), target, sizeof target - 1);
    return n > 0 ? fs::path(std::string(target, static_cast<size_t>(n))).filename().string() : "";
}

// Runs the program with `arguments` under `mask`, with the standard
// descriptors in `closed` closed, every thread traced to its end.
Traced TraceSave(const std::vector<std::string>& arguments, mode_t mask, const std::set<int>& closed = {})
{
    Traced run;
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
        for (const int fd : closed) close(fd);
        umask(mask);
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

    std::map<pid_t, __ptrace_syscall_info> entries;  // each thread's call in progress
    std::map<int64_t, size_t> open;                  // temporary files by descriptor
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
                // Forgotten as the close begins: once it is done, another
                // thread may be given the same number before this one's stop
                // at its end is seen.
                if (info.entry.nr == SYS_close) open.erase(static_cast<int64_t>(info.entry.args[0]));
            } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && !info.exit.is_error) {
                const __ptrace_syscall_info& entry = entries[tid];
                const uint64_t nr = entry.entry.nr;
                const auto fd = static_cast<int64_t>(entry.entry.args[0]);
                if (nr == SYS_openat && (entry.entry.args[2] & O_CREAT) && (entry.entry.args[2] & O_EXCL)) {
                    const std::string name = OpenedName(pid, info.exit.rval);
                    if (IsTempName(name)) {
                        open[info.exit.rval] = run.temps.size();
                        run.temps.push_back({name, info.exit.rval, {}, false});
                    }
                } else if (IsWriteOrSync(nr) && open.count(fd)) {
                    TempFile& temp = run.temps[open[fd]];
                    struct stat st;
                    if (stat(FdLink(pid, fd).c_str(), &st) == 0) temp.modes.push_back(st.st_mode & 07777);
                    temp.synced = temp.synced || IsSync(nr);
                }
            }
        } else if (stop == SIGTRAP || (stop == SIGSTOP && status >> 16 == 0 && tid != pid)) {
            // The trap of a clone or of the exec, or a new thread's first stop.
        } else {
            deliver = stop;
        }
        ptrace(PTRACE_SYSCALL, tid, nullptr, deliver);
    }
    return run;
}

std::string Octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
}

mode_t ModeOf(const fs::path& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(TemporaryFiles, OnlyTheOwnerMayReadThemUntilTheyAreRenamed)
{
    const struct {
        mode_t umask;
        std::optional<mode_t> earlier;  // the table replaced, when there is one
        mode_t table, map;              // the modes after the run
    } cases[] = {
        {022, 0640, 0640, 0644},
        {022, std::nullopt, 0644, 0644},
        {077, std::nullopt, 0600, 0600},
        // The umask shapes new files only: a replaced file keeps its mode.
        {077, 0644, 0644, 0600},
        {027, 0604, 0604, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("umask " + Octal(c.umask) + ", earlier " + (c.earlier ? Octal(*c.earlier) : "none"));
        TempDir dir;
        WriteFileBytes(dir / "in.fasta", VariedFasta(40, 120));
        if (c.earlier) {
            ASSERT_FALSE(MakeEarlierFile(dir / "out.xls").empty());
            ASSERT_EQ(chmod((dir / "out.xls").c_str(), *c.earlier), 0);
        }
        const Traced run = TraceSave(
            {(dir / "in.fasta").string(), (dir / "out.xls").string(), "--map", (dir / "map.tsv").string()},
            c.umask);
        if (run.problem == "ptrace is not permitted here") GTEST_SKIP() << run.problem;
        ASSERT_EQ(run.problem, "");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "wait status " << run.status;

        ASSERT_EQ(run.temps.size(), 2u) << "the table's and the map's";
        for (const TempFile& temp : run.temps) {
            SCOPED_TRACE(temp.name);
            EXPECT_TRUE(temp.synced);
            ASSERT_FALSE(temp.modes.empty());
            for (const mode_t mode : temp.modes) EXPECT_EQ(mode, 0600u);
        }
        EXPECT_EQ(ModeOf(dir / "out.xls"), c.table);
        EXPECT_EQ(ModeOf(dir / "map.tsv"), c.map);
    }
}

TEST(TemporaryFiles, TakeNoNumberOfAClosedStandardDescriptor)
{
    for (const std::set<int>& closed : std::vector<std::set<int>>{{1, 2}, {0, 1, 2}, {2}, {1}}) {
        std::string names;
        for (const int fd : closed) names += std::to_string(fd) + " ";
        SCOPED_TRACE("closed: " + names);
        TempDir dir;
        WriteFileBytes(dir / "in.fasta", ">a\nACGT\n>b\n>c\nACGA\n");
        const Traced run = TraceSave({(dir / "in.fasta").string(), (dir / "out.xls").string(), "--map",
                                      (dir / "map.tsv").string(), "--counts", (dir / "counts.tsv").string()},
                                     022, closed);
        if (run.problem == "ptrace is not permitted here") GTEST_SKIP() << run.problem;
        ASSERT_EQ(run.problem, "");
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "wait status " << run.status;
        ASSERT_EQ(run.temps.size(), 3u);
        for (const TempFile& temp : run.temps) EXPECT_GT(temp.fd, 2) << temp.name;
    }
}

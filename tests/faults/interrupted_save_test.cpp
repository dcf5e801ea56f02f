// A conversion interrupted in the middle of its save: by Ctrl-C (SIGINT),
// SIGTERM or a closed terminal (SIGHUP), or by a file size limit. The earlier
// file at the output path must be intact and the hidden temporary file the
// save was writing gone; a signal ends the program with that signal, a file
// size limit is reported as a write error.
//
// The signal arrives at a fixed point of the save, never after a wait: the
// test runs the program under ptrace(2) and stops it as the system call that
// creates the temporary file returns, at its first write into that file, or
// at its fsync just before the rename. While it is stopped there the
// temporary file exists and the output path is untouched; the test checks
// that, sends the signal to the main thread, and lets the program go on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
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

// Well inside the save of the table below: about 400 KiB as .xls, and
// about 47 KiB as the compressed .xlsx.
constexpr rlim_t kFileSizeLimit = 256 * 1024;
constexpr rlim_t kXlsxFileSizeLimit = 16 * 1024;

bool IsTempOf(const std::string& name, const std::string& output)
{
    return std::regex_match(
        name, std::regex("\\." + std::regex_replace(output, std::regex("\\."), "\\.") + "\\.[A-Za-z0-9]{6}"));
}

// What the folder holds besides the input and the output.
std::vector<std::string> Others(const fs::path& folder, const std::string& output = "out.xls")
{
    std::vector<std::string> others;
    for (const auto& name : ListFolder(folder))
        if (name != "in.fasta" && name != output) others.push_back(name);
    return others;
}

// The argument vector of the program on dir/in.fasta and dir/`output`, and
// `more` after them.
struct Arguments {
    explicit Arguments(const fs::path& dir, const std::string& output = "out.xls",
                       const std::vector<std::string>& more = {})
        : words{Program(), (dir / "in.fasta").string(), (dir / output).string()}
    {
        words.insert(words.end(), more.begin(), more.end());
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
    }
    std::vector<std::string> words;
    std::vector<char*> argv;
};

// In the child before exec: the three signals as a fresh login shell has them,
// whatever the test runner inherited (a background job ignores SIGINT).
void DefaultSignals()
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigset_t caught;
    sigemptyset(&caught);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        sigaction(signal, &defaultAction, nullptr);
        sigaddset(&caught, signal);
    }
    sigprocmask(SIG_UNBLOCK, &caught, nullptr);
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

// Where the program is stopped for the signal.
enum class SavePoint { TempFileCreated, FirstWrite, SyncBeforeRename, FirstRename };

const char* Describe(SavePoint point)
{
    switch (point) {
        case SavePoint::TempFileCreated:
            return "as the temporary file is created";
        case SavePoint::FirstWrite:
            return "at the first write into it";
        case SavePoint::SyncBeforeRename:
            return "at its fsync before the rename";
        case SavePoint::FirstRename:
            return "as the first file of the run is renamed into place";
    }
    return "";
}

bool IsWrite(uint64_t nr)
{
    return nr == SYS_write || nr == SYS_writev || nr == SYS_pwrite64 || nr == SYS_pwritev;
}

bool IsRename(uint64_t nr)
{
#ifdef SYS_rename
    if (nr == SYS_rename) return true;
#endif
    return nr == SYS_renameat || nr == SYS_renameat2;
}

bool IsCreatingOpen(const __ptrace_syscall_info& entry)
{
    uint64_t flags = 0;
    if (entry.entry.nr == SYS_openat) flags = entry.entry.args[2];
#ifdef SYS_open
    else if (entry.entry.nr == SYS_open)
        flags = entry.entry.args[1];
#endif
    else
        return false;
    return (flags & O_CREAT) && (flags & O_EXCL);
}

// The name of the file behind a descriptor of the traced program.
std::string OpenedName(pid_t pid, int64_t fd)
{
    char target[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? fs::path(std::string(target, static_cast<size_t>(n))).filename().string() : "";
}

struct Interrupted {
    std::string problem;              // why the run did not go as planned; empty when it did
    std::vector<std::string> during;  // the folder's other files while stopped
    int status = 0;                   // the program's wait status at its end
};

// Runs the program traced (with `more` arguments), stops its main thread at
// `point`, calls `whileStopped`, sends `signal` to it (none when 0) and lets
// it go on; its standard error goes to `errors` when given.
// Nothing here waits for time to pass: each step waits for the program's
// next system call. FirstRename stops as the call begins, the others as
// theirs return.
Interrupted InterruptSave(const fs::path& dir, SavePoint point, int signal,
                          const std::string& output = "out.xls", const std::vector<std::string>& more = {},
                          const std::function<void()>& whileStopped = {}, const fs::path& errors = {})
{
    Interrupted run;
    Arguments arguments(dir, output, more);
    const pid_t pid = fork();
    if (pid < 0) {
        run.problem = "cannot fork";
        return run;
    }
    if (pid == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        if (!errors.empty()) {
            const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (file >= 0) dup2(file, STDERR_FILENO);
        }
        DefaultSignals();
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
        execv(arguments.argv[0], arguments.argv.data());
        _exit(127);
    }
    int status = WaitFor(pid);
    if (!WIFSTOPPED(status)) {
        run.problem = WIFEXITED(status) && WEXITSTATUS(status) == 125 ? "ptrace is not permitted here"
                                                                      : "the program did not start";
        run.status = status;
        return run;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);

    __ptrace_syscall_info entry{};
    int64_t tempFd = -1;
    int deliver = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0) {
            run.problem = std::string("ptrace failed: ") + std::strerror(errno);
            break;
        }
        deliver = 0;
        status = WaitFor(pid);
        if (!WIFSTOPPED(status)) {
            run.problem = "the program ended before it was stopped " + std::string(Describe(point));
            run.status = status;
            return run;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal of its own (not the trap of an exec) goes on to it.
            if (WSTOPSIG(status) != SIGTRAP) deliver = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            entry = info;
            if (point == SavePoint::FirstRename && IsRename(info.entry.nr)) break;
            continue;
        }
        if (info.op != PTRACE_SYSCALL_INFO_EXIT || info.exit.is_error) continue;
        if (tempFd < 0 && IsCreatingOpen(entry) && IsTempOf(OpenedName(pid, info.exit.rval), output)) {
            tempFd = info.exit.rval;
            if (point == SavePoint::TempFileCreated) break;
        } else if (tempFd >= 0 && static_cast<int64_t>(entry.entry.args[0]) == tempFd) {
            if (point == SavePoint::FirstWrite && IsWrite(entry.entry.nr)) break;
            if (point == SavePoint::SyncBeforeRename && entry.entry.nr == SYS_fsync) break;
        }
    }
    if (run.problem.empty()) {
        run.during = Others(dir, output);
        if (whileStopped) whileStopped();
        if (signal != 0) syscall(SYS_tgkill, pid, pid, signal);
        ptrace(PTRACE_DETACH, pid, nullptr, 0);
    } else {
        kill(pid, SIGKILL);
    }
    run.status = WaitFor(pid);
    return run;
}

}  // namespace

TEST(InterruptedSave, SignalDuringTheSaveRemovesTheTemporaryFileAndEndsTheProgramByIt)
{
    const struct {
        const char* output;
        std::vector<SavePoint> points;
    } cases[] = {
        {"out.xls", {SavePoint::TempFileCreated, SavePoint::FirstWrite, SavePoint::SyncBeforeRename}},
        {"out.xlsx", {SavePoint::TempFileCreated, SavePoint::FirstWrite, SavePoint::SyncBeforeRename}},
    };
    for (const auto& c : cases) {
        for (const SavePoint point : c.points) {
            for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
                SCOPED_TRACE(std::string(c.output) + " " + strsignal(signal) + " " + Describe(point));
                TempDir dir;
                const auto earlier = MakeEarlierFile(dir / c.output);
                ASSERT_FALSE(earlier.empty());
                WriteFileBytes(dir / "in.fasta", VariedFasta(150, 200));

                const Interrupted run = InterruptSave(dir.path(), point, signal, c.output);
                if (run.problem == "ptrace is not permitted here") GTEST_SKIP() << run.problem;
                ASSERT_EQ(run.problem, "") << "wait status " << run.status;

                ASSERT_EQ(run.during.size(), 1u) << "no temporary file while stopped in the save";
                EXPECT_TRUE(IsTempOf(run.during[0], c.output)) << run.during[0];
                EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal)
                    << "wait status " << run.status;
                EXPECT_EQ(ReadFileBytes(dir / c.output), earlier);
                EXPECT_EQ(Others(dir.path(), c.output), std::vector<std::string>{});
            }
        }
    }
}

TEST(InterruptedSave, FileSizeLimitIsReportedAsAWriteErrorNotACrash)
{
    // The limit's own signal, SIGXFSZ, at its default action would end the
    // program at its first write past the limit, leaving the temporary file;
    // the program ignores it, so that the write fails and is reported.
    const struct {
        std::string name;
        rlim_t limit;
    } cases[] = {{"out.xls", kFileSizeLimit}, {"out.xlsx", kXlsxFileSizeLimit}};
    for (const auto& [name, limit] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        const auto output = dir / name;
        const auto earlier = MakeEarlierFile(output);
        ASSERT_FALSE(earlier.empty());
        WriteFileBytes(dir / "in.fasta", VariedFasta(150, 200));

        int errPipe[2];
        ASSERT_EQ(pipe(errPipe), 0);
        Arguments arguments(dir.path(), name);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(errPipe[0]);
            dup2(errPipe[1], STDERR_FILENO);
            dup2(errPipe[1], STDOUT_FILENO);
            DefaultSignals();
            const rlimit fileSize{limit, limit};
            const rlimit noCore{0, 0};
            if (setrlimit(RLIMIT_FSIZE, &fileSize) == 0 && setrlimit(RLIMIT_CORE, &noCore) == 0)
                execv(arguments.argv[0], arguments.argv.data());
            _exit(127);
        }
        close(errPipe[1]);
        std::string printed;
        char buffer[4096];
        for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, static_cast<size_t>(n));
        close(errPipe[0]);
        const int status = WaitFor(pid);

        ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(printed,
                  WriteError(output, {"File " + output.string() + ": File too large", kFileTooLargeAdvice}));
        EXPECT_EQ(ReadFileBytes(output), earlier);
        EXPECT_EQ(Others(dir.path(), name), std::vector<std::string>{});

        // The same conversion without the limit makes a larger file, so the save
        // above was cut short by the limit.
        const auto again = Convert(dir / "in.fasta", output);
        EXPECT_EQ(again.exitCode, 0) << again.output;
        EXPECT_GT(fs::file_size(output), limit);
    }
}

// The files of a run are put in place all or none, a signal included: one
// while the table is being written removes every temporary file, the further
// files' among them, and leaves every earlier file; one as the renames begin,
// when every file is complete under its temporary name, waits for the last
// rename, so that every file is the new one.
TEST(InterruptedSave, ASignalLeavesTheFilesOfARunAllEarlierOrAllNew)
{
    const std::vector<std::pair<std::string, std::string>> further = {
        {"--map", "map.tsv"},   {"--haplotypes", "h.fasta"}, {"--counts", "counts.tsv"},
        {"--nexus", "net.nex"}, {"--arlequin", "s.arp"},     {"--stats", "stats.tsv"}};
    for (const SavePoint point : {SavePoint::FirstWrite, SavePoint::FirstRename}) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " " + Describe(point));
            TempDir dir;
            const auto earlierTable = MakeEarlierFile(dir / "out.xls");
            ASSERT_FALSE(earlierTable.empty());
            WriteFileBytes(dir / "in.fasta", VariedFasta(150, 200));
            std::vector<std::string> more, names;
            for (const auto& [option, name] : further) {
                more.push_back(option);
                more.push_back((dir / name).string());
                names.push_back(name);
                WriteFileBytes(dir / name, "earlier " + name);
            }
            std::sort(names.begin(), names.end());
            const auto earlierKept = [&] {
                bool kept = ReadFileBytes(dir / "out.xls") == earlierTable;
                for (const std::string& name : names) {
                    const std::vector<uint8_t> bytes = ReadFileBytes(dir / name);
                    kept = kept && std::string(bytes.begin(), bytes.end()) == "earlier " + name;
                }
                return kept;
            };
            bool keptWhileStopped = false;
            const Interrupted run = InterruptSave(dir.path(), point, signal, "out.xls", more,
                                                  [&] { keptWhileStopped = earlierKept(); });
            if (run.problem == "ptrace is not permitted here") GTEST_SKIP() << run.problem;
            ASSERT_EQ(run.problem, "") << "wait status " << run.status;
            EXPECT_TRUE(keptWhileStopped);
            EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal)
                << "wait status " << run.status;
            if (point == SavePoint::FirstRename) {
                // Every output complete beside its earlier file, none renamed yet.
                std::vector<std::string> temporaries;
                for (const std::string& name : run.during)
                    if (std::find(names.begin(), names.end(), name) == names.end())
                        temporaries.push_back(name);
                ASSERT_EQ(temporaries.size(), names.size() + 1) << ::testing::PrintToString(run.during);
                EXPECT_TRUE(std::any_of(temporaries.begin(), temporaries.end(),
                                        [](const std::string& name) { return IsTempOf(name, "out.xls"); }));
                for (const std::string& name : names)
                    EXPECT_TRUE(
                        std::any_of(temporaries.begin(), temporaries.end(),
                                    [&](const std::string& temporary) { return IsTempOf(temporary, name); }))
                        << name;
            }
            EXPECT_EQ(Others(dir.path()), names);
            if (point == SavePoint::FirstRename) {
                EXPECT_NE(ReadFileBytes(dir / "out.xls"), earlierTable);
                for (const std::string& name : names) EXPECT_GT(fs::file_size(dir / name), 20u) << name;
            } else {
                EXPECT_TRUE(earlierKept());
            }
        }
    }
}

// Should a rename itself fail once others are done (here a folder takes the
// place of one file after the checks), the message names the files already
// replaced; the others keep what they held and no temporary file is left.
TEST(OutputSetFaults, ARenameThatFailsMidwayNamesTheFilesReplaced)
{
    TempDir dir;
    const auto earlierTable = MakeEarlierFile(dir / "out.xls");
    ASSERT_FALSE(earlierTable.empty());
    WriteFileBytes(dir / "in.fasta", VariedFasta(20, 50));
    const std::vector<std::pair<std::string, std::string>> further = {
        {"--stats", "stats.tsv"}, {"--haplotypes", "h.fasta"}, {"--map", "map.tsv"}};
    std::vector<std::string> more;
    for (const auto& [option, name] : further) {
        more.push_back(option);
        more.push_back((dir / name).string());
        WriteFileBytes(dir / name, "earlier " + name);
    }
    const fs::path errors = dir / "errors.txt";
    // Stopped as the first rename (the table's) begins.
    const Interrupted run = InterruptSave(
        dir.path(), SavePoint::FirstRename, 0, "out.xls", more,
        [&] {
            fs::remove(dir / "h.fasta");
            fs::create_directory(dir / "h.fasta");
            WriteFileBytes(dir / "h.fasta" / "inside", "");
        },
        errors);
    if (run.problem == "ptrace is not permitted here") GTEST_SKIP() << run.problem;
    ASSERT_EQ(run.problem, "") << "wait status " << run.status;
    ASSERT_TRUE(WIFEXITED(run.status)) << "wait status " << run.status;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    const std::vector<uint8_t> message = ReadFileBytes(errors);
    EXPECT_EQ(std::string(message.begin(), message.end()),
              "Error: Error writing file at " + (dir / "h.fasta").string() + "\n  File " +
                  (dir / "h.fasta").string() +
                  ": Is a directory\n  A folder has this name: choose another name for the output file.\n"
                  "  Replaced all the same: the table (" +
                  (dir / "out.xls").string() + "), the statistics (--stats) (" +
                  (dir / "stats.tsv").string() + "); the others keep what they held.\n");
    EXPECT_NE(ReadFileBytes(dir / "out.xls"), earlierTable);
    EXPECT_GT(fs::file_size(dir / "stats.tsv"), 20u);
    const std::vector<uint8_t> map = ReadFileBytes(dir / "map.tsv");
    EXPECT_EQ(std::string(map.begin(), map.end()), "earlier map.tsv");
    EXPECT_EQ(Others(dir.path()),
              (std::vector<std::string>{"errors.txt", "h.fasta", "map.tsv", "stats.tsv"}));
    EXPECT_EQ(ListFolder(dir / "h.fasta"), std::vector<std::string>{"inside"});
}

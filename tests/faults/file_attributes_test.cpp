// What a saved file carries besides its bytes: an ACL and other extended
// attributes. A replaced file keeps the earlier file's, so that the users an
// ACL let in still may, and no one else; a new file in a folder with a
// default ACL gets what a plain creation there would give it. Read back with
// getfacl and getfattr, the system's own tools.

#include "platform/file_attributes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fault_test_helpers.h"
#include "tests/support/test_support.h"

using namespace fault_test;
using rozideve_test::Quote;
using rozideve_test::RunCommand;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Runs a shell command that must succeed; its output.
std::string Shell(const std::string& command)
{
    const auto result = RunCommand(command);
    EXPECT_EQ(result.exitCode, 0) << command << "\n" << result.output;
    return result.output;
}

// Everything the ACL tools show of a file: its ACL, and every extended
// attribute (the ACL's own among them) in hex.
std::string Attributes(const fs::path& file)
{
    return Shell("getfacl --absolute-names " + Quote(file.string()) +
                 " && getfattr --absolute-names -d -m - -e hex " + Quote(file.string()));
}

mode_t ModeOf(const fs::path& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Why ACLs cannot be tested here, or empty when they can.
std::string NoAcls(const fs::path& dir)
{
    if (RunCommand("command -v setfacl && command -v getfattr && command -v setfattr").exitCode != 0)
        return "setfacl, getfattr and setfattr (packages acl and attr) are not installed";
    WriteFileBytes(dir / "probe", std::string("x"));
    const auto result = RunCommand("setfacl -m u:nobody:r " + Quote((dir / "probe").string()) +
                                   " && setfattr -n user.probe -v 1 " + Quote((dir / "probe").string()));
    fs::remove(dir / "probe");
    return result.exitCode == 0 ? "" : "the file system of the test folder keeps no ACLs: " + result.output;
}

const char kFasta[] = ">a\nACGT\n>b\nACGA\n";

}  // namespace

TEST(FileAttributes, AReplacedFileKeepsItsAclAndAttributes)
{
    const struct {
        const char* name;
        std::string onFolder;  // setfacl arguments for the folder, before the save
        std::string onFiles;   // a shell command on the earlier files, $f each
    } cases[] = {
        {"a named user", "", "setfacl -m u:nobody:rw \"$f\""},
        {"a named group and a narrower owning group", "", "setfacl -m g:nogroup:rw,g::r,o::- \"$f\""},
        {"an attribute of the user's", "", "setfattr -n user.note -v 'kept as it was' \"$f\""},
        // The folder's default ACL is what the temporary file starts with:
        // the file's own must win over it, and a file without one stay so.
        {"an ACL and an attribute, the folder's default ACL another", "-d -m u:daemon:rwx,o::r",
         "setfacl -m u:nobody:r,o::- \"$f\" && setfattr -n user.note -v kept \"$f\""},
        {"no ACL in a folder with a default ACL", "-d -m u:nobody:rw", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (const std::string why = NoAcls(dir.path()); !why.empty()) GTEST_SKIP() << why;
        WriteFileBytes(dir / "in.fasta", std::string(kFasta));
        const auto table = dir / "out.xls";
        const auto map = dir / "map.tsv";
        ASSERT_FALSE(MakeEarlierFile(table).empty());
        WriteFileBytes(map, std::string("earlier map\n"));
        for (const auto& file : {table, map}) {
            ASSERT_EQ(chmod(file.c_str(), 0640), 0);
            Shell("f=" + Quote(file.string()) + "; " + c.onFiles);
        }
        if (!c.onFolder.empty()) Shell("setfacl " + c.onFolder + " " + Quote(dir.path().string()));
        const std::string tableBefore = Attributes(table), mapBefore = Attributes(map);
        const mode_t tableMode = ModeOf(table), mapMode = ModeOf(map);

        const auto result = RunCommand(Quote(Program()) + " " + Quote((dir / "in.fasta").string()) + " " +
                                       Quote(table.string()) + " --map " + Quote(map.string()));

        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto written = rozideve_test::ReadFileBytes(map);
        EXPECT_NE(std::string(written.begin(), written.end()), "earlier map\n");
        EXPECT_EQ(Attributes(table), tableBefore);
        EXPECT_EQ(Attributes(map), mapBefore);
        EXPECT_EQ(ModeOf(table), tableMode);
        EXPECT_EQ(ModeOf(map), mapMode);
    }
}

TEST(FileAttributes, ANewFileInAFolderWithADefaultAclIsAsAPlainCreationMakesIt)
{
    // A plain creation there gives the default ACL's entries, bounded by the
    // 0666 asked for, and ignores the umask: the shell's ": >" makes one.
    const char* const defaults[] = {"u:nobody:rw,o::-", "u:nobody:r,m::r,o::r", "g::rwx,o::rx",
                                    "u::r,g::-,o::-"};
    for (const char* defaultAcl : defaults) {
        for (const char* mask : {"022", "077", "000"}) {
            SCOPED_TRACE(std::string(defaultAcl) + ", umask " + mask);
            TempDir dir;
            if (const std::string why = NoAcls(dir.path()); !why.empty()) GTEST_SKIP() << why;
            WriteFileBytes(dir / "in.fasta", std::string(kFasta));
            fs::create_directory(dir / "shared");
            Shell("setfacl -d -m " + std::string(defaultAcl) + " " + Quote((dir / "shared").string()));
            const auto table = dir / "shared" / "out.xls";
            const auto map = dir / "shared" / "map.tsv";
            const auto plain = dir / "shared" / "plain";

            Shell(std::string("umask ") + mask + " && : > " + Quote(plain.string()) + " && " +
                  Quote(Program()) + " " + Quote((dir / "in.fasta").string()) + " " + Quote(table.string()) +
                  " --map " + Quote(map.string()) + " > /dev/null");

            // The tools name the file they show: each is shown as "file".
            const auto shown = [&](const fs::path& file) {
                std::string text = Attributes(file);
                for (size_t at; (at = text.find(file.string())) != std::string::npos;)
                    text.replace(at, file.string().size(), "file");
                return text;
            };
            EXPECT_EQ(shown(table), shown(plain));
            EXPECT_EQ(shown(map), shown(plain));
            EXPECT_EQ(ModeOf(table), ModeOf(plain));
        }
    }
}

TEST(FileAttributes, AnAttributeThatMayNotBeSetIsLeftOutAndTheRestKept)
{
    // security.* attributes of a file system without a security module are
    // root's to set: the user nobody replacing its own file cannot keep one.
    if (geteuid() != 0) GTEST_SKIP() << "the attribute only root may set is set as root";
    TempDir dir;
    if (const std::string why = NoAcls(dir.path()); !why.empty()) GTEST_SKIP() << why;
    const std::string prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (RunCommand(prefix + Quote(Program()) + " --version").exitCode != 0)
        GTEST_SKIP() << "the user 'nobody' cannot run " << Program();
    ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
    WriteFileBytes(dir / "in.fasta", std::string(kFasta));
    const auto table = dir / "out.xls";
    ASSERT_FALSE(MakeEarlierFile(table).empty());
    ASSERT_EQ(chown(table.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(table.c_str(), 0640), 0);
    Shell("setfacl -m u:daemon:r " + Quote(table.string()) + " && setfattr -n user.note -v kept " +
          Quote(table.string()));
    const std::string kept = Attributes(table);
    Shell("setfattr -n security.rozideve-test -v root-only " + Quote(table.string()));
    const mode_t mode = ModeOf(table);

    const auto result = Convert(dir / "in.fasta", table, prefix);

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, Converted("2 sequences, 2 haplotypes, 1 variable position, 1 sheet", table));
    EXPECT_EQ(Attributes(table), kept);
    EXPECT_EQ(ModeOf(table), mode);
}

TEST(FileAttributes, AFileOfAnotherUserKeepsItsGroupWhenWeAreInIt)
{
    // Only root may give the new file the earlier one's owner; a member of
    // its group may still give it that group, which its group bits are for.
    if (geteuid() != 0) GTEST_SKIP() << "files of other users are made as root";
    constexpr gid_t kUsers = 100;
    const std::string prefix = "setpriv --reuid=65534 --regid=65534 --groups=100 ";
    if (RunCommand(prefix + Quote(Program()) + " --version").exitCode != 0)
        GTEST_SKIP() << "the user 'nobody' cannot run " << Program();
    TempDir dir;
    ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
    WriteFileBytes(dir / "in.fasta", std::string(kFasta));
    const auto table = dir / "out.xls";
    ASSERT_FALSE(MakeEarlierFile(table).empty());
    ASSERT_EQ(chown(table.c_str(), 65533, kUsers), 0);
    ASSERT_EQ(chmod(table.c_str(), 0664), 0);

    const auto result = Convert(dir / "in.fasta", table, prefix);

    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, Converted("2 sequences, 2 haplotypes, 1 variable position, 1 sheet", table));
    struct stat st;
    ASSERT_EQ(stat(table.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, kUsers);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST(FileAttributes, WithoutItsAclAFileGivesNoClassMoreThanTheAclGaveIt)
{
    // The ACLs as the kernel stores them, made by setfacl on a file of mode
    // 0640; the mode shown is then the ACL's (its group bits the mask).
    const struct {
        const char* acl;
        mode_t withAcl, without;
    } cases[] = {
        {"u:nobody:rw", 0660, 0640},
        {"g:nogroup:rwx,g::r,o::-", 0670, 0640},
        {"u:nobody:rw,g::-,m::rw", 0660, 0600},
        {"u:nobody:r,g::rw,m::r,o::r", 0644, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acl);
        TempDir dir;
        if (const std::string why = NoAcls(dir.path()); !why.empty()) GTEST_SKIP() << why;
        const auto file = dir / "file";
        WriteFileBytes(file, std::string("x"));
        ASSERT_EQ(chmod(file.c_str(), 0640), 0);
        Shell("setfacl -m " + std::string(c.acl) + " " + Quote(file.string()));
        const auto acl = Rozideve::Platform::ReadAttribute(file.string(), Rozideve::Platform::kAccessAcl);
        ASSERT_TRUE(acl);
        EXPECT_EQ(ModeOf(file), c.withAcl);
        EXPECT_EQ(Rozideve::Platform::ModeWithoutAcl(*acl, ModeOf(file)), c.without);
    }
    EXPECT_EQ(Rozideve::Platform::ModeWithoutAcl("not an ACL", 0664), 0664u);
}

#if defined(__x86_64__)

namespace {

// The path or name a traced thread passes to a call, read from its memory.
std::string StringArgument(pid_t tid, uint64_t address)
{
    char buffer[256];
    iovec local{buffer, sizeof buffer};
    iovec remote{reinterpret_cast<void*>(address), sizeof buffer};
    const ssize_t n = process_vm_readv(tid, &local, 1, &remote, 1, 0);
    return n > 0 ? std::string(buffer, strnlen(buffer, static_cast<size_t>(n))) : "";
}

// Runs the program under ptrace(2), every thread of it, with each call in
// `failing` on the access ACL failing: the call is skipped and returns the
// error given for it. The wait status.
int RunWithoutAccessAcls(const std::vector<std::string>& arguments, const std::map<uint64_t, int>& failing)
{
    const TracedCommand command(arguments);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int nothing = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(nothing, fd);
        if (nothing > 2) close(nothing);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
        execve(command.Argv()[0], command.Argv(), command.Environment());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return status;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACECLONE);
    ptrace(PTRACE_SYSCALL, pid, nullptr, 0);
    std::map<pid_t, int> skipped;  // threads whose call in progress was skipped, with its error
    int result = -1;
    for (;;) {
        const pid_t tid = waitpid(-1, &status, __WALL);
        if (tid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (tid == pid) result = status;
            continue;
        }
        int deliver = 0;
        const int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            ptrace(PTRACE_GET_SYSCALL_INFO, tid, sizeof info, &info);
            user_regs_struct registers{};
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY && failing.count(info.entry.nr) &&
                StringArgument(tid, info.entry.args[1]) == Rozideve::Platform::kAccessAcl &&
                ptrace(PTRACE_GETREGS, tid, nullptr, &registers) == 0) {
                registers.orig_rax = static_cast<uint64_t>(-1);
                ptrace(PTRACE_SETREGS, tid, nullptr, &registers);
                skipped[tid] = failing.at(info.entry.nr);
            } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && skipped.count(tid) &&
                       ptrace(PTRACE_GETREGS, tid, nullptr, &registers) == 0) {
                registers.rax = static_cast<uint64_t>(-skipped[tid]);
                ptrace(PTRACE_SETREGS, tid, nullptr, &registers);
                skipped.erase(tid);
            }
        } else if (stop == SIGTRAP || (stop == SIGSTOP && status >> 16 == 0 && tid != pid)) {
            // The trap of a clone or of the exec, or a new thread's first stop.
        } else {
            deliver = stop;
        }
        ptrace(PTRACE_SYSCALL, tid, nullptr, deliver);
    }
    return result;
}

}  // namespace

TEST(FileAttributes, AnAclThatCannotBeKeptOpensTheFileToNoOneMore)
{
    // The earlier file lets the user nobody read and write it, its owning
    // group only read: its mode shows the mask, rw, as the group bits.
    const std::string earlierAcl = "u:nobody:rw,g::r,m::rw,o::-";
    const struct {
        const char* name;
        const char* folderDefault;        // the folder's default ACL, which the temporary file takes
        std::map<uint64_t, int> failing;  // the calls on the ACL that fail, with their errors
        std::string acl;                  // getfacl of the saved file
        mode_t mode;
    } cases[] = {
        {"the ACL cannot be set",
         "",
         {{SYS_fsetxattr, EOPNOTSUPP}},
         "user::rw-\ngroup::r--\nother::---\n\n",
         0640},
        {"nor the default ACL taken removed",
         "u:daemon:rw",
         {{SYS_fsetxattr, EOPNOTSUPP}, {SYS_fremovexattr, EIO}},
         "user::rw-\nuser:daemon:rw-\t#effective:---\ngroup::---\nmask::---\nother::---\n\n",
         0600},
        {"the default ACL taken removed",
         "u:daemon:rw",
         {{SYS_fsetxattr, EOPNOTSUPP}},
         "user::rw-\ngroup::r--\nother::---\n\n",
         0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (const std::string why = NoAcls(dir.path()); !why.empty()) GTEST_SKIP() << why;
        WriteFileBytes(dir / "in.fasta", std::string(kFasta));
        const auto table = dir / "out.xls";
        const auto earlier = MakeEarlierFile(table);
        ASSERT_FALSE(earlier.empty());
        ASSERT_EQ(chmod(table.c_str(), 0600), 0);
        Shell("setfacl -m " + earlierAcl + " " + Quote(table.string()));
        ASSERT_EQ(ModeOf(table), 0660u);
        if (*c.folderDefault)
            Shell("setfacl -d -m " + std::string(c.folderDefault) + " " + Quote(dir.path().string()));

        const int status = RunWithoutAccessAcls({(dir / "in.fasta").string(), table.string()}, c.failing);

        if (WIFEXITED(status) && WEXITSTATUS(status) == 125) GTEST_SKIP() << "ptrace is not permitted here";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        EXPECT_NE(rozideve_test::ReadFileBytes(table), earlier);
        EXPECT_EQ(Shell("getfacl --absolute-names --omit-header " + Quote(table.string())), c.acl);
        EXPECT_EQ(ModeOf(table), c.mode);
    }
}

#endif

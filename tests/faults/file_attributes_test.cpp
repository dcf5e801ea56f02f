// What a saved file carries besides its bytes: an ACL and other extended
// attributes. A replaced file keeps the earlier file's, so that the users an
// ACL let in still may, and no one else; a new file in a folder with a
// default ACL gets what a plain creation there would give it. Read back with
// getfacl and getfattr, the system's own tools.

#include "platform/file_attributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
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

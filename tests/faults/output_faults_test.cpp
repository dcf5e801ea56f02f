// Saves that cannot complete: the disk fills, the output path cannot be
// written. The user is told where the save failed, an earlier file at the
// output path stays byte for byte as it was, and no temporary file is left.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fault_test_helpers.h"
#include "tests/support/test_support.h"

using namespace fault_test;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunPython;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// rozideve-test folders are private to root; the tests that switch user need
// to reach their files.
void OpenToEveryone(const fs::path& folder)
{
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace

TEST(OutputFaults, FileSizeLimitReachedMidSaveKeepsTheEarlierFile)
{
    TempDir dir;
    const auto output = dir / "out.xls";
    const auto earlier = MakeEarlierFile(output);
    ASSERT_FALSE(earlier.empty());
    // 30,000 text cells: about 400 KiB of stream.
    WriteFileBytes(dir / "in.fasta", VariedFasta(150, 200));

    // Past 256 KiB a write fails with EFBIG; with SIGXFSZ ignored (which
    // survives exec) the program goes on to report it instead of being killed.
    const auto result = Convert(dir / "in.fasta", output, "trap '' XFSZ; exec prlimit --fsize=262144 ");

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output,
              WriteError(output, {"File " + output.string() + ": File too large", kFileTooLargeAdvice}));
    EXPECT_EQ(ReadFileBytes(output), earlier);
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"in.fasta", "out.xls"}));

    // The same conversion without the limit saves, so it was the limit.
    const auto unlimited = Convert(dir / "in.fasta", output);
    EXPECT_EQ(unlimited.exitCode, 0) << unlimited.output;
    EXPECT_GT(fs::file_size(output), 256u * 1024);
}

// The files of a run are put in place all or none: a table that a limit on
// file sizes stops leaves every further file as it was, although each of
// them fits the limit and is complete by then under its temporary name.
TEST(OutputFaults, ATableThatFailsLeavesEveryFurtherFileAsItWas)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", VariedFasta(150, 200));
    const std::vector<std::pair<std::string, std::string>> further = {
        {"--map", "map.tsv"},   {"--haplotypes", "h.fasta"}, {"--counts", "counts.tsv"},
        {"--nexus", "net.nex"}, {"--arlequin", "s.arp"},     {"--stats", "stats.tsv"}};
    std::string arguments;
    std::vector<std::string> names = {"in.fasta", "out.xls"};
    for (const auto& [option, name] : further) {
        arguments += " " + option + " " + rozideve_test::Quote((dir / name).string());
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (name != "in.fasta") WriteFileBytes(dir / name, "earlier " + name);

    const auto result =
        Convert(dir / "in.fasta", dir / "out.xls", "trap '' XFSZ; exec prlimit --fsize=262144 ", arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output,
              WriteError(dir / "out.xls",
                         {"File " + (dir / "out.xls").string() + ": File too large", kFileTooLargeAdvice}) +
                  "  Nothing was replaced: every file keeps what it held.\n");
    for (const std::string& name : names) {
        if (name == "in.fasta") continue;
        const std::vector<uint8_t> bytes = ReadFileBytes(dir / name);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "earlier " + name);
    }
    EXPECT_EQ(ListFolder(dir.path()), names);

    // Without the limit every file is written, each further one within it.
    const auto unlimited = Convert(dir / "in.fasta", dir / "out.xls", "", arguments);
    ASSERT_EQ(unlimited.exitCode, 0) << unlimited.output;
    EXPECT_GT(fs::file_size(dir / "out.xls"), 256u * 1024);
    for (const auto& [option, name] : further) {
        EXPECT_LT(fs::file_size(dir / name), 256u * 1024) << name;
        EXPECT_GT(fs::file_size(dir / name), ("earlier " + name).size()) << name;
    }
}

TEST(OutputFaults, OutputPathsThatCannotBeWrittenAreReportedAndLeftAlone)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> prepare;
        std::string output;  // relative to the test folder
        // The lines that say why; PATH stands for the test folder.
        std::vector<std::string> why;
    };
    const std::string isAFolder = "A folder has this name: choose another name for the output file.";
    const Case cases[] = {
        {"a directory",
         [](const fs::path& d) { fs::create_directory(d / "out.xls"); },
         "out.xls",
         {"File PATH/out.xls: Is a directory", isAFolder}},
        {"in a missing folder",
         [](const fs::path&) {},
         "missing/out.xls",
         {"Folder PATH/missing: No such file or directory", kMissingFolderAdvice}},
        // A link to nothing is not followed to create a file wherever it
        // points, in a folder that exists or not.
        {"a dangling link into a missing folder",
         [](const fs::path& d) { fs::create_symlink("missing/target.xls", d / "out.xls"); },
         "out.xls",
         {"File PATH/out.xls: Symbolic link to a file that does not exist (PATH/missing/target.xls)"}},
        {"a dangling link into an existing folder",
         [](const fs::path& d) {
             fs::create_directory(d / "tables");
             fs::create_symlink("tables/target.xls", d / "out.xls");
         },
         "out.xls",
         {"File PATH/out.xls: Symbolic link to a file that does not exist (PATH/tables/target.xls)"}},
        {"a link to a dangling link",
         [](const fs::path& d) {
             fs::create_symlink("gone.xls", d / "link.xls");
             fs::create_symlink("link.xls", d / "out.xls");
         },
         "out.xls",
         {"File PATH/out.xls: Symbolic link to a file that does not exist (PATH/gone.xls)"}},
        {"a file where a folder should be",
         [](const fs::path& d) { WriteFileBytes(d / "notes.txt", std::string("text")); },
         "notes.txt/out.xls",
         {"Folder PATH/notes.txt: Not a directory",
          "A part of the path is a file, not a folder: check the path."}},
        {"a named pipe",
         [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "out.xls").c_str(), 0644), 0); },
         "out.xls",
         {"File PATH/out.xls: Not a regular file"}},
        {"a link to itself",
         [](const fs::path& d) { fs::create_symlink("out.xls", d / "out.xls"); },
         "out.xls",
         {"File PATH/out.xls: Too many levels of symbolic links",
          "Symbolic links on the path lead round in a circle: check where they point."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir / "in.fasta", std::string(">a\nACGT\n>b\nACGA\n"));
        c.prepare(dir.path());
        const auto before = ListFolder(dir.path());

        const auto result = Convert(dir / "in.fasta", dir / c.output);

        std::vector<std::string> why;
        for (std::string line : c.why) {
            for (size_t at; (at = line.find("PATH")) != std::string::npos;)
                line.replace(at, 4, dir.path().string());
            why.push_back(line);
        }
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, WriteError(dir / c.output, why));
        EXPECT_EQ(ListFolder(dir.path()), before);
    }
}

TEST(OutputFaults, DirectoryAtTheOutputPathKeepsItsContents)
{
    TempDir dir;
    fs::create_directory(dir / "out.xls");
    WriteFileBytes(dir / "out.xls" / "inside.txt", std::string("kept"));
    WriteFileBytes(dir / "in.fasta", std::string(">a\nACGT\n>b\nACGA\n"));

    const auto result = Convert(dir / "in.fasta", dir / "out.xls");

    EXPECT_EQ(
        result.output,
        WriteError(dir / "out.xls", {"File " + (dir / "out.xls").string() + ": Is a directory",
                                     "A folder has this name: choose another name for the output file."}));
    EXPECT_EQ(ListFolder(dir / "out.xls"), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"in.fasta", "out.xls"}));
}

// A link whose target does not exist yet, in a folder that does: the table is
// written at the target and the link now leads to it, as saving through a
// link to an existing file would.
TEST(OutputFaults, LinksInSharedFoldersAreFollowedOnlyAsTheKernelWould)
{
    // Another user's link, in a folder everyone may write in and only the
    // owner of a file may remove it from (/tmp), may have been planted to
    // make the table overwrite a file of their choosing: it is followed only
    // when ours or the folder owner's, as the kernel's protected_symlinks
    // follows links (which it cannot check for us: the program reads the
    // output's links itself). Elsewhere links are followed as always.
    if (geteuid() != 0) GTEST_SKIP() << "links and folders of other users are made as root";
    constexpr uid_t kNobody = 65534;
    const uid_t me = geteuid();
    const std::string refused =
        "Symbolic link of another user in a folder that everyone may write in: not followed";
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner, linkOwner;
        bool asNobody;  // the program run by the user nobody
        bool followed;
    } cases[] = {
        {"another user's link in a sticky folder", 01777, me, kNobody, false, false},
        {"our own link in a sticky folder", 01777, me, me, false, true},
        {"the folder owner's link", 01777, kNobody, kNobody, false, true},
        {"another user's link, the folder not sticky", 0777, me, kNobody, false, true},
        {"another user's link, the sticky folder not open to everyone", 01775, me, kNobody, false, true},
        {"a link of nobody's own, run by nobody", 01777, me, kNobody, true, true},
        {"the folder owner's link, run by nobody", 01777, me, me, true, true},
        {"another user's link, run by nobody", 01777, kNobody + 1, me, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        OpenToEveryone(dir.path());
        WriteFileBytes(dir / "in.fasta", std::string(">a\nACGT\n>b\nACGA\n"));
        fs::permissions(dir / "in.fasta", fs::perms::others_read, fs::perm_options::add);
        fs::create_directory(dir / "tables");
        const auto target = dir / "tables" / "target.xls";
        const auto earlier = MakeEarlierFile(target);
        ASSERT_FALSE(earlier.empty());
        fs::create_directory(dir / "shared");
        const auto link = dir / "shared" / "out.xls";
        fs::create_symlink(target, link);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(chown((dir / "shared").c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod((dir / "shared").c_str(), c.folderMode), 0);
        std::string prefix;
        if (c.asNobody) {
            ASSERT_EQ(chown(target.c_str(), kNobody, kNobody), 0);
            ASSERT_EQ(chown((dir / "tables").c_str(), kNobody, kNobody), 0);
            prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
            if (rozideve_test::RunCommand(prefix + rozideve_test::Quote(Program()) + " --version").exitCode !=
                0)
                GTEST_SKIP() << "the user 'nobody' cannot run " << Program();
        }

        const auto result = Convert(dir / "in.fasta", link, prefix);

        if (c.followed) {
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.output,
                      Converted("2 sequences, 2 haplotypes, 1 variable position, 1 sheet", link));
            EXPECT_NE(ReadFileBytes(target), earlier);
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.output, WriteError(link, {"File " + link.string() + ": " + refused}));
            EXPECT_EQ(ReadFileBytes(target), earlier);
        }
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), target);
        EXPECT_EQ(ListFolder(dir / "shared"), std::vector<std::string>{"out.xls"});
        EXPECT_EQ(ListFolder(dir / "tables"), std::vector<std::string>{"target.xls"});
    }
}

TEST(OutputFaults, ReadOnlyFolderIsReportedAndItsFileKept)
{
    TempDir dir;
    OpenToEveryone(dir.path());
    fs::create_directory(dir / "shared");
    const auto output = dir / "shared" / "out.xls";
    const auto earlier = MakeEarlierFile(output);
    ASSERT_FALSE(earlier.empty());
    WriteFileBytes(dir / "in.fasta", std::string(">a\nACGT\n>b\nACGA\n"));
    fs::permissions(dir / "in.fasta", fs::perms::others_read, fs::perm_options::add);
    // Even the file itself may be written: only the folder is read-only, and
    // the save replaces the file through the folder.
    fs::permissions(output, fs::perms::all, fs::perm_options::add);
    fs::permissions(dir / "shared", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);

    // Root may write anywhere: run as 'nobody' then.
    std::string prefix;
    if (geteuid() == 0) {
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (rozideve_test::RunCommand(prefix + rozideve_test::Quote(Program()) + " --version").exitCode != 0)
            GTEST_SKIP() << "the user 'nobody' cannot run " << Program()
                         << " here, to meet a read-only folder";
    }
    const auto result = Convert(dir / "in.fasta", output, prefix);

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.output,
        WriteError(output, {"Folder " + (dir / "shared").string() + ": Permission denied",
                            "You may not create files in this folder: choose another folder, or ask for "
                            "write access to this one."}));
    EXPECT_EQ(ReadFileBytes(output), earlier);
    EXPECT_EQ(ListFolder(dir / "shared"), std::vector<std::string>{"out.xls"});
}

TEST(OutputFaults, FullDiskIsReportedAndTheEarlierFileKept)
{
    // A small file system of its own in a private mount namespace, which
    // ends with the shell that made it.
    if (rozideve_test::RunCommand("unshare -m true").exitCode != 0)
        GTEST_SKIP() << "cannot make a mount namespace here";
    TempDir dir;
    fs::create_directory(dir / "disk");
    WriteFileBytes(dir / "in.fasta", VariedFasta(150, 200));
    const auto earlier = MakeEarlierFile(dir / "earlier.xls");
    ASSERT_FALSE(earlier.empty());
    const fs::path output = dir / "disk" / "out.xls";
    using rozideve_test::Quote;
    const std::string script =
        "mount -t tmpfs -o size=128k tmpfs " + Quote((dir / "disk").string()) + " || exit 99; cp " +
        Quote((dir / "earlier.xls").string()) + " " + Quote(output.string()) + " && " + Quote(Program()) +
        " " + Quote((dir / "in.fasta").string()) + " " + Quote(output.string()) +
        "; echo \"exit $?\"; ls -A " + Quote((dir / "disk").string()) + "; cmp -s " +
        Quote((dir / "earlier.xls").string()) + " " + Quote(output.string()) + " && echo kept";
    const auto result = rozideve_test::RunCommand("unshare -m sh -c " + Quote(script));
    if (result.exitCode == 99) GTEST_SKIP() << "cannot mount a file system here: " << result.output;

    EXPECT_EQ(result.output,
              WriteError(output, {"File " + output.string() + ": No space left on device",
                                  "Make room on the disk, or save the table on another disk."}) +
                  "exit 1\nout.xls\nkept\n");
}

// Saves that fail: they say so, and leave the output path as it was, with no
// temporary file behind.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "storage_test_helpers.h"
#include "tests/support/test_support.h"
#include "xls/model/storage_file.h"

using namespace container_test;
using Rozideve::StorageFile;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Put at the output path before a save that must fail. A save that replaced it with a compound
// file would change these bytes, so comparing them afterwards shows whether the path was touched.
const std::string kEarlier = "earlier file, not a compound file";

// CreateContainer fails; the Close that follows has nothing to release.
constexpr SaveSteps kRefused{false, 0, 0, true};

// The earlier text in the byte form that file contents are compared in.
std::vector<uint8_t> EarlierBytes()
{
    return std::vector<uint8_t>(kEarlier.begin(), kEarlier.end());
}

}  // namespace

// Each case builds its obstacle in a fresh folder, lists the folder, tries to create the container
// and lists it again. Equal listings mean the refusal neither removed the obstacle nor left a
// temporary file.
TEST(StorageFileFailure, CreateContainerRefusesPathsItCannotReplace)
{
    struct Case {
        const char* name;
        // Puts the obstacle in place. It runs before the first listing, so the obstacle itself
        // counts as part of the folder's earlier state.
        std::function<void(const fs::path&)> prepare;
        std::string path;     // relative to the test folder
        std::string failure;  // as Described
    };
    // The failure names the path at fault, which need not be the path asked for: "missing/out.xls"
    // is reported as the folder "missing", and "notes.txt/out.xls" as the folder "notes.txt".
    const Case cases[] = {
        {"folder missing", [](const fs::path&) {}, "missing/out.xls",
         "folder missing: No such file or directory"},
        {"path is a directory", [](const fs::path& d) { fs::create_directory(d / "out.xls"); }, "out.xls",
         "file out.xls: Is a directory"},
        {"path is a directory, with a slash", [](const fs::path& d) { fs::create_directory(d / "out"); },
         "out/", "file out/: Is a directory"},
        {"empty directory behind a link",
         [](const fs::path& d) {
             // The link target is relative to the link's own folder. The expected failure names
             // "dir" and not "out.xls", so the link has to be followed before the target is
             // judged.
             fs::create_directory(d / "dir");
             fs::create_directory_symlink("dir", d / "out.xls");
         },
         "out.xls", "file dir: Is a directory"},
        {"a file where a folder should be",
         [](const fs::path& d) { WriteFileBytes(d / "notes.txt", std::string("text")); }, "notes.txt/out.xls",
         "folder notes.txt: Not a directory"},
        {"named pipe", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "out.xls").c_str(), 0644), 0); },
         "out.xls", "file out.xls: Not a regular file"},
        {"link loop", [](const fs::path& d) { fs::create_symlink("out.xls", d / "out.xls"); }, "out.xls",
         "file out.xls: Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.prepare(dir.path());
        // Taken after the obstacle is built and before the save is tried; any other order would
        // make the comparison below meaningless.
        const auto before = ListFolder(dir.path());

        StorageFile storage;
        EXPECT_FALSE(storage.CreateContainer((dir / c.path).string()));
        EXPECT_FALSE(storage.IsOpen());
        // A refused creation leaves no container open, so adding a stream fails, while closing
        // succeeds because there is nothing to complete.
        EXPECT_EQ(storage.AddStream(), -1);
        EXPECT_TRUE(storage.Close());
        EXPECT_EQ(ListFolder(dir.path()), before);
        // Read after AddStream and Close on purpose: neither call may clear or overwrite the cause
        // noted by CreateContainer.
        EXPECT_EQ(Described(storage.Failure(), dir.path()), c.failure);
    }
    // The empty path stays out of the table because each case's path is joined to the test folder
    // and would no longer be empty. No folder is involved, so just the error number is checked.
    StorageFile storage;
    EXPECT_FALSE(storage.CreateContainer(""));
    EXPECT_FALSE(storage.IsOpen());
    EXPECT_EQ(storage.Failure().error, ENOENT);
}

// One object goes through a refused creation and then a full save. The cause has to outlive Close,
// so that a caller can release first and ask afterwards, but must not linger into the next
// container.
TEST(StorageFileFailure, TheCauseIsKeptUntilTheNextContainer)
{
    TempDir dir;
    StorageFile storage;
    ASSERT_FALSE(storage.CreateContainer((dir / "missing" / "out.xls").string()));
    EXPECT_TRUE(storage.Close());
    EXPECT_EQ(Described(storage.Failure(), dir.path()), "folder missing: No such file or directory");

    const auto bytes = StreamBytes(100);
    // Save calls Close before CreateContainer. As Close leaves the old cause alone, it is the new
    // creation that resets it, and after success both the number and the text are empty.
    EXPECT_EQ(Save(storage, (dir / "out.xls").string(), bytes), kSaved);
    EXPECT_EQ(storage.Failure().error, 0);
    EXPECT_EQ(storage.Failure().reason, "");
}

// Creation succeeds in these cases and a later step is wrong or left out. Every case is run twice,
// once released by Close and once by the destructor, and both must leave the earlier file as the
// folder's single entry.
TEST(StorageFileFailure, StepsThatFailOrAreMissingDiscardTheContainer)
{
    const auto bytes = StreamBytes(5000);
    struct Case {
        const char* name;
        // Runs between creation and release, and checks the result of its own calls: 1 for a step
        // that worked, -1 for one refused.
        std::function<void(StorageFile&)> steps;
        // Described gives an empty text when no reason is noted, so the default says that calls
        // made in a wrong order fail without a cause to show.
        std::string failure = "";  // as Described: only what the user could act on is noted
    };
    const std::string tooLarge = "file out.xls: Larger than an .xls file can hold (2 GB)";
    const Case cases[] = {
        {"closed right after creation", [](StorageFile&) {}},
        {"stream added, never written", [](StorageFile& s) { EXPECT_EQ(s.AddStream(), 1); }},
        {"write before the stream exists",
         [&](StorageFile& s) {
             // A refused step spoils the whole container: AddStream would normally work here, but
             // after the failed write it returns -1 as well.
             EXPECT_EQ(s.WriteStream(bytes.data(), bytes.size()), -1);
             EXPECT_EQ(s.AddStream(), -1) << "nothing more after a failed step";
         }},
        {"null buffer",
         [](StorageFile& s) {
             // Ten bytes are announced with no buffer behind them; the step must fail instead of
             // reading from null.
             EXPECT_EQ(s.AddStream(), 1);
             EXPECT_EQ(s.WriteStream(nullptr, 10), -1);
         }},
        {"written twice",
         [&](StorageFile& s) {
             EXPECT_EQ(s.AddStream(), 1);
             EXPECT_EQ(s.WriteStream(bytes.data(), bytes.size()), 1);
             // WriteStream writes and finishes the stream in one call, so a second call finds no
             // stream that could take more bytes.
             EXPECT_EQ(s.WriteStream(bytes.data(), bytes.size()), -1);
         }},
        {"stream added again after the write",
         [&](StorageFile& s) {
             EXPECT_EQ(s.AddStream(), 1);
             EXPECT_EQ(s.WriteStream(bytes.data(), bytes.size()), 1);
             EXPECT_EQ(s.AddStream(), -1);
         }},
        {"stream written in part, never finished",
         [&](StorageFile& s) {
             // Both pieces are accepted, 10000 bytes in all, but FinishStream is never called.
             // Such a stream counts as incomplete, and the container is thrown away on release.
             EXPECT_EQ(s.AddStream(), 1);
             EXPECT_EQ(s.AppendToStream(bytes.data(), bytes.size()), 1);
             EXPECT_EQ(s.AppendToStream(bytes.data(), bytes.size()), 1);
             EXPECT_EQ(s.AddStream(), -1) << "a stream with bytes in it is not empty any more";
         }},
        {"pieces adding up past what the format allows",
         [&](StorageFile& s) {
             EXPECT_EQ(s.AddStream(), 1);
             EXPECT_EQ(s.AppendToStream(bytes.data(), bytes.size()), 1);
             // With 5000 bytes already in, this piece of 2147478649 brings the total to
             // 2147483649, one more than 0x80000000. The check must use the running total, and
             // come before any copying, since the buffer holds just 5000 bytes.
             EXPECT_EQ(s.AppendToStream(bytes.data(), size_t{0x80000000} - bytes.size() + 1), -1);
             EXPECT_EQ(s.FinishStream(), -1);
         },
         tooLarge},
        {"longer than the format allows",
         [&](StorageFile& s) {
             // The same limit met by a single write: 0x80000001 is 2147483649, one byte over
             // 0x80000000.
             EXPECT_EQ(s.AddStream(), 1);
             // Refused on the length alone; the buffer is never read.
             EXPECT_EQ(s.WriteStream(bytes.data(), size_t{0x80000001}), -1);
         },
         tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The destructor cannot return a result, and the cause is gone with the object, so on that
        // route the test can judge nothing but what is on disk.
        for (bool byDestructor : {false, true}) {
            SCOPED_TRACE(byDestructor ? "released by the destructor" : "released by Close");
            TempDir dir;
            WriteFileBytes(dir / "out.xls", kEarlier);
            {
                // The inner scope ends the object's life before the folder is examined; otherwise
                // the destructor route would not have run yet.
                StorageFile storage;
                ASSERT_TRUE(storage.CreateContainer((dir / "out.xls").string()));
                c.steps(storage);
                if (!byDestructor) {
                    // Close answers whether a file was put in place, so it is false here even
                    // though releasing the container worked.
                    EXPECT_FALSE(storage.Close()) << "no file was put in place";
                    EXPECT_FALSE(storage.IsOpen());
                    EXPECT_EQ(Described(storage.Failure(), dir.path()), c.failure);
                }
            }
            EXPECT_EQ(ReadFileBytes(dir / "out.xls"), EarlierBytes());
            EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"out.xls"});
        }
    }
}

// Repeating AddStream is harmless while the stream is empty: it returns 1 again and creates
// nothing new. Once bytes are in it, the same call returns -1, as the cases above show.
TEST(StorageFileFailure, AddingTheStreamTwiceBeforeWritingStillGivesOneStream)
{
    TempDir dir;
    StorageFile storage;
    ASSERT_TRUE(storage.CreateContainer((dir / "out.xls").string()));
    EXPECT_EQ(storage.AddStream(), 1);
    EXPECT_EQ(storage.AddStream(), 1);
    const auto bytes = StreamBytes(100);
    EXPECT_EQ(storage.WriteStream(bytes.data(), bytes.size()), 1);
    EXPECT_TRUE(storage.Close());
    EXPECT_EQ(ReadBack(dir / "out.xls", bytes), ReadBackOk(100));
}

// Every step up to the write succeeds, so the failure can arise nowhere but in Close, when the
// finished file has to take its final name.
TEST(StorageFileFailure, CloseReportsFailureWhenTheFileCannotBeMovedIntoPlace)
{
    TempDir dir;
    StorageFile storage;
    ASSERT_TRUE(storage.CreateContainer((dir / "out.xls").string()));
    ASSERT_EQ(storage.AddStream(), 1);
    const auto bytes = StreamBytes(100);
    ASSERT_EQ(storage.WriteStream(bytes.data(), bytes.size()), 1);
    // Something else takes the name before the save completes.
    fs::create_directory(dir / "out.xls");
    // A file inside the directory makes damage visible: the checks below look for its name and its
    // bytes, not merely for the directory.
    WriteFileBytes(dir / "out.xls" / "keep.txt", kEarlier);

    EXPECT_FALSE(storage.Close());
    EXPECT_EQ(Described(storage.Failure(), dir.path()), "file out.xls: Is a directory");
    // One entry means the temporary file was removed although the move failed.
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"out.xls"});
    EXPECT_EQ(ListFolder(dir / "out.xls"), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(ReadFileBytes(dir / "out.xls" / "keep.txt"), EarlierBytes());
}

TEST(StorageFileFailure, WriteErrorsKeepTheEarlierFile)
{
    // A file size limit makes the disk refuse bytes, as a full disk would:
    // small streams are held back until the container is completed, so their
    // failure shows in Close; large ones are written through at once.
    struct Case {
        size_t length;
        // A result of 1 from the write step is no promise that the bytes are on disk. For 100
        // bytes the write returns 1 and Close fails; for 1 MB the write itself returns -1.
        SaveSteps expected;
    };
    const Case cases[] = {
        {100, {true, 1, 1, false}},
        {1024 * 1024, {true, 1, -1, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        TempDir dir;
        WriteFileBytes(dir / "out.xls", kEarlier);
        // The limit would stay with the process, so it is set in a child. The child's memory is
        // its own: the steps come back in the exit code and the cause through the pipe.
        const ChildReport child = RunInChildReporting([&](std::string& report) {
            // By default this signal ends the process when a write passes the limit. Ignored, it
            // lets the write fail with EFBIG, which is the error the test wants to see reported.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1024, 1024};
            // Encode gives 0 to 15, so 100 cannot be mistaken for the outcome of a save.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
            StorageFile storage;
            // The steps are packed into bits: {true, 1, 1, false} becomes 1 + 2 + 4 = 7, and
            // {true, 1, -1, false} becomes 1 + 2 = 3.
            const int code = Encode(Save(storage, (dir / "out.xls").string(), StreamBytes(c.length)));
            report = Described(storage.Failure(), dir.path());
            return code;
        });
        const int code = child.code;
        ASSERT_NE(code, 100) << "could not limit the file size";
        ASSERT_GE(code, 0) << "the saving process crashed";
        // Decode turns a clear bit back into -1 for a step that was reached and 0 for one that was
        // not: 3 gives added 1, written -1, closed false.
        EXPECT_EQ(Decode(code), c.expected);
        // Whichever step met the limit, the cause is the system's.
        EXPECT_EQ(child.report, "file out.xls: File too large");
        EXPECT_EQ(ReadFileBytes(dir / "out.xls"), EarlierBytes());
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"out.xls"});
    }
}

// Replacing a file by a rename needs write permission on its folder, not on the file, so the
// refusal has to name the folder.
TEST(StorageFileFailure, ReadOnlyFolderKeepsItsWritableEarlierFile)
{
    // Permission bits do not stop root, so as root the save runs in a child
    // that has given up its privileges. The earlier file itself is writable
    // by anyone: only the folder forbids replacing it.
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    const fs::path folder = dir / "read-only";
    fs::create_directory(folder);
    WriteFileBytes(folder / "out.xls", kEarlier);
    ASSERT_EQ(chmod((folder / "out.xls").c_str(), 0666), 0);
    // The file is written first, because an ordinary user could not create it once the folder has
    // lost its write bits. The parent then gets 0755 so that the child's other user can still
    // reach this folder.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);

    const ChildReport child = RunInChildReporting([&](std::string& report) {
        // The groups go first and the user last: after setuid has given up root, the process may
        // no longer change its groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 100;
        // If the folder is still writable, the situation under test does not exist, so the child
        // reports 101 and the test is skipped.
        if (access(folder.c_str(), W_OK) == 0) return 101;
        StorageFile storage;
        const int code = Encode(Save(storage, (folder / "out.xls").string(), StreamBytes(100)));
        report = Described(storage.Failure(), dir.path());
        return code;
    });
    const int code = child.code;
    if (code == 100 || code == 101)
        GTEST_SKIP() << "cannot run without the right to write into a read-only folder here";
    ASSERT_GE(code, 0) << "the saving process crashed";
    // A refused creation followed by a clean Close encodes as 8. Decode(8) gives created false,
    // then 0 for both steps not reached, and closed true.
    EXPECT_EQ(Decode(code), kRefused);
    EXPECT_EQ(child.report, "folder read-only: Permission denied");
    // Deleting an entry needs write permission on its folder, so the right is given back before
    // the test ends.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(ReadFileBytes(folder / "out.xls"), EarlierBytes());
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"out.xls"});
}

// The reverse of the folder case: a rename would be permitted here, so the refusal rests on the
// earlier file's own mode.
TEST(StorageFileFailure, ReadOnlyEarlierFileIsNotReplaced)
{
    // Opening such a file for writing would fail; replacing it by a rename
    // would not, so it is refused up front. Run as an ordinary user for the
    // reason above.
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    // Anyone may create and rename files in this folder, which leaves the mode 0444 of the file as
    // the one obstacle.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    WriteFileBytes(dir / "out.xls", kEarlier);
    ASSERT_EQ(chmod((dir / "out.xls").c_str(), 0444), 0);

    const ChildReport child = RunInChildReporting([&](std::string& report) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 100;
        // Asks about the file, not the folder; a user who can write it anyway would see the save
        // succeed, so the test is skipped.
        if (access((dir / "out.xls").c_str(), W_OK) == 0) return 101;
        StorageFile storage;
        const int code = Encode(Save(storage, (dir / "out.xls").string(), StreamBytes(100)));
        report = Described(storage.Failure(), dir.path());
        return code;
    });
    const int code = child.code;
    if (code == 100 || code == 101)
        GTEST_SKIP() << "cannot run without the right to write a read-only file here";
    ASSERT_GE(code, 0) << "the saving process crashed";
    EXPECT_EQ(Decode(code), kRefused);
    // The cause starts with "file" here and with "folder" in the test before, which is how a user
    // learns whose permissions to change.
    EXPECT_EQ(child.report, "file out.xls: Permission denied");
    EXPECT_EQ(ReadFileBytes(dir / "out.xls"), EarlierBytes());
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"out.xls"});
}

// Saves that fail: they say so, and leave the output path as it was, with no
// temporary file behind.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Drives StorageFile through saves that break off at creation, while the stream is added or
// written, or in Close, and checks what is left on disk. Most tests put kEarlier at the output
// path first, then compare its bytes and list the folder, where a leftover temporary file would
// show as an extra name. Tests that need a process-wide limit or fewer privileges run Save in a
// child process; its outcome comes back as an exit code through Encode and Decode, with 100 and
// 101 kept for a setup that did not work. One test is the counterpart that must succeed: adding
// the stream twice while it is still empty.
const std::string kEarlier = "earlier file, not a compound file";

// CreateContainer fails; the Close that follows has nothing to release.
constexpr SaveSteps kRefused{false, 0, 0, true};

// kEarlier in the form ReadFileBytes returns, so that the two compare directly.
std::vector<uint8_t> EarlierBytes()
{
    return std::vector<uint8_t>(kEarlier.begin(), kEarlier.end());
}

}  // namespace

// A refused path leaves the object closed: adding a stream fails, Close has nothing to do and
// succeeds, and the folder lists the same names as before.
TEST(StorageFileFailure, CreateContainerRefusesPathsItCannotReplace)
{
    struct Case {
        const char* name;
        // Gets the fresh test folder. An ASSERT in here returns from the lambda only, not from the
        // test.
        std::function<void(const fs::path&)> prepare;
        std::string path;  // relative to the test folder
    };
    const Case cases[] = {
        {"folder missing", [](const fs::path&) {}, "missing/out.xls"},
        {"path is a directory", [](const fs::path& d) { fs::create_directory(d / "out.xls"); }, "out.xls"},
        {"path is a directory, with a slash", [](const fs::path& d) { fs::create_directory(d / "out"); },
         "out/"},
        {"empty directory behind a link",
         [](const fs::path& d) {
             // The link's target is relative, so it resolves from the folder that holds the link.
             fs::create_directory(d / "dir");
             fs::create_directory_symlink("dir", d / "out.xls");
         },
         "out.xls"},
        {"a file where a folder should be",
         [](const fs::path& d) { WriteFileBytes(d / "notes.txt", std::string("text")); },
         "notes.txt/out.xls"},
        {"named pipe", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "out.xls").c_str(), 0644), 0); },
         "out.xls"},
        {"link loop", [](const fs::path& d) { fs::create_symlink("out.xls", d / "out.xls"); }, "out.xls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.prepare(dir.path());
        // Taken after `prepare`, so the obstacle itself counts as part of the expected listing.
        const auto before = ListFolder(dir.path());

        StorageFile storage;
        EXPECT_FALSE(storage.CreateContainer((dir / c.path).string()));
        EXPECT_FALSE(storage.IsOpen());
        EXPECT_EQ(storage.AddStream(), -1);
        EXPECT_TRUE(storage.Close());
        EXPECT_EQ(ListFolder(dir.path()), before);
    }
    StorageFile storage;
    EXPECT_FALSE(storage.CreateContainer(""));
    EXPECT_FALSE(storage.IsOpen());
}

// Each case stops short of one complete stream, so releasing the container must drop the temporary
// file and keep the earlier one. The steps return 1 on success and -1 on failure, and a failed
// step spoils the whole save.
TEST(StorageFileFailure, StepsThatFailOrAreMissingDiscardTheContainer)
{
    const auto bytes = StreamBytes(5000);
    struct Case {
        const char* name;
        std::function<void(StorageFile&)> steps;
    };
    const Case cases[] = {
        {"closed right after creation", [](StorageFile&) {}},
        {"stream added, never written", [](StorageFile& s) { EXPECT_EQ(s.AddStream(), 1); }},
        {"write before the stream exists",
         [&](StorageFile& s) {
             EXPECT_EQ(s.WriteStream(bytes.data(), bytes.size()), -1);
             EXPECT_EQ(s.AddStream(), -1) << "nothing more after a failed step";
         }},
        {"null buffer",
         [](StorageFile& s) {
             EXPECT_EQ(s.AddStream(), 1);
             EXPECT_EQ(s.WriteStream(nullptr, 10), -1);
         }},
        {"written twice",
         [&](StorageFile& s) {
             EXPECT_EQ(s.AddStream(), 1);
             EXPECT_EQ(s.WriteStream(bytes.data(), bytes.size()), 1);
             // The second write fails although the first was complete, and the container is then
             // discarded with the good bytes in it.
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
             EXPECT_EQ(s.AddStream(), 1);
             EXPECT_EQ(s.AppendToStream(bytes.data(), bytes.size()), 1);
             EXPECT_EQ(s.AppendToStream(bytes.data(), bytes.size()), 1);
             // Adding again is accepted only while the stream is empty. Without FinishStream the
             // two pieces do not count as a complete stream.
             EXPECT_EQ(s.AddStream(), -1) << "a stream with bytes in it is not empty any more";
         }},
        {"pieces adding up past what the format allows",
         [&](StorageFile& s) {
             EXPECT_EQ(s.AddStream(), 1);
             EXPECT_EQ(s.AppendToStream(bytes.data(), bytes.size()), 1);
             // The sum is what counts: 5000 bytes are in, and 0x80000000 - 5000 + 1 more make
             // 0x80000001, one past 0x80000000. The buffer holds far less than the length given,
             // so the refusal has to come before any byte is read.
             EXPECT_EQ(s.AppendToStream(bytes.data(), size_t{0x80000000} - bytes.size() + 1), -1);
             EXPECT_EQ(s.FinishStream(), -1);
         }},
        {"longer than the format allows",
         [&](StorageFile& s) {
             EXPECT_EQ(s.AddStream(), 1);
             // Refused on the length alone; the buffer is never read.
             EXPECT_EQ(s.WriteStream(bytes.data(), size_t{0x80000001}), -1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways of letting go must clean up. The destructor returns nothing, so on that pass
        // only the folder can tell.
        for (bool byDestructor : {false, true}) {
            SCOPED_TRACE(byDestructor ? "released by the destructor" : "released by Close");
            TempDir dir;
            WriteFileBytes(dir / "out.xls", kEarlier);
            {
                // The inner block ends the object's life before the checks below, while `dir`
                // still exists.
                StorageFile storage;
                ASSERT_TRUE(storage.CreateContainer((dir / "out.xls").string()));
                c.steps(storage);
                if (!byDestructor) {
                    EXPECT_FALSE(storage.Close()) << "no file was put in place";
                    EXPECT_FALSE(storage.IsOpen());
                }
            }
            EXPECT_EQ(ReadFileBytes(dir / "out.xls"), EarlierBytes());
            EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"out.xls"});
        }
    }
}

TEST(StorageFileFailure, AddingTheStreamTwiceBeforeWritingStillGivesOneStream)
{
    TempDir dir;
    StorageFile storage;
    ASSERT_TRUE(storage.CreateContainer((dir / "out.xls").string()));
    EXPECT_EQ(storage.AddStream(), 1);
    // The stream is still empty, so this repeat succeeds and changes nothing; ReadBack then finds
    // the 100 bytes as after a single call.
    EXPECT_EQ(storage.AddStream(), 1);
    const auto bytes = StreamBytes(100);
    EXPECT_EQ(storage.WriteStream(bytes.data(), bytes.size()), 1);
    EXPECT_TRUE(storage.Close());
    EXPECT_EQ(ReadBack(dir / "out.xls", bytes), ReadBackOk(100));
}

// Every step up to Close succeeds here, so the failure can come only from the final move, and
// Close has to report it and remove its temporary file.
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
    // A file inside shows afterwards that the directory was neither emptied nor replaced.
    WriteFileBytes(dir / "out.xls" / "keep.txt", kEarlier);

    EXPECT_FALSE(storage.Close());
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
        // In order: CreateContainer, AddStream, the write, Close.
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
        // The limit holds for the whole process, and an ordinary user cannot raise the hard limit
        // again, so it is set in a child. The earlier file is written before that, by the parent.
        const int code = RunInChild([&] {
            // By default SIGXFSZ kills the process; ignored, it lets the write return an error
            // that the save can report.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1024, 1024};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
            return Encode(Save((dir / "out.xls").string(), StreamBytes(c.length)));
        });
        // The setup code and a crash are ruled out first, since Decode is meant for codes made by
        // Encode.
        ASSERT_NE(code, 100) << "could not limit the file size";
        ASSERT_GE(code, 0) << "the saving process crashed";
        EXPECT_EQ(Decode(code), c.expected);
        EXPECT_EQ(ReadFileBytes(dir / "out.xls"), EarlierBytes());
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"out.xls"});
    }
}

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
    // Only after the file is in place, as an ordinary user could not create it in a folder without
    // write permission.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // Lets the child, now another user, pass through the outer folder to the inner one.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);

    const int code = RunInChild([&] {
        // The order matters: setgroups and setgid need the privileges that setuid gives up, so
        // setuid comes last. An ordinary user skips all three.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 100;
        // If the folder can be written all the same, the save would rightly succeed, so the test
        // is skipped rather than failed.
        if (access(folder.c_str(), W_OK) == 0) return 101;
        return Encode(Save((folder / "out.xls").string(), StreamBytes(100)));
    });
    if (code == 100 || code == 101)
        GTEST_SKIP() << "cannot run without the right to write into a read-only folder here";
    ASSERT_GE(code, 0) << "the saving process crashed";
    EXPECT_EQ(Decode(code), kRefused);
    // Removing a folder's entries needs write permission on it, so this is restored before `dir`
    // is cleaned up.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(ReadFileBytes(folder / "out.xls"), EarlierBytes());
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"out.xls"});
}

TEST(StorageFileFailure, ReadOnlyEarlierFileIsNotReplaced)
{
    // Opening such a file for writing would fail; replacing it by a rename
    // would not, so it is refused up front. Run as an ordinary user for the
    // reason above.
    constexpr uid_t kNobody = 65534;
    TempDir dir;
    // The folder is open to everyone, so the file's own mode is the only thing that can stop the
    // save.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    WriteFileBytes(dir / "out.xls", kEarlier);
    ASSERT_EQ(chmod((dir / "out.xls").c_str(), 0444), 0);

    const int code = RunInChild([&] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return 100;
        // Asks about the file, not the folder as in the test above.
        if (access((dir / "out.xls").c_str(), W_OK) == 0) return 101;
        return Encode(Save((dir / "out.xls").string(), StreamBytes(100)));
    });
    if (code == 100 || code == 101)
        GTEST_SKIP() << "cannot run without the right to write a read-only file here";
    ASSERT_GE(code, 0) << "the saving process crashed";
    // The refusal has to come from CreateContainer, before any stream is added, and not from Close
    // at the end.
    EXPECT_EQ(Decode(code), kRefused);
    EXPECT_EQ(ReadFileBytes(dir / "out.xls"), EarlierBytes());
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"out.xls"});
}

// The saved compound file as independent readers see it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "storage_test_helpers.h"
#include "tests/support/test_support.h"
#include "xls/model/storage_file.h"

using namespace container_test;
using Rozideve::StorageFile;
using rozideve_test::ListFolder;
using rozideve_test::ReadFileBytes;
using rozideve_test::TempDir;
namespace fs = std::filesystem;

// Saves streams of sizes at which the container's layout changes and reads each back. The largest,
// 10 MB, fills 20480 sectors of 512 bytes; at 128 entries a sector these need 160 allocation-table
// sectors, more than the 109 the header can list.
TEST(StorageFileReadback, OneWorkbookStreamHoldingExactlyTheBytesWritten)
{
    // Empty; in the small-stream area; its last size there; the first size in
    // regular sectors; and more sectors than the header's own list of
    // allocation-table sectors (109 x 128 x 512 bytes) reaches.
    const size_t lengths[] = {0, 100, 4095, 4096, 10 * 1024 * 1024};
    for (size_t length : lengths) {
        SCOPED_TRACE(length);
        TempDir dir;
        // The length also serves as the seed, so streams of different lengths do not begin with
        // the same bytes.
        const auto bytes = StreamBytes(length, static_cast<uint32_t>(length));
        ASSERT_EQ(Save((dir / "out.xls").string(), bytes), kSaved);
        // ReadBack returns the script's whole output, so a wrong name, length or content shows up
        // as a difference in text.
        EXPECT_EQ(ReadBack(dir / "out.xls", bytes), ReadBackOk(length));
        EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"out.xls"});
    }
}

TEST(StorageFileReadback, AStreamWrittenInPiecesHoldsThemInOrder)
{
    // Pieces that start in the small-stream area and cross into regular sectors.
    TempDir dir;
    const auto path = (dir / "out.xls").string();
    const auto bytes = StreamBytes(3 * 1024 * 1024 + 17, 5);
    // The running totals are 0, 1, 4095, 4096, 604096 and 3145745. An empty piece comes first, and
    // the second single byte takes the stream from the last small size to the first regular one.
    const size_t pieces[] = {0, 1, 4094, 1, 600000, bytes.size() - 604096};
    StorageFile storage;
    ASSERT_TRUE(storage.CreateContainer(path));
    ASSERT_EQ(storage.AddStream(), 1);
    size_t at = 0;
    for (size_t piece : pieces) {
        ASSERT_EQ(storage.AppendToStream(bytes.data() + at, piece), 1);
        at += piece;
    }
    // Guards the table itself: if the pieces did not add up to the full length, the comparison at
    // the end would fail for the wrong reason.
    ASSERT_EQ(at, bytes.size());
    // Needed with AppendToStream, which cannot know which piece is the last. Without it Close
    // would discard the container.
    ASSERT_EQ(storage.FinishStream(), 1);
    ASSERT_TRUE(storage.Close());
    EXPECT_EQ(ReadBack(path, bytes), ReadBackOk(bytes.size()));
}

// Success depends on the object being reusable after Close and on the path being replaced as a
// whole, not overwritten from its start.
TEST(StorageFileReadback, SavingAgainToOnePathReplacesTheFile)
{
    TempDir dir;
    const auto path = (dir / "out.xls").string();
    StorageFile storage;
    ASSERT_EQ(Save(storage, path, StreamBytes(20000, 1)), kSaved);
    // The same object again, as a workbook saved twice does, and a shorter stream
    // so leftovers of the first save would show.
    const auto second = StreamBytes(100, 2);
    ASSERT_EQ(Save(storage, path, second), kSaved);
    EXPECT_EQ(ReadBack(path, second), ReadBackOk(100));
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"out.xls"});
}

// Follows one object through its states. The calls refused before creation must not count against
// the container created afterwards.
TEST(StorageFileReadback, OpenOnlyBetweenCreateAndClose)
{
    TempDir dir;
    StorageFile storage;
    EXPECT_FALSE(storage.IsOpen());
    EXPECT_TRUE(storage.Close()) << "nothing open is not a failure";
    EXPECT_EQ(storage.AddStream(), -1);
    const uint8_t byte = 7;
    // There is no container to take the byte, so the write returns -1 even though the buffer and
    // length are valid.
    EXPECT_EQ(storage.WriteStream(&byte, 1), -1);

    ASSERT_TRUE(storage.CreateContainer((dir / "out.xls").string()));
    EXPECT_TRUE(storage.IsOpen());
    EXPECT_EQ(storage.AddStream(), 1);
    EXPECT_EQ(storage.WriteStream(&byte, 1), 1);
    // Writing finishes the stream but not the container; the object stays open until Close puts
    // the file in place.
    EXPECT_TRUE(storage.IsOpen());
    EXPECT_FALSE(fs::exists(dir / "out.xls")) << "the file appears only when complete";
    EXPECT_TRUE(storage.Close());
    EXPECT_FALSE(storage.IsOpen());
    EXPECT_EQ(ReadBack(dir / "out.xls", {byte}), ReadBackOk(1));
}

// A container whose stream was written is completed when the object goes out of scope, whereas one
// with missing steps is discarded.
TEST(StorageFileReadback, DestructorCompletesAWrittenContainer)
{
    TempDir dir;
    const auto bytes = StreamBytes(300);
    {
        StorageFile storage;
        ASSERT_TRUE(storage.CreateContainer((dir / "out.xls").string()));
        ASSERT_EQ(storage.AddStream(), 1);
        ASSERT_EQ(storage.WriteStream(bytes.data(), bytes.size()), 1);
    }
    EXPECT_EQ(ReadBack(dir / "out.xls", bytes), ReadBackOk(300));
}

// Saving through a link must replace the file at its end. A rename onto the link's own name would
// turn the link into a plain file and leave the real one with its old contents.
TEST(StorageFileReadback, SymbolicLinkKeepsPointingAtTheReplacedFile)
{
    struct Case {
        const char* name;
        // Empty stands for the real file's absolute path, which is not known until the temporary
        // folder exists.
        const char* linkTarget;  // relative to the link's folder unless absolute
    };
    // A link to nothing is refused (tests/faults/output_faults_test.cpp).
    const Case cases[] = {
        {"relative link", "data/real.xls"},
        {"absolute link", ""},
        {"link to a link", "second-link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir / "data");
        const fs::path real = dir / "data" / "real.xls";
        rozideve_test::WriteFileBytes(real, std::string("earlier"));
        std::string linkTarget = c.linkTarget;
        if (linkTarget.empty()) linkTarget = real.string();
        // This case makes a chain: link.xls leads to second-link, which leads to data/real.xls.
        // Following one step alone would replace second-link.
        if (linkTarget == "second-link") fs::create_symlink("data/real.xls", dir / "second-link");
        fs::create_symlink(linkTarget, dir / "link.xls");

        const auto bytes = StreamBytes(100);
        ASSERT_EQ(Save((dir / "link.xls").string(), bytes), kSaved);
        EXPECT_TRUE(fs::is_symlink(dir / "link.xls"));
        // The stored target text must be the same, not just lead to the same file.
        EXPECT_EQ(fs::read_symlink(dir / "link.xls"), linkTarget);
        EXPECT_EQ(ReadBack(real, bytes), ReadBackOk(100));
        // The listing is of the real file's folder and shows that no temporary file was left next
        // to it.
        EXPECT_EQ(ListFolder(dir / "data"), std::vector<std::string>{real.filename().string()});
    }
}

TEST(StorageFileReadback, PermissionsOfNewAndReplacedFiles)
{
    TempDir dir;
    // The umask belongs to the whole process, so it is put back right after the save, before an
    // assertion could leave the test early.
    const mode_t previous = umask(027);
    const auto newFile = Save((dir / "new.xls").string(), StreamBytes(10));
    umask(previous);
    ASSERT_EQ(newFile, kSaved);
    struct stat st;
    ASSERT_EQ(stat((dir / "new.xls").c_str(), &st), 0);
    // The mask 07777 removes the file type from the mode. 0666 without the bits of 027 is 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "0666 less the umask, as for any new file";

    // Replacing keeps the earlier file's permissions.
    rozideve_test::WriteFileBytes(dir / "old.xls", std::string("earlier"));
    // 0604 denies the group what it grants to others, so it is unlikely to come from a default:
    // the usual umask 022 would give 0644.
    ASSERT_EQ(chmod((dir / "old.xls").c_str(), 0604), 0);
    ASSERT_EQ(Save((dir / "old.xls").string(), StreamBytes(10)), kSaved);
    ASSERT_EQ(stat((dir / "old.xls").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

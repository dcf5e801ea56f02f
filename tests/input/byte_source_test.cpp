/*
 * Checks reading, peeking and seeking on plain bytes from files, memory and a pipe, and what a
 * source reports at the end or after a failure. The end and a failure both make Get return kEnd,
 * so the tests also ask Ended and Failed to tell them apart. Inputs of several buffers are made
 * from a fixed seed, and offsets are chosen around the 1 MiB refills.
 */
#include "input/byte_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "tests/support/test_support.h"

using Rozideve::ByteSource;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

namespace {

// Spans several refills of the 1 MiB buffer, and ends mid-buffer.
std::string RandomBytes(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The result of Get stays an int until it has been compared with kEnd; narrowed to char first, a
// byte of the data could look like the end.
std::string ReadRest(ByteSource& source)
{
    std::string out;
    for (int c = source.Get(); c != ByteSource::kEnd; c = source.Get()) out.push_back(static_cast<char>(c));
    return out;
}

TEST(ByteSource, OpenRefusesMissingFilesAndFolders)
{
    TempDir dir;
    ByteSource source;
    EXPECT_FALSE(source.Open((dir / "missing.fas").string()));
    EXPECT_FALSE(source.IsOpen());
    // A folder can be opened for reading on POSIX systems, so refusing it takes a check of its
    // own.
    EXPECT_FALSE(source.Open(dir.path().string()));
    EXPECT_FALSE(source.IsOpen());
}

TEST(ByteSource, ReadsAFileLargerThanItsBuffer)
{
    TempDir dir;
    // 2,621,443 bytes: two full buffers and a third filled a little over half.
    const std::string bytes = RandomBytes((5u << 20) / 2 + 3);
    WriteFileBytes(dir / "big.bin", bytes);
    ByteSource source;
    ASSERT_TRUE(source.Open((dir / "big.bin").string()));
    // Peek never takes a byte, across refills as well.
    std::string got;
    for (;;) {
        // Peek has to come before Get, as both must see the same byte; at the end both give kEnd.
        const int peeked = source.Peek();
        const int taken = source.Get();
        ASSERT_EQ(peeked, taken) << "at offset " << got.size();
        if (taken == ByteSource::kEnd) break;
        got.push_back(static_cast<char>(taken));
    }
    // Compared with == so that a failure prints two sizes and not megabytes of random bytes.
    EXPECT_TRUE(got == bytes) << "read " << got.size() << " of " << bytes.size() << " bytes";
    EXPECT_TRUE(source.Ended());
    EXPECT_FALSE(source.Failed());
}

TEST(ByteSource, SeeksInsideAndOutsideTheBufferInFilesAndMemory)
{
    TempDir dir;
    const std::string bytes = RandomBytes(3u << 20);
    WriteFileBytes(dir / "big.bin", bytes);
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "file" : "memory");
        ByteSource source;
        if (fromFile) {
            ASSERT_TRUE(source.Open((dir / "big.bin").string()));
        } else {
            source.OpenMemory(bytes);
        }
        // The offsets go back within the first buffer, on into the second and third, back to the
        // last byte of the first at 1,048,575, then to 17 and to the last byte of all. That one
        // must stay last, because the read after the loop expects the end.
        for (const uint64_t offset :
             {uint64_t{1}, uint64_t{0}, uint64_t{(1u << 20) + 5}, uint64_t{(2u << 20) + 9},
              uint64_t{(1u << 20) - 1}, uint64_t{17}, uint64_t{bytes.size() - 1}}) {
            ASSERT_TRUE(source.Seek(offset)) << offset;
            // Get gives 0 to 255, but char may be signed: without the cast a byte 0xFF would
            // compare as -1.
            EXPECT_EQ(source.Get(), static_cast<uint8_t>(bytes[offset])) << "after seeking to " << offset;
        }
        EXPECT_EQ(source.Get(), ByteSource::kEnd);
        EXPECT_TRUE(source.Ended());
        // A seek makes the input available again, and one past the end reports the end.
        ASSERT_TRUE(source.Seek(2));
        EXPECT_FALSE(source.Ended());
        EXPECT_EQ(source.Peek(), static_cast<uint8_t>(bytes[2]));
        // A seek past the end succeeds; the next read is what finds the end.
        ASSERT_TRUE(source.Seek(bytes.size() + 10));
        EXPECT_EQ(source.Peek(), ByteSource::kEnd);
        EXPECT_TRUE(source.Ended());
        // Clears the mark of the end without moving the source.
        source.ClearEnded();
        EXPECT_FALSE(source.Ended());
        EXPECT_FALSE(source.Failed());
    }
}

TEST(ByteSource, EmptyFileAndMemoryEndAtOnceEvenAfterSeekingPastThem)
{
    TempDir dir;
    WriteFileBytes(dir / "empty.fas", std::string());
    ByteSource file;
    ASSERT_TRUE(file.Open((dir / "empty.fas").string()));
    ByteSource memory;
    memory.OpenMemory("");
    // Both kinds of source go through the same checks, by pointer because a source is not to be
    // copied here.
    for (ByteSource* source : {&file, &memory}) {
        EXPECT_TRUE(source->Seek(1));
        EXPECT_EQ(source->Get(), ByteSource::kEnd);
        EXPECT_TRUE(source->Ended());
        EXPECT_FALSE(source->Failed());
    }
}

TEST(ByteSource, AClosedSourceFailsInsteadOfReading)
{
    ByteSource source;
    EXPECT_FALSE(source.Seek(1));
    EXPECT_TRUE(source.Failed());
    EXPECT_EQ(source.Get(), ByteSource::kEnd);

    // Opening again clears the failure that the seek on the closed source left.
    source.OpenMemory("xy");
    EXPECT_FALSE(source.Failed());
    EXPECT_EQ(ReadRest(source), "xy");
    source.Close();
    EXPECT_FALSE(source.IsOpen());
    EXPECT_EQ(source.Get(), ByteSource::kEnd);
    EXPECT_TRUE(source.Failed());
}

}  // namespace

TEST(ByteSource, SeeksForwardInAPipeByReading)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The 9 bytes fit into the pipe's own buffer, so the write returns though nobody reads yet.
    ASSERT_EQ(write(fds[1], ">s1\nACGT\n", 9), 9);
    // The write end must be closed before reading, or the source would wait for more bytes and not
    // see the end.
    close(fds[1]);
    ByteSource source;
    ASSERT_TRUE(source.Open("/dev/fd/" + std::to_string(fds[0])));
    // Closed only after Open, because the /dev/fd path names this descriptor and is gone without
    // it.
    close(fds[0]);
    ASSERT_TRUE(source.Seek(1));
    EXPECT_EQ(source.Get(), 's');
    ASSERT_TRUE(source.Seek(0));  // still in the buffer
    EXPECT_EQ(source.Get(), '>');
    EXPECT_FALSE(source.Failed());
}

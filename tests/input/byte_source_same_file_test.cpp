// ByteSource::SameFileAs: the file being read, by whatever name it is given.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "input/byte_source.h"
#include "tests/support/test_support.h"

using Rozideve::ByteSource;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;
namespace fs = std::filesystem;

// Sameness means the file itself, not its path or its contents: links and a detour through "."
// match, while a copy with equal bytes does not.
TEST(ByteSourceSameFile, KnowsItsFileByEveryNameAndNothingElse)
{
    TempDir dir;
    WriteFileBytes(dir / "in.fasta", std::string(">a\nACGT\n"));
    WriteFileBytes(dir / "copy.fasta", std::string(">a\nACGT\n"));
    // The target of a symbolic link is resolved from the folder of the link, so the bare name is
    // enough.
    fs::create_symlink("in.fasta", dir / "soft");
    fs::create_hard_link(dir / "in.fasta", dir / "hard");
    // The link can be made without its target, and gives a path that exists but leads to no file.
    fs::create_symlink("missing", dir / "dangling");
    ByteSource source;
    ASSERT_TRUE(source.Open((dir / "in.fasta").string()));

    struct Case {
        std::string path;
        bool same;
    };
    const Case cases[] = {
        {(dir / "in.fasta").string(), true},
        {(dir / "soft").string(), true},
        {(dir / "hard").string(), true},
        {(dir / "." / "in.fasta").string(), true},
        {(dir / "copy.fasta").string(), false},
        {(dir / "missing").string(), false},
        {(dir / "dangling").string(), false},
        {dir.path().string(), false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(source.SameFileAs(c.path), c.same) << c.path;

    // A source on memory has no file behind it, even when the bytes are equal.
    ByteSource memory;
    memory.OpenMemory(">a\nACGT\n");
    EXPECT_FALSE(memory.SameFileAs((dir / "in.fasta").string()));
    // Closing also ends the match with the file that was open.
    source.Close();
    EXPECT_FALSE(source.SameFileAs((dir / "in.fasta").string()));
}

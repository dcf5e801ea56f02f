// The container library is loaded when the first save needs it; when it
// cannot be, the user is told that, not to check a folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using rozideve_test::Quote;
using rozideve_test::ReadFileBytes;
using rozideve_test::RunCommand;
using rozideve_test::TempDir;
using rozideve_test::WriteFileBytes;

TEST(StorageLibrary, ALibraryThatCannotBeLoadedIsNamedAndNothingIsWritten)
{
    TempDir dir;
    // The dynamic loader takes this folder's file of the library's name
    // first, and it is no library at all.
    std::filesystem::create_directory(dir / "lib");
    WriteFileBytes(dir / "lib" / ROZIDEVE_GSF_LIBRARY, std::string("not a shared object"));
    WriteFileBytes(dir / "in.fasta", std::string(">a\nACGT\n>b\nACGA\n"));
    WriteFileBytes(dir / "out.xls", std::string("earlier"));

    const rozideve_test::CommandResult run = RunCommand(
        "LD_LIBRARY_PATH=" + Quote((dir / "lib").string()) + " " + Quote(ROZIDEVE_CONVERT_PROGRAM) + " " +
        Quote((dir / "in.fasta").string()) + " " + Quote((dir / "out.xls").string()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("Error writing file at " + (dir / "out.xls").string() +
                              "\n  The library that writes .xls files could not be loaded: "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(ROZIDEVE_GSF_LIBRARY), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Make sure the folder exists"), std::string::npos) << run.output;
    const std::vector<uint8_t> kept = ReadFileBytes(dir / "out.xls");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "earlier");
}

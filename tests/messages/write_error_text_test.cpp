// The message of a failed save: the first line as it always was, then the
// path that failed with the system's reason, then advice that fits it.

#include "messages/write_error_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

using Rozideve::StorageFailure;
using Rozideve::WriteErrorText;

namespace {

// Builds a failure as a save would report it. With no reason given, a nonzero error takes the
// system's own text for it, so the expected strings hold that text word for word: ENOENT gives "No
// such file or directory".
StorageFailure Failure(int error, const std::string& path, bool inFolder, const std::string& reason = "")
{
    StorageFailure failure;
    failure.error = error;
    // A reason passed in wins over the system's text. With error 0 and no reason the field stays
    // empty, as strerror(0) would put a success message into the failure.
    failure.reason = reason.empty() && error != 0 ? std::string(strerror(error)) : reason;
    failure.path = path;
    failure.inFolder = inFolder;
    return failure;
}

// The whole message is compared, so a changed word, a lost line break or an added one at the end
// fails the case.
TEST(WriteErrorText, NamesThePathAndTheReasonAndAdvisesForIt)
{
    // The first line names the output file in every case, even when the path that failed is its
    // folder, /data.
    const std::string first = "Error writing file at /data/out.xls\n";
    // One failure and the text expected for it.
    struct Case {
        StorageFailure failure;
        std::string rest;  // after the first line
    };
    // EACCES stands here twice because its advice depends on inFolder as well as on the error: a
    // folder that refuses new files and a file that refuses to be replaced need different steps.
    // EPERM on a file shares the advice of EACCES.
    const std::vector<Case> cases = {
        {Failure(ENOENT, "/data", true),
         "Folder /data: No such file or directory\nMake sure the folder exists, and is not currently open."},
        {Failure(EACCES, "/data", true),
         "Folder /data: Permission denied\nYou may not create files in this folder: choose another folder, "
         "or ask for write access to this one."},
        {Failure(EACCES, "/data/out.xls", false),
         "File /data/out.xls: Permission denied\nYou may not replace this file: choose another name, or ask "
         "for write access to the file."},
        {Failure(EPERM, "/data/out.xls", false),
         "File /data/out.xls: Operation not permitted\nYou may not replace this file: choose another name, "
         "or ask for write access to the file."},
        {Failure(EROFS, "/data", true),
         "Folder /data: Read-only file system\nThe disk is read-only: save the table on another disk."},
        {Failure(EISDIR, "/data/out.xls", false),
         "File /data/out.xls: Is a directory\nA folder has this name: choose another name for the output "
         "file."},
        {Failure(ENOTDIR, "/data", true),
         "Folder /data: Not a directory\nA part of the path is a file, not a folder: check the path."},
        {Failure(ENOSPC, "/data/out.xls", false),
         "File /data/out.xls: No space left on device\nMake room on the disk, or save the table on another "
         "disk."},
        {Failure(EDQUOT, "/data/out.xls", false),
         "File /data/out.xls: Disk quota exceeded\nMake room on the disk, or save the table on another "
         "disk."},
        {Failure(EFBIG, "/data/out.xls", false),
         "File /data/out.xls: File too large\nThe file would be larger than this disk or a limit on file "
         "sizes allows: save the table on another disk, or raise the limit."},
        {Failure(ELOOP, "/data/out.xls", false),
         "File /data/out.xls: Too many levels of symbolic links\nSymbolic links on the path lead round in a "
         "circle: check where they point."},
        {Failure(ENAMETOOLONG, "/data/out.xls", false),
         "File /data/out.xls: File name too long\nChoose a shorter name or path."},
        {Failure(EIO, "/data/out.xls", false),
         "File /data/out.xls: Input/output error\nThe disk could not be written: check that it is connected "
         "and working."},
        // Reasons without advice of their own get the general one.
        {Failure(EBUSY, "/data/out.xls", false),
         "File /data/out.xls: Device or resource busy\nMake sure the folder exists, and is not currently "
         "open."},
        // A reason of the container's own says all there is to say.
        {Failure(0, "/data/out.xls", false, "Not a regular file"), "File /data/out.xls: Not a regular file"},
        // Nothing noted: the save stopped before the file was involved.
        {StorageFailure(), "Make sure the folder exists, and is not currently open."},
    };
    for (const Case& c : cases) {
        // Names the failing case by its reason; the last case, with nothing noted, shows an empty
        // one.
        SCOPED_TRACE(c.failure.reason);
        EXPECT_EQ(WriteErrorText("/data/out.xls", c.failure), first + c.rest);
    }
}

// A bare file name fails in folder ".", which would tell the reader little, so the message gives
// the full path of that folder instead.
TEST(WriteErrorText, TheCurrentFolderIsNamedByItsPath)
{
    char current[PATH_MAX];
    // The expected text is built from this path, so the test stops here if it cannot be had.
    ASSERT_NE(getcwd(current, sizeof current), nullptr);
    // Only the folder line is made absolute: the first line keeps "out.xls" as it was given.
    EXPECT_EQ(WriteErrorText("out.xls", Failure(EACCES, ".", true)),
              "Error writing file at out.xls\nFolder " + std::string(current) +
                  ": Permission denied\nYou may not create files in this folder: choose another folder, or "
                  "ask for write access to this one.");
}

}  // namespace

#pragma once
// A file that replaces whatever is at its path only once it is complete.
//
// Create makes a hidden temporary file beside the path (symbolic links at the
// path are followed, so a link's target is replaced and the link stays; not
// a link to nothing, nor one of another user in a sticky folder that everyone
// may write in, which the kernel's protected_symlinks would not follow) and
// registers it with the interrupt cleanup. The caller writes through File().
// Only the owner may read the temporary file until Commit has flushed it to
// the disk; then it gets the replaced file's mode, ACL and other extended
// attributes (a new file the mode and ACL a plain open(2) with 0666 would
// give it: 0666 less the umask, or what the folder's default ACL allows) and
// is renamed over the path; a failure there,
// or Discard, removes it, so the earlier file at the path stays byte for byte
// as it was and nothing is left behind.
//
// A failed step is remembered with its cause (Failure()), the first one from
// Create until the next Create, so that the user can be told why the file
// could not be written and where. Callers that fail for reasons of their own
// note them with Fail, on the same record.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_attributes.h"

struct stat;

namespace Rozideve {

// Why a save failed: the first step that failed.
struct StorageFailure {
    // The system's error number of the failing call (ENOSPC, EACCES, ...); 0
    // when the step failed for a reason of its own, or when nothing failed.
    int error = 0;
    // The system's words for `error` ("No space left on device"), or that
    // reason of its own; empty when nothing failed.
    std::string reason;
    // The path the step failed on: the file to write, after symbolic links
    // (the output path itself when it could not be followed), or the folder
    // that was to hold it when `inFolder`.
    std::string path;
    bool inFolder = false;
};

class ReplacedFile {
public:
    ReplacedFile() = default;
    ~ReplacedFile();  // Discard()
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    // Hands the file on (to the set that puts a run's files in place); the
    // file moved from holds nothing.
    ReplacedFile(ReplacedFile&& other) noexcept;
    ReplacedFile& operator=(ReplacedFile&& other) noexcept;

    // False when the path is empty or names a directory or another
    // non-regular file, a file that cannot be written, or a folder that is
    // missing or not writable. A file still open from before is discarded.
    bool Create(const std::string& path);
    // The same checks as Create, and that the folder may be written in,
    // without creating anything: false, with the cause in Failure(), when
    // Create would fail before writing a byte.
    bool Check(const std::string& path);
    // For an output that goes to a stream rather than to a path (standard
    // output, which a compound file cannot be written to as it is made): a
    // private file in $TMPDIR (else /tmp) that loses its name as soon as it
    // is created, so that nothing of it can be left behind; TargetPath()
    // names it for failures ("The temporary copy in /tmp"). It is never
    // renamed: after Finish, CopyTo sends it on, and Discard closes it.
    bool CreateUnnamed();
    // For an output written front to back to a stream (standard output):
    // the bytes go to a copy of descriptor `fd` as they are written, nothing
    // is created or replaced, and Finish (or Commit) sends the rest;
    // TargetPath() is `shownAs`, for failures.
    bool CreateOnStream(int fd, const std::string& shownAs);
    bool IsStream() const { return stream; }

    bool IsOpen() const { return file != nullptr; }
    // The temporary file, open for reading and writing; null unless open.
    FILE* File() const { return file; }
    // The file that Commit replaces: the path after symbolic links.
    const std::string& TargetPath() const { return targetPath; }
    // The temporary file's own path, for a writer that can only be given a
    // path: it may open and rewrite the file there (the same file, which
    // Commit then renames), but not remove or replace it. Empty unless open.
    const std::string& TempPath() const { return tempPath; }

    // The file now holds `bytes` bytes: every so often, what was written is
    // sent on towards the disk, so that Commit has only the tail to wait for.
    void Written(uint64_t bytes);

    // Flushes, syncs and closes the file, which stays complete under its
    // temporary name (and registered with the interrupt cleanup) until
    // Commit or Discard. An unnamed file is flushed and stays open; a stream
    // is flushed and closed. False (and the file removed) when any step
    // fails or nothing is open.
    bool Finish();
    bool IsFinished() const { return finished; }
    // Finish unless done, then renames the file over the path. False (and
    // the file removed) when any step fails or nothing is open or finished.
    bool Commit();
    // An unnamed file after Finish: its bytes written to `fd` from the
    // start. False, with the cause in Failure() on `shownAs` when a write
    // to `fd` fails.
    bool CopyTo(int fd, const std::string& shownAs);
    bool IsUnnamed() const { return unnamed; }
    // Closes and removes the file, if one is open or finished.
    void Discard();

    const StorageFailure& Failure() const { return failure; }
    // Notes a failed step, unless an earlier one is noted already: the first
    // cause is the one to report, later steps fail only because of it.
    void Fail(int error, const std::string& path, bool inFolder);
    void Fail(const std::string& reason, const std::string& path);

private:
    // The steps Create and Check share: a file still open discarded, the
    // failure cleared, then the path to replace after symbolic links, and
    // the file there now, if any.
    bool Resolve(const std::string& path, std::string& target, struct stat& existing, bool& exists);
    void RemoveTempFile();

    FILE* file = nullptr;
    std::string targetPath;
    std::string tempPath;
    int tempSlot = -1;          // with the interrupt cleanup, -1 when not registered
    uint64_t flushStarted = 0;  // bytes sent on towards the disk
    mode_t finalMode = 0600;    // what Commit sets before the rename
    bool finished = false;      // Finish succeeded, nothing since
    bool unnamed = false;       // from CreateUnnamed
    bool stream = false;        // from CreateOnStream
    bool replacing = false;     // a file was at the path when Create ran
    // The replaced file's extended attributes, its ACL among them, for Commit.
    std::vector<Platform::ExtendedAttribute> keptAttributes;
    StorageFailure failure;
};

}  // namespace Rozideve

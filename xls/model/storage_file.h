#pragma once
// The compound file a workbook is saved into: one stream, "Workbook", in the
// root storage.
//
// A save never touches the file already at the output path until the new one
// is complete. The compound file is built beside the output under a hidden
// temporary name and moved over the output path by Close, only when a write
// into "Workbook" succeeded and nothing failed afterwards. Any failed step
// (or a Close without a successful write) discards the temporary file, so the
// earlier file stays byte for byte as it was. While the temporary file exists
// it is registered with Platform's interrupt cleanup, which removes it if the
// program is interrupted by a signal.
//
// A failed step is remembered with its cause (Failure()), so that the user
// can be told why the file could not be written and where.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Rozideve {

// The longest stream a compound file of the usual version (512-byte sectors)
// is written with here: below 2 GB, so that every position in it fits the
// 31 bits that readers of the Workbook stream take as positive.
inline constexpr uint64_t kMaxStreamBytes = 0x7FFFFFFF;

// Why a save failed: the first step that failed since CreateContainer.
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

class StorageFile {
public:
    StorageFile();
    ~StorageFile();  // Close()
    StorageFile(const StorageFile&) = delete;
    StorageFile& operator=(const StorageFile&) = delete;

    // Starts a new compound file for `path`. A symbolic link at `path` is
    // followed, so its target is replaced and the link stays. False when the
    // path names a directory or another non-regular file, a file that cannot
    // be written, or a folder that is missing or not writable. A container
    // still open from before is closed first.
    bool CreateContainer(const std::string& path);

    // Creates the empty stream "Workbook". 1 or -1.
    int AddStream();

    // Writes the whole stream in one go: 1 or -1. Needs AddStream first, and
    // the stream is written once; a second write is refused. Streams over
    // 2 GiB do not fit the container format and are refused as well.
    int WriteStream(const uint8_t* data, size_t length);

    // The same in pieces, for a stream too large to hold in memory at once:
    // each call writes the next bytes of the stream, then FinishStream ends
    // it. 1 or -1; after a failure the container is discarded at Close.
    int AppendToStream(const uint8_t* data, size_t length);
    int FinishStream();

    // Releases the container. True when the file is complete and now in place
    // at the path, or when no container was open. False when completing it
    // failed, or when the container was discarded because no write succeeded
    // or a step failed; the path then holds what it held before.
    bool Close();

    bool IsOpen() const;

    // Why the last container failed: kept from the first failing step until
    // the next CreateContainer. Error 0 and an empty reason when nothing has
    // failed, and also when the container was only discarded because no
    // stream was written (the caller then knows why itself).
    const StorageFailure& Failure() const { return failure; }

private:
    struct OpenContainer;

    bool Commit();
    void Discard();
    // Notes a failed step, unless an earlier one is noted already: the first
    // cause is the one to report, later steps fail only because of it.
    void Fail(int error, const std::string& path, bool inFolder);
    void Fail(const std::string& reason, const std::string& path);
    // A step that failed inside the container library: its error on the file.
    void FailInLibrary(int callError);

    std::unique_ptr<OpenContainer> container;
    StorageFailure failure;
};

}  // namespace Rozideve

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

#include "platform/output_set.h"
#include "platform/replaced_file.h"

namespace Rozideve {

// The longest stream a compound file of the usual version (512-byte sectors)
// is written with here: below 2 GB, so that every position in it fits the
// 31 bits that readers of the Workbook stream take as positive.
inline constexpr uint64_t kMaxStreamBytes = 0x7FFFFFFF;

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
    // The same for a workbook that goes to standard output: the compound
    // file is made in an unnamed temporary file (ReplacedFile::CreateUnnamed),
    // since it is written with seeks back to its start (its header last),
    // which a pipe cannot take.
    bool CreateUnnamedContainer();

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
    // Like Close, but a complete file is left under its temporary name and
    // handed to `set` (with `path` and `what`), to be put in place with the
    // run's other files.
    bool Finish(Platform::OutputSet& set, const std::string& path, const std::string& what);

    bool IsOpen() const;

    // Why the last container failed: kept from the first failing step until
    // the next CreateContainer. Error 0 and an empty reason when nothing has
    // failed, and also when the container was only discarded because no
    // stream was written (the caller then knows why itself).
    const StorageFailure& Failure() const { return file.Failure(); }

private:
    struct OpenContainer;

    bool Start(bool created);
    // Completes the container; into `set` when given, else in place.
    bool Complete(Platform::OutputSet* set, const std::string& path, const std::string& what);
    void Discard();
    // A step that failed inside the container library: its error on the file.
    void FailInLibrary(int callError);

    std::unique_ptr<OpenContainer> container;
    // The file the container is written into; it keeps the failure too.
    ReplacedFile file;
};

}  // namespace Rozideve

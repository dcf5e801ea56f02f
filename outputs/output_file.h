#pragma once
// A text output written to a file that replaces the one at its path only
// when complete (see ReplacedFile): a failed or interrupted write leaves any
// earlier file as it was, and no temporary file behind.
//
// Written to standard output instead (CreateStandardOutput), the text goes
// there as it is made, as one stream: nothing is replaced, and a failed
// write (a closed pipe, a full disk) is reported the same way.
//
// Write never fails in the writer's eyes: the first failed write is noted and
// the rest are dropped, and Commit reports it with the cause.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/text_output.h"
#include "platform/output_set.h"
#include "platform/replaced_file.h"

namespace Rozideve {

class OutputFile : public TextOutput {
public:
    // False, with the cause in Failure(), when the file cannot be started.
    bool Create(const std::string& path);
    // The text goes to standard output (descriptor 1) as it is written;
    // false, with the cause in Failure(), when it cannot.
    bool CreateStandardOutput();
    void Write(std::string_view text) override;
    // True when the whole text is in place at the path.
    bool Commit();
    // True when the whole text is written: in a file, complete under its
    // temporary name and handed to `set` (with `path` and `what`) to be put
    // in place with the run's other files; on standard output, sent.
    bool Finish(Platform::OutputSet& set, const std::string& path, const std::string& what);
    // Drops the file: the path keeps what it held.
    void Discard() { file.Discard(); }
    const StorageFailure& Failure() const { return file.Failure(); }

private:
    void Flush();
    // Sends `text` on to the file or the stream; false when it fails.
    bool Send(std::string_view text);

    ReplacedFile file;
    std::string buffer;
    uint64_t written = 0;  // bytes handed to the file
    bool failed = false;
};

}  // namespace Rozideve

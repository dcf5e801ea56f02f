#pragma once
// A text output written to a file that replaces the one at its path only
// when complete (see ReplacedFile): a failed or interrupted write leaves any
// earlier file as it was, and no temporary file behind.
//
// Write never fails in the writer's eyes: the first failed write is noted and
// the rest are dropped, and Commit reports it with the cause.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/text_output.h"
#include "platform/replaced_file.h"

namespace Rozideve {

class OutputFile : public TextOutput {
public:
    // False, with the cause in Failure(), when the file cannot be started.
    bool Create(const std::string& path);
    void Write(std::string_view text) override;
    // True when the whole text is in place at the path.
    bool Commit();
    // Drops the file: the path keeps what it held.
    void Discard() { file.Discard(); }
    const StorageFailure& Failure() const { return file.Failure(); }

private:
    void Flush();

    ReplacedFile file;
    std::string buffer;
    uint64_t written = 0;  // bytes handed to the file
    bool failed = false;
};

}  // namespace Rozideve

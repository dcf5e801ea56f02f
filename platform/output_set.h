#pragma once
// The files of one run, put in place together: each output is written whole
// under its temporary name (ReplacedFile::Finish), and only once every one
// of them is complete are they renamed over their paths, one after the
// other. A run that fails or is stopped before then drops the set, which
// removes every temporary file and replaces nothing.
//
// An unnamed file (ReplacedFile::CreateUnnamed) is the copy of an output
// that goes to standard output: it is copied there first, so that a closed
// pipe or a full disk there also leaves every file as it was.

#include <string>
#include <vector>

#include "platform/replaced_file.h"

namespace Rozideve::Platform {

// The path that stands for standard output among a run's outputs.
inline constexpr char kStandardOutput[] = "-";

class OutputSet {
public:
    // `file` is finished. `path` is the output's path as given, `what`
    // names it in messages ("the map (--map) (map.tsv)").
    void Add(ReplacedFile file, const std::string& path, const std::string& what);
    // The files of `other` after those of this set.
    void Append(OutputSet&& other);
    bool Empty() const { return entries.empty(); }

    struct Placed {
        bool ok = true;
        // When not: the output that failed (its path as given, and why),
        // and the files put in place before it.
        std::string failedPath;
        StorageFailure failure;
        std::vector<std::string> replaced;
    };
    // The unnamed files copied to `standardOutput`, then the others renamed
    // over their paths in the order added, a signal meanwhile held until the
    // last rename (Platform::HoldInterrupts). Stops at the first failure and
    // removes the files not yet in place. The set is empty afterwards.
    Placed PutInPlace(int standardOutput);
    // Removes every temporary file of the set.
    void Discard() { entries.clear(); }

private:
    struct Entry {
        ReplacedFile file;
        std::string path;
        std::string what;
    };
    std::vector<Entry> entries;
};

}  // namespace Rozideve::Platform

/*
 * Gathers a run's files and puts them in place together. PutInPlace copies the unnamed ones to
 * standard output first, as that can fail while no file has been replaced yet, and then commits
 * the named ones. It stops at the first failure and leaves the set empty either way.
 */
#include "platform/output_set.h"

#include <iterator>
#include <utility>

#include "platform/interrupt_cleanup.h"

namespace Rozideve::Platform {

void OutputSet::Add(ReplacedFile file, const std::string& path, const std::string& what)
{
    entries.push_back({std::move(file), path, what});
}

void OutputSet::Append(OutputSet&& other)
{
    entries.insert(entries.end(), std::make_move_iterator(other.entries.begin()),
                   std::make_move_iterator(other.entries.end()));
    other.entries.clear();
}

OutputSet::Placed OutputSet::PutInPlace(int standardOutput)
{
    Placed placed;
    const auto fail = [&](const Entry& entry) {
        placed.ok = false;
        placed.failedPath = entry.path;
        placed.failure = entry.file.Failure();
    };
    for (Entry& entry : entries) {
        if (entry.file.IsUnnamed() && !entry.file.CopyTo(standardOutput, "standard output")) {
            fail(entry);
            break;
        }
    }
    if (placed.ok) {
        // A signal during the renames waits for the last of them.
        HoldInterrupts();
        for (Entry& entry : entries) {
            if (entry.file.IsUnnamed()) continue;
            if (!entry.file.Commit()) {
                fail(entry);
                break;
            }
            // After a failure this list still names the files committed before it, which stay in
            // place.
            placed.replaced.push_back(entry.what);
        }
        // Emptied before the release, because a held signal may end the program there and no
        // destructor would run.
        entries.clear();
        ReleaseInterrupts();
    }
    // The files not in place, and the copies for standard output, go.
    entries.clear();
    return placed;
}

}  // namespace Rozideve::Platform

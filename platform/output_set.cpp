#include "platform/output_set.h"

#include <iterator>
#include <utility>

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
    const auto fail = [&](Entry& entry) {
        placed.ok = false;
        placed.failedPath = entry.path;
        placed.failure = entry.file.Failure();
        entries.clear();
        return placed;
    };
    for (Entry& entry : entries) {
        if (entry.file.IsUnnamed() && !entry.file.CopyTo(standardOutput, "standard output"))
            return fail(entry);
    }
    for (Entry& entry : entries) {
        if (entry.file.IsUnnamed()) continue;
        if (!entry.file.Commit()) return fail(entry);
        placed.replaced.push_back(entry.what);
    }
    entries.clear();
    return placed;
}

}  // namespace Rozideve::Platform

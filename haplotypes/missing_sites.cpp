/*
 * Appends every record's non-base positions to one shared run list; the entry pushed to `starts`
 * ends one record and begins the next.
 */
#include "haplotypes/missing_sites.h"

#include "haplotypes/sequence_words.h"

namespace Rozideve {

void MissingSites::Note(std::string_view sequence)
{
    using namespace SequenceWords;
    const char* bytes = sequence.data();
    const size_t size = sequence.size();
    const auto extend = [&](size_t at) {
        // The `starts` test keeps runs within one record: if the previous record's last run ended
        // at 5 and this record's first begins at 5, a new run opens.
        if (!runs.empty() && starts.back() < runs.size() && runs.back().end == at) {
            ++runs.back().end;
        } else {
            runs.push_back({static_cast<uint32_t>(at), static_cast<uint32_t>(at + 1)});
        }
    };
    size_t i = 0;
    // Most words are bases alone; the others are looked at byte by byte.
    for (; i + 8 <= size; i += 8) {
        if (BaseBytes(LoadWord(bytes + i)) == kHigh) continue;
        for (size_t j = i; j < i + 8; ++j)
            if (!IsBase(bytes[j])) extend(j);
    }
    for (; i < size; ++i)
        if (!IsBase(bytes[i])) extend(i);
    starts.push_back(runs.size());
}

void MissingSites::NoteSkipped()
{
    // Repeating the last start gives an empty span and keeps later record numbers aligned.
    starts.push_back(runs.size());
}

size_t MissingSites::MissingCount(size_t number) const
{
    size_t count = 0;
    for (const Run& run : Of(number)) count += run.end - run.begin;
    return count;
}

}  // namespace Rozideve

/*
 * Finds the records that also match a final haplotype other than their own. While records come in,
 * NoteRecord keeps just their open stretches; after grouping, Find rebuilds each record from its
 * haplotype's final sequence with those stretches put back, and looks that up among the final
 * haplotypes. The two are paired by position, so NoteRecord must have run once for each record the
 * log doesn't mark as skipped, in log order.
 */
#include "convert/order_dependence.h"

#include "convert/haplotype_index.h"

namespace Rozideve {

bool OrderDependence::Open(char base) const
{
    return codes ? codes->Open(base) : IsWildcard(base);
}

void OrderDependence::NoteRecord(std::string_view sequence)
{
    for (size_t i = 0; i < sequence.size();) {
        if (!Open(sequence[i])) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < sequence.size() && Open(sequence[end])) ++end;
        // If only N is open, ACNNGT gives the run {2, 2} and adds NN to runBytes.
        runs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(end - i)});
        runBytes.append(sequence.substr(i, end - i));
        i = end;
    }
    // Added even when the record has no open bases, so that Find can step through the records by
    // count.
    firstRun.push_back(runs.size());
}

void OrderDependence::Find(const HaplotypeList& list, const RecordLog& log)
{
    firstOther.assign(1, 0);
    others.clear();
    count = 0;
    if (list.Empty()) return;
    const size_t length = list.At(0).sequence.size();

    // The final haplotypes, indexed afresh, keyed as the list keyed them.
    HaplotypeIndex index;
    index.Reset(length);
    std::vector<HaplotypeIndex::Key> keys;
    std::string keyed;
    const auto keyBytes = [&](std::string_view sequence) -> std::string_view {
        if (!codes) return sequence;
        keyed.resize(sequence.size());
        for (size_t i = 0; i < sequence.size(); ++i) keyed[i] = codes->KeyByte(sequence[i]);
        return keyed;
    };
    for (const Haplotype& haplotype : list) {
        if (haplotype.sequence.size() != length) {
            // Takes up a number in the index, so index numbers stay equal to list positions.
            index.AddUnindexed();
            continue;
        }
        index.KeysOf(keyBytes(haplotype.sequence), keys);
        index.Add(keys);
    }

    std::string record;
    size_t joined = 0;
    size_t runAt = 0;
    std::vector<uint32_t> found;
    log.ForEach(list, [&](const RecordLog::Record& entry) {
        if (entry.haplotype == RecordLog::kSkipped) {
            // A skipped record gets an empty range to keep OthersOf's numbering, but has no runs,
            // so joined stays put.
            firstOther.push_back(others.size());
            return;
        }
        const size_t begin = firstRun[joined], end = firstRun[joined + 1];
        ++joined;
        const Haplotype& own = list.At(entry.haplotype);
        if (begin == end || own.sequence.size() != length) {
            // runBytes is read straight through, so a record passed over must still move runAt
            // past its bytes.
            for (size_t r = begin; r < end; ++r) runAt += runs[r].length;
            firstOther.push_back(others.size());
            return;
        }
        record = own.sequence;
        for (size_t r = begin; r < end; ++r) {
            record.replace(runs[r].start, runs[r].length, runBytes, runAt, runs[r].length);
            runAt += runs[r].length;
        }
        found.clear();
        index.KeysOf(keyBytes(record), keys);
        index.FirstMatch(keys, [&](uint32_t at) {
            if (at != entry.haplotype &&
                (codes ? list.At(at).MatchesBy(*codes, record) : list.At(at).Matches(record)))
                found.push_back(at);
            // False keeps the search going, to gather further matches.
            return false;
        });
        if (!found.empty()) ++count;
        others.insert(others.end(), found.begin(), found.end());
        firstOther.push_back(others.size());
    });
}

std::vector<uint32_t> OrderDependence::OthersOf(size_t number) const
{
    // Records count from 1: the first one's range runs from firstOther[0] to firstOther[1].
    if (number >= firstOther.size()) return {};
    return std::vector<uint32_t>(others.begin() + static_cast<std::ptrdiff_t>(firstOther[number - 1]),
                                 others.begin() + static_cast<std::ptrdiff_t>(firstOther[number]));
}

}  // namespace Rozideve

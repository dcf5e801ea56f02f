#include "haplotypes/order_dependence.h"

#include "haplotypes/haplotype_index.h"
#include "haplotypes/sequence_words.h"

namespace Rozideve {

bool OrderDependence::Open(char base) const
{
    return codes ? codes->Open(base) : IsWildcard(base);
}

void OrderDependence::NoteRecord(std::string_view sequence)
{
    const char* bytes = sequence.data();
    const size_t size = sequence.size();
    size_t i = 0;
    while (i < size) {
        // Most of a record is determined: skip it a word at a time where
        // only N and ? are open.
        if (!codes) {
            while (i + 8 <= size && SequenceWords::AnyWildcard(SequenceWords::LoadWord(bytes + i)) == 0)
                i += 8;
        }
        if (i >= size) break;
        if (!Open(bytes[i])) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < size && Open(bytes[end])) ++end;
        runs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(end - i)});
        runBytes.append(bytes + i, end - i);
        i = end;
    }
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
    // A record's keys are then its haplotype's with the blocks of its open
    // runs open: no record is hashed, and one is put together only for a
    // haplotype other than its own that the keys leave possible.
    HaplotypeIndex index;
    index.Reset(length);
    std::vector<std::vector<HaplotypeIndex::Key>> haplotypeKeys(list.Count());
    std::string keyed;
    for (size_t h = 0; h < list.Count(); ++h) {
        const std::string& sequence = list.At(h).sequence;
        std::string_view bytes = sequence;
        if (codes) {
            keyed.resize(sequence.size());
            for (size_t i = 0; i < sequence.size(); ++i) keyed[i] = codes->KeyByte(sequence[i]);
            bytes = keyed;
        }
        index.KeysOf(bytes, haplotypeKeys[h]);
        index.Add(haplotypeKeys[h]);
    }

    std::vector<HaplotypeIndex::Key> keys;
    std::string record;
    size_t joined = 0;
    size_t runAt = 0;
    std::vector<uint32_t> found;
    log.ForEach(list, [&](const RecordLog::Record& entry) {
        if (entry.haplotype == RecordLog::kSkipped) {
            firstOther.push_back(others.size());
            return;
        }
        const size_t begin = firstRun[joined], end = firstRun[joined + 1];
        ++joined;
        const size_t recordRuns = runAt;
        for (size_t r = begin; r < end; ++r) runAt += runs[r].length;
        const Haplotype& own = list.At(entry.haplotype);
        if (begin == end || own.sequence.size() != length) {
            firstOther.push_back(others.size());
            return;
        }
        keys = haplotypeKeys[entry.haplotype];
        for (size_t r = begin; r < end; ++r)
            index.OpenRange(keys, runs[r].start, runs[r].start + runs[r].length);
        bool built = false;
        found.clear();
        index.FirstMatch(keys, [&](uint32_t at) {
            if (at == entry.haplotype) return false;
            if (!built) {
                record = own.sequence;
                size_t from = recordRuns;
                for (size_t r = begin; r < end; ++r) {
                    record.replace(runs[r].start, runs[r].length, runBytes, from, runs[r].length);
                    from += runs[r].length;
                }
                built = true;
            }
            if (codes ? list.At(at).MatchesBy(*codes, record) : list.At(at).Matches(record))
                found.push_back(at);
            return false;
        });
        if (!found.empty()) ++count;
        others.insert(others.end(), found.begin(), found.end());
        firstOther.push_back(others.size());
    });
}

std::vector<uint32_t> OrderDependence::OthersOf(size_t number) const
{
    if (number >= firstOther.size()) return {};
    return std::vector<uint32_t>(others.begin() + static_cast<std::ptrdiff_t>(firstOther[number - 1]),
                                 others.begin() + static_cast<std::ptrdiff_t>(firstOther[number]));
}

}  // namespace Rozideve

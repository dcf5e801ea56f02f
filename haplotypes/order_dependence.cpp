#include "haplotypes/order_dependence.h"

#include <algorithm>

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

    // The records to compare, in input order: those whose haplotype was
    // filled in at some of their open positions. Where a record's byte is
    // its haplotype's, any haplotype that matches the one matches the
    // other; so a record that holds its haplotype's bytes throughout (most
    // records of a haplotype of one record) matches no other, final
    // haplotypes conflicting pairwise, and for the others only the filled
    // stretches need opening. Each comes with the blocks between the edges
    // that those stretches touch (a bit per block).
    struct Pending {
        uint32_t haplotype;
        size_t number;                  // from 1
        size_t beginRun, endRun;        // in `runs`
        size_t bytesAt;                 // its runs' bytes in `runBytes`
        size_t beginFilled, endFilled;  // in `filled`
        size_t found, foundEnd;         // its other haplotypes in `found`
    };
    const size_t words = (index.BlockCount() + 63) / 64;
    std::vector<Pending> pending;
    std::vector<Run> filled;         // the stretches where a record's haplotype differs from it
    std::vector<uint64_t> patterns;  // `words` per pending record
    size_t joined = 0;
    size_t runAt = 0;
    log.ForEach(list, [&](const RecordLog::Record& entry) {
        if (entry.haplotype == RecordLog::kSkipped) return;
        const size_t begin = firstRun[joined], end = firstRun[joined + 1];
        ++joined;
        const size_t recordRuns = runAt;
        for (size_t r = begin; r < end; ++r) runAt += runs[r].length;
        const std::string& own = list.At(entry.haplotype).sequence;
        if (begin == end || own.size() != length) return;
        const size_t beginFilled = filled.size();
        size_t from = recordRuns;
        for (size_t r = begin; r < end; ++r) {
            const char* bytes = runBytes.data() + from;
            from += runs[r].length;
            for (size_t i = 0; i < runs[r].length;) {
                if (own[runs[r].start + i] == bytes[i]) {
                    ++i;
                    continue;
                }
                const size_t first = i;
                while (i < runs[r].length && own[runs[r].start + i] != bytes[i]) ++i;
                filled.push_back(
                    {static_cast<uint32_t>(runs[r].start + first), static_cast<uint32_t>(i - first)});
            }
        }
        if (filled.size() == beginFilled) return;
        pending.push_back(
            {entry.haplotype, entry.number, begin, end, recordRuns, beginFilled, filled.size(), 0, 0});
        patterns.resize(patterns.size() + words, 0);
        uint64_t* pattern = patterns.data() + patterns.size() - words;
        for (size_t f = beginFilled; f < filled.size(); ++f) {
            const size_t last = index.BlockOf(filled[f].start + filled[f].length - 1);
            for (size_t block = index.BlockOf(filled[f].start); block <= last; ++block)
                if (index.Indexed(block)) pattern[block / 64] |= uint64_t{1} << (block % 64);
        }
    });

    // Records of one haplotype that open the same blocks between the edges
    // are offered the same haplotypes once the edges are open too: the
    // index is asked once for all of them, and each record tries only those.
    // A haplotype of many records is asked a few times rather than once a
    // record, with its many neighbours each time.
    std::vector<uint32_t> order(pending.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    const auto patternOf = [&](uint32_t i) { return patterns.data() + size_t{i} * words; };
    const auto sameGroup = [&](uint32_t a, uint32_t b) {
        return pending[a].haplotype == pending[b].haplotype &&
               std::equal(patternOf(a), patternOf(a) + words, patternOf(b));
    };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        if (pending[a].haplotype != pending[b].haplotype) return pending[a].haplotype < pending[b].haplotype;
        if (!std::equal(patternOf(a), patternOf(a) + words, patternOf(b)))
            return std::lexicographical_compare(patternOf(a), patternOf(a) + words, patternOf(b),
                                                patternOf(b) + words);
        return a < b;
    });

    std::vector<uint32_t> found;
    std::vector<uint32_t> candidates;
    std::vector<HaplotypeIndex::Key> keys;
    std::string record;
    for (size_t groupBegin = 0; groupBegin < order.size();) {
        size_t groupEnd = groupBegin + 1;
        while (groupEnd < order.size() && sameGroup(order[groupBegin], order[groupEnd])) ++groupEnd;
        const uint32_t own = pending[order[groupBegin]].haplotype;
        const uint64_t* pattern = patternOf(order[groupBegin]);
        keys = haplotypeKeys[own];
        for (size_t block = 0; block < index.BlockCount(); ++block) {
            if (!index.Indexed(block) || (pattern[block / 64] >> (block % 64) & 1) != 0)
                index.OpenRange(keys, index.BlockStart(block), index.BlockStart(block + 1));
        }
        candidates.clear();
        index.FirstMatch(keys, [&](uint32_t at) {
            if (at != own) candidates.push_back(at);
            return false;
        });
        const Haplotype& haplotype = list.At(own);
        for (size_t k = groupBegin; k < groupEnd; ++k) {
            Pending& entry = pending[order[k]];
            entry.found = found.size();
            if (!candidates.empty()) {
                keys = haplotypeKeys[own];
                for (size_t f = entry.beginFilled; f < entry.endFilled; ++f)
                    index.OpenRange(keys, filled[f].start, filled[f].start + filled[f].length);
                bool built = false;
                for (const uint32_t at : candidates) {
                    if (!index.Compatible(at, keys.data())) continue;
                    if (!built) {
                        record = haplotype.sequence;
                        size_t from = entry.bytesAt;
                        for (size_t r = entry.beginRun; r < entry.endRun; ++r) {
                            record.replace(runs[r].start, runs[r].length, runBytes, from, runs[r].length);
                            from += runs[r].length;
                        }
                        built = true;
                    }
                    if (codes ? list.At(at).MatchesBy(*codes, record) : list.At(at).Matches(record))
                        found.push_back(at);
                }
            }
            entry.foundEnd = found.size();
        }
        groupBegin = groupEnd;
    }

    size_t next = 0;
    for (size_t number = 1; number <= log.Count(); ++number) {
        if (next < pending.size() && pending[next].number == number) {
            const Pending& entry = pending[next++];
            if (entry.foundEnd > entry.found) ++count;
            others.insert(others.end(), found.begin() + static_cast<std::ptrdiff_t>(entry.found),
                          found.begin() + static_cast<std::ptrdiff_t>(entry.foundEnd));
        }
        firstOther.push_back(others.size());
    }
}

std::vector<uint32_t> OrderDependence::OthersOf(size_t number) const
{
    if (number >= firstOther.size()) return {};
    return std::vector<uint32_t>(others.begin() + static_cast<std::ptrdiff_t>(firstOther[number - 1]),
                                 others.begin() + static_cast<std::ptrdiff_t>(firstOther[number]));
}

}  // namespace Rozideve

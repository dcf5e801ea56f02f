#pragma once
// What became of each record of the input, in input order: the haplotype it
// joined, or why it was left out of the table. The names of the records that
// joined are not kept twice: a haplotype lists its individuals in the order
// they joined, so the k-th record to join haplotype h is its k-th individual.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "haplotypes/haplotype.h"

namespace Rozideve {

// Why a record is not in the table.
enum class SkipReason : uint8_t {
    EmptySequence,  // no base after the first record
};

// The reason as the outputs write it.
std::string_view SkipReasonText(SkipReason reason);

class RecordLog {
public:
    static constexpr uint32_t kSkipped = UINT32_MAX;

    // The next record joined haplotype `index` of the list.
    void Joined(size_t index) { haplotypes.push_back(static_cast<uint32_t>(index)); }
    // The next record was left out.
    void Skipped(std::string name, SkipReason reason)
    {
        skipped.push_back({haplotypes.size(), std::move(name), reason});
        haplotypes.push_back(kSkipped);
    }

    size_t Count() const { return haplotypes.size(); }
    // The records left out, and the number and name of the first of them.
    size_t SkippedCount() const { return skipped.size(); }
    size_t FirstSkippedNumber() const { return skipped.front().at + 1; }
    const std::string& FirstSkippedName() const { return skipped.front().name; }
    // The haplotype record `number` (from 1) joined, or kSkipped.
    uint32_t HaplotypeOf(size_t number) const { return haplotypes[number - 1]; }

    struct Record {
        size_t number;  // from 1, in input order
        std::string_view name;
        uint32_t haplotype;  // index in the list, or kSkipped
        SkipReason reason;   // when skipped
    };

    // Calls visit(const Record&) for every record in input order. `list` is
    // the list the records joined.
    template <typename Visit>
    void ForEach(const HaplotypeList& list, Visit&& visit) const;

private:
    struct SkippedRecord {
        size_t at;
        std::string name;
        SkipReason reason;
    };
    std::vector<uint32_t> haplotypes;  // per record
    std::vector<SkippedRecord> skipped;
};

template <typename Visit>
void RecordLog::ForEach(const HaplotypeList& list, Visit&& visit) const
{
    std::vector<uint32_t> taken(list.Count(), 0);
    size_t nextSkipped = 0;
    for (size_t i = 0; i < haplotypes.size(); ++i) {
        const uint32_t h = haplotypes[i];
        if (h == kSkipped) {
            const SkippedRecord& s = skipped[nextSkipped++];
            visit(Record{i + 1, s.name, kSkipped, s.reason});
        } else {
            visit(Record{i + 1, list.At(h).individuals[taken[h]++], h, SkipReason::EmptySequence});
        }
    }
}

}  // namespace Rozideve

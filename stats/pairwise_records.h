#pragma once
// The records of a set under the pairwise site rule, met two by two: each
// pair's differences at the sites where both hold a base, and how many such
// sites there are. Records alike at every site (missing data being one more
// symbol) are met once, as one class with their number as weight, and
// without walking the alignment: a record is its list of bases that differ
// from the consensus plus its missing runs, and one record of each pair is
// laid out over the sites (its symbols and running counts of its differences
// and missing sites), so that a pair costs the other record's differences
// and runs.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "stats/laid_record.h"
#include "stats/record_sequences.h"
#include "stats/sequence_hashes.h"
#include "stats/site_counts.h"

namespace Rozideve {

class PairwiseRecords {
public:
    // `hashes` are those of `numbers` over every site (RecordHashes),
    // `counts` their site counts; all three must outlive this.
    PairwiseRecords(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                    std::span<const SymbolHash> hashes, const SiteCounts& counts);

    // `weight` pairs of records at once, each with `differences` over the
    // `shared` sites where both hold a base.
    struct Meeting {
        uint64_t weight;
        size_t differences;
        size_t shared;
    };

    // Classes of records alike at every site.
    size_t Classes() const { return classes.size(); }
    // The threads MeetAll uses, for callers that keep something per thread.
    unsigned Threads() const;

    // Calls visit(thread, row, meetings) once per class, with the pairs
    // within the class (first, when it has two records or more) and with
    // each class after it, in their order. Rows are dealt out to Threads()
    // threads, `thread` telling which one calls.
    using Visit = std::function<void(unsigned thread, size_t row, std::span<const Meeting> meetings)>;
    void MeetAll(const Visit& visit) const;

    using Difference = SiteDifference;

private:
    struct RecordClass {
        uint32_t number;  // a record of the class
        uint64_t weight;
        size_t missing;           // sites without a base
        size_t differencesBegin;  // into `differences`
        size_t differencesEnd;
    };
    std::span<const Difference> DifferencesOf(const RecordClass& c) const;

    const RecordSequences& sequences;
    std::vector<RecordClass> classes;
    std::vector<Difference> differences;
};

}  // namespace Rozideve

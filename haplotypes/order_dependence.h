#pragma once
// Where the order of the records decided the grouping. A record joins the
// first haplotype it matches, and joining fills wildcards, so a record that
// matches more than one haplotype of the final table could have joined
// another in another order of the input. After grouping, each record is
// compared with every final haplotype under the rules in force.
//
// Only a record with open positions (wildcards, and under the ambiguity rule
// `match` any code of more than one base) can match two final haplotypes:
// final haplotypes conflict pairwise at some position where both are
// determined, and a record determined there agrees with its own haplotype.
// So only the open runs of each record are kept while reading; elsewhere the
// record agrees with the haplotype it joined, which gives it back whole.
//
// The index is asked once for each haplotype and set of blocks between the
// edges that its records' runs open, not once per record: a common haplotype
// has thousands of records and as many neighbours that differ from it at one
// block, so asking per record grew as records times haplotypes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "haplotypes/grouping_rules.h"
#include "haplotypes/haplotype.h"
#include "haplotypes/record_log.h"

namespace Rozideve {

class OrderDependence {
public:
    // `codes` as given to the list: null for the literal rule.
    explicit OrderDependence(const AmbiguityTable* codes) : codes(codes) {}

    // The record that is about to join, as the list gets it; one call per
    // record that joins, in order.
    void NoteRecord(std::string_view sequence);

    // Compares every noted record with every haplotype of `list`, which the
    // records joined as `log` says. Before gaps taken as missing get their
    // `-` back.
    void Find(const HaplotypeList& list, const RecordLog& log);

    // The records that match another haplotype besides their own.
    size_t Count() const { return count; }
    // The other haplotypes (list indexes, ascending) that record `number`
    // (from 1) matches; empty for most.
    std::vector<uint32_t> OthersOf(size_t number) const;

private:
    struct Run {
        uint32_t start;
        uint32_t length;
    };
    bool Open(char base) const;

    const AmbiguityTable* codes;
    std::vector<Run> runs;
    std::string runBytes;               // the bytes of every run, in order
    std::vector<uint64_t> firstRun{0};  // per noted record, then the end
    // Per record number - 1: where its others start in `others`, then the end.
    std::vector<uint64_t> firstOther;
    std::vector<uint32_t> others;
    size_t count = 0;
};

}  // namespace Rozideve

#pragma once
// Records grouped as a conversion groups them, for the statistics' tests:
// the list, the log and the missing sites, under any grouping rules.

#include <string>
#include <vector>

#include "haplotypes/grouping_rules.h"
#include "haplotypes/haplotype.h"
#include "haplotypes/missing_sites.h"
#include "haplotypes/record_log.h"
#include "stats/record_sequences.h"

namespace rozideve_test {

class GroupedSample {
public:
    // `sequences` as the reader leaves them (upper case, ? as N), all of one
    // length; an empty one after the first is left out, as a conversion does.
    GroupedSample(const std::vector<std::string>& sequences, const Rozideve::GroupingRules& rules = {});
    GroupedSample(const GroupedSample&) = delete;
    GroupedSample& operator=(const GroupedSample&) = delete;

    Rozideve::RecordSequences Sequences() const { return {list, log, missing, length}; }
    // The records of the table, from 1.
    std::vector<uint32_t> Numbers() const;

private:
    Rozideve::HaplotypeList list;
    Rozideve::RecordLog log;
    Rozideve::MissingSites missing;
    size_t length = 0;
};

}  // namespace rozideve_test

#pragma once
// One record (or class of equal records) laid out over the alignment's
// sites, to be met by others in a pass over pairs. With A and B the two
// records' differences from the consensus and M their missing sites, the
// differences where both hold a base are |A| - |A in M_b| + |B not in M_a| -
// |A and B| - |A and B with the same base|; the last three come from B site
// by site (kAdded), the second from B's runs of missing sites, which also
// give the sites missing in both. Meeting B costs its differences and runs,
// not the alignment's length; laying the next record undoes only what the
// one before set.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "haplotypes/missing_sites.h"
#include "stats/record_sequences.h"

namespace Rozideve {

// A base that differs from the consensus of its site.
struct SiteDifference {
    uint32_t site;   // of the alignment
    uint8_t symbol;  // a base
};

class LaidRecord {
public:
    explicit LaidRecord(size_t length) : relative(length, kAtConsensus), before(length + 1) {}

    // `counted`: the running counts are made, for the runs of records met
    // later (under the pairwise rule, even when this record has none).
    void Lay(std::span<const SiteDifference> own, std::span<const MissingSites::Run> runs, bool counted)
    {
        for (const SiteDifference& d : laid) relative[d.site] = kAtConsensus;
        for (const MissingSites::Run& run : laidRuns)
            std::fill(relative.begin() + run.begin, relative.begin() + run.end, kAtConsensus);
        laid = own;
        laidRuns = runs;
        for (const MissingSites::Run& run : runs)
            std::fill(relative.begin() + run.begin, relative.begin() + run.end, kMissingSymbol);
        for (const SiteDifference& d : own) relative[d.site] = d.symbol;
        ownDifferences = own.size();
        if (!counted) return;
        uint32_t missing = 0, different = 0;
        for (size_t s = 0; s < relative.size(); ++s) {
            before[s] = {missing, different};
            missing += relative[s] == kMissingSymbol;
            different += relative[s] < kMissingSymbol;
        }
        before[relative.size()] = {missing, different};
    }

    struct Met {
        size_t differences;    // where both hold a base
        size_t sharedMissing;  // sites missing in both
    };
    // `otherRuns` may be non-empty only when this record was laid counted.
    Met Meet(std::span<const SiteDifference> other, std::span<const MissingSites::Run> otherRuns) const
    {
        ptrdiff_t count = static_cast<ptrdiff_t>(ownDifferences);
        size_t shared = 0;
        for (const MissingSites::Run& run : otherRuns) {
            const Before& from = before[run.begin];
            const Before& to = before[run.end];
            count -= static_cast<ptrdiff_t>(to.differences - from.differences);
            shared += to.missing - from.missing;
        }
        for (const SiteDifference& d : other) count += kAdded[relative[d.site]][d.symbol];
        return {static_cast<size_t>(count), shared};
    }

private:
    // What this record's symbol at a site is to the consensus there: a base,
    // kMissingSymbol or this.
    static constexpr uint8_t kAtConsensus = kMissingSymbol + 1;
    // How much a difference of the other record adds, by this record's
    // symbol there and the other's base.
    static constexpr std::array<std::array<int8_t, 4>, 6> kAdded = {{
        {-1, 0, 0, 0},
        {0, -1, 0, 0},
        {0, 0, -1, 0},
        {0, 0, 0, -1},
        {0, 0, 0, 0},  // missing here
        {1, 1, 1, 1},  // the consensus here
    }};

    struct Before {
        uint32_t missing;
        uint32_t differences;
    };
    std::vector<uint8_t> relative;
    std::vector<Before> before;  // filled only when laid counted
    std::span<const SiteDifference> laid;
    std::span<const MissingSites::Run> laidRuns;
    size_t ownDifferences = 0;
};

}  // namespace Rozideve

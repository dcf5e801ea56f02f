#pragma once
// The records of some populations and the distances between them, as the
// statistics between populations read them. The distance between two
// records is the number of sites where both hold a base and the bases
// differ: under the complete rule over the sites where every one of these
// records holds a base, under the pairwise rule over all sites (so over
// each pair's own).
//
// Records alike over those sites (missing data included under the pairwise
// rule) form one class. A sum of distances over the pairs of a set of
// records adds up over sites (at a site, the pairs that differ there come
// from the counts of each base), so a set is a list of classes with their
// counts, and a permutation of records among populations only changes
// those counts: no pair of records is met. Only the entry sites count, where
// some record differs from the consensus (the most common base); elsewhere
// every record of a set holds the consensus or nothing and adds nothing.
// Each class keeps its entries, the entry sites where it differs from the
// consensus, and under the pairwise rule its runs of missing sites as runs
// of entry sites (missing data comes in long runs: as single sites they
// would outnumber the differences several times over).
//
// The nearest neighbours need distances between classes, which are worked
// out once, pair by pair, and kept when they fit in kMaxDistanceBytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "stats/laid_record.h"
#include "stats/record_sequences.h"
#include "stats/site_rule.h"

namespace Rozideve {

// Past this the distances between classes are worked out again each time.
inline constexpr size_t kMaxDistanceBytes = size_t{256} << 20;

class PopulationDistances {
public:
    // `populations[p]`: the records (of the table, from 1) of population p,
    // none in two populations.
    // With `perSite` (under the pairwise rule), PairwisePerSite is worked
    // out along with the distances.
    // The distances between classes are kept when they take at most
    // `keptBytes`.
    PopulationDistances(const RecordSequences& sequences, std::span<const std::vector<uint32_t>> populations,
                        SiteRule rule, bool perSite = false, size_t keptBytes = kMaxDistanceBytes);

    SiteRule Rule() const { return rule; }
    size_t Populations() const { return populationSizes.size(); }
    size_t PopulationSize(size_t p) const { return populationSizes[p]; }
    // All records, population by population in order.
    size_t Records() const { return classOf.size(); }
    uint32_t ClassOfRecord(size_t record) const { return classOf[record]; }
    size_t Classes() const { return classes.size(); }
    // Complete: the sites where every record holds a base; pairwise: all.
    size_t SitesUsed() const { return sitesUsed; }

    // A set of records as counts of classes.
    struct ClassCount {
        uint32_t cls;
        uint32_t count;
    };

private:
    struct Entry;
    struct MissingRun;

public:
    // Some classes' entries and runs of missing sites copied in their
    // order, so that adding the classes of a set in that order reads them
    // in order (as they are kept, in no order that sets follow).
    class ClassesInOrder;

    // Sums of distances over the pairs of records of a set, with a scratch
    // of its own: one per thread.
    class PairSums {
    public:
        explicit PairSums(const PopulationDistances& distances);
        // Adds `count` records of class `cls` to the set being summed.
        void Add(uint32_t cls, uint32_t count);
        // Adds `count` records of classes[local] of `in`.
        void Add(const ClassesInOrder& in, size_t local, uint32_t count);
        // The sum over the unordered pairs of the records added since the
        // last End, which empties the set.
        uint64_t End();

    private:
        const PopulationDistances& of;
        std::vector<std::array<uint32_t, 4>> counts;  // by entry site, the bases
        std::vector<uint64_t> touched;                // entry sites with a count, a bit each
        std::vector<int64_t> missingChange;           // at each entry site, as runs begin and end
        uint32_t first = UINT32_MAX, last = 0;        // the entry sites the runs span
        uint64_t size = 0;
        void Add(std::span<const Entry> entries, std::span<const MissingRun> runs, uint32_t count);
    };

    // Sums of distances over the pairs of records of sets drawn from some
    // classes (as counts of each), kLanes sets at a time: the classes'
    // entries and the ends of their runs of missing sites are laid out site
    // by site once, and a pass over them sums every set of the batch, each
    // in a lane of its own. A pass reads the entries of all the classes, so
    // it pays for many sets of the same classes, each holding a good share
    // of them: the permutations of a row of two populations.
    class PairSumsBySite {
    public:
        static constexpr size_t kLanes = 16;
        PairSumsBySite(const PopulationDistances& distances, std::span<const uint32_t> classes);
        // counts[i * kLanes + lane]: the records of classes[i] in set `lane`;
        // each set's sum over its unordered pairs into out[lane].
        void Sums(std::span<const uint32_t> counts, std::span<uint64_t, kLanes> out) const;

    private:
        // Site by site, the entries as (index into the classes, below 2^30:
        // more would not fit in memory) << 2 | base,
        // and the ends of runs as (index) << 1 | (1 at the end), those
        // before a site where some class has an entry going with that site
        // (after the last, left out).
        std::vector<uint32_t> entries, runEnds;
        struct SiteEnd {
            uint32_t entries, runEnds;  // where the site's own end
        };
        std::vector<SiteEnd> siteEnds;
    };

    // The distance between two classes.
    uint32_t Distance(uint32_t a, uint32_t b) const;
    // Whether the distances between classes are kept, and one of them
    // (a < b) when they are: read along a row of the triangle, b rising,
    // they come from consecutive places.
    bool KeepsDistances() const { return keeps; }
    uint32_t Kept(size_t a, size_t b) const
    {
        const size_t at = a * (2 * classes.size() - a - 1) / 2 + b - a - 1;
        return narrow.empty() ? wide[at] : narrow[at];
    }
    // The distances from class `from` to each of `to`, into `out`.
    void DistancesFrom(uint32_t from, std::span<const uint32_t> to, std::vector<uint32_t>& out) const;

    // Under the pairwise rule, the per-site distances (differences over the
    // pair's own sites) summed over the pairs that share a site, for every
    // two populations p <= q (within one population when p == q), and how
    // many pairs those were. Indexed p * Populations() + q.
    struct PerSiteSums {
        std::vector<double> sums;
        std::vector<uint64_t> pairs;
    };
    const PerSiteSums& PairwisePerSite() const { return perSiteSums; }

private:
    struct Entry {
        uint32_t site;   // into the entry sites
        uint8_t symbol;  // a base
    };
    struct MissingRun {
        uint32_t begin, end;  // entry sites
    };
    using Difference = SiteDifference;
    struct Class {
        uint32_t number;                  // a record of the class
        size_t missing;                   // sites without a base (pairwise)
        size_t entriesBegin, entriesEnd;  // and the differences, one for each
        size_t missingRunsBegin, missingRunsEnd;
        size_t runsBegin, runsEnd;  // under the pairwise rule
    };

    std::span<const Entry> EntriesOf(const Class& c) const
    {
        return {entries.data() + c.entriesBegin, entries.data() + c.entriesEnd};
    }
    std::span<const Difference> DifferencesOf(const Class& c) const
    {
        return {differences.data() + c.entriesBegin, differences.data() + c.entriesEnd};
    }
    std::span<const MissingSites::Run> RunsOf(const Class& c) const;
    // Meets every pair of classes once: keeps their distances when they fit,
    // and sums the per-site distances when asked.
    void MeetPairs(bool perSite, size_t keptBytes);

    const RecordSequences sequences;  // its references must outlive this
    SiteRule rule;
    size_t sitesUsed = 0;
    std::vector<size_t> populationSizes;
    std::vector<uint32_t> classOf;  // by record
    // By class: (population, records of the class in it), by population.
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> presence;
    std::vector<Class> classes;
    std::vector<Entry> entries;
    std::vector<MissingRun> missingRuns;
    std::vector<Difference> differences;
    // The records' runs of missing sites class by class, so that a pass over
    // the classes in order reads them in order.
    std::vector<MissingSites::Run> runsInOrder;
    size_t entrySites = 0;
    // Between classes a < b at (a * (2K - a - 1)) / 2 + b - a - 1, in 16
    // bits when the alignment allows; both empty when they would not fit.
    std::vector<uint16_t> narrow;
    std::vector<uint32_t> wide;
    bool keeps = false;
    PerSiteSums perSiteSums;
};

class PopulationDistances::ClassesInOrder {
public:
    ClassesInOrder(const PopulationDistances& distances, std::span<const uint32_t> classes);

private:
    friend class PairSums;
    std::vector<Entry> entries;
    std::vector<MissingRun> runs;
    std::vector<size_t> entriesBegin, runsBegin;  // by class, and one past the last
};

}  // namespace Rozideve

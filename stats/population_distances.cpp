/*
 * Groups records that are alike over the sites used into classes, and sums distances over sets of
 * records from the counts of bases at each entry site. The constructor finds the consensus, the
 * entry sites and the classes in that order, and last meets the pairs of classes. What it fills is
 * only read afterwards, so the working counts of a sum live in PairSums or inside
 * PairSumsBySite::Sums. PairSums::End sums one set, PairSumsBySite::Sums kLanes sets at once, by
 * the same formula for a site.
 */
#include "stats/population_distances.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <string>

#include "stats/consensus_differences.h"
#include "stats/laid_record.h"
#include "stats/parallel_blocks.h"
#include "stats/sequence_hashes.h"
#include "stats/site_counts.h"

namespace Rozideve {

namespace {

// Rows of the pairs' pass handed to one thread at a time, so that sums made
// by block add up in block order whatever the number of threads; fewer
// blocks when each holds sums for many pairs of populations, so that their
// sums together stay within kBlockSumsBytes.
constexpr size_t kBlockRows = 32;
constexpr size_t kBlockSumsBytes = size_t{64} << 20;

// Needs a < b < k. The rows before row a take k - 1, k - 2, ... places: with k = 4, (0, 3) is at
// 2, (1, 2) at 1 * 6 / 2 + 0 = 3 and (2, 3) at 5.
size_t TriangleIndex(size_t a, size_t b, size_t k)
{
    return a * (2 * k - a - 1) / 2 + b - a - 1;
}

}  // namespace

PopulationDistances::PopulationDistances(const RecordSequences& sequences_,
                                         std::span<const std::vector<uint32_t>> populations, SiteRule rule_,
                                         bool perSite, size_t keptBytes)
    : sequences(sequences_), rule(rule_)
{
    // A record's place in this list, population after population, is its index in hashes,
    // populationOf and classOf; the list itself holds its number in the table.
    std::vector<uint32_t> numbers;
    for (const std::vector<uint32_t>& population : populations) {
        populationSizes.push_back(population.size());
        numbers.insert(numbers.end(), population.begin(), population.end());
    }
    const size_t length = sequences.length;
    if (numbers.empty()) return;

    // The consensus, the sites used and the sites where some record
    // differs from the consensus.
    const SiteCounts siteCounts(sequences, numbers);
    std::vector<uint8_t> consensus(length, kMissingSymbol), included(length, 0);
    std::vector<uint32_t> entrySite(length, UINT32_MAX);
    for (size_t s = 0; s < length; ++s) {
        const SiteCounts::Counts& c = siteCounts.At(s);
        // Ties go to the lower base, since only a greater count replaces it. A site without any
        // base keeps kMissingSymbol, and with bases and most both 0 it gets no entry.
        uint32_t most = 0, bases = 0;
        for (uint8_t b = 0; b < 4; ++b) {
            bases += c[b];
            if (c[b] > most) {
                most = c[b];
                consensus[s] = b;
            }
        }
        included[s] = rule == SiteRule::Complete ? c[kMissingSymbol] == 0 : 1;
        sitesUsed += included[s];
        // More bases than the commonest one has means that some record differs: counts of 7, 2, 0,
        // 0 give 9 > 7. Entry sites are numbered in site order, which keeps a run of sites a run
        // of entry sites.
        if (included[s] && bases > most) entrySite[s] = static_cast<uint32_t>(entrySites++);
    }
    // Turns a half-open run of sites into entry sites: with entries at sites 3, 10 and 12, the run
    // [5, 12) becomes [1, 2), which holds site 10 alone.
    std::vector<uint32_t> entriesBefore(length + 1, 0);
    for (size_t s = 0; s < length; ++s)
        entriesBefore[s + 1] = entriesBefore[s] + (entrySite[s] != UINT32_MAX);

    // Classes: records alike over the sites used.
    const std::vector<SymbolHash> hashes = RecordHashes(sequences, numbers, included);
    std::vector<uint32_t> byHash(numbers.size());
    std::iota(byHash.begin(), byHash.end(), 0u);
    // The tie on the record index gives each class its records in rising order, on which the
    // merging by population below relies.
    std::sort(byHash.begin(), byHash.end(),
              [&](uint32_t a, uint32_t b) { return hashes[a] != hashes[b] ? hashes[a] < hashes[b] : a < b; });
    classOf.assign(numbers.size(), 0);
    std::vector<uint32_t> populationOf;
    for (size_t p = 0; p < populations.size(); ++p)
        populationOf.insert(populationOf.end(), populations[p].size(), static_cast<uint32_t>(p));

    ConsensusDifferences ofRecord(sequences, consensus, included);

    for (size_t i = 0; i < byHash.size();) {
        size_t j = i;
        while (j < byHash.size() && hashes[byHash[j]] == hashes[byHash[i]]) ++j;
        const uint32_t number = numbers[byHash[i]];
        // entries and differences grow in step, one for one, so a single pair of bounds serves
        // both; appending to one alone would shift every later class.
        Class c{number, 0, entries.size(), 0, 0, 0, 0, 0};
        const std::span<const MissingSites::Run> runs = sequences.missing.Of(number);
        ofRecord.AppendOf(number, differences);
        // The entries: the differences (one for one), and the runs of
        // missing sites as runs of entry sites.
        for (size_t d = c.entriesBegin; d < differences.size(); ++d)
            entries.push_back({entrySite[differences[d].site], differences[d].symbol});
        c.entriesEnd = entries.size();
        c.missingRunsBegin = missingRuns.size();
        // Under the complete rule no record lacks a base at a site used, so the missing count
        // stays 0 and both lists of runs stay empty.
        if (rule == SiteRule::Pairwise) {
            c.missing = sequences.missing.MissingCount(number);
            // A run that covers no entry site cannot change a sum and is dropped here; runsInOrder
            // still keeps it, as pairs of classes are met over plain sites.
            for (const MissingSites::Run& r : runs)
                if (entriesBefore[r.begin] < entriesBefore[r.end])
                    missingRuns.push_back({entriesBefore[r.begin], entriesBefore[r.end]});
        }
        c.missingRunsEnd = missingRuns.size();
        c.runsBegin = runsInOrder.size();
        if (rule == SiteRule::Pairwise) runsInOrder.insert(runsInOrder.end(), runs.begin(), runs.end());
        c.runsEnd = runsInOrder.size();
        std::vector<std::pair<uint32_t, uint32_t>> in;
        for (size_t k = i; k < j; ++k) {
            const uint32_t record = byHash[k];
            classOf[record] = static_cast<uint32_t>(classes.size());
            const uint32_t p = populationOf[record];
            if (!in.empty() && in.back().first == p)
                ++in.back().second;
            else
                in.emplace_back(p, 1);
        }
        // byHash keeps the records of a class in record order, which is
        // population order.
        presence.push_back(std::move(in));
        classes.push_back(c);
        i = j;
    }
    MeetPairs(perSite && rule == SiteRule::Pairwise, keptBytes);
}

std::span<const MissingSites::Run> PopulationDistances::RunsOf(const Class& c) const
{
    return {runsInOrder.data() + c.runsBegin, runsInOrder.data() + c.runsEnd};
}

void PopulationDistances::MeetPairs(bool perSite, size_t keptBytes)
{
    const size_t k = classes.size();
    const size_t pairs = k * (k - 1) / 2;
    // A distance is at most the number of sites, so 65535 sites still fit in 16 bits. At the
    // default limit of 256 MiB that keeps up to 16384 classes, and with 32 bits up to 11585.
    const bool small = sequences.length <= UINT16_MAX;
    const bool keep = pairs * (small ? sizeof(uint16_t) : sizeof(uint32_t)) <= keptBytes;
    keeps = keep;
    if (!keep && !perSite) return;
    if (keep) (small ? narrow.resize(pairs) : wide.resize(pairs));
    const size_t p = Populations();
    const size_t perBlock = perSite ? p * p * (sizeof(double) + sizeof(uint64_t)) : 0;
    // Rounded up: 100 populations (160000 bytes a block) and 20000 classes give 48 rows and 417
    // blocks. The size must not follow from the number of threads, or the rounding of the sums
    // would change with it.
    const size_t blockRows =
        std::max(kBlockRows, perBlock == 0 ? 0 : (k * perBlock + kBlockSumsBytes - 1) / kBlockSumsBytes);
    const size_t blocks = (k + blockRows - 1) / blockRows;
    std::vector<PerSiteSums> blockSums(perSite ? blocks : 0);
    const size_t length = sequences.length;
    ForEachBlock(blocks, [&] {
        // The laid row belongs to one worker and is used again for each of its blocks. blockSums
        // and the kept distances are shared, but each block writes only its own places, so no lock
        // is needed.
        return [&, row = LaidRecord(length)](size_t block) mutable {
            PerSiteSums* sums = perSite ? &blockSums[block] : nullptr;
            if (sums) {
                sums->sums.assign(p * p, 0);
                sums->pairs.assign(p * p, 0);
            }
            const auto add = [&](uint32_t pa, uint32_t pb, uint64_t weight, double value) {
                const size_t at = std::min(pa, pb) * p + std::max(pa, pb);
                sums->pairs[at] += weight;
                sums->sums[at] += static_cast<double>(weight) * value;
            };
            for (size_t a = block * blockRows; a < std::min(k, (block + 1) * blockRows); ++a) {
                const Class& ca = classes[a];
                // Class a is laid out once and then met with every later class, so each pair of
                // classes comes up once.
                row.Lay(DifferencesOf(ca), RunsOf(ca), rule == SiteRule::Pairwise);
                if (sums && ca.missing < length) {
                    // Pairs within the class: alike, sharing every site either holds.
                    const auto& in = presence[a];
                    for (size_t x = 0; x < in.size(); ++x) {
                        // Distance 0 adds nothing to the sum, but the pairs still count: 5 records
                        // in one population give 10 pairs, and 5 with 3 in another give 15.
                        add(in[x].first, in[x].first, uint64_t{in[x].second} * (in[x].second - 1) / 2, 0);
                        for (size_t y = x + 1; y < in.size(); ++y)
                            add(in[x].first, in[y].first, uint64_t{in[x].second} * in[y].second, 0);
                    }
                }
                for (size_t b = a + 1; b < k; ++b) {
                    const Class& cb = classes[b];
                    const LaidRecord::Met met = row.Meet(DifferencesOf(cb), RunsOf(cb));
                    if (keep) {
                        const size_t at = TriangleIndex(a, b, k);
                        if (small)
                            narrow[at] = static_cast<uint16_t>(met.differences);
                        else
                            wide[at] = static_cast<uint32_t>(met.differences);
                    }
                    if (!sums) continue;
                    // Sites missing in both were counted twice: 30 and 50 missing with 10 shared
                    // leave out 70, so of 1000 sites 930 are compared.
                    const size_t missingEither = ca.missing + cb.missing - met.sharedMissing;
                    // Without a shared site the quotient would divide by zero, so such a pair
                    // enters neither the sum nor the count.
                    if (missingEither >= length) continue;
                    const double value =
                        static_cast<double>(met.differences) / static_cast<double>(length - missingEither);
                    for (const auto& [pa, na] : presence[a])
                        for (const auto& [pb, nb] : presence[b]) add(pa, pb, uint64_t{na} * nb, value);
                }
            }
        };
    });
    if (!perSite) return;
    perSiteSums.sums.assign(p * p, 0);
    perSiteSums.pairs.assign(p * p, 0);
    // Floating-point addition depends on its order, so the blocks are added in block order after
    // ForEachBlock has joined its threads.
    for (const PerSiteSums& sums : blockSums) {
        for (size_t i = 0; i < p * p; ++i) {
            perSiteSums.sums[i] += sums.sums[i];
            perSiteSums.pairs[i] += sums.pairs[i];
        }
    }
}

uint32_t PopulationDistances::Distance(uint32_t a, uint32_t b) const
{
    // The tables have places for a < b only, hence the zero and the swap.
    if (a == b) return 0;
    if (a > b) std::swap(a, b);
    const size_t k = classes.size();
    if (!narrow.empty()) return narrow[TriangleIndex(a, b, k)];
    if (!wide.empty()) return wide[TriangleIndex(a, b, k)];
    // Without kept distances each call lays class a out afresh; DistancesFrom does that once for a
    // whole list.
    LaidRecord row(sequences.length);
    row.Lay(DifferencesOf(classes[a]), RunsOf(classes[a]), rule == SiteRule::Pairwise);
    return static_cast<uint32_t>(row.Meet(DifferencesOf(classes[b]), RunsOf(classes[b])).differences);
}

void PopulationDistances::DistancesFrom(uint32_t from, std::span<const uint32_t> to,
                                        std::vector<uint32_t>& out) const
{
    out.resize(to.size());
    if (!narrow.empty() || !wide.empty()) {
        for (size_t i = 0; i < to.size(); ++i) out[i] = Distance(from, to[i]);
        return;
    }
    LaidRecord row(sequences.length);
    row.Lay(DifferencesOf(classes[from]), RunsOf(classes[from]), rule == SiteRule::Pairwise);
    for (size_t i = 0; i < to.size(); ++i)
        out[i] = to[i] == from
                     ? 0
                     : static_cast<uint32_t>(
                           row.Meet(DifferencesOf(classes[to[i]]), RunsOf(classes[to[i]])).differences);
}

PopulationDistances::PairSumsBySite::PairSumsBySite(const PopulationDistances& distances,
                                                    std::span<const uint32_t> classes)
{
    // Counting sorts by entry site; an end of a run at the last entry site
    // or past it changes nothing that is read.
    const size_t sites = distances.entrySites;
    std::vector<uint32_t> entriesAt(sites + 1, 0), runEndsAt(sites + 1, 0);
    for (const uint32_t cls : classes) {
        const Class& c = distances.classes[cls];
        for (const Entry& e : distances.EntriesOf(c)) ++entriesAt[e.site + 1];
        for (size_t r = c.missingRunsBegin; r < c.missingRunsEnd; ++r) {
            const MissingRun& run = distances.missingRuns[r];
            ++runEndsAt[run.begin + 1];
            if (run.end < sites) ++runEndsAt[run.end + 1];
        }
    }
    // Counts were put one place up, so after this pass place s is where site s begins and s + 1
    // where it ends: 2, 0 and 3 entries give 0, 2, 2, 5.
    for (size_t s = 0; s < sites; ++s) {
        entriesAt[s + 1] += entriesAt[s];
        runEndsAt[s + 1] += runEndsAt[s];
    }
    entries.resize(entriesAt[sites]);
    runEnds.resize(runEndsAt[sites]);
    std::vector<uint32_t> entryAt(entriesAt.begin(), entriesAt.end() - 1),
        runEndAt(runEndsAt.begin(), runEndsAt.end() - 1);
    for (uint32_t local = 0; local < classes.size(); ++local) {
        const Class& c = distances.classes[classes[local]];
        // Class 5 with base 2 is stored as 22: 22 >> 2 gives 5 back and 22 & 3 gives 2.
        for (const Entry& e : distances.EntriesOf(c)) entries[entryAt[e.site]++] = local << 2 | e.symbol;
        for (size_t r = c.missingRunsBegin; r < c.missingRunsEnd; ++r) {
            const MissingRun& run = distances.missingRuns[r];
            runEnds[runEndAt[run.begin]++] = local << 1;
            if (run.end < sites) runEnds[runEndAt[run.end]++] = local << 1 | 1;
        }
    }
    // Moving the ends of runs on to the next site with an entry keeps the
    // count of missing records right at every site read.
    for (size_t s = 0; s < sites; ++s)
        if (entriesAt[s + 1] > entriesAt[s]) siteEnds.push_back({entriesAt[s + 1], runEndsAt[s + 1]});
    // Ends after the last site with an entry belong to no SiteEnd, so Sums would never reach them.
    runEnds.resize(siteEnds.empty() ? 0 : siteEnds.back().runEnds);
    runEnds.shrink_to_fit();
}

void PopulationDistances::PairSumsBySite::Sums(std::span<const uint32_t> counts,
                                               std::span<uint64_t, kLanes> out) const
{
    // As PairSums::End: at a site with m records of a set off the consensus
    // (n_b of base b) and M missing, twice the pairs that differ are
    // m(2(N - M) - m) - sum n_b^2, N the set's records.
    using Lanes = std::array<uint64_t, kLanes>;
    Lanes size{}, missing{}, twiceSum{};
    for (size_t at = 0; at < counts.size(); at += kLanes)
        for (size_t lane = 0; lane < kLanes; ++lane) size[lane] += counts[at + lane];
    uint32_t e = 0, r = 0;
    for (const SiteEnd& end : siteEnds) {
        for (; r < end.runEnds; ++r) {
            const uint32_t* of = counts.data() + size_t{runEnds[r] >> 1} * kLanes;
            // The end of a run lies at a later entry site than its begin, so a lane takes off only
            // what it added before, and missing never drops below 0.
            if (runEnds[r] & 1)
                for (size_t lane = 0; lane < kLanes; ++lane) missing[lane] -= of[lane];
            else
                for (size_t lane = 0; lane < kLanes; ++lane) missing[lane] += of[lane];
        }
        std::array<std::array<uint32_t, kLanes>, 4> bases{};
        for (; e < end.entries; ++e) {
            const uint32_t* of = counts.data() + size_t{entries[e] >> 2} * kLanes;
            std::array<uint32_t, kLanes>& to = bases[entries[e] & 3];
            for (size_t lane = 0; lane < kLanes; ++lane) to[lane] += of[lane];
        }
        for (size_t lane = 0; lane < kLanes; ++lane) {
            uint64_t m = 0, squares = 0;
            for (const std::array<uint32_t, kLanes>& n : bases) {
                m += n[lane];
                squares += uint64_t{n[lane]} * n[lane];
            }
            // Ten records, none missing, 2 and 1 of them off the consensus: 3 * (20 - 3) - 5 = 46,
            // twice the 23 pairs that differ (7 * 2 + 7 * 1 + 2 * 1).
            twiceSum[lane] += m * (2 * (size[lane] - missing[lane]) - m) - squares;
        }
    }
    for (size_t lane = 0; lane < kLanes; ++lane) out[lane] = twiceSum[lane] / 2;
}

// missingChange has one place more than the entry sites, for runs that end after the last; under
// the complete rule there are no runs and it stays empty.
PopulationDistances::PairSums::PairSums(const PopulationDistances& distances)
    : of(distances),
      counts(distances.entrySites, std::array<uint32_t, 4>{}),
      touched((distances.entrySites + 63) / 64, 0),
      missingChange(distances.rule == SiteRule::Pairwise ? distances.entrySites + 1 : 0, 0)
{
}

void PopulationDistances::PairSums::Add(uint32_t cls, uint32_t count)
{
    const Class& c = of.classes[cls];
    Add(of.EntriesOf(c),
        {of.missingRuns.data() + c.missingRunsBegin, of.missingRuns.data() + c.missingRunsEnd}, count);
}

void PopulationDistances::PairSums::Add(const ClassesInOrder& in, size_t local, uint32_t count)
{
    Add({in.entries.data() + in.entriesBegin[local], in.entries.data() + in.entriesBegin[local + 1]},
        {in.runs.data() + in.runsBegin[local], in.runs.data() + in.runsBegin[local + 1]}, count);
}

void PopulationDistances::PairSums::Add(std::span<const Entry> entries, std::span<const MissingRun> runs,
                                        uint32_t count)
{
    // Every record counts here, even one without entries: it holds the consensus or nothing, and
    // End works out which from the runs.
    size += count;
    for (const Entry& e : entries) {
        counts[e.site][e.symbol] += count;
        touched[e.site / 64] |= uint64_t{1} << (e.site % 64);
    }
    for (const MissingRun& run : runs) {
        // Three records missing over [4, 9) put +3 at 4 and -3 at 9, so a run costs two writes
        // whatever its length.
        missingChange[run.begin] += count;
        missingChange[run.end] -= count;
        first = std::min(first, run.begin);
        last = std::max(last, run.end);
    }
}

PopulationDistances::ClassesInOrder::ClassesInOrder(const PopulationDistances& distances,
                                                    std::span<const uint32_t> classes)
{
    for (const uint32_t cls : classes) {
        const Class& c = distances.classes[cls];
        entriesBegin.push_back(entries.size());
        runsBegin.push_back(runs.size());
        const std::span<const Entry> own = distances.EntriesOf(c);
        entries.insert(entries.end(), own.begin(), own.end());
        runs.insert(runs.end(), distances.missingRuns.begin() + static_cast<ptrdiff_t>(c.missingRunsBegin),
                    distances.missingRuns.begin() + static_cast<ptrdiff_t>(c.missingRunsEnd));
    }
    entriesBegin.push_back(entries.size());
    runsBegin.push_back(runs.size());
}

uint64_t PopulationDistances::PairSums::End()
{
    // At a site, the records without an entry hold the consensus: with m of
    // the bases elsewhere (n_b each) among B bases, the pairs that differ are
    // (B^2 - (B - m)^2 - sum n_b^2) / 2, B being the set's records less those
    // missing there. Runs of missing sites go in as changes at their ends,
    // read back in site order over the sites they span.
    const auto differing = [&](std::array<uint32_t, 4>& c, uint64_t missing) {
        const uint64_t bases = size - missing;
        uint64_t m = 0, squares = 0;
        for (size_t b = 0; b < 4; ++b) {
            m += c[b];
            squares += uint64_t{c[b]} * c[b];
        }
        // Emptying the counts readies the site for the next set, and makes a second visit in this
        // End add 0.
        c = {};
        return (m * (2 * bases - m) - squares) / 2;
    };
    uint64_t sum = 0;
    // Holds only when some run was added, as a set without runs leaves first at UINT32_MAX and
    // last at 0.
    if (first <= last) {
        int64_t missing = 0;
        for (uint32_t site = first; site < last; ++site) {
            missing += missingChange[site];
            missingChange[site] = 0;
            std::array<uint32_t, 4>& c = counts[site];
            if ((c[0] | c[1] | c[2] | c[3]) != 0) sum += differing(c, static_cast<uint64_t>(missing));
        }
        // The loop stops short of last, where the end of the furthest run still has its change;
        // left there, it would leak into the next set.
        missingChange[last] = 0;
    }
    // The sites outside the runs (or all of them when the set had none);
    // those within were read and emptied.
    for (size_t word = 0; word < touched.size(); ++word) {
        // Clearing the lowest set bit each time visits only touched sites: bit 5 of word 2 is
        // entry site 133. No run covers the sites that still have counts, hence 0 missing.
        for (uint64_t bits = touched[word]; bits != 0; bits &= bits - 1)
            sum += differing(counts[word * 64 + static_cast<size_t>(std::countr_zero(bits))], 0);
        touched[word] = 0;
    }
    size = 0;
    first = UINT32_MAX;
    last = 0;
    return sum;
}

}  // namespace Rozideve

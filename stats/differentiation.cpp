/*
 * Measures how far populations differ, first all together and then pair by pair, and tests Fst,
 * PhiST and Snn by shuffling records among them. ComputeDifferentiation gathers each row's records
 * and passes them to Test, which builds one RowStatistics and evaluates the observed labelling and
 * then the shuffled ones with it. Rows of two populations count several labellings side by side in
 * lanes, while others go one labelling at a time. Both ways end in FromLabelSums, which gets PhiST
 * from SolveAmova.
 */
#include "stats/differentiation.h"

#include <array>

#include "stats/labelled_records.h"
#include "stats/parallel_blocks.h"
#include "stats/permutation_rng.h"

namespace Rozideve {

namespace {

// A block's permutations of a row of two populations are summed together.
constexpr size_t kPermutationsPerBlock = PopulationDistances::PairSumsBySite::kLanes;
// Each class costs a pass over all the others, so a block is a fair piece of work for one thread.
constexpr size_t kClassesPerBlock = 64;

// Holds either the statistics themselves or, in Tested, their p-values.
struct Values {
    std::optional<double> fst, phiST, snn;
};

// The statistics of one row's populations under any labelling of its
// records: the nearest neighbours of each class among the row's records do
// not depend on the labels, so they are found once.
class RowStatistics {
public:
    // Reads each pair's distance from the kept triangle where there is one, and otherwise works
    // the distances out again class by class. Both ways fill the same lists of nearest classes and
    // the same row sums. Keeps a reference to `records`, which must outlive it.
    explicit RowStatistics(const LabelledRecords& records) : records(records)
    {
        const std::vector<uint32_t>& classes = records.Classes();
        const size_t k = classes.size();
        std::vector<std::vector<uint32_t>> lists(k);
        rowSums.assign(k, 0);
        if (records.Distances().KeepsDistances())
            FromKeptDistances(lists);
        else
            FromEachClass(lists);
        // A class of several records is left with its last one here, which is never read: Evaluate
        // looks only at classes of weight 1.
        singleRecord.assign(k, 0);
        for (size_t r = 0; r < records.Records(); ++r)
            singleRecord[records.LocalClass(r)] = static_cast<uint32_t>(r);
        // Offsets with one more entry than there are classes, so that the neighbours of class h
        // lie at [h] up to [h + 1] even when it has none.
        neighboursBegin.push_back(0);
        for (size_t h = 0; h < k; ++h) {
            uint64_t others = 0;
            for (const uint32_t g : lists[h]) others += records.Weight(g);
            neighbourWeights.push_back(others);
            // How many records tie as nearest to one record of the class. A class of 3 with no
            // other class at distance 0 gives 2, its own other members; a lone record whose
            // nearest classes weigh 2 and 1 gives 3.
            neighbourCount.push_back(
                static_cast<double>(others + (records.Weight(h) >= 2 ? records.Weight(h) - 1 : 0)));
            neighbours.insert(neighbours.end(), lists[h].begin(), lists[h].end());
            neighboursBegin.push_back(neighbours.size());
        }
    }

private:
    // Along the rows of the kept triangle, in the classes' order there:
    // once for the least distances, once for the classes at them.
    void FromKeptDistances(std::vector<std::vector<uint32_t>>& lists)
    {
        const std::vector<uint32_t>& classes = records.Classes();
        const size_t k = classes.size();
        std::vector<uint32_t> order(k);
        for (size_t i = 0; i < k; ++i) order[i] = static_cast<uint32_t>(i);
        // Kept is asked with the lower class number first, while the row's classes may come in
        // another order. Sorting positions rather than classes keeps the results indexed by local
        // class.
        std::sort(order.begin(), order.end(),
                  [&](uint32_t a, uint32_t b) { return classes[a] < classes[b]; });
        std::vector<uint32_t> least(k);
        // A class of two records or more already has a neighbour at distance 0, so only classes
        // also at 0 can join it. A lone record starts at the maximum and takes the first distance
        // it meets.
        for (size_t h = 0; h < k; ++h) least[h] = records.Weight(h) >= 2 ? 0 : UINT32_MAX;
        const PopulationDistances& distances = records.Distances();
        for (size_t i = 0; i < k; ++i)
            for (size_t j = i + 1; j < k; ++j) {
                const uint32_t d = distances.Kept(classes[order[i]], classes[order[j]]);
                least[order[i]] = std::min(least[order[i]], d);
                least[order[j]] = std::min(least[order[j]], d);
                rowSums[order[i]] += uint64_t{d} * records.Weight(order[j]);
                rowSums[order[j]] += uint64_t{d} * records.Weight(order[i]);
            }
        // Ties can be told only once the least distances are final. Each end is tested by itself,
        // since nearness is not mutual: with A-B 5, B-C 2 and A-C 9, B is nearest to A but C is
        // nearest to B.
        for (size_t i = 0; i < k; ++i)
            for (size_t j = i + 1; j < k; ++j) {
                const uint32_t d = distances.Kept(classes[order[i]], classes[order[j]]);
                if (d == least[order[i]]) lists[order[i]].push_back(order[j]);
                if (d == least[order[j]]) lists[order[j]].push_back(order[i]);
            }
    }

    // Each class met with every other again, on the worker threads.
    void FromEachClass(std::vector<std::vector<uint32_t>>& lists)
    {
        const std::vector<uint32_t>& classes = records.Classes();
        const size_t k = classes.size();
        const size_t blocks = (k + kClassesPerBlock - 1) / kClassesPerBlock;
        ForEachBlock(blocks, [&] {
            return [&, distances = std::vector<uint32_t>()](size_t block) mutable {
                // Each class belongs to exactly one block, so the threads write to different
                // entries of `rowSums` and `lists` and need no lock for them.
                for (size_t h = block * kClassesPerBlock; h < std::min(k, (block + 1) * kClassesPerBlock);
                     ++h) {
                    records.Distances().DistancesFrom(classes[h], classes, distances);
                    uint32_t least = records.Weight(h) >= 2 ? 0 : UINT32_MAX;
                    for (size_t g = 0; g < k; ++g) {
                        if (g == h) continue;
                        least = std::min(least, distances[g]);
                        rowSums[h] += uint64_t{distances[g]} * records.Weight(g);
                    }
                    for (size_t g = 0; g < k; ++g)
                        if (g != h && distances[g] == least) lists[h].push_back(static_cast<uint32_t>(g));
                }
            };
        });
    }

public:
    static constexpr size_t kLanes = PopulationDistances::PairSumsBySite::kLanes;

    // Everything an evaluation writes to, kept apart so that one const RowStatistics can serve
    // several threads, each with a Scratch of its own.
    struct Scratch {
        explicit Scratch(const PopulationDistances& distances) : sums(distances) {}
        PopulationDistances::PairSums sums;
        std::vector<uint32_t> counts;
        std::vector<uint64_t> labelSums;
        // With two labels: the smaller label's counts of classes in each
        // lane's labelling, counts[local * kLanes + lane].
        std::vector<uint32_t> laneCounts;
    };

    // With more than two labels, one labelling.
    Values Evaluate(std::span<const uint32_t> labels, Scratch& scratch) const
    {
        records.CountClasses(labels, scratch.counts);
        records.LabelSums(scratch.counts, scratch.sums, scratch.labelSums);
        Values values = FromLabelSums(scratch.labelSums);
        const size_t p = records.Labels();
        const size_t k = records.Classes().size();
        double snn = 0;
        for (size_t h = 0; h < k; ++h) {
            double share = 0;
            // A class of one record is counted in its label only.
            const bool single = records.Weight(h) == 1;
            // A lone record has just one label, so the loop starts there and breaks after it
            // instead of trying every label.
            for (size_t label = single ? labels[singleRecord[h]] : 0; label < p; ++label) {
                const uint32_t* counts = scratch.counts.data() + label * k;
                if (counts[h] == 0) continue;
                // The other records of the class are neighbours at 0 (none
                // when the class has one record).
                uint64_t same = counts[h] - 1;
                for (size_t i = neighboursBegin[h]; i < neighboursBegin[h + 1]; ++i)
                    same += counts[neighbours[i]];
                // Each of the label's records in this class has `same` neighbours under its own
                // label. A class of 3 split 2 and 1, with no neighbour classes, gives 2 * 1 + 1 *
                // 0 = 2; over its count of 2 that adds 1 to the sum, or 1/3 on average over the
                // three records.
                share += static_cast<double>(counts[h]) * static_cast<double>(same);
                if (single) break;
            }
            snn += share / neighbourCount[h];
        }
        if (records.Records() > 0) values.snn = snn / AllRecords();
        return values;
    }

    // With two labels, up to kLanes labellings at once: Count each into a
    // lane of its own, then Evaluate them all.
    void Clear(Scratch& scratch) const { scratch.laneCounts.assign(records.Classes().size() * kLanes, 0); }
    // Adds to the lane instead of setting it, so Clear must come before each batch and a lane may
    // be counted only once in it. Only records of the smaller label are counted; the rest follow
    // from the class weights.
    void Count(std::span<const uint32_t> labels, size_t lane, Scratch& scratch) const
    {
        for (size_t r = 0; r < labels.size(); ++r)
            scratch.laneCounts[records.LocalClass(r) * kLanes + lane] += labels[r] == Smaller();
    }
    void Evaluate(Scratch& scratch, std::span<Values> out) const
    {
        // The other label's sum follows from the smaller one's: with S the
        // sum over the smaller's records of their distances to all the
        // row's, S = 2 W_small + B and T = W_small + W_other + B, so W_other
        // = T - S + W_small.
        const std::span<const uint32_t> counts = scratch.laneCounts;
        std::array<uint64_t, kLanes> small{}, toAll{};
        records.LabelSums(counts, small);
        const size_t k = records.Classes().size();
        for (size_t h = 0; h < k; ++h)
            for (size_t lane = 0; lane < kLanes; ++lane)
                toAll[lane] += uint64_t{counts[h * kLanes + lane]} * rowSums[h];
        const size_t smaller = Smaller();
        std::array<uint64_t, 2> labelSums{};
        for (size_t lane = 0; lane < out.size(); ++lane) {
            labelSums[smaller] = small[lane];
            // Three records with A alone in the smaller label and distances AB 1, AC 2 and BC 4
            // give 7 - 3 + 0 = 4, the distance BC. The subtraction may pass below zero when the
            // smaller label has the larger sum, but unsigned arithmetic wraps and the addition
            // brings it back.
            labelSums[1 - smaller] = records.Total() - toAll[lane] + small[lane];
            out[lane] = FromLabelSums(labelSums);
        }
        // Snn: the neighbours in the other label follow from those in the
        // smaller; a product with no record of the class is 0, which adds
        // nothing, as when it is left out above.
        std::array<double, kLanes> snn{};
        std::array<uint32_t, kLanes> in{};
        for (size_t h = 0; h < k; ++h) {
            in = {};
            // Gathers, for each lane, how many records of the neighbour classes carry the smaller
            // label; the rest of `neighbourWeights` carry the other.
            for (size_t i = neighboursBegin[h]; i < neighboursBegin[h + 1]; ++i) {
                const uint32_t* of = counts.data() + size_t{neighbours[i]} * kLanes;
                for (size_t lane = 0; lane < kLanes; ++lane) in[lane] += of[lane];
            }
            for (size_t lane = 0; lane < out.size(); ++lane) {
                const uint64_t c = counts[h * kLanes + lane], other = records.Weight(h) - c;
                // With no record of the class and no neighbour in the label, the right factor
                // wraps to a huge number, but it is finite as a double and the zero on the left
                // cancels it.
                const double inSmaller = static_cast<double>(c) * static_cast<double>(c + in[lane] - 1);
                const double inOther = static_cast<double>(other) *
                                       static_cast<double>(other + (neighbourWeights[h] - in[lane]) - 1);
                double share = 0;
                share += smaller == 0 ? inSmaller : inOther;
                share += smaller == 0 ? inOther : inSmaller;
                snn[lane] += share / neighbourCount[h];
            }
        }
        if (records.Records() > 0)
            for (size_t lane = 0; lane < out.size(); ++lane) out[lane].snn = snn[lane] / AllRecords();
    }

private:
    // Equal sizes choose label 0. Shuffling keeps the sizes, so Count and Evaluate agree on the
    // label in every labelling of the row.
    size_t Smaller() const { return records.Size(0) <= records.Size(1) ? 0 : 1; }
    double AllRecords() const
    {
        double n = 0;
        for (size_t label = 0; label < records.Labels(); ++label)
            n += static_cast<double>(records.Size(label));
        return n;
    }

    // Fst and PhiST, from each label's sum over its pairs.
    Values FromLabelSums(std::span<const uint64_t> labelSums) const
    {
        const size_t p = records.Labels();
        Values values;
        // Fst.
        double hw = 0, n = 0, squares = 0, within = 0;
        bool defined = true;
        for (size_t label = 0; label < p; ++label) {
            const double size = static_cast<double>(records.Size(label));
            n += size;
            squares += size * size;
            within += static_cast<double>(labelSums[label]);
            // A population with fewer than two records has no pairs to average, which leaves Fst
            // empty for the whole row. The loop still goes on.
            if (records.Size(label) < 2) {
                defined = false;
                continue;
            }
            hw += static_cast<double>(labelSums[label]) / (size * (size - 1) / 2);
        }
        // Pairs of records from different populations: sizes 2 and 3 give (25 - 13) / 2 = 6.
        const double betweenPairs = (n * n - squares) / 2;
        if (defined && betweenPairs > 0) {
            const double hb = (static_cast<double>(records.Total()) - within) / betweenPairs;
            // The mean within is taken over populations without weighting by size. Two populations
            // of 2 with sums 1 and 1 and a total of 14 have a mean of 1 within and (14 - 2) / 4 =
            // 3 between, so Fst is 1 - 1/3.
            if (hb != 0) values.fst = 1 - (hw / static_cast<double>(p)) / hb;
        }
        // PhiST.
        AmovaSums in;
        for (size_t label = 0; label < p; ++label) in.sizes.push_back(records.Size(label));
        in.sums.assign(labelSums.begin(), labelSums.end());
        in.total = records.Total();
        // `groupOf` stays empty, which makes SolveAmova treat the populations as a single level.
        values.phiST = SolveAmova(in).phiST;
        return values;
    }

private:
    const LabelledRecords& records;
    std::vector<size_t> neighboursBegin;
    std::vector<uint32_t> neighbours;
    std::vector<uint32_t> singleRecord;      // by class of one record, that record
    std::vector<uint64_t> neighbourWeights;  // the records of each class's neighbour classes
    std::vector<double> neighbourCount;      // T of each class
    std::vector<uint64_t> rowSums;           // each class's distances to all the row's records
};

struct Tested {
    Values observed, p;
};

Tested Test(const LabelledRecords& records, const PermutationSettings& settings, uint64_t test)
{
    const RowStatistics statistics(records);
    const bool two = records.Labels() == 2;
    Tested result;
    {
        RowStatistics::Scratch scratch(records.Distances());
        // The observed labelling takes the same path as the shuffled ones, so a shuffle that gives
        // back the same split compares as equal and not as different through rounding.
        if (two) {
            statistics.Clear(scratch);
            statistics.Count(records.Observed(), 0, scratch);
            statistics.Evaluate(scratch, std::span<Values>(&result.observed, 1));
        } else {
            result.observed = statistics.Evaluate(records.Observed(), scratch);
        }
    }
    const uint64_t n = settings.permutations;
    // Without permutations the p-values stay empty and only the statistics are returned.
    if (n == 0) return result;
    AtLeastObserved fst(result.observed.fst), phi(result.observed.phiST), snn(result.observed.snn);
    const size_t blocks = static_cast<size_t>((n + kPermutationsPerBlock - 1) / kPermutationsPerBlock);
    ForEachBlock(blocks, [&] {
        return [&, scratch = RowStatistics::Scratch(records.Distances()), labels = std::vector<uint32_t>(),
                values = std::array<Values, kPermutationsPerBlock>()](size_t block) mutable {
            const uint64_t first = block * kPermutationsPerBlock;
            const size_t count = static_cast<size_t>(std::min<uint64_t>(n - first, kPermutationsPerBlock));
            // Lanes still hold the previous block's counts, and Count would add to them.
            if (two) statistics.Clear(scratch);
            for (size_t lane = 0; lane < count; ++lane) {
                labels = records.Observed();
                // Numbered across all blocks, not within this one, so that no two permutations of
                // a row share a generator.
                PermutationRng rng(settings.seed, test, first + lane);
                Shuffle(std::span<uint32_t>(labels), rng);
                if (two)
                    statistics.Count(labels, lane, scratch);
                else
                    values[lane] = statistics.Evaluate(labels, scratch);
            }
            // Waits until every lane is counted. The span is cut to `count`, so unused lanes of a
            // short last block are not evaluated or noted.
            if (two) statistics.Evaluate(scratch, std::span<Values>(values.data(), count));
            for (size_t lane = 0; lane < count; ++lane) {
                fst.Note(values[lane].fst);
                phi.Note(values[lane].phiST);
                snn.Note(values[lane].snn);
            }
        };
    });
    result.p.fst = fst.P(n);
    result.p.phiST = phi.P(n);
    result.p.snn = snn.P(n);
    return result;
}

void Fill(DifferentiationTable::Row& row, const Tested& tested)
{
    row.fst = tested.observed.fst;
    row.fstP = tested.p.fst;
    row.phiST = tested.observed.phiST;
    row.phiSTP = tested.p.phiST;
    row.snn = tested.observed.snn;
    row.snnP = tested.p.snn;
}

}  // namespace

DifferentiationTable ComputeDifferentiation(const PopulationDistances& distances,
                                            std::span<const std::string> names,
                                            const PermutationSettings& settings)
{
    DifferentiationTable table;
    const size_t count = distances.Populations();
    {
        std::vector<uint32_t> all(count);
        for (size_t p = 0; p < count; ++p) all[p] = static_cast<uint32_t>(p);
        const LabelledRecords records(distances, all);
        DifferentiationTable::Row row;
        row.population1 = "all";
        row.n1 = records.Records();
        // Test number 1 is the one ComputeAmova uses for shuffling records among all populations,
        // and changing it would part their p-values.
        Fill(row, Test(records, settings, 1));
        table.rows.push_back(std::move(row));
    }
    // Each population's sum over its pairs, for pi under the complete rule.
    std::vector<uint64_t> within(count);
    // With a single population in the set, the total over all pairs is the sum within that
    // population.
    for (size_t p = 0; p < count; ++p) {
        const uint32_t one[] = {static_cast<uint32_t>(p)};
        within[p] = LabelledRecords(distances, one).Total();
    }
    const double sites = static_cast<double>(distances.SitesUsed());
    // `between`: the sum over the pairs of a record of each (complete rule).
    const auto perSite = [&](size_t a, size_t b, uint64_t between) -> std::optional<double> {
        // The mean distance per site over the pairs of a record of a and one of b.
        if (distances.Rule() == SiteRule::Pairwise) {
            const auto& sums = distances.PairwisePerSite();
            // Row a, column b of a square table, whose diagonal holds the pairs within one
            // population.
            const size_t at = a * count + b;
            if (sums.pairs.empty() || sums.pairs[at] == 0) return std::nullopt;
            return sums.sums[at] / static_cast<double>(sums.pairs[at]);
        }
        if (sites == 0) return std::nullopt;
        const double na = static_cast<double>(distances.PopulationSize(a));
        // Within one population the mean comes from `within`, and `between` is not read, so
        // callers pass 0 for it.
        if (a == b) {
            if (na < 2) return std::nullopt;
            return static_cast<double>(within[a]) / (na * (na - 1) / 2) / sites;
        }
        const double nb = static_cast<double>(distances.PopulationSize(b));
        return static_cast<double>(between) / (na * nb) / sites;
    };
    // Each pair gets its own number, so its shuffles are its own: three populations use 2, 3 and
    // 4. With only two populations the pair repeats the statistics of the first row, but its
    // p-values may differ slightly.
    uint64_t test = 2;
    for (size_t a = 0; a < count; ++a) {
        for (size_t b = a + 1; b < count; ++b, ++test) {
            const uint32_t both[] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
            const LabelledRecords records(distances, both);
            DifferentiationTable::Row row;
            row.population1 = names[a];
            row.population2 = names[b];
            row.n1 = distances.PopulationSize(a);
            row.n2 = distances.PopulationSize(b);
            // What is left of the total after both populations' own pairs are the pairs across
            // them. Under the pairwise rule this argument goes unread.
            row.dxy = perSite(a, b, records.Total() - within[a] - within[b]);
            const std::optional<double> piA = perSite(a, a, 0), piB = perSite(b, b, 0);
            // The distance between the populations less the average of their own diversities; it
            // can be negative, and is empty if one of the three is.
            if (row.dxy && piA && piB) row.da = *row.dxy - (*piA + *piB) / 2;
            Fill(row, Test(records, settings, test));
            // An Fst of 0.2 gives (5 - 1) / 2 = 2, and an Fst of 1 gives 0. Zero or a negative
            // value leaves the cell empty, as no finite positive number answers to it.
            if (row.fst && *row.fst > 0) row.nm = (1 / *row.fst - 1) / 2;
            table.rows.push_back(std::move(row));
        }
    }
    return table;
}

std::span<const std::string_view> DifferentiationColumns()
{
    // Static, since the span handed out refers to it; DifferentiationCells follows the same order.
    static constexpr std::array<std::string_view, 13> kColumns{
        "population1", "population2", "n1",      "n2",  "Dxy",   "Da", "Fst",
        "Fst_p",       "PhiST",       "PhiST_p", "Snn", "Snn_p", "Nm"};
    return kColumns;
}

std::vector<StatisticsCell> DifferentiationCells(const DifferentiationTable::Row& row)
{
    const auto decimal = [](std::optional<double> value) -> StatisticsCell {
        if (!value) return {};
        return *value;
    };
    // The row for all populations has no second one, so its n2 becomes an empty cell rather than
    // 0.
    return {row.population1,    row.population2,
            uint64_t{row.n1},   row.n2 ? StatisticsCell(*row.n2) : StatisticsCell(),
            decimal(row.dxy),   decimal(row.da),
            decimal(row.fst),   decimal(row.fstP),
            decimal(row.phiST), decimal(row.phiSTP),
            decimal(row.snn),   decimal(row.snnP),
            decimal(row.nm)};
}

}  // namespace Rozideve

/*
 * Splits the summed distances between records into a part for each level, populations or
 * populations within groups, and tests the resulting Phi ratios by permutation. SolveAmova is
 * arithmetic on sums alone; AmovaWork turns one labelling of the records into those sums and calls
 * it. ComputeAmova solves the observed labelling first, then shuffled ones in blocks, each worker
 * with an AmovaWork of its own. A permutation's generator is made from the seed, the test and the
 * permutation's number, so the way blocks are shared out does not change what is drawn.
 */
#include "stats/amova.h"

#include <array>

#include "stats/labelled_records.h"
#include "stats/parallel_blocks.h"
#include "stats/permutation_rng.h"

namespace Rozideve {

namespace {

// An empty part or a zero divisor gives an empty result, so an undefined component carries through
// to the values derived from it instead of turning into infinity or NaN.
std::optional<double> Ratio(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b || *b == 0) return std::nullopt;
    return *a / *b;
}

// Tests of the AMOVA, each with permutations of its own. Records among all
// populations are shuffled as for the first row of the differentiation
// (ComputeDifferentiation's test 1), so that the one-level PhiST gets the
// same p-value in both files.
enum Test : uint64_t {
    kRecordsAmongPopulations = 1,
    // Far above the test numbers that ComputeDifferentiation counts up from 2 for its pairs, so
    // these two tests do not draw the same shuffles as a pair's row.
    kRecordsWithinGroups = 1ULL << 40,
    kPopulationsAmongGroups
};

// Only shares out the work: each permutation makes its own generator, so another size here gives
// the same shuffles.
constexpr size_t kPermutationsPerBlock = 16;

}  // namespace

AmovaSolution SolveAmova(const AmovaSums& in)
{
    AmovaSolution out;
    const size_t p = in.sizes.size();
    uint64_t n = 0;
    double sumSquares = 0;  // sum of N_p^2
    double withinPopulations = 0;
    for (size_t i = 0; i < p; ++i) {
        n += in.sizes[i];
        sumSquares += static_cast<double>(in.sizes[i]) * static_cast<double>(in.sizes[i]);
        // The sums run over unordered pairs, so dividing by N gives the sum of squares. An empty
        // population has none to add, and its 0/0 would make the whole sum NaN.
        if (in.sizes[i] > 0)
            withinPopulations += static_cast<double>(in.sums[i]) / static_cast<double>(in.sizes[i]);
    }
    const double nd = static_cast<double>(n);
    const double total = n > 0 ? static_cast<double>(in.total) / nd : 0;
    const auto meanSquare = [](double ss, uint64_t df) -> std::optional<double> {
        if (df == 0) return std::nullopt;
        return ss / static_cast<double>(df);
    };
    // The degrees of freedom are unsigned differences, so they mean something only with at least
    // as many records as populations. When every population holds one record this is 0, and every
    // variance and Phi below stays empty.
    const uint64_t dfWithin = n - p;
    const std::optional<double> sigmaWithin = meanSquare(withinPopulations, dfWithin);
    if (in.groupOf.empty()) {
        const uint64_t dfAmong = p - 1;
        const double among = total - withinPopulations;
        // The average population size corrected for unequal samples: sizes 2 and 2 give (4 - 8/4)
        // / 1 = 2, sizes 1 and 3 give (4 - 10/4) / 1 = 1.5.
        const std::optional<double> n0 =
            dfAmong > 0 && n > 0
                ? std::optional<double>((nd - sumSquares / nd) / static_cast<double>(dfAmong))
                : std::nullopt;
        // Not clamped at zero: populations that differ less than their own records do give a
        // negative component, and so a negative PhiST.
        std::optional<double> sigmaAmong;
        if (const auto ms = meanSquare(among, dfAmong); ms && sigmaWithin && n0 && *n0 != 0)
            sigmaAmong = (*ms - *sigmaWithin) / *n0;
        std::optional<double> sigmaTotal;
        if (sigmaAmong && sigmaWithin) sigmaTotal = *sigmaAmong + *sigmaWithin;
        // Two populations of 2 with a distance of 1 inside each and 3 between them have total 14/4
        // = 3.5, within 1 and among 2.5. The variances are then 0.5 within and (2.5 - 0.5) / 2 = 1
        // among, and PhiST is 1 / 1.5, about 0.67.
        out.levels = {{"Among populations", dfAmong, among, sigmaAmong},
                      {"Within populations", dfWithin, withinPopulations, sigmaWithin},
                      {"Total", n - 1, total, sigmaTotal}};
        out.phiST = Ratio(sigmaAmong, sigmaTotal);
        return out;
    }

    const size_t g = in.groupSizes.size();
    double withinGroups = 0, groupSquares = 0, nestedSquares = 0;  // sum N_g^2, sum_g sum_p N_p^2 / N_g
    for (size_t i = 0; i < g; ++i) {
        const double size = static_cast<double>(in.groupSizes[i]);
        groupSquares += size * size;
        if (in.groupSizes[i] > 0) withinGroups += static_cast<double>(in.groupSums[i]) / size;
    }
    for (size_t i = 0; i < p; ++i) {
        const double groupSize = static_cast<double>(in.groupSizes[in.groupOf[i]]);
        if (groupSize > 0)
            nestedSquares += static_cast<double>(in.sizes[i]) * static_cast<double>(in.sizes[i]) / groupSize;
    }
    const uint64_t dfGroups = g - 1, dfNested = p - g;
    const double amongGroups = total - withinGroups, nested = withinGroups - withinPopulations;
    std::optional<double> nCoefficient, nPrime, nSecond;
    // Four populations of 2 in two equal groups have nestedSquares 4, sumSquares 16 and
    // groupSquares 32, which gives n = (8 - 4) / 2 = 2, n' = (4 - 2) / 1 = 2 and n'' = (8 - 4) / 1
    // = 4.
    if (dfNested > 0) nCoefficient = (nd - nestedSquares) / static_cast<double>(dfNested);
    if (dfGroups > 0 && n > 0) {
        nPrime = (nestedSquares - sumSquares / nd) / static_cast<double>(dfGroups);
        nSecond = (nd - groupSquares / nd) / static_cast<double>(dfGroups);
    }
    std::optional<double> sigmaB, sigmaA;
    // Comes before sigmaA, which subtracts it. With one population in each group there are no
    // nested degrees of freedom, so sigmaB is empty and with it sigmaA, the total and all three
    // Phi values.
    if (const auto ms = meanSquare(nested, dfNested); ms && sigmaWithin && nCoefficient && *nCoefficient != 0)
        sigmaB = (*ms - *sigmaWithin) / *nCoefficient;
    // nPrime is set together with nSecond, so testing nSecond covers both.
    if (const auto ms = meanSquare(amongGroups, dfGroups);
        ms && sigmaWithin && sigmaB && nSecond && *nSecond != 0)
        sigmaA = (*ms - *sigmaWithin - *nPrime * *sigmaB) / *nSecond;
    std::optional<double> sigmaTotal;
    if (sigmaA && sigmaB && sigmaWithin) sigmaTotal = *sigmaA + *sigmaB + *sigmaWithin;
    // ComputeAmova attaches the Phi values by position and takes the last level as the total, so
    // this order must change together with it.
    out.levels = {{"Among groups", dfGroups, amongGroups, sigmaA},
                  {"Among populations within groups", dfNested, nested, sigmaB},
                  {"Within populations", dfWithin, withinPopulations, sigmaWithin},
                  {"Total", n - 1, total, sigmaTotal}};
    // The three are tied together by 1 - PhiST = (1 - PhiSC)(1 - PhiCT).
    out.phiCT = Ratio(sigmaA, sigmaTotal);
    if (sigmaB && sigmaWithin) out.phiSC = Ratio(sigmaB, *sigmaB + *sigmaWithin);
    if (sigmaA && sigmaB) out.phiST = Ratio(*sigmaA + *sigmaB, sigmaTotal);
    return out;
}

namespace {

// The AMOVA of one labelling of the records and one grouping of the
// populations, with the scratch it needs.
class AmovaWork {
public:
    // Keeps a reference to `records`, which must outlive it. The total and the population sizes go
    // into `base` once, because shuffling labels changes neither.
    AmovaWork(const LabelledRecords& records, std::span<const uint32_t> groupOf, size_t groups)
        : records(records), sums(records.Distances()), groups(groups)
    {
        base.groupOf.assign(groupOf.begin(), groupOf.end());
        base.total = records.Total();
        for (size_t label = 0; label < records.Labels(); ++label) base.sizes.push_back(records.Size(label));
    }

    // With `groupOf` empty, the grouping given at first.
    AmovaSolution Solve(std::span<const uint32_t> labels, std::span<const uint32_t> groupOf = {})
    {
        AmovaSums in = base;
        if (!groupOf.empty()) in.groupOf.assign(groupOf.begin(), groupOf.end());
        records.CountClasses(labels, counts);
        records.LabelSums(counts, sums, in.sums);
        if (!in.groupOf.empty()) {
            in.groupSizes.assign(groups, 0);
            in.groupSums.assign(groups, 0);
            // All populations of a group are added before its sum is taken, so that pairs between
            // them count as well. Sizes are added up anew because moving populations of unequal
            // size between groups changes them.
            for (size_t group = 0; group < groups; ++group) {
                for (size_t label = 0; label < in.groupOf.size(); ++label) {
                    if (in.groupOf[label] != group) continue;
                    in.groupSizes[group] += in.sizes[label];
                    records.AddLabel(counts, label, sums);
                }
                in.groupSums[group] = sums.End();
            }
        }
        return SolveAmova(in);
    }

private:
    const LabelledRecords& records;
    PopulationDistances::PairSums sums;
    size_t groups;
    AmovaSums base;
    std::vector<uint32_t> counts;
};

}  // namespace

AmovaTable ComputeAmova(const PopulationDistances& distances, std::span<const uint32_t> groupOf,
                        const PermutationSettings& settings)
{
    // Every population in its own order, so that label p is population p; `groupOf` is indexed by
    // label on the strength of this.
    std::vector<uint32_t> all(distances.Populations());
    for (size_t p = 0; p < all.size(); ++p) all[p] = static_cast<uint32_t>(p);
    const LabelledRecords records(distances, all);
    size_t groups = 0;
    // The highest group number plus one, and 0 when no grouping is given.
    for (const uint32_t group : groupOf) groups = std::max<size_t>(groups, group + 1);
    const AmovaSolution observed = AmovaWork(records, groupOf, groups).Solve(records.Observed());

    // The records of each group, for the permutations within groups.
    std::vector<std::vector<uint32_t>> groupRecords(groups);
    if (!groupOf.empty())
        for (size_t r = 0; r < records.Records(); ++r)
            groupRecords[groupOf[records.Observed()[r]]].push_back(static_cast<uint32_t>(r));

    const uint64_t n = settings.permutations;
    AtLeastObserved st(observed.phiST), sc(observed.phiSC), ct(observed.phiCT);
    // Rounded up: 1000 permutations make 63 blocks, the last of which covers only 992 to 999. No
    // permutations make no blocks.
    const size_t blocks = static_cast<size_t>((n + kPermutationsPerBlock - 1) / kPermutationsPerBlock);
    ForEachBlock(blocks, [&] {
        return
            [&, work = AmovaWork(records, groupOf, groups), labels = std::vector<uint32_t>(),
             gathered = std::vector<uint32_t>(), grouping = std::vector<uint32_t>()](size_t block) mutable {
                for (uint64_t i = block * kPermutationsPerBlock;
                     i < std::min<uint64_t>(n, (block + 1) * kPermutationsPerBlock); ++i) {
                    // Each shuffle starts again from the observed labels, so a permutation does
                    // not depend on those done before it in the block.
                    labels = records.Observed();
                    PermutationRng amongAll(settings.seed, kRecordsAmongPopulations, i);
                    Shuffle(std::span<uint32_t>(labels), amongAll);
                    st.Note(work.Solve(labels).phiST);
                    if (groupOf.empty()) continue;
                    labels = records.Observed();
                    PermutationRng withinGroups(settings.seed, kRecordsWithinGroups, i);
                    // Labels are lifted out, shuffled and put back among the same records, so no
                    // record leaves its group. One generator serves the groups in turn, which
                    // makes their order part of what a seed gives.
                    for (const std::vector<uint32_t>& members : groupRecords) {
                        gathered.clear();
                        for (const uint32_t r : members) gathered.push_back(labels[r]);
                        Shuffle(std::span<uint32_t>(gathered), withinGroups);
                        for (size_t k = 0; k < members.size(); ++k) labels[members[k]] = gathered[k];
                    }
                    sc.Note(work.Solve(labels).phiSC);
                    grouping.assign(groupOf.begin(), groupOf.end());
                    PermutationRng amongGroups(settings.seed, kPopulationsAmongGroups, i);
                    Shuffle(std::span<uint32_t>(grouping), amongGroups);
                    // The records keep their observed populations here and only the populations'
                    // groups are shuffled, so each group keeps its number of populations.
                    ct.Note(work.Solve(records.Observed(), grouping).phiCT);
                }
            };
    });

    AmovaTable table;
    const std::optional<double> totalVariance = observed.levels.back().variance;
    for (const AmovaSolution::Level& level : observed.levels) {
        AmovaTable::Row row;
        row.source = level.source;
        row.df = level.df;
        row.ss = level.ss;
        row.variance = level.variance;
        // A share of the summed components, not of the sum of squares; a negative component shows
        // as a negative percentage.
        row.percent = Ratio(level.variance, totalVariance);
        if (row.percent) *row.percent *= 100;
        table.rows.push_back(row);
    }
    // The row numbers follow the order of levels in SolveAmova. PhiST sits on the row of variance
    // within populations, which is row 1 with one level and row 2 with two.
    const auto mark = [&](size_t row, std::string_view name, std::optional<double> phi,
                          const AtLeastObserved& values) {
        table.rows[row].phiName = name;
        table.rows[row].phi = phi;
        table.rows[row].p = values.P(n);
    };
    if (groupOf.empty()) {
        mark(1, "PhiST", observed.phiST, st);
    } else {
        mark(0, "PhiCT", observed.phiCT, ct);
        mark(1, "PhiSC", observed.phiSC, sc);
        mark(2, "PhiST", observed.phiST, st);
    }
    return table;
}

std::span<const std::string_view> AmovaColumns()
{
    // Static, because the returned span points into it. AmovaCells must list its cells in this
    // same order.
    static constexpr std::array<std::string_view, 8> kColumns{"source",  "df",       "SS",  "variance",
                                                              "percent", "phi_name", "phi", "p"};
    return kColumns;
}

std::vector<StatisticsCell> AmovaCells(const AmovaTable::Row& row)
{
    const auto decimal = [](std::optional<double> value) -> StatisticsCell {
        if (!value) return {};
        return *value;
    };
    return {std::string(row.source), uint64_t{row.df},         row.ss,           decimal(row.variance),
            decimal(row.percent),    std::string(row.phiName), decimal(row.phi), decimal(row.p)};
}

}  // namespace Rozideve

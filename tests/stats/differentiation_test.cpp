// Differentiation between populations and the AMOVA: fixtures worked by
// hand, then random alignments against a plain implementation that meets
// every pair of records site by site, and permutation p-values against an
// enumeration of every relabelling of a sample small enough to list them.

#include "stats/differentiation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/worker_threads.h"
#include "stats/amova.h"
#include "stats/permutation_rng.h"
#include "stats/population_distances.h"
#include "tests/stats/grouped_sample.h"

namespace {

using namespace Rozideve;
using rozideve_test::GroupedSample;

// Records of the sample by population (numbers from 1 in record order).
std::vector<std::vector<uint32_t>> ByPopulation(const std::vector<size_t>& populationOf, size_t populations)
{
    // Sized beforehand, so a population's place is its number even if it has no records. The
    // labels must be below `populations`, which is not checked. Labels 0, 0, 1 give {1, 2} and
    // {3}.
    std::vector<std::vector<uint32_t>> by(populations);
    for (size_t r = 0; r < populationOf.size(); ++r)
        by[populationOf[r]].push_back(static_cast<uint32_t>(r + 1));
    return by;
}

std::vector<std::string> Names(size_t count)
{
    std::vector<std::string> names;
    for (size_t p = 0; p < count; ++p) {
        // Appended: GCC 12 at -O3 takes "P" + ... for an overlapping copy.
        std::string name = "P";
        name += std::to_string(p + 1);
        names.push_back(name);
    }
    return names;
}

// A statistic that is undefined must be undefined on both sides. The ASSERT leaves this helper
// when only one has a value, so `*actual` is not read empty; the calling test goes on.
void ExpectClose(const std::optional<double>& actual, const std::optional<double>& expected,
                 const std::string& what)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        // The tolerance is absolute up to 1 and relative above it: 1e-9 for an expected 0.5, 1e-7
        // for an expected 100.
        EXPECT_NEAR(*actual, *expected, 1e-9 * std::max(1.0, std::abs(*expected))) << what;
    }
}

// --- The plain implementation ----------------------------------------------

struct Plain {
    // The tests fill these four members by position in braces, so their order matters to those
    // calls. Records count from 0 here, while ByPopulation gives numbers from 1.
    SiteRule rule;
    std::vector<std::string> sequences;
    std::vector<size_t> populationOf;
    size_t populations;

    std::vector<size_t> Members(size_t p) const
    {
        std::vector<size_t> members;
        for (size_t r = 0; r < populationOf.size(); ++r)
            if (populationOf[r] == p) members.push_back(r);
        return members;
    }
    // Only capital letters count as bases. N, R and the gap do not, so a site with one of them is
    // passed over as missing.
    static bool Base(char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T' || c == 'U'; }
    static char Same(char c) { return c == 'U' ? 'T' : c; }
    // Under Complete one record without a base removes the site for the whole sample, even from a
    // comparison of two populations that record is not in. Under Pairwise no site is removed here;
    // Differences and Shared look at the two records themselves.
    bool Used(size_t site) const
    {
        if (rule == SiteRule::Pairwise) return true;
        for (const std::string& s : sequences)
            if (!Base(s[site])) return false;
        return true;
    }
    // The length is taken from the first sequence, so there must be at least one and the others
    // must be as long.
    size_t CommonSites() const
    {
        size_t used = 0;
        for (size_t s = 0; s < sequences[0].size(); ++s) used += Used(s);
        return used;
    }
    // A site adds 1 when both records have a base there and the bases differ. Under Pairwise ACNT
    // against AGGU gives 1: C and G differ, N is passed over, and T equals U.
    size_t Differences(size_t a, size_t b) const
    {
        size_t d = 0;
        for (size_t s = 0; s < sequences[0].size(); ++s)
            d += Used(s) && Base(sequences[a][s]) && Base(sequences[b][s]) &&
                 Same(sequences[a][s]) != Same(sequences[b][s]);
        return d;
    }
    // This is what PerSite divides by. Under Complete it is the same for all pairs; under Pairwise
    // AN-T and ACGN share only their first site.
    size_t Shared(size_t a, size_t b) const
    {
        if (rule == SiteRule::Complete) return CommonSites();
        size_t n = 0;
        for (size_t s = 0; s < sequences[0].size(); ++s) n += Base(sequences[a][s]) && Base(sequences[b][s]);
        return n;
    }
    // Mean per-site distance between (or within, a == b) populations.
    std::optional<double> PerSite(size_t pa, size_t pb) const
    {
        double sum = 0;
        size_t pairs = 0;
        for (size_t a : Members(pa))
            for (size_t b : Members(pb)) {
                // Within one population this takes a pair once and leaves out a record against
                // itself.
                if (pa == pb && b <= a) continue;
                const size_t shared = Shared(a, b);
                // A pair with no site in common has no distance. It is left out of the count as
                // well as the sum, so it neither divides by zero nor pulls the mean down.
                if (shared == 0) continue;
                sum += static_cast<double>(Differences(a, b)) / static_cast<double>(shared);
                ++pairs;
            }
        // A population of one record ends here when compared with itself, so its pi is empty and
        // so is any Da that needs it.
        if (pairs == 0) return std::nullopt;
        return sum / static_cast<double>(pairs);
    }
    // Sum of differences over pairs of records both in `set`.
    double PairSum(const std::vector<size_t>& set) const
    {
        // An unordered pair is added once, and a set of one record gives 0.
        double sum = 0;
        for (size_t i = 0; i < set.size(); ++i)
            for (size_t j = i + 1; j < set.size(); ++j)
                sum += static_cast<double>(Differences(set[i], set[j]));
        return sum;
    }

    // A value stays empty where its formula would divide by zero, which the tests compare with the
    // product's own empty values.
    struct Row {
        std::optional<double> fst, phiST, snn;
    };
    // The statistics of populations `chosen`, the records' labels given.
    Row Statistics(const std::vector<size_t>& chosen, const std::vector<size_t>& label) const
    {
        // Records outside `chosen` take no part. The labels come from the caller rather than from
        // `populationOf`, so the same code serves the observed sample and a relabelled one.
        std::vector<size_t> records;
        for (size_t r = 0; r < label.size(); ++r)
            if (std::find(chosen.begin(), chosen.end(), label[r]) != chosen.end()) records.push_back(r);
        Row row;
        // Fst.
        double hw = 0, hb = 0, between = 0;
        bool defined = true;
        for (size_t p : chosen) {
            std::vector<size_t> members;
            for (size_t r : records)
                if (label[r] == p) members.push_back(r);
            // One record makes no pair, so the mean within its population does not exist and Fst
            // is left empty for the whole set. PhiST and Snn can still have values.
            if (members.size() < 2)
                defined = false;
            else
                hw += PairSum(members) / (static_cast<double>(members.size() * (members.size() - 1)) / 2);
        }
        // A plain mean over the populations: a population of two records weighs as much as one of
        // six.
        hw /= static_cast<double>(chosen.size());
        for (size_t i = 0; i < records.size(); ++i)
            for (size_t j = i + 1; j < records.size(); ++j)
                if (label[records[i]] != label[records[j]]) {
                    // `hb` is a sum until the division by `between` below, which counts the pairs
                    // across populations.
                    hb += static_cast<double>(Differences(records[i], records[j]));
                    ++between;
                }
        // With no difference between the populations Hb is 0 and there is no ratio to take. With
        // Hw = 1 and a sum of 8 over 4 pairs, Hb = 2 and Fst = 0.5.
        if (defined && between > 0 && hb > 0) row.fst = 1 - hw / (hb / between);
        // PhiST, one level.
        const double n = static_cast<double>(records.size());
        const double p = static_cast<double>(chosen.size());
        double ssWithin = 0, squares = 0;
        for (size_t q : chosen) {
            std::vector<size_t> members;
            for (size_t r : records)
                if (label[r] == q) members.push_back(r);
            // The number of differences serves as a squared distance, so the sum over pairs
            // divided by the size is the sum of squares around the centre. A chosen population
            // without records would give 0/0 here.
            ssWithin += PairSum(members) / static_cast<double>(members.size());
            squares += static_cast<double>(members.size() * members.size());
        }
        const double ssTotal = PairSum(records) / n;
        // With one record in each population n equals p, no degrees of freedom are left within
        // them, and PhiST stays empty. `chosen` must hold at least two populations, or p - 1 is
        // zero.
        if (n > p) {
            const double sigmaW = ssWithin / (n - p);
            // The size that unequal populations count as: sizes 2 and 2 give (4 - 8/4)/1 = 2,
            // sizes 3 and 1 give (4 - 10/4)/1 = 1.5.
            const double n0 = (n - squares / n) / (p - 1);
            const double sigmaA = ((ssTotal - ssWithin) / (p - 1) - sigmaW) / n0;
            // sigmaA may be negative and then gives a negative PhiST. If all records are alike
            // both parts are 0 and there is no share to state.
            if (sigmaA + sigmaW != 0) row.phiST = sigmaA / (sigmaA + sigmaW);
        }
        // Snn.
        double snn = 0;
        for (size_t j : records) {
            // The nearest distance is the bare number of differences, also under Pairwise, where
            // pairs may share different numbers of sites.
            size_t least = SIZE_MAX;
            for (size_t k : records)
                if (k != j) least = std::min(least, Differences(j, k));
            // Ties share the vote: `t` counts the records at the least distance and `w` those of
            // them with the same label. Two nearest neighbours, one of them at home, add 1/2 to
            // the sum.
            double t = 0, w = 0;
            for (size_t k : records)
                if (k != j && Differences(j, k) == least) {
                    ++t;
                    w += label[k] == label[j];
                }
            snn += w / t;
        }
        row.snn = snn / n;
        return row;
    }

    // The two-level AMOVA's Phi values.
    struct Phis {
        std::optional<double> st, sc, ct;
    };
    // `label` gives a record's population and `groupOf` a population's group, so a permutation
    // test can vary either and hold the other. Each population and each group needs a record, or a
    // division below has a zero size.
    Phis TwoLevels(const std::vector<size_t>& label, const std::vector<size_t>& groupOf, size_t groups) const
    {
        const double n = static_cast<double>(label.size());
        const double p = static_cast<double>(populations), g = static_cast<double>(groups);
        std::vector<size_t> all(label.size());
        for (size_t r = 0; r < all.size(); ++r) all[r] = r;
        const double ssTotal = PairSum(all) / n;
        // Besides the three sums of squares these gather the squared sizes of populations and
        // groups, from which the coefficients n, n' and n'' of unequal sizes are made further
        // down.
        double ssWithinPopulations = 0, ssWithinGroups = 0, squares = 0, nested = 0, groupSquares = 0;
        for (size_t q = 0; q < populations; ++q) {
            std::vector<size_t> members;
            for (size_t r : all)
                if (label[r] == q) members.push_back(r);
            ssWithinPopulations += PairSum(members) / static_cast<double>(members.size());
            squares += static_cast<double>(members.size() * members.size());
        }
        for (size_t h = 0; h < groups; ++h) {
            std::vector<size_t> members;
            for (size_t r : all)
                if (groupOf[label[r]] == h) members.push_back(r);
            ssWithinGroups += PairSum(members) / static_cast<double>(members.size());
            groupSquares += static_cast<double>(members.size() * members.size());
            for (size_t q = 0; q < populations; ++q) {
                if (groupOf[q] != h) continue;
                const double size = static_cast<double>(std::count(label.begin(), label.end(), q));
                // Population size squared over the size of its group. Sizes 2, 2 and 2, 3 in
                // groups of 4 and 5 give 4/4 + 4/4 + 4/5 + 9/5 = 4.6.
                nested += size * size / static_cast<double>(members.size());
            }
        }
        Phis phis;
        // These are the cases without degrees of freedom at some level: one record per population,
        // one population per group, or a single group. All three Phis then stay empty.
        if (n <= p || p <= g || g < 2) return phis;
        const double sigmaC = ssWithinPopulations / (n - p);
        // For the sizes 2, 2 | 2, 3 (n = 9, p = 4, g = 2) `nn` is (9 - 4.6)/2 = 2.2, `n1` is 4.6 -
        // 21/9 = 2.27 and `n2` is 9 - 41/9 = 4.44.
        const double nn = (n - nested) / (p - g);
        const double n1 = (nested - squares / n) / (g - 1);
        const double n2 = (n - groupSquares / n) / (g - 1);
        // The components are solved from the lowest level up: sigmaB needs sigmaC taken off first,
        // and sigmaA needs both.
        const double sigmaB = ((ssWithinGroups - ssWithinPopulations) / (p - g) - sigmaC) / nn;
        const double sigmaA = ((ssTotal - ssWithinGroups) / (g - 1) - sigmaC - n1 * sigmaB) / n2;
        const double total = sigmaA + sigmaB + sigmaC;
        // Components can be negative and so could cancel out, hence a check of the sum and not of
        // the parts.
        if (total != 0) {
            phis.st = (sigmaA + sigmaB) / total;
            phis.ct = sigmaA / total;
        }
        // PhiSC leaves the variance among groups out of its denominator, so it can have a value
        // when the other two do not.
        if (sigmaB + sigmaC != 0) phis.sc = sigmaB / (sigmaB + sigmaC);
        return phis;
    }
};

// `distances` is built from `sample.Sequences()`, and members are initialised in the order they
// are declared, so `sample` must stay first.
struct Product {
    GroupedSample sample;
    PopulationDistances distances;
    Product(const std::vector<std::string>& sequences, const std::vector<size_t>& populationOf,
            size_t populations, SiteRule rule)
        : sample(sequences),
          distances(sample.Sequences(), ByPopulation(populationOf, populations), rule, true)
    {
    }
};

// --- Hand-worked fixtures ---------------------------------------------------

TEST(Differentiation, TwoPopulationsWithNoSharedHaplotypeAreApartCompletely)
{
    // Within each population no difference; between, 2 at each of 4 pairs.
    // Hw = 0, Hb = 2: Fst = 1, Nm = 0. SSD total = 8/4, within 0, n0 = 2,
    // sigma_a = (2/1 - 0)/2 = 1: PhiST = 1. Every nearest neighbour is at
    // home: Snn = 1. Dxy = 2/2 sites, pi = 0 in each: Da = 1.
    const Product product({"AA", "AA", "CC", "CC"}, {0, 0, 1, 1}, 2, SiteRule::Complete);
    // The braces hold the number of permutations and the seed. With 0 permutations the p-values
    // stay empty, as checked in the loop.
    const DifferentiationTable table = ComputeDifferentiation(product.distances, Names(2), {0, 1});
    // The first row compares all populations at once and the others take one pair each, so two
    // populations give two rows.
    ASSERT_EQ(table.rows.size(), 2u);
    for (const DifferentiationTable::Row& row : table.rows) {
        ExpectClose(row.fst, 1.0, "Fst");
        ExpectClose(row.phiST, 1.0, "PhiST");
        ExpectClose(row.snn, 1.0, "Snn");
        EXPECT_FALSE(row.fstP || row.phiSTP || row.snnP);
    }
    EXPECT_EQ(table.rows[0].population1, "all");
    EXPECT_EQ(table.rows[0].n1, 4u);
    // These belong to a pair of populations, so the row for all of them leaves them empty.
    EXPECT_FALSE(table.rows[0].n2 || table.rows[0].dxy || table.rows[0].da || table.rows[0].nm);
    EXPECT_EQ(table.rows[1].population1, "P1");
    EXPECT_EQ(table.rows[1].population2, "P2");
    EXPECT_EQ(table.rows[1].n2, 2u);
    ExpectClose(table.rows[1].dxy, 1.0, "Dxy");
    ExpectClose(table.rows[1].da, 1.0, "Da");
    ExpectClose(table.rows[1].nm, 0.0, "Nm");
}

TEST(Differentiation, IdenticalPopulationsGiveNoPositiveFstAndNoNm)
{
    // W = 1 in each, Hw = 1; between: 2 of 4 pairs differ by 1, Hb = 0.5:
    // Fst = 1 - 1/0.5 = -1, Nm empty. SSD total 4/4 = 1, within 1/2 + 1/2,
    // among 0; sigma_w = 1/2, n0 = 2, sigma_a = -1/4: PhiST = -1. Each
    // record's one nearest neighbour (at 0) is in the other population:
    // Snn = 0. Dxy = 0.5/2 sites, pi = 1/2 each: Da = -0.25.
    const Product product({"AC", "AG", "AC", "AG"}, {0, 0, 1, 1}, 2, SiteRule::Complete);
    const DifferentiationTable table = ComputeDifferentiation(product.distances, Names(2), {0, 1});
    const DifferentiationTable::Row& row = table.rows[1];
    ExpectClose(row.fst, -1.0, "Fst");
    // Nm is left empty for an Fst that is not positive, whereas the previous test has a value of 0
    // for it at Fst = 1.
    EXPECT_FALSE(row.nm);
    ExpectClose(row.phiST, -1.0, "PhiST");
    ExpectClose(row.snn, 0.0, "Snn");
    ExpectClose(row.dxy, 0.25, "Dxy");
    ExpectClose(row.da, -0.25, "Da");
}

TEST(Amova, MatchesAWorkedExampleOfUnequalSizes)
{
    // Six records in populations of 3, 2 and 1 over 4 sites:
    //   P1: AAAA AAAC AACC   P2: CCCC CCCA   P3: ACCC
    // Differences: within P1 1+2+1 = 4, within P2 1; all 15 pairs sum to
    // 13 + 10 + 6 + 2 + 2 = 33 (from AAAA, AAAC, ... in turn).
    // SSD total = 33/6; within = 4/3 + 1/2 + 0 = 11/6; among = 22/6.
    // df 2 and 3; n0 = (6 - 14/6)/2 = 11/6; sigma_w = (11/6)/3 = 11/18;
    // sigma_a = ((22/6)/2 - 11/18)/(11/6) = (22/18)(6/11) = 2/3;
    // PhiST = (2/3) / (2/3 + 11/18) = 12/23.
    const Product product({"AAAA", "AAAC", "AACC", "CCCC", "CCCA", "ACCC"}, {0, 0, 0, 1, 1, 2}, 3,
                          SiteRule::Complete);
    // An empty list of groups asks for the one-level analysis, with rows for among populations,
    // within populations and the total.
    const AmovaTable table = ComputeAmova(product.distances, {}, {0, 1});
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0].source, "Among populations");
    EXPECT_EQ(table.rows[0].df, 2u);
    EXPECT_NEAR(table.rows[0].ss, 22.0 / 6, 1e-12);
    ExpectClose(table.rows[0].variance, 2.0 / 3, "sigma_a");
    EXPECT_EQ(table.rows[1].df, 3u);
    EXPECT_NEAR(table.rows[1].ss, 11.0 / 6, 1e-12);
    ExpectClose(table.rows[1].variance, 11.0 / 18, "sigma_w");
    EXPECT_EQ(table.rows[1].phiName, "PhiST");
    const double phi = 12.0 / 23;
    ExpectClose(table.rows[1].phi, phi, "PhiST");
    // With one level the share of variance among populations is PhiST itself, so the two must
    // agree although they stand in different rows.
    ExpectClose(table.rows[0].percent, 100 * phi, "percent");
    EXPECT_EQ(table.rows[2].source, "Total");
    EXPECT_EQ(table.rows[2].df, 5u);
    EXPECT_NEAR(table.rows[2].ss, 33.0 / 6, 1e-12);
    ExpectClose(table.rows[2].percent, 100.0, "percent");
    EXPECT_FALSE(table.rows[1].p);
}

TEST(Amova, AgreesWithAde4)
{
    // The values of tests/stats/amova_ade4.R (ade4 1.7-22), one level and
    // two, on four populations of unequal sizes.
    const Product product({"AAAA", "AAAC", "AACC", "CCCC", "CCCA", "ACCC", "AAAC", "CCAA", "CCCC"},
                          {0, 0, 1, 1, 2, 2, 3, 3, 3}, 4, SiteRule::Complete);
    const AmovaTable one = ComputeAmova(product.distances, {}, {0, 1});
    ExpectClose(one.rows[0].variance, 0.0599999999999998, "sigma_a");
    ExpectClose(one.rows[1].variance, 1.0333333333333334, "sigma_w");
    ExpectClose(one.rows[2].variance, 1.0933333333333333, "sigma_T");
    ExpectClose(one.rows[1].phi, 0.0548780487804877, "PhiST");
    // One entry per population, not per record: the first two populations form group 0 and the
    // last two group 1.
    const std::vector<uint32_t> groups = {0, 0, 1, 1};
    const AmovaTable two = ComputeAmova(product.distances, groups, {0, 1});
    // A negative component is reported as it is, not raised to 0, and makes the percentage and
    // PhiCT negative too.
    ExpectClose(two.rows[0].variance, -0.0520454545454545, "sigma_a");
    ExpectClose(two.rows[1].variance, 0.0946969696969695, "sigma_b");
    // The same value as in the one-level table, since putting populations into groups does not
    // touch the variance within them.
    ExpectClose(two.rows[2].variance, 1.0333333333333334, "sigma_c");
    ExpectClose(two.rows[3].variance, 1.0759848484848484, "sigma_T");
    ExpectClose(two.rows[0].percent, -4.83700626628176, "percent");
    EXPECT_EQ(two.rows[0].phiName, "PhiCT");
    ExpectClose(two.rows[0].phi, -0.0483700626628176, "PhiCT");
    EXPECT_EQ(two.rows[1].phiName, "PhiSC");
    ExpectClose(two.rows[1].phi, 0.0839489590329078, "PhiSC");
    EXPECT_EQ(two.rows[2].phiName, "PhiST");
    // The first two components over the total: (-0.0520 + 0.0947) / 1.0760 = 0.0396.
    ExpectClose(two.rows[2].phi, 0.0396395127789902, "PhiST");
    EXPECT_EQ(two.rows[3].phiName, "");
}

// --- Random alignments against the plain implementation ---------------------

struct RandomSample {
    std::vector<std::string> sequences;
    std::vector<size_t> populationOf;
    size_t populations;
    std::vector<size_t> groupOf;
    size_t groups;
};

// The draws are taken with % straight from the generator, whose numbers the C++ standard fixes, so
// a seed means the same samples with any standard library. A draw added or removed changes all
// that follow.
RandomSample MakeSample(std::mt19937& random)
{
    RandomSample s;
    const size_t length = 1 + random() % 40;
    s.populations = 2 + random() % 4;
    // N is listed twice and so comes up twice as often. U is a base equal to T, while N, R and the
    // gap count as missing.
    const std::string bases = "ACGT", odd = "NN-RU";
    std::vector<std::string> founders(1 + random() % 3);
    for (std::string& f : founders)
        for (size_t i = 0; i < length; ++i) f += bases[random() % 4];
    for (size_t p = 0; p < s.populations; ++p) {
        const size_t size = 1 + random() % 6;  // unequal, some of one record
        for (size_t i = 0; i < size; ++i) {
            // Population p takes founder p or the next one, wrapping round, so neighbouring
            // populations can share haplotypes. With one founder all records start alike.
            std::string r = founders[(p + random() % 2) % founders.size()];
            // Up to two changes, which may hit the same site or put back the same base, so a
            // record can differ at fewer sites than were drawn.
            for (size_t m = random() % 3; m > 0; --m) r[random() % length] = bases[random() % 4];
            // Done after the substitutions, so a missing character can cover one of them.
            for (size_t m = random() % 3; m > 0; --m) r[random() % length] = odd[random() % odd.size()];
            s.sequences.push_back(r);
            s.populationOf.push_back(p);
        }
    }
    // From 2 up to the number of populations: 5 populations give 2 + (0 to 3). As many groups as
    // populations is wanted too, since the Phis are then undefined.
    s.groups = 2 + random() % (s.populations - 1);
    if (s.groups > s.populations) s.groups = s.populations;
    // The first populations take one group each so that no group is empty; those after them fall
    // anywhere.
    for (size_t p = 0; p < s.populations; ++p) s.groupOf.push_back(p < s.groups ? p : random() % s.groups);
    return s;
}

TEST(Differentiation, MatchesThePlainImplementationOnRandomAlignments)
{
    std::mt19937 random(20261219);
    for (int round = 0; round < 60; ++round) {
        const RandomSample s = MakeSample(random);
        for (const SiteRule rule : {SiteRule::Complete, SiteRule::Pairwise}) {
            const std::string where =
                std::string("round ").append(std::to_string(round)).append(" ").append(SiteRuleName(rule));
            const Plain plain{rule, s.sequences, s.populationOf, s.populations};
            const Product product(s.sequences, s.populationOf, s.populations, rule);
            const DifferentiationTable table =
                ComputeDifferentiation(product.distances, Names(s.populations), {0, 1});
            std::vector<size_t> all(s.populations);
            for (size_t p = 0; p < all.size(); ++p) all[p] = p;
            const Plain::Row whole = plain.Statistics(all, s.populationOf);
            ExpectClose(table.rows[0].fst, whole.fst, where + " all Fst");
            ExpectClose(table.rows[0].phiST, whole.phiST, where + " all PhiST");
            ExpectClose(table.rows[0].snn, whole.snn, where + " all Snn");
            // The pair rows follow in the order of these loops: for three populations 0-1, 0-2 and
            // 1-2 are rows 1, 2 and 3.
            size_t r = 1;
            for (size_t a = 0; a < s.populations; ++a) {
                for (size_t b = a + 1; b < s.populations; ++b, ++r) {
                    const std::string pair = std::string(where)
                                                 .append(" ")
                                                 .append(std::to_string(a))
                                                 .append("-")
                                                 .append(std::to_string(b));
                    const DifferentiationTable::Row& row = table.rows[r];
                    const Plain::Row expected = plain.Statistics({a, b}, s.populationOf);
                    ExpectClose(row.fst, expected.fst, pair + " Fst");
                    ExpectClose(row.phiST, expected.phiST, pair + " PhiST");
                    ExpectClose(row.snn, expected.snn, pair + " Snn");
                    const std::optional<double> dxy = plain.PerSite(a, b);
                    ExpectClose(row.dxy, dxy, pair + " Dxy");
                    const std::optional<double> piA = plain.PerSite(a, a), piB = plain.PerSite(b, b);
                    // Da is Dxy less the mean of the two pi, and empty as soon as one of the three
                    // is. Populations of one record put this to the test.
                    ExpectClose(
                        row.da,
                        dxy && piA && piB ? std::optional<double>(*dxy - (*piA + *piB) / 2) : std::nullopt,
                        pair + " Da");
                }
            }
            const Plain::Phis phis = plain.TwoLevels(s.populationOf, s.groupOf, s.groups);
            std::vector<uint32_t> groupOf(s.groupOf.begin(), s.groupOf.end());
            const AmovaTable amova = ComputeAmova(product.distances, groupOf, {0, 1});
            // The four rows are there even when the Phis cannot be worked out; only their values
            // are empty.
            ASSERT_EQ(amova.rows.size(), 4u);
            ExpectClose(amova.rows[0].phi, phis.ct, where + " PhiCT");
            ExpectClose(amova.rows[1].phi, phis.sc, where + " PhiSC");
            ExpectClose(amova.rows[2].phi, phis.st, where + " PhiST");
        }
    }
}

// --- Permutations -----------------------------------------------------------

// Every distinct labelling of the records keeping the sizes, as the
// permutations draw them (each equally likely).
std::vector<std::vector<size_t>> AllLabellings(std::vector<size_t> labels)
{
    // next_permutation steps upward and returns false after the last order, so it lists them all
    // only from a sorted start. Equal labels are not told apart: 0, 0, 1, 1 gives 6 labellings,
    // not 24.
    std::sort(labels.begin(), labels.end());
    std::vector<std::vector<size_t>> all;
    do all.push_back(labels);
    while (std::next_permutation(labels.begin(), labels.end()));
    return all;
}

TEST(Differentiation, PermutationPValuesApproachTheEnumeration)
{
    // 3 + 3 + 2 records: 560 labellings. With 4000 permutations the p-value
    // is the share of labellings at least as extreme within a few hundredths
    // (the seed fixes which, so the check is the same on every run).
    const std::vector<std::string> sequences = {"AAAAC", "AAAAC", "AAGAC", "AAGTC",
                                                "CAGTC", "AAGTC", "CAGTA", "AAAAA"};
    const std::vector<size_t> populationOf = {0, 0, 0, 1, 1, 1, 2, 2};
    const Plain plain{SiteRule::Complete, sequences, populationOf, 3};
    const Product product(sequences, populationOf, 3, SiteRule::Complete);
    const uint64_t permutations = 4000;
    const DifferentiationTable table = ComputeDifferentiation(product.distances, Names(3), {permutations, 5});
    const Plain::Row observed = plain.Statistics({0, 1, 2}, populationOf);
    double fst = 0, phi = 0, snn = 0;
    const auto labellings = AllLabellings(populationOf);
    for (const auto& labels : labellings) {
        const Plain::Row row = plain.Statistics({0, 1, 2}, labels);
        // The sums of a relabelled sample may round differently, so one that ties with the
        // observed value could fall just below it. The small allowance keeps such ties counted; a
        // labelling without a value is not.
        fst += row.fst && *row.fst >= *observed.fst - 1e-12;
        phi += row.phiST && *row.phiST >= *observed.phiST - 1e-12;
        snn += row.snn && *row.snn >= *observed.snn - 1e-12;
    }
    const double count = static_cast<double>(labellings.size());
    // The standard error of a share from 4000 draws is at most 0.5/sqrt(4000), about 0.008, so
    // 0.03 leaves more than three of them.
    EXPECT_NEAR(*table.rows[0].fstP, fst / count, 0.03);
    EXPECT_NEAR(*table.rows[0].phiSTP, phi / count, 0.03);
    EXPECT_NEAR(*table.rows[0].snnP, snn / count, 0.03);
    // The one-level AMOVA shuffles the records as the first row does.
    EXPECT_EQ(ComputeAmova(product.distances, {}, {permutations, 5}).rows[1].p, table.rows[0].phiSTP);
    // And the p-values are on the grid (1 + k) / (N + 1).
    const double k = *table.rows[0].fstP * static_cast<double>(permutations + 1) - 1;
    EXPECT_NEAR(k, std::round(k), 1e-6);
}

TEST(Amova, PermutationPValuesApproachTheEnumeration)
{
    // Four populations in two groups. PhiCT moves whole populations: of the
    // 6 ways to put 2 of 4 populations in the first group (group sizes
    // kept), those at least as extreme; PhiSC and PhiST relabel records.
    const std::vector<std::string> sequences = {"AAAA", "AAAC", "AACC", "CCCC", "CCCA",
                                                "ACCC", "AAAC", "CCAA", "CCCC"};
    const std::vector<size_t> populationOf = {0, 0, 1, 1, 2, 2, 3, 3, 3};
    const std::vector<size_t> groupOf = {0, 0, 1, 1};
    const Plain plain{SiteRule::Complete, sequences, populationOf, 4};
    const Product product(sequences, populationOf, 4, SiteRule::Complete);
    const std::vector<uint32_t> groups(groupOf.begin(), groupOf.end());
    const AmovaTable table = ComputeAmova(product.distances, groups, {4000, 3});
    const Plain::Phis observed = plain.TwoLevels(populationOf, groupOf, 2);
    double ct = 0;
    // Swapping the two group numbers leaves the same split, so the observed grouping and its
    // mirror both count and the share cannot be below 2/6.
    const auto groupings = AllLabellings(groupOf);
    for (const auto& grouping : groupings) {
        const Plain::Phis phis = plain.TwoLevels(populationOf, grouping, 2);
        ct += phis.ct && *phis.ct >= *observed.ct - 1e-12;
    }
    EXPECT_NEAR(*table.rows[0].p, ct / static_cast<double>(groupings.size()), 0.03);
    double st = 0;
    // 9!/(2! 2! 2! 3!) = 7560 labellings, with the groups of the populations held fixed.
    const auto labellings = AllLabellings(populationOf);
    for (const auto& labels : labellings) {
        const Plain::Phis phis = plain.TwoLevels(labels, groupOf, 2);
        st += phis.st && *phis.st >= *observed.st - 1e-12;
    }
    EXPECT_NEAR(*table.rows[2].p, st / static_cast<double>(labellings.size()), 0.03);
    // Within groups: records of populations 0 and 1 among themselves, 2 and 3
    // among themselves.
    double sc = 0, within = 0;
    // The sorted labels of records 1 to 4 and of records 5 to 9. They are permuted apart, so no
    // record leaves its group: 6 times 10 gives 60 labellings.
    std::vector<size_t> first = {0, 0, 1, 1}, second = {2, 2, 3, 3, 3};
    do {
        std::vector<size_t> b = second;
        do {
            std::vector<size_t> labels = first;
            // The records of the first group come before those of the second in the sample, so
            // joining the two parts gives the labels in record order.
            labels.insert(labels.end(), b.begin(), b.end());
            const Plain::Phis phis = plain.TwoLevels(labels, groupOf, 2);
            sc += phis.sc && *phis.sc >= *observed.sc - 1e-12;
            ++within;
        } while (std::next_permutation(b.begin(), b.end()));
    } while (std::next_permutation(first.begin(), first.end()));
    EXPECT_NEAR(*table.rows[1].p, sc / within, 0.03);
}

TEST(Differentiation, PermutationsOfTwoPopulationsMatchThePlainImplementationOneByOne)
{
    // The permutations of each pair's row drawn again and worked out the
    // plain way: the p-values must be those of the same labellings, which
    // tests the sums made a block of permutations at a time (37 leaves a
    // block part full) on any number of threads.
    std::mt19937 random(8);
    const uint64_t permutations = 37, seed = 3;
    for (int round = 0; round < 6; ++round) {
        const RandomSample s = MakeSample(random);
        for (const SiteRule rule : {SiteRule::Complete, SiteRule::Pairwise}) {
            const Plain plain{rule, s.sequences, s.populationOf, s.populations};
            const Product product(s.sequences, s.populationOf, s.populations, rule);
            // One thread in even rounds and three in odd ones, and set back to one after the table
            // is made.
            Platform::AllowWorkerThreads(round % 2 == 0 ? 1 : 3);
            const DifferentiationTable table =
                ComputeDifferentiation(product.distances, Names(s.populations), {permutations, seed});
            Platform::AllowWorkerThreads(1);
            const auto members = ByPopulation(s.populationOf, s.populations);
            // The number the generator is given for a test. The first pair has 2, so a pair's row
            // in the table is at `test - 1`. If the product numbered its tests differently, other
            // shuffles would be drawn here and the p-values would not match.
            uint64_t test = 2;
            for (size_t a = 0; a < s.populations; ++a) {
                for (size_t b = a + 1; b < s.populations; ++b, ++test) {
                    const std::string where = std::string("round ")
                                                  .append(std::to_string(round))
                                                  .append(" ")
                                                  .append(SiteRuleName(rule))
                                                  .append(" ")
                                                  .append(std::to_string(a))
                                                  .append("-")
                                                  .append(std::to_string(b));
                    // The row's records (from 1): population a's, then b's.
                    std::vector<uint32_t> records(members[a]), observed(members[a].size(), 0);
                    records.insert(records.end(), members[b].begin(), members[b].end());
                    // The new entries get 1, so sizes 2 and 3 give 0, 0, 1, 1, 1: 0 stands for
                    // population a and 1 for b.
                    observed.resize(records.size(), 1);
                    const Plain::Row at = plain.Statistics({a, b}, s.populationOf);
                    // `than` is read without a check, so the calls below ask first whether the
                    // observed value exists. A relabelled sample without a value does not count as
                    // at least as extreme.
                    const auto atLeast = [](std::optional<double> value, std::optional<double> than) {
                        return value && *value >= *than - 1e-12 * std::max(1.0, std::abs(*than));
                    };
                    // The counts start at 1 because the observed labelling counts as one of the
                    // 38, so no p-value can be 0.
                    double fst = 1, phi = 1, snn = 1;
                    for (uint64_t i = 0; i < permutations; ++i) {
                        // Shuffling starts from the observed order each time and not from the last
                        // result, so permutation i depends only on the seed, the test and i,
                        // whatever thread works it out.
                        std::vector<uint32_t> labels = observed;
                        PermutationRng rng(seed, test, i);
                        Shuffle(std::span<uint32_t>(labels), rng);
                        std::vector<size_t> populationOf = s.populationOf;
                        // Record numbers start at 1, hence the step back. Records of other
                        // populations keep their labels and Statistics leaves them out.
                        for (size_t r = 0; r < records.size(); ++r)
                            populationOf[records[r] - 1] = labels[r] ? b : a;
                        const Plain::Row row = plain.Statistics({a, b}, populationOf);
                        fst += at.fst && atLeast(row.fst, at.fst);
                        phi += at.phiST && atLeast(row.phiST, at.phiST);
                        snn += at.snn && atLeast(row.snn, at.snn);
                    }
                    const DifferentiationTable::Row& row = table.rows[test - 1];
                    const double n = static_cast<double>(permutations + 1);
                    // Without an observed statistic there is nothing to compare with, and the
                    // p-value must be empty rather than 1/38.
                    ExpectClose(row.fstP, at.fst ? std::optional<double>(fst / n) : std::nullopt,
                                where + " Fst p");
                    ExpectClose(row.phiSTP, at.phiST ? std::optional<double>(phi / n) : std::nullopt,
                                where + " PhiST p");
                    ExpectClose(row.snnP, at.snn ? std::optional<double>(snn / n) : std::nullopt,
                                where + " Snn p");
                }
            }
        }
    }
}

TEST(PopulationDistances, SumsBySiteMatchThoseOfEachSetAlone)
{
    // Random sets of some of the classes, several records of a class in a
    // set, some lanes empty: each lane's sum as PairSums makes it.
    std::mt19937 random(31);
    constexpr size_t kLanes = PopulationDistances::PairSumsBySite::kLanes;
    for (int round = 0; round < 20; ++round) {
        const RandomSample s = MakeSample(random);
        for (const SiteRule rule : {SiteRule::Complete, SiteRule::Pairwise}) {
            const Product product(s.sequences, s.populationOf, s.populations, rule);
            const PopulationDistances& distances = product.distances;
            std::vector<uint32_t> classes;
            // About a third of the classes are left out, so a class's place in `classes` is not
            // its number, and mixing the two up would show.
            for (uint32_t c = 0; c < distances.Classes(); ++c)
                if (random() % 3 != 0) classes.push_back(c);
            // One row of lanes per class: the count of `classes[i]` in a lane is at `i * kLanes +
            // lane`. Counts follow places in `classes`, not class numbers.
            std::vector<uint32_t> counts(classes.size() * kLanes);
            for (uint32_t& count : counts)
                count = random() % 2 == 0 ? 0 : static_cast<uint32_t>(random() % 4);
            // Chance alone might leave no lane empty, so this one is cleared to make sure a sum of
            // 0 is tested.
            for (size_t i = 0; i < classes.size(); ++i) counts[i * kLanes + 5] = 0;
            const PopulationDistances::PairSumsBySite bySite(distances, classes);
            std::array<uint64_t, kLanes> sums{};
            bySite.Sums(counts, sums);
            // One PairSums serves all lanes in turn, so the test also relies on End leaving it
            // empty for the next set.
            PopulationDistances::PairSums alone(distances);
            for (size_t lane = 0; lane < kLanes; ++lane) {
                for (size_t i = 0; i < classes.size(); ++i)
                    if (counts[i * kLanes + lane] != 0) alone.Add(classes[i], counts[i * kLanes + lane]);
                EXPECT_EQ(sums[lane], alone.End()) << round << " " << SiteRuleName(rule) << " lane " << lane;
            }
        }
    }
}

TEST(Differentiation, DistancesWorkedOutAgainGiveTheSameNumbersAsKeptOnes)
{
    std::mt19937 random(11);
    for (int round = 0; round < 10; ++round) {
        const RandomSample s = MakeSample(random);
        for (const SiteRule rule : {SiteRule::Complete, SiteRule::Pairwise}) {
            const GroupedSample sample(s.sequences);
            const auto members = ByPopulation(s.populationOf, s.populations);
            const PopulationDistances kept(sample.Sequences(), members, rule, true);
            // The 0 at the end is what keeps the distances from being stored, as checked below.
            // With a single class there is nothing to store, so the check waits for two.
            const PopulationDistances again(sample.Sequences(), members, rule, true, 0);
            if (again.Classes() > 1) {
                EXPECT_FALSE(again.KeepsDistances());
            }
            const auto values = [&](const PopulationDistances& distances) {
                std::vector<std::optional<double>> all;
                // The loop is over a member of the returned table, which keeps the whole table
                // alive until the loop ends.
                for (const auto& row : ComputeDifferentiation(distances, Names(s.populations), {50, 2}).rows)
                    all.insert(all.end(), {row.dxy, row.fst, row.phiST, row.snn, row.snnP});
                return all;
            };
            // Exact equality, without the tolerance of ExpectClose: storing the distances must not
            // change even the last digit, nor the permutations drawn.
            EXPECT_EQ(values(kept), values(again)) << round;
        }
    }
}

TEST(Differentiation, SameSeedSameNumbersWhateverTheThreads)
{
    std::mt19937 random(4);
    const RandomSample s = MakeSample(random);
    const std::vector<uint32_t> groupOf(s.groupOf.begin(), s.groupOf.end());
    const auto run = [&](unsigned threads, uint64_t seed) {
        Platform::AllowWorkerThreads(threads);
        // Made inside the lambda, after the thread count is set, so the distances too are worked
        // out with that many threads.
        const Product product(s.sequences, s.populationOf, s.populations, SiteRule::Pairwise);
        std::vector<std::optional<double>> values;
        for (const auto& row :
             ComputeDifferentiation(product.distances, Names(s.populations), {200, seed}).rows)
            values.insert(values.end(), {row.fstP, row.phiSTP, row.snnP, row.dxy});
        for (const auto& row : ComputeAmova(product.distances, groupOf, {200, seed}).rows)
            values.push_back(row.p);
        Platform::AllowWorkerThreads(1);
        return values;
    };
    const auto one = run(1, 9);
    EXPECT_EQ(one, run(3, 9));
    EXPECT_EQ(one, run(1, 9));
    // Guards against a seed that is not used, which the equalities above would not notice. Dxy is
    // the same for both seeds, so the difference has to come from a p-value.
    EXPECT_NE(one, run(1, 10));
}

}  // namespace

// The tests of neutrality and the mismatch distributions: Fu's Fs against
// exact rational values, hand-worked fixtures and ape's woodmouse data
// against values worked out in R from the definitions
// (neutrality_reference.R beside this file prints them all), then random
// alignments with missing data against a plain implementation that compares
// every pair of records site by site, under both site rules.

#include "stats/neutrality_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/worker_threads.h"
#include "stats/complete_site_classes.h"
#include "stats/mismatch_distribution.h"
#include "stats/site_counts.h"
#include "tests/stats/grouped_sample.h"

namespace {

using namespace Rozideve;
using rozideve_test::GroupedSample;
namespace F = NeutralityFormulas;

void ExpectClose(const std::optional<double>& actual, const std::optional<double>& expected, const char* name)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 1e-9 * std::max(1.0, std::fabs(*expected))) << name;
    }
}

// --- Fu's Fs ----------------------------------------------------------------

TEST(FuFs, MatchesTheExactValues)
{
    // Exact sums of Stirling numbers times powers of theta, in rationals
    // (neutrality_reference.R). Tails from 0.5 down to e^-257 on either side.
    const struct {
        size_t n;
        double theta;
        size_t distinct;
        double fs;
    } cases[] = {
        {4, 5.0 / 6, 3, -1.1619305534004525},   {30, 7.0 / 2, 12, -2.4684151701463435},
        {60, 1.0 / 2, 40, -111.31504544224518}, {60, 30, 5, 41.629205644064939},
        {120, 3, 2, 12.595540476803365},        {50, 1.0 / 10, 50, -257.8325858503772},
        {200, 40, 199, -222.91305322280027},    {15, 1237.0 / 105, 15, -6.5767471697338138},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const std::optional<double> fs = F::FuFs(c.n, c.theta, c.distinct);
        ASSERT_TRUE(fs);
        EXPECT_NEAR(*fs, c.fs, 1e-9 * std::max(1.0, std::fabs(c.fs)));
    }
}

TEST(FuFs, StaysFiniteForAHundredThousandSequences)
{
    // Stirling numbers overflow a double past n = 170; here the tails are
    // e^-thousands and near 1 (K's mean is about 50).
    const struct {
        size_t distinct;
        bool negative;
    } cases[] = {{30, false}, {400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distinct);
        const std::optional<double> fs = F::FuFs(100000, 5, c.distinct);
        ASSERT_TRUE(fs);
        EXPECT_TRUE(std::isfinite(*fs));
        EXPECT_EQ(*fs < 0, c.negative) << *fs;
    }
    // All distinct: ln P(K = n) = sum ln(theta / (theta + i)), far below
    // anything a double holds as a chance.
    double exact = 0;
    for (size_t i = 0; i < 100000; ++i) exact += std::log(5.0 / (5.0 + static_cast<double>(i)));
    EXPECT_NEAR(*F::FuFs(100000, 5, 100000), exact, 1e-9 * std::fabs(exact));
}

TEST(FuFs, TiltedTailsAgreeWithTheWindowWhereBothHold)
{
    // Below 1e-6 a tail is worked out under another theta: the two ways must
    // join.
    for (size_t h = 2; h <= 60; ++h) {
        const F::EwensTails tails = F::EwensTailsOf(60, 2.5, h);
        // Exact chances by the plain recurrence, in long double.
        std::vector<long double> p(61, 0);
        p[1] = 1;
        for (size_t m = 1; m < 60; ++m) {
            const long double mm = static_cast<long double>(m);
            for (size_t j = m + 1; j >= 1; --j)
                p[j] = p[j] * mm / (2.5L + mm) + p[j - 1] * 2.5L / (2.5L + mm);
        }
        long double below = 0, atLeast = 0;
        for (size_t j = 1; j <= 60; ++j) (j < h ? below : atLeast) += p[j];
        EXPECT_NEAR(tails.logAtLeast, static_cast<double>(std::log(atLeast)),
                    1e-9 * std::max(1.0L, -std::log(atLeast)))
            << h;
        EXPECT_NEAR(tails.logBelow, static_cast<double>(std::log(below)),
                    1e-9 * std::max(1.0L, -std::log(below)))
            << h;
    }
}

// --- Hand-worked fixtures and woodmouse ------------------------------------

struct Worked {
    const char* what;
    std::vector<std::string> sequences;
    size_t segregating, mutations, singletons;
    std::vector<uint64_t> pairs;
    NeutralityRow expected;
};

NeutralityRow Neutrality(const std::vector<std::string>& sequences)
{
    const GroupedSample sample(sequences);
    return ComputeNeutrality(sample.Sequences(), sample.Numbers());
}

TEST(Neutrality, HandWorkedFixturesGiveTheirValues)
{
    const Worked cases[] = {
        // Site 1 holds A, C, G: two mutations, C and G each a singleton;
        // site 3 two bases of two records each.
        {"three bases at a site",
         {"AAC", "CAC", "GAT", "AAT"},
         2,
         3,
         2,
         {0, 3, 3},
         {-2.367123614131617, 0.16765579503394931, 0, 0.27950849718747373, 0.5}},
        // Four singletons, one in each record; a site with an N is left out.
        {"four records",
         {"ACGTACN", "ACGTAAC", "ATGTACC", "TCGAACC"},
         4,
         4,
         4,
         {0, 2, 2, 2},
         {-1.8718021769015913, -0.78012299379106054, -0.72052482568671528, 0.17677669529663689,
          0.22222222222222221}},
        // The same records twice over: no singleton, pairs at 0.
        {"records twice", {"ACGTAC", "ACGTAC", "ACGTAA", "ACGTAA"}, 1, 1, 0, {2, 4}, {}},
    };
    for (const Worked& w : cases) {
        SCOPED_TRACE(w.what);
        const GroupedSample sample(w.sequences);
        const SiteCounts counts(sample.Sequences(), sample.Numbers());
        const CompleteSiteClasses classes(sample.Sequences(), sample.Numbers(), counts);
        EXPECT_EQ(classes.segregating, w.segregating);
        EXPECT_EQ(classes.mutations, w.mutations);
        EXPECT_EQ(classes.singletons, w.singletons);
        EXPECT_EQ(classes.PairsByDistance(), w.pairs);
        if (!w.expected.fs) continue;
        const NeutralityRow row = Neutrality(w.sequences);
        ExpectClose(row.fs, w.expected.fs, "Fs");
        ExpectClose(row.dStar, w.expected.dStar, "D*");
        ExpectClose(row.fStar, w.expected.fStar, "F*");
        ExpectClose(row.r2, w.expected.r2, "R2");
        ExpectClose(row.raggedness, w.expected.raggedness, "raggedness");
    }
    // Twice over, the records have no singleton: R2 = (k/2) / S, and D*
    // and F* stand on eta alone.
    const NeutralityRow twice = Neutrality(cases[2].sequences);
    ExpectClose(twice.r2, (4.0 / 6) / 2, "R2");
    ExpectClose(twice.dStar, F::FuLiDStar(4, 1, 0), "D*");
}

TEST(Neutrality, EmptyBelowFourRecordsOrWithoutASegregatingSite)
{
    const std::vector<std::vector<std::string>> cases = {
        {"AAC", "CAC", "GAT"},             // n = 3
        {"ACGT", "ACGT", "ACGT", "ACGT"},  // S = 0
        // Every varying site holds an N somewhere: S = 0 over the complete
        // rule's sites, whatever the pairwise rule would see.
        {"NCGTA", "TCGTA", "ACGNA", "ACGAA"},
    };
    for (const auto& sequences : cases) {
        const NeutralityRow row = Neutrality(sequences);
        EXPECT_FALSE(row.fs || row.dStar || row.fStar || row.r2 || row.raggedness) << sequences[0];
    }
}

// --- Against the definitions, on random alignments -------------------------

char Symbol(char c)
{
    switch (c) {
        case 'A':
        case 'C':
        case 'G':
        case 'T':
            return c;
        case 'U':
            return 'T';
        default:
            return 'X';
    }
}

struct Plain {
    NeutralityRow neutrality;
    std::vector<uint64_t> completePairs, pairwisePairs;
    size_t completeSites = 0, pairwiseSites = 0;
};

// Every value from the records' own sequences: every site of every record
// read, every pair compared site by site.
Plain Definitions(const std::vector<std::string>& records)
{
    Plain plain;
    const size_t n = records.size();
    const size_t length = records.empty() ? 0 : records[0].size();
    std::vector<std::string> symbols;
    for (const std::string& r : records) {
        std::string s;
        for (char c : r) s += Symbol(c);
        symbols.push_back(s);
    }
    std::vector<size_t> complete;
    for (size_t s = 0; s < length; ++s) {
        size_t holding = 0;
        for (const std::string& r : symbols) holding += r[s] != 'X';
        if (holding == n) complete.push_back(s);
        plain.pairwiseSites += holding >= 2;
    }
    plain.completeSites = complete.size();
    const auto count = [](std::vector<uint64_t>& pairs, size_t d) {
        if (pairs.size() <= d) pairs.resize(d + 1, 0);
        ++pairs[d];
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            size_t overComplete = 0, overShared = 0;
            for (size_t s : complete) overComplete += symbols[i][s] != symbols[j][s];
            for (size_t s = 0; s < length; ++s)
                overShared += symbols[i][s] != 'X' && symbols[j][s] != 'X' && symbols[i][s] != symbols[j][s];
            count(plain.completePairs, overComplete);
            count(plain.pairwisePairs, overShared);
        }

    size_t segregating = 0, eta = 0, etaS = 0;
    std::vector<size_t> own(n, 0);
    for (size_t s : complete) {
        std::map<char, std::vector<size_t>> holders;
        for (size_t i = 0; i < n; ++i) holders[symbols[i][s]].push_back(i);
        if (holders.size() < 2) continue;
        ++segregating;
        eta += holders.size() - 1;
        for (const auto& [base, who] : holders)
            if (who.size() == 1) {
                ++etaS;
                ++own[who[0]];
            }
    }
    if (n < 4 || segregating == 0) return plain;
    std::set<std::string> distinct;
    for (const std::string& r : symbols) {
        std::string kept;
        for (size_t s : complete) kept += r[s];
        distinct.insert(kept);
    }
    double sum = 0;
    for (size_t d = 0; d < plain.completePairs.size(); ++d)
        sum += static_cast<double>(d) * static_cast<double>(plain.completePairs[d]);
    const double nn = static_cast<double>(n);
    const double k = sum / (nn * (nn - 1) / 2);
    // Fs by the plain recurrence over every j, in long double.
    std::vector<long double> p(n + 2, 0);
    p[1] = 1;
    for (size_t m = 1; m < n; ++m) {
        const long double mm = static_cast<long double>(m);
        const long double theta = k;
        for (size_t j = m + 1; j >= 1; --j) p[j] = p[j] * mm / (theta + mm) + p[j - 1] * theta / (theta + mm);
    }
    long double below = 0, atLeast = 0;
    for (size_t j = 1; j <= n; ++j) (j < distinct.size() ? below : atLeast) += p[j];
    plain.neutrality.fs = static_cast<double>(std::log(atLeast) - std::log(below));
    plain.neutrality.dStar = F::FuLiDStar(n, eta, etaS);
    plain.neutrality.fStar = F::FuLiFStar(n, k, eta, etaS);
    double squares = 0;
    for (size_t u : own) squares += (static_cast<double>(u) - k / 2) * (static_cast<double>(u) - k / 2);
    plain.neutrality.r2 = std::sqrt(squares / nn) / static_cast<double>(segregating);
    double ragged = 0;
    const double pairs = nn * (nn - 1) / 2;
    for (size_t i = 1; i <= plain.completePairs.size(); ++i) {
        const double x =
            i < plain.completePairs.size() ? static_cast<double>(plain.completePairs[i]) / pairs : 0;
        const double before = static_cast<double>(plain.completePairs[i - 1]) / pairs;
        ragged += (x - before) * (x - before);
    }
    plain.neutrality.raggedness = ragged;
    return plain;
}

// Records descended from a few founders, many alike, with missing data of
// every kind, a site now and then with three or four bases.
std::vector<std::string> RandomAlignment(std::mt19937& random)
{
    const size_t length = std::uniform_int_distribution<size_t>(1, 60)(random);
    const size_t count = std::uniform_int_distribution<size_t>(1, 24)(random);
    const std::string bases = "ACGT";
    const std::string odd = "NN-RYU?";
    std::vector<std::string> founders(std::uniform_int_distribution<size_t>(1, 5)(random));
    for (std::string& f : founders)
        for (size_t s = 0; s < length; ++s) f += bases[random() % 4];
    std::vector<std::string> records;
    for (size_t i = 0; i < count; ++i) {
        std::string r = founders[random() % founders.size()];
        for (size_t m = random() % 4; m > 0; --m) r[random() % length] = bases[random() % 4];
        if (random() % 3 == 0)
            for (size_t m = random() % 3; m > 0; --m) r[random() % length] = odd[random() % odd.size()];
        if (random() % 6 == 0) {
            const size_t begin = random() % length;
            const size_t end = std::min(length, begin + 1 + random() % 10);
            std::fill(r.begin() + static_cast<long>(begin), r.begin() + static_cast<long>(end), 'N');
        }
        records.push_back(r);
    }
    return records;
}

void ExpectSame(const NeutralityRow& actual, const NeutralityRow& expected)
{
    ExpectClose(actual.fs, expected.fs, "Fs");
    ExpectClose(actual.dStar, expected.dStar, "D*");
    ExpectClose(actual.fStar, expected.fStar, "F*");
    ExpectClose(actual.r2, expected.r2, "R2");
    ExpectClose(actual.raggedness, expected.raggedness, "raggedness");
}

TEST(Neutrality, MatchTheDefinitionsOnRandomAlignments)
{
    std::mt19937 random(20261219);
    const GroupingRules ruleSets[] = {
        {},
        {AmbiguityRule::Match, GapRule::State, RowOrder::FirstSeen},
        {AmbiguityRule::Literal, GapRule::Missing, RowOrder::Frequency},
    };
    for (int round = 0; round < 300; ++round) {
        const std::vector<std::string> records = RandomAlignment(random);
        const GroupedSample sample(records, ruleSets[round % 3]);
        const std::vector<uint32_t> all = sample.Numbers();
        // All records, and a random part of them, as a population.
        std::vector<uint32_t> part;
        std::vector<std::string> partRecords;
        for (uint32_t number : all)
            if (random() % 2) {
                part.push_back(number);
                partRecords.push_back(records[number - 1]);
            }
        const std::pair<const std::vector<uint32_t>*, const std::vector<std::string>*> sets[] = {
            {&all, &records}, {&part, &partRecords}};
        for (const auto& [numbers, sequences] : sets) {
            SCOPED_TRACE("round " + std::to_string(round) + (numbers == &all ? ", all" : ", part"));
            const Plain plain = Definitions(*sequences);
            ExpectSame(ComputeNeutrality(sample.Sequences(), *numbers), plain.neutrality);
            const MismatchDistribution complete =
                ComputeMismatch(sample.Sequences(), *numbers, SiteRule::Complete);
            const MismatchDistribution pairwise =
                ComputeMismatch(sample.Sequences(), *numbers, SiteRule::Pairwise);
            EXPECT_EQ(complete.pairs, plain.completePairs);
            EXPECT_EQ(pairwise.pairs, plain.pairwisePairs);
            if (numbers->size() >= 2) {
                EXPECT_EQ(complete.sitesUsed, plain.completeSites);
                EXPECT_EQ(pairwise.sitesUsed, plain.pairwiseSites);
            }
            // Worked out along with the statistics, from their passes: the
            // same distribution, and the statistics unchanged by it.
            const RecordGroup groups[] = {{"", *numbers}};
            for (const SiteRule rule : {SiteRule::Complete, SiteRule::Pairwise}) {
                MismatchTable beside;
                const StatisticsTable with = ComputeStatistics(sample.Sequences(), groups, rule, &beside);
                const StatisticsTable without = ComputeStatistics(sample.Sequences(), groups, rule);
                const MismatchDistribution& alone = rule == SiteRule::Complete ? complete : pairwise;
                ASSERT_EQ(beside.rows.size(), 1u);
                EXPECT_EQ(beside.rule, rule);
                EXPECT_EQ(beside.rows[0].distribution.pairs, alone.pairs);
                EXPECT_EQ(beside.rows[0].distribution.sitesUsed, alone.sitesUsed);
                EXPECT_EQ(with.rows[0].values.pi, without.rows[0].values.pi);
            }
            if (HasFailure()) return;
        }
    }
}

// Enough distinct records for the rows to be dealt out to two threads: the
// same counts as on one.
TEST(Neutrality, PairsSharedBetweenThreadsGiveTheSameCounts)
{
    std::mt19937 random(5);
    std::vector<std::string> records;
    std::string founder;
    for (int s = 0; s < 60; ++s) founder += "ACGT"[random() % 4];
    while (records.size() < 400) {
        std::string r = founder;
        for (int m = 0; m < 6; ++m) r[random() % r.size()] = "ACGT"[random() % 4];
        if (random() % 3 == 0) r[random() % r.size()] = 'N';
        records.push_back(r);
    }
    const GroupedSample sample(records);
    std::vector<MismatchDistribution> alone, shared;
    const RecordGroup groups[] = {{"", sample.Numbers()}};
    MismatchTable withStatistics;
    for (SiteRule rule : {SiteRule::Complete, SiteRule::Pairwise})
        alone.push_back(ComputeMismatch(sample.Sequences(), sample.Numbers(), rule));
    Platform::AllowWorkerThreads(2);
    for (SiteRule rule : {SiteRule::Complete, SiteRule::Pairwise})
        shared.push_back(ComputeMismatch(sample.Sequences(), sample.Numbers(), rule));
    ComputeStatistics(sample.Sequences(), groups, SiteRule::Pairwise, &withStatistics);
    Platform::AllowWorkerThreads(1);
    const Plain plain = Definitions(records);
    EXPECT_EQ(alone[0].pairs, plain.completePairs);
    EXPECT_EQ(shared[0].pairs, plain.completePairs);
    EXPECT_EQ(alone[1].pairs, plain.pairwisePairs);
    EXPECT_EQ(shared[1].pairs, plain.pairwisePairs);
    EXPECT_EQ(withStatistics.rows.at(0).distribution.pairs, plain.pairwisePairs);
}

// --- The mismatch distribution's fit and expectations ----------------------

TEST(Mismatch, FitAndExpectationsFollowTheirDefinitions)
{
    // v > m: theta0 = sqrt(v - m); v <= m: theta0 = 0; tau below 0: tau = 0,
    // theta0 = m.
    const struct {
        double mean, variance, tau, theta0;
    } fits[] = {
        {11.78095238, 17.48535147, 9.392563993, 2.388388388}, {2, 1.5, 2, 0}, {1, 5, 0, 1}, {0, 0, 0, 0}};
    for (const auto& f : fits) {
        const ExpansionFit fit = FitExpansion(f.mean, f.variance);
        EXPECT_NEAR(fit.tau, f.tau, 1e-8) << f.mean;
        EXPECT_NEAR(fit.theta0, f.theta0, 1e-8) << f.mean;
    }
    // The sums written out term by term, for small i.
    const ExpansionFit fit{2.5, 0.75};
    const std::vector<double> constant = ExpectedConstant(1.5, 6);
    const std::vector<double> expansion = ExpectedExpansion(fit, 6);
    for (size_t i = 0; i <= 6; ++i) {
        const double ii = static_cast<double>(i);
        EXPECT_NEAR(constant[i], std::pow(1.5, ii) / std::pow(2.5, ii + 1), 1e-15);
        double sum = 0, jFactorial = 1;
        for (size_t j = 0; j <= i; ++j) {
            if (j > 0) jFactorial *= static_cast<double>(j);
            const double rest = static_cast<double>(i - j);
            sum += std::pow(2.5, static_cast<double>(j)) / jFactorial * std::pow(0.75, rest) /
                   std::pow(1.75, rest + 1);
        }
        EXPECT_NEAR(expansion[i], std::exp(-2.5) * sum, 1e-15) << i;
    }
    // theta = 0: everything at 0; large tau and i: no overflow, a Poisson
    // around tau.
    EXPECT_EQ(ExpectedConstant(0, 2), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(ExpectedExpansion({0, 0}, 2), (std::vector<double>{1, 0, 0}));
    const std::vector<double> wide = ExpectedExpansion({900, 0}, 2000);
    EXPECT_NEAR(wide[900], 1 / std::sqrt(2 * M_PI * 900), 1e-5);
    EXPECT_TRUE(std::isfinite(wide[2000]));
}

TEST(Mismatch, RaggednessSumsTheSquaredStepsDownToZero)
{
    // Shares 0, 1/2, 1/2: (1/2)^2 + 0 + (1/2)^2.
    EXPECT_DOUBLE_EQ(*Raggedness(std::vector<uint64_t>{0, 3, 3}), 0.5);
    // All pairs alike: the step from 1 down to 0 alone.
    EXPECT_DOUBLE_EQ(*Raggedness(std::vector<uint64_t>{6}), 1);
    EXPECT_FALSE(Raggedness(std::vector<uint64_t>{}));
}

}  // namespace

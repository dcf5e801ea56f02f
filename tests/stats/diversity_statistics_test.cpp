// The statistics of a set of records: hand-worked fixtures, then random
// alignments with missing data against a plain implementation of the
// definitions that compares every pair of records site by site, under both
// site rules and every grouping rule.

#include "stats/diversity_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/worker_threads.h"
#include "stats/diversity_formulas.h"
#include "tests/stats/grouped_sample.h"

namespace {

using namespace Rozideve;
using rozideve_test::GroupedSample;

// Groups the sequences first and then takes every record number as the population, so the
// statistics go through the same grouped form as in the random tests below.
DiversityRow Compute(const std::vector<std::string>& sequences, SiteRule rule,
                     const GroupingRules& rules = {})
{
    const GroupedSample sample(sequences, rules);
    return ComputeDiversity(sample.Sequences(), sample.Numbers(), rule);
}

// --- Hand-worked fixtures -------------------------------------------------

struct Worked {
    const char* what;
    std::vector<std::string> sequences;
    SiteRule rule;
    // The fixtures fill these by position, so the order here must stay as it is: four counts of
    // one type would swap without a compile error.
    size_t sitesUsed, distinct, segregating, mutations;
    // An empty value means the statistic must be absent, which is a different expectation from
    // 0.0.
    std::optional<double> hd, k, pi;
};

class WorkedFixtures : public testing::TestWithParam<Worked> {};

// ASSERT_EQ returns from this helper only, which is enough to protect the dereference below; the
// calling test goes on to its next statistic.
void ExpectNear(const std::optional<double>& actual, const std::optional<double>& expected, const char* name)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 1e-12) << name;
    }
}

// Needs at least one sequence in the fixture, since the expected length is read from the first.
// The deviations, theta and D are left to the comparison with Definitions.
TEST_P(WorkedFixtures, GiveTheirValues)
{
    const Worked& w = GetParam();
    const DiversityRow row = Compute(w.sequences, w.rule);
    EXPECT_EQ(row.n, w.sequences.size());
    EXPECT_EQ(row.length, w.sequences[0].size());
    EXPECT_EQ(row.sitesUsed, w.sitesUsed);
    EXPECT_EQ(row.distinct, w.distinct);
    EXPECT_EQ(row.segregating, w.segregating);
    EXPECT_EQ(row.mutations, w.mutations);
    ExpectNear(row.hd, w.hd, "Hd");
    ExpectNear(row.k, w.k, "k");
    ExpectNear(row.pi, w.pi, "pi");
}

// In the last fixture each site has an N, so complete removes both. Two empty sequences remain,
// which are equal: one distinct sequence, Hd and k of 0, but no pi, as there is no site to divide
// by.
INSTANTIATE_TEST_SUITE_P(
    Statistics, WorkedFixtures,
    testing::Values(
        Worked{
            "all identical", {"ACGT", "ACGT", "ACGT", "ACGT"}, SiteRule::Complete, 4, 1, 0, 0, 0.0, 0.0, 0.0},
        // Hd = 4/3 (1 - 9/16 - 1/16); 3 of 6 pairs differ once.
        Worked{"one singleton",
               {"AAAA", "AAAA", "AAAA", "AACA"},
               SiteRule::Complete,
               4,
               2,
               1,
               1,
               0.5,
               0.5,
               0.125},
        // 4 of 6 pairs differ twice.
        Worked{"two equal haplotypes",
               {"AC", "AC", "GT", "GT"},
               SiteRule::Complete,
               2,
               2,
               2,
               2,
               2.0 / 3,
               8.0 / 6,
               4.0 / 6},
        Worked{"three bases at a site",
               {"A", "C", "G", "A"},
               SiteRule::Complete,
               1,
               3,
               1,
               2,
               4.0 / 3 * (1 - 0.375),
               5.0 / 6,
               5.0 / 6},
        // U is T, lower case was upper-cased by the reader.
        Worked{"U as T", {"AU", "AT", "AT"}, SiteRule::Complete, 2, 1, 0, 0, 0.0, 0.0, 0.0},
        // The gap removes site 2; site 1 is A, A, G, A.
        Worked{"a site with a gap, complete",
               {"AC", "A-", "GC", "AC"},
               SiteRule::Complete,
               1,
               2,
               1,
               1,
               0.5,
               0.5,
               0.5},
        // Pairs (shared sites, differences): 12 (1,0) 13 (2,1) 14 (2,0) 23 (1,1)
        // 24 (1,0) 34 (2,1): pi = (1/2 + 1 + 1/2) / 6. AC, A-, GC, AC are 3
        // sequences once "-" is missing: Hd = 4/3 (1 - 1/4 - 1/16 - 1/16).
        Worked{"a site with a gap, pairwise",
               {"AC", "A-", "GC", "AC"},
               SiteRule::Pairwise,
               2,
               3,
               1,
               1,
               4.0 / 3 * 0.625,
               0.5,
               2.0 / 6},
        // A pair with nothing in common adds 0 to k and is left out of pi.
        Worked{"a pair without a shared site",
               {"AN", "NC", "GC"},
               SiteRule::Pairwise,
               2,
               3,
               1,
               1,
               1.0,
               1.0 / 3,
               0.5},
        // Site 2 holds a base in one sequence only: not a site used, yet
        // that sequence is one of its own (h compares whole sequences).
        Worked{"a base no other sequence has there",
               {"AC", "AN", "AN"},
               SiteRule::Pairwise,
               1,
               2,
               0,
               0,
               2.0 / 3,
               0.0,
               0.0},
        Worked{
            "n below 2", {"ACGT"}, SiteRule::Complete, 4, 1, 0, 0, std::nullopt, std::nullopt, std::nullopt},
        Worked{"no site left", {"AN", "NA"}, SiteRule::Complete, 0, 1, 0, 0, 0.0, 0.0, std::nullopt}),
    [](const testing::TestParamInfo<Worked>& info) {
        // googletest accepts only letters, digits and underscores in these names and wants them
        // unique, so two descriptions must differ in more than punctuation. "n below 2" becomes
        // n_below_2.
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        return name;
    });

TEST(Statistics, UndefinedValuesStayEmpty)
{
    // n = 3: no Tajima's D; one sequence: no diversity at all.
    const DiversityRow three = Compute({"AC", "AG", "TG"}, SiteRule::Complete);
    EXPECT_TRUE(three.hd && three.k && three.pi && three.thetaW);
    EXPECT_FALSE(three.tajimaD);
    const DiversityRow one = Compute({"ACGT"}, SiteRule::Pairwise);
    // Under the pairwise rule a site needs bases in two records, so a lone sequence uses no site
    // even though it has no missing data.
    EXPECT_EQ(one.sitesUsed, 0u);
    EXPECT_FALSE(one.hd || one.hdSd || one.k || one.pi || one.piSd || one.thetaW || one.thetaWSite ||
                 one.tajimaD);
    // No segregating site: no D however many sequences.
    EXPECT_FALSE(Compute({"AC", "AC", "AC", "AC", "AC"}, SiteRule::Complete).tajimaD);
}

TEST(Statistics, HaplotypesCountTheTableRowsBesideTheDistinctSequences)
{
    // N matches anything for the table: two rows; the statistics see the N
    // as missing, which under complete removes site 2 and leaves one sequence.
    const DiversityRow row = Compute({"AC", "AN", "AG"}, SiteRule::Complete);
    // ExpectSame does not compare this count, because it follows the grouping rules while the
    // other values do not.
    EXPECT_EQ(row.haplotypes, 2u);
    EXPECT_EQ(row.distinct, 1u);
}

// --- Against the definitions, on random alignments -----------------------

char Symbol(char c)
{
    // Gaps, N and ambiguity codes all become X, so missing data has a single form and is never
    // resolved to a base. Lower case would also end up as X.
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

// Every statistic from the records' own sequences, every pair compared at
// every site.
DiversityRow Definitions(const std::vector<std::string>& records, SiteRule rule)
{
    namespace F = DiversityFormulas;
    // The counts are added to below without being set first, so they must start at zero. The
    // haplotypes count is not filled in, since the definitions know nothing of grouping.
    DiversityRow row;
    row.n = records.size();
    row.length = records.empty() ? 0 : records[0].size();
    std::vector<std::string> symbols;
    for (const std::string& r : records) {
        std::string s;
        for (char c : r) s += Symbol(c);
        symbols.push_back(s);
    }
    std::vector<bool> used(row.length);
    for (size_t s = 0; s < row.length; ++s) {
        std::set<char> bases;
        size_t holding = 0;
        for (const std::string& r : symbols)
            if (r[s] != 'X') {
                bases.insert(r[s]);
                ++holding;
            }
        // Complete wants a base in every record, pairwise in at least two, because a single base
        // has nothing to be compared with. For AC, AN, AN site 2 is held once and is unused under
        // both rules.
        used[s] = rule == SiteRule::Complete ? holding == row.n : holding >= 2;
        if (!used[s]) continue;
        ++row.sitesUsed;
        if (bases.size() >= 2) {
            ++row.segregating;
            // Going from one base to b different ones takes at least b - 1 changes: A, C, G, A at
            // a site counts 2 mutations but 1 segregating site.
            row.mutations += bases.size() - 1;
        }
    }
    std::vector<std::string> restricted;
    for (const std::string& r : symbols) {
        // Pairwise keeps unused sites and the X symbols too, so a base that no other record has
        // there still makes its sequence distinct. Complete drops those sites before sequences are
        // compared.
        std::string kept;
        for (size_t s = 0; s < row.length; ++s)
            if (used[s] || rule == SiteRule::Pairwise) kept += r[s];
        restricted.push_back(kept);
    }
    std::set<std::string> distinct(restricted.begin(), restricted.end());
    row.distinct = distinct.size();
    double sumP2 = 0, sumP3 = 0;
    for (const std::string& d : distinct) {
        // The share of records with this sequence. AC, AC, GT, GT gives 1/2 twice, so sumP2 is 1/2
        // and sumP3 is 1/4.
        const double p = static_cast<double>(std::count(restricted.begin(), restricted.end(), d)) /
                         static_cast<double>(row.n);
        sumP2 += p * p;
        sumP3 += p * p * p;
    }
    // The closed formulas are taken from DiversityFormulas, whose values have their own
    // hand-worked tests. What is worked out independently here is the counts and sums that go into
    // them.
    row.hd = F::HaplotypeDiversity(row.n, sumP2);
    row.hdSd = F::HaplotypeDiversitySd(row.n, sumP2, sumP3);
    double differences = 0, ratios = 0;
    size_t sharing = 0;
    for (size_t i = 0; i < row.n; ++i)
        for (size_t j = i + 1; j < row.n; ++j) {
            size_t shared = 0, differ = 0;
            for (size_t s = 0; s < row.length; ++s) {
                // A site counts for a pair only if both records hold a base there, so the number
                // of shared sites can differ from pair to pair under the pairwise rule.
                if (!used[s] || symbols[i][s] == 'X' || symbols[j][s] == 'X') continue;
                ++shared;
                differ += symbols[i][s] != symbols[j][s];
            }
            differences += static_cast<double>(differ);
            // A pair without a shared site would give 0 / 0. It stays out of the mean ratio but
            // remains one of the pairs that k is divided by.
            if (shared > 0) {
                ++sharing;
                ratios += static_cast<double>(differ) / static_cast<double>(shared);
            }
        }
    // The divisor is the number of pairs, n(n - 1)/2. With one record it would be 0, so k stays
    // empty.
    if (row.n >= 2) row.k = differences / (static_cast<double>(row.n) * static_cast<double>(row.n - 1) / 2);
    if (rule == SiteRule::Complete) {
        // Under complete every pair shares the same sites, so dividing the mean difference once
        // equals averaging the ratios: k = 0.5 over 4 sites gives 0.125.
        if (row.k && row.sitesUsed > 0) row.pi = *row.k / static_cast<double>(row.sitesUsed);
    } else if (sharing > 0) {
        // For AN, NC, GC the first pair shares nothing and the others give 1/1 and 0/1, so pi is
        // 1/2 while k is 1/3.
        row.pi = ratios / static_cast<double>(sharing);
    }
    // Has to follow pi and sitesUsed. An empty pi is passed on as it is and leaves the deviation
    // empty.
    row.piSd = F::NucleotideDiversitySd(row.n, row.pi, row.sitesUsed);
    row.thetaW = F::WattersonTheta(row.n, row.segregating);
    if (row.thetaW && row.sitesUsed > 0) row.thetaWSite = *row.thetaW / static_cast<double>(row.sitesUsed);
    row.tajimaD = F::TajimaD(row.n, row.k, row.segregating);
    return row;
}

void ExpectClose(const std::optional<double>& actual, const std::optional<double>& expected, const char* name)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
    if (expected) {
        // The tolerance is absolute up to 1 and relative above it, so an expected 50 may be off by
        // 5e-8. Sums added in another order differ in their last digits.
        EXPECT_NEAR(*actual, *expected, 1e-9 * std::max(1.0, std::fabs(*expected))) << name;
    }
}

void ExpectSame(const DiversityRow& actual, const DiversityRow& expected)
{
    EXPECT_EQ(actual.n, expected.n);
    EXPECT_EQ(actual.length, expected.length);
    EXPECT_EQ(actual.sitesUsed, expected.sitesUsed);
    EXPECT_EQ(actual.distinct, expected.distinct);
    EXPECT_EQ(actual.segregating, expected.segregating);
    EXPECT_EQ(actual.mutations, expected.mutations);
    ExpectClose(actual.hd, expected.hd, "Hd");
    ExpectClose(actual.hdSd, expected.hdSd, "Hd_sd");
    ExpectClose(actual.k, expected.k, "k");
    ExpectClose(actual.pi, expected.pi, "pi");
    ExpectClose(actual.piSd, expected.piSd, "pi_sd");
    ExpectClose(actual.thetaW, expected.thetaW, "thetaW");
    ExpectClose(actual.thetaWSite, expected.thetaWSite, "thetaW_site");
    ExpectClose(actual.tajimaD, expected.tajimaD, "D");
}

// Records descended from a few founders with mutations, then missing data of
// every kind: runs of N, single ambiguity codes, gaps, U.
std::vector<std::string> RandomAlignment(std::mt19937& random)
{
    const size_t length = std::uniform_int_distribution<size_t>(1, 70)(random);
    // Starting at 1 lets single records through, so the cases where the statistics must be empty
    // are drawn as well.
    const size_t count = std::uniform_int_distribution<size_t>(1, 30)(random);
    const std::string bases = "ACGT";
    // N is listed three times and so makes up a third of the draws. U is not missing data: Symbol
    // reads it as T.
    const std::string odd = "NNN-RYKMU";
    std::vector<std::string> founders(std::uniform_int_distribution<size_t>(1, 4)(random));
    for (std::string& f : founders)
        for (size_t s = 0; s < length; ++s) f += bases[random() % 4];
    std::vector<std::string> records;
    for (size_t i = 0; i < count; ++i) {
        std::string r = founders[random() % founders.size()];
        // Up to two mutations, some of which may hit the same site or put back the same base. The
        // odd symbols come afterwards and can cover a mutation.
        for (size_t m = random() % 3; m > 0; --m) r[random() % length] = bases[random() % 4];
        for (size_t m = random() % 4; m > 0; --m) r[random() % length] = odd[random() % odd.size()];
        if (random() % 4 == 0) {
            const size_t begin = random() % length;
            // The run is 1 to 20 sites long and is cut at the end of the record: with length 30,
            // begin 25 and a draw of 9, end is 30 and not 35.
            const size_t end = std::min(length, begin + 1 + random() % 20);
            std::fill(r.begin() + static_cast<long>(begin), r.begin() + static_cast<long>(end), 'N');
        }
        records.push_back(r);
    }
    return records;
}

TEST(Statistics, MatchTheDefinitionsOnRandomAlignments)
{
    // A fixed seed repeats the same alignments on each run, so a failing round can be found again
    // by its number. Any added or moved draw changes all that follow.
    std::mt19937 random(20261216);
    const GroupingRules ruleSets[] = {
        {},
        {AmbiguityRule::Match, GapRule::State, RowOrder::FirstSeen},
        {AmbiguityRule::Literal, GapRule::Missing, RowOrder::FirstSeen},
        {AmbiguityRule::Match, GapRule::EndMissing, RowOrder::Frequency},
    };
    for (int round = 0; round < 400; ++round) {
        const std::vector<std::string> records = RandomAlignment(random);
        // The rule sets take turns, 100 rounds each. Definitions is not told which one is in use,
        // so its answer must hold for all four.
        const GroupingRules& rules = ruleSets[round % 4];
        const GroupedSample sample(records, rules);
        const std::vector<uint32_t> all = sample.Numbers();
        // All records, and a random part of them, as a population.
        std::vector<uint32_t> part;
        std::vector<std::string> partRecords;
        for (uint32_t number : all)
            if (random() % 2) {
                part.push_back(number);
                // Record numbers start at 1, hence the - 1. Both lists grow together, so
                // Definitions gets exactly the records whose numbers are in part.
                partRecords.push_back(records[number - 1]);
            }
        for (SiteRule rule : {SiteRule::Complete, SiteRule::Pairwise}) {
            std::string trace = "round ";
            trace += std::to_string(round);
            trace += ", ";
            trace += SiteRuleName(rule);
            SCOPED_TRACE(trace);
            ExpectSame(ComputeDiversity(sample.Sequences(), all, rule), Definitions(records, rule));
            // The random choice can leave no record at all, and that case is skipped. The part is
            // computed from the grouping of the whole sample, not from a new one.
            if (!part.empty())
                ExpectSame(ComputeDiversity(sample.Sequences(), part, rule), Definitions(partRecords, rule));
            // Stops at the first mismatch, as later rounds would only bury its trace.
            if (HasFailure()) return;
        }
    }
}

TEST(Statistics, DoNotDependOnTheGroupingRules)
{
    std::mt19937 random(7);
    for (int round = 0; round < 100; ++round) {
        const std::vector<std::string> records = RandomAlignment(random);
        const DiversityRow literal = Compute(records, SiteRule::Pairwise);
        const DiversityRow matched = Compute(records, SiteRule::Pairwise,
                                             {AmbiguityRule::Match, GapRule::Missing, RowOrder::Frequency});
        // Both rows come from ComputeDiversity, so this shows agreement between groupings; whether
        // the values are right is tested against the definitions above.
        ExpectSame(matched, literal);
        if (HasFailure()) return;
    }
}

// Enough distinct records for the pairs to be shared out between threads:
// the same result to the last bit as on one thread, and as the definitions.
TEST(Statistics, PairsSharedBetweenThreadsGiveTheSameResult)
{
    std::mt19937 random(99);
    std::vector<std::string> records;
    while (records.size() < 600) {
        const std::vector<std::string> more = RandomAlignment(random);
        // Shorter alignments are passed over because substr would return fewer than 20 symbols,
        // and all records of a sample need the same length. An alignment has at least one record,
        // so more[0] exists.
        if (more[0].size() < 20) continue;
        for (const std::string& r : more) records.push_back(r.substr(0, 20));
    }
    const GroupedSample sample(records);
    const DiversityRow alone = ComputeDiversity(sample.Sequences(), sample.Numbers(), SiteRule::Pairwise);
    Platform::AllowWorkerThreads(2);
    const DiversityRow shared = ComputeDiversity(sample.Sequences(), sample.Numbers(), SiteRule::Pairwise);
    // The setting outlasts the call, so it is put back before the assertions; a failing
    // ASSERT_TRUE would return early and leave two threads to the tests that follow.
    Platform::AllowWorkerThreads(1);
    ASSERT_TRUE(alone.pi && shared.pi);
    // Exact equality on purpose: a sum whose rounding depended on how the pairs were divided would
    // fail here but pass a tolerance.
    EXPECT_EQ(*shared.pi, *alone.pi);
    ExpectSame(shared, Definitions(records, SiteRule::Pairwise));
    // Checks the fixture itself: with too few distinct sequences the pairs might not be shared
    // out, and the comparison above would prove nothing.
    EXPECT_GT(shared.distinct, 256u);
}

}  // namespace

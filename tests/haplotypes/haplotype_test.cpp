/*
 * Checks that HaplotypeList puts each record into the first haplotype it matches, where N and ?
 * match anything and a merge fills them in. Small hand-written lists pin down single cases;
 * generated alignments go to the list and to a slow, literal reference in the same order. The two
 * are compared after each Add by the index returned, and at the end by sequences and names. Order
 * matters throughout, since a filled wildcard changes what later records can join. The generators
 * use fixed seeds and aim at particular shapes: short, long, wildcard-heavy, or with many similar
 * haplotypes.
 */
#include "haplotypes/haplotype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace Rozideve;

namespace {

using Names = std::vector<std::string>;

struct Expected {
    std::string sequence;
    Names individuals;
};

// The count is asserted first because the loop indexes `expected` by position. A fatal assertion
// returns from this helper only, so the calling test goes on to its next check.
void ExpectList(const HaplotypeList& list, const std::vector<Expected>& expected)
{
    ASSERT_EQ(list.Count(), expected.size());
    size_t index = 0;
    for (const Haplotype& haplotype : list) {
        EXPECT_EQ(haplotype.sequence, expected[index].sequence) << "haplotype " << index;
        EXPECT_EQ(haplotype.individuals, expected[index].individuals) << "haplotype " << index;
        EXPECT_EQ(haplotype.IndividualCount(), expected[index].individuals.size());
        ++index;
    }
    // Shows that iteration visits as many haplotypes as Count reports, which the loop alone would
    // not notice if it ended early.
    EXPECT_EQ(index, expected.size());
    if (!expected.empty()) {
        // Compares addresses: First has to point at the list's own element, not at a copy.
        EXPECT_EQ(list.First(), &list.At(0));
    }
}

HaplotypeList Group(const std::vector<std::pair<std::string, std::string>>& records)
{
    HaplotypeList list;
    for (const auto& [sequence, name] : records) list.Add(sequence, name);
    return list;
}

TEST(Haplotype, MatchesWhereEveryPositionIsEqualOrAWildcard)
{
    struct Case {
        std::string haplotype;
        std::string sequence;
        bool matches;
    };
    // The 19-letter cases hold two full 8-byte words and a tail of three. In one of them a
    // conflict directly follows a shared N, so a wildcard must not hide its neighbour's mismatch.
    // The last three use bytes outside ASCII, which have to be compared as plain values.
    const std::vector<Case> cases = {
        {"ACGT", "ACGT", true},
        {"ACGT", "ANGT", true},
        {"ANGT", "ACGT", true},
        {"A?GT", "ACGN", true},
        {"ACGT", "ACCT", false},
        {"ACG-", "ACGT", false},
        {"N", "-", true},
        {"R", "A", false},
        {"", "", true},
        {"ACGT", "ACG", false},
        {"NNN", "NNNN", false},
        // Conflicts and wildcards in every lane of a word and in the tail.
        {"ACGTACGTACGTACGTACG", "ACGTACGTACGTACGTACG", true},
        {"ACGTACGTNNNNNNNNACG", "ACGT??GTACGTACGTACN", true},
        {"ACGTACGTACGTACGTACG", "ACGTACGTACGTACGTACC", false},
        {"ACGTACGTACGTACGTACG", "CCGTACGTACGTACGTACG", false},
        {"ACGTACGTACGTACGTACG", "ACGTACGAACGTACGTACG", false},
        {"ACGTACGTACGTACGTACG", "ACGTACGTAAGTACGTACG", false},
        {"ACGTACGTNCGTACGTACG", "ACGTACGTNAGTACGTACG", false},
        {"\x80\xFF\x4E\x3F\x01\x7F\xCE\xBF", "\x80\xFF\x01\x01\x01\x7F\xCE\xBF", true},
        {"\x80\xFF\x4E\x3F\x01\x7F\xCE\xBF", "\x80\xFF\x01\x01\x01\x7F\xCE\x3F", true},
        {"\x80\xFF\x4E\x3F\x01\x7F\xCE\xBF", "\x80\xFF\x01\x01\x01\x7F\x4E\xBE", false},
    };
    for (const Case& c : cases) {
        const Haplotype haplotype(c.haplotype, "h");
        EXPECT_EQ(haplotype.Matches(c.sequence), c.matches) << c.haplotype << " against " << c.sequence;
    }
}

TEST(Haplotype, MergeFillsOnlyItsOwnWildcardsAndAppendsTheName)
{
    Haplotype haplotype("ANNA?CGTNNNNACGT-N", "first");
    // Of the eight wildcards, the ones at 1, 2, 8, 9, 11 and 17 meet a base and are filled, which
    // gives 6. The ? at 4 meets N and the N at 10 meets ?, so both stay as they were. The gap at
    // 16 is no wildcard and is not replaced by N.
    const size_t filled = haplotype.Merge("ACGANCGTAC?GACGTNT", "second");
    EXPECT_EQ(haplotype.sequence, "ACGA?CGTACNGACGT-T");
    EXPECT_EQ(filled, 6u);
    EXPECT_EQ(haplotype.individuals, (Names{"first", "second"}));
    EXPECT_EQ(CountWildcards(haplotype.sequence), 2u);
}

TEST(HaplotypeList, GroupsByTheFirstMatchInOrderOfRecords)
{
    {
        SCOPED_TRACE("AN, AC, AG");
        // AN takes AC and becomes AC, so AG conflicts and founds a second haplotype. The next
        // block swaps the last two records and gets the other grouping.
        ExpectList(Group({{"AN", "1"}, {"AC", "2"}, {"AG", "3"}}), {{"AC", {"1", "2"}}, {"AG", {"3"}}});
    }
    {
        SCOPED_TRACE("AN, AG, AC");
        ExpectList(Group({{"AN", "1"}, {"AG", "2"}, {"AC", "3"}}), {{"AG", {"1", "2"}}, {"AC", {"3"}}});
    }
    {
        SCOPED_TRACE("ANNA, ACGA, ATGA");
        ExpectList(Group({{"ANNA", "1"}, {"ACGA", "2"}, {"ATGA", "3"}}),
                   {{"ACGA", {"1", "2"}}, {"ATGA", {"3"}}});
    }
    {
        SCOPED_TRACE("an equal record joins; a wildcard record leaves the haplotype as it is");
        ExpectList(Group({{"ACGT", "1"}, {"ACGT", "2"}, {"ANGT", "3"}}), {{"ACGT", {"1", "2", "3"}}});
    }
    {
        SCOPED_TRACE("all N joins the first haplotype");
        ExpectList(Group({{"ACGT", "1"}, {"TTTT", "2"}, {"NNNN", "3"}}),
                   {{"ACGT", {"1", "3"}}, {"TTTT", {"2"}}});
    }
    {
        SCOPED_TRACE("two matching haplotypes: the earlier one receives the record");
        // ACGN fits both haplotypes. It joins the first, whose N at position 1 becomes C, and the
        // second stays untouched although it is the one without wildcards.
        ExpectList(Group({{"ANGT", "1"}, {"ACGA", "2"}, {"ACGN", "3"}}),
                   {{"ACGT", {"1", "3"}}, {"ACGA", {"2"}}});
        // TCGN conflicts with ACNT at position 0. NCGN then fits both and completes the first to
        // ACGT, which leaves TCGA to complete the second.
        ExpectList(Group({{"ACNT", "1"}, {"TCGN", "2"}, {"NCGN", "3"}, {"TCGA", "4"}}),
                   {{"ACGT", {"1", "3"}}, {"TCGA", {"2", "4"}}});
    }
    {
        SCOPED_TRACE("gaps and ambiguity letters are plain bases");
        // This list was given no code table, so R does not match the C in AC, and A? simply joins
        // the first entry, the one with the gap.
        ExpectList(Group({{"A-", "1"}, {"AC", "2"}, {"AR", "3"}, {"A?", "4"}}),
                   {{"A-", {"1", "4"}}, {"AC", {"2"}}, {"AR", {"3"}}});
    }
    {
        SCOPED_TRACE("duplicate and empty names count each time");
        ExpectList(Group({{"AC", "x"}, {"AC", "x"}, {"AC", ""}}), {{"AC", {"x", "x", ""}}});
    }
    {
        SCOPED_TRACE("empty sequences match each other");
        ExpectList(Group({{"", "a"}, {"", "b"}}), {{"", {"a", "b"}}});
    }
}

TEST(HaplotypeList, AddReportsTheReceivingHaplotypeAndAFreshListIsEmpty)
{
    HaplotypeList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.begin(), list.end());
    // ANNA founds index 0 and ATGA fills it to ATGA. ACGA then conflicts at position 1 and gets
    // index 1, and NCNN, whose only base is that C, can join just the second.
    EXPECT_EQ(list.Add("ANNA", "1"), 0u);
    EXPECT_EQ(list.Add("ATGA", "2"), 0u);
    EXPECT_EQ(list.Add("ACGA", "3"), 1u);
    EXPECT_EQ(list.Add("NCNN", "4"), 1u);
    EXPECT_EQ(list.Count(), 2u);

    // max_element keeps an iterator to the best element while it walks on, which needs the
    // multi-pass guarantee of a forward iterator.
    static_assert(std::forward_iterator<HaplotypeList::Iterator>);
    // Both haplotypes hold two records; max_element returns the first of equal maxima, hence the
    // earlier one.
    const auto largest = std::max_element(
        list.begin(), list.end(),
        [](const Haplotype& a, const Haplotype& b) { return a.IndividualCount() < b.IndividualCount(); });
    EXPECT_EQ(&*largest, &list.At(0)) << "ties go to the earlier haplotype";
}

// A moved-from list has to behave as a new one. The 4-letter records would expose state left over
// from the 300-letter ones: index 0 is free again, and ANGT, ACGT and ACGA group as in a fresh
// list.
TEST(HaplotypeList, AMovedFromListStartsAfresh)
{
    HaplotypeList list;
    list.Add(std::string(300, 'A'), "1");
    list.Add(std::string(300, 'C'), "2");
    HaplotypeList moved = std::move(list);
    EXPECT_EQ(moved.Count(), 2u);

    // The moved-from list is used again on purpose, with another length.
    EXPECT_EQ(list.Add("ANGT", "3"), 0u);
    EXPECT_EQ(list.Add("ACGT", "4"), 0u);
    EXPECT_EQ(list.Add("ACGA", "5"), 1u);
    ExpectList(list, {{"ACGT", {"3", "4"}}, {"ACGA", {"5"}}});
    // The target of the move must have taken over everything needed for matching, so a repeat of
    // the second sequence finds index 1.
    EXPECT_EQ(moved.Add(std::string(300, 'C'), "6"), 1u);
}

// The grouping rule taken literally: compare with each haplotype in turn,
// merge into the first that matches.
class LiteralGrouping {
public:
    struct Entry {
        std::string sequence;
        Names individuals;
    };

    // Returns the index of the entry that received the record, the same meaning as the result of
    // HaplotypeList::Add, so callers can compare the two after each record.
    size_t Add(const std::string& sequence, const std::string& name)
    {
        for (size_t index = 0; index < entries.size(); ++index) {
            std::string& mine = entries[index].sequence;
            // Matches rejects unequal lengths first, which is what allows the fill loop below to
            // index both strings with one counter.
            if (!Matches(mine, sequence)) continue;
            // Only a wildcard of the entry that meets a determined byte changes; a ? that meets N
            // stays a ?.
            for (size_t i = 0; i < mine.size(); ++i)
                if (Wild(mine[i]) && !Wild(sequence[i])) mine[i] = sequence[i];
            entries[index].individuals.push_back(name);
            return index;
        }
        entries.push_back({sequence, {name}});
        return entries.size() - 1;
    }

    // In order of founding and never reordered, so an index stays valid while further records are
    // added.
    std::vector<Entry> entries;

private:
    static bool Wild(char c) { return c == 'N' || c == '?'; }
    static bool Matches(const std::string& mine, const std::string& theirs)
    {
        if (mine.size() != theirs.size()) return false;
        // A position conflicts only if the bytes differ and neither is a wildcard; the first
        // conflict settles the answer.
        for (size_t i = 0; i < mine.size(); ++i) {
            if (mine[i] == theirs[i]) continue;
            if (Wild(mine[i])) continue;
            if (Wild(theirs[i])) continue;
            return false;
        }
        return true;
    }
};

// Feeds both groupings record by record and stops at the first differing index, so a failure names
// the record where they part instead of a later effect of it. A fatal failure leaves only this
// helper, so a test that loops has to ask HasFatalFailure itself.
void ExpectSameGrouping(const std::vector<std::string>& records)
{
    HaplotypeList list;
    LiteralGrouping literal;
    for (size_t r = 0; r < records.size(); ++r) {
        std::string name = "r";
        name += std::to_string(r);
        ASSERT_EQ(list.Add(records[r], name), literal.Add(records[r], name))
            << "record " << r << " " << records[r];
    }
    ASSERT_EQ(list.Count(), literal.entries.size());
    size_t index = 0;
    for (const Haplotype& haplotype : list) {
        ASSERT_EQ(haplotype.sequence, literal.entries[index].sequence) << "haplotype " << index;
        ASSERT_EQ(haplotype.individuals, literal.entries[index].individuals) << "haplotype " << index;
        ++index;
    }
}

// Puts each record on its own line for the failure trace. Only the test with short sequences uses
// it; those with long ones name the round instead.
std::string Describe(const std::vector<std::string>& records)
{
    std::string text;
    for (const std::string& record : records) text += "\n  " + record;
    return text;
}

TEST(HaplotypeList, GivesTheLiteralGroupingOnRandomAlignments)
{
    std::mt19937 random(99);
    // Covers the empty sequence and lengths at and just past 8 and 16, where matching by words
    // passes into its tail.
    const std::vector<size_t> lengths = {0, 1, 2, 3, 5, 8, 9, 16, 17, 23};
    const std::string alphabet = "ACGTNNNNNN?-";
    for (int round = 0; round < 3000; ++round) {
        const size_t length = lengths[random() % lengths.size()];
        // Few letters so that records often match and merges decide later groupings.
        const size_t letters = 2 + random() % (alphabet.size() - 1);
        std::vector<std::string> records(1 + random() % 40);
        for (std::string& record : records) {
            record.resize(length);
            // Half the bytes are N outright. The rest come from the first `letters` entries of the
            // alphabet: 2 allows just A and C, 5 adds G, T and N, and 12 also ? and the gap.
            for (char& base : record) base = random() % 2 ? 'N' : alphabet[random() % letters];
        }
        SCOPED_TRACE(Describe(records));
        ExpectSameGrouping(records);
        // The assertions fail inside the helper, so without this check the loop would run on and
        // report further rounds.
        if (HasFatalFailure()) return;
    }
}

TEST(HaplotypeList, GivesTheLiteralGroupingOnLongAlignmentsWithFewVariableSites)
{
    // Real alignments: long, alike but for a few sites, with runs and scatters
    // of N. Most records are wildcard-free twins of an existing haplotype.
    std::mt19937 random(5);
    for (int round = 0; round < 60; ++round) {
        const size_t length = std::vector<size_t>{64, 200, 333, 1001}[round % 4];
        std::string ancestor(length, 'A');
        for (char& base : ancestor) base = "ACGT"[random() % 4];
        // The 3 to 22 places where parents may differ; the same place can be drawn twice.
        std::vector<size_t> sites(3 + random() % 20);
        for (size_t& site : sites) site = random() % length;
        std::vector<std::string> parents(2 + random() % 8, ancestor);
        for (std::string& parent : parents)
            for (const size_t site : sites)
                if (random() % 3 == 0) parent[site] = "ACGT-"[random() % 5];
        std::vector<std::string> records(50 + random() % 400);
        for (std::string& record : records) {
            record = parents[random() % parents.size()];
            // A new base at a shared site can make a record equal to another parent, or a mixture
            // that founds its own haplotype.
            if (random() % 4 == 0) record[sites[random() % sites.size()]] = "ACGT"[random() % 4];
            switch (random() % 4) {
                case 0: {  // a run of N, as at the ragged ends of an alignment
                    const size_t start = random() % length;
                    // Clamped so that the run ends with the record; it is empty when the second
                    // draw is 0.
                    const size_t stop = std::min(length, start + random() % 80);
                    for (size_t i = start; i < stop; ++i) record[i] = 'N';
                    break;
                }
                case 1:
                    for (int n = 0; n < 4; ++n) record[random() % length] = random() % 2 ? 'N' : '?';
                    break;
                case 2:
                    for (const size_t site : sites)
                        if (random() % 2) record[site] = 'N';
                    break;
                default:
                    break;
            }
        }
        SCOPED_TRACE(::testing::Message() << "round " << round);
        ExpectSameGrouping(records);
        if (HasFatalFailure()) return;
    }
}

std::string RandomBases(std::mt19937& random, size_t length)
{
    std::string bases(length, 'A');
    for (char& base : bases) base = "ACGT"[random() % 4];
    return bases;
}

// Overwrites without changing the length and clips at the end of the sequence, so callers may pass
// a length that is too large to mean "up to the end".
void FillRun(std::string& sequence, size_t start, size_t length, char wildcard = 'N')
{
    for (size_t i = start; i < std::min(sequence.size(), start + length); ++i) sequence[i] = wildcard;
}

TEST(HaplotypeList, FindsAHaplotypeThroughBasesAMergeFilledIn)
{
    // The fourth record is determined only where the first haplotype got its
    // bases from the third; both haplotypes match it and the first must win.
    std::mt19937 random(17);
    const std::string base = RandomBases(random, 3000);
    std::string withRun = base;
    FillRun(withRun, 1000, 600);
    std::string variant = base;
    // Swaps one base outside the run. withRun has its original base there, so the two conflict and
    // become separate haplotypes.
    variant[200] = variant[200] == 'A' ? 'C' : 'A';
    // Determined only from 1000 to 1599, exactly the part that withRun lacks. At 200, the one
    // place where the two haplotypes differ, it holds N and so cannot tell them apart.
    std::string window(base.size(), 'N');
    window.replace(1000, 600, base, 1000, 600);

    HaplotypeList list;
    EXPECT_EQ(list.Add(withRun, "run"), 0u);
    EXPECT_EQ(list.Add(variant, "variant"), 1u);
    // This merge gives haplotype 0 its bases from 1000 to 1599. If matching went by the bases it
    // was founded with, the window record below could be sent to the variant instead.
    EXPECT_EQ(list.Add(base, "base"), 0u);
    EXPECT_EQ(list.At(0).sequence, base);
    EXPECT_EQ(list.Add(window, "window"), 0u);
    ExpectSameGrouping({withRun, variant, base, window});
}

TEST(HaplotypeList, GivesTheLiteralGroupingWhereWildcardsCoverWholeStretches)
{
    // Long near-identical sequences with N and ? runs at the ends and inside,
    // records that are mostly wildcards around a few determined stretches,
    // records with a wildcard every few bases, and now and then a byte
    // outside the alphabet.
    std::mt19937 random(2024);
    // The shortest length, 129, still leaves the divisors length / 4 and length / 3 used below
    // well above zero.
    const std::vector<size_t> lengths = {129, 200, 257, 640, 1000, 2048, 4099};
    for (int round = 0; round < 40; ++round) {
        const size_t length = lengths[round % lengths.size()];
        const std::string ancestor = RandomBases(random, length);
        std::vector<std::string> parents(2 + random() % 5, ancestor);
        for (std::string& parent : parents)
            for (int m = 0, count = static_cast<int>(random() % 4); m < count; ++m)
                parent[random() % length] = "ACGT-"[random() % 5];
        std::vector<std::string> records(20 + random() % 120);
        for (std::string& record : records) {
            record = parents[random() % parents.size()];
            if (random() % 5 == 0) record[random() % length] = "ACGTR\x90"[random() % 6];
            const char wildcard = random() % 4 == 0 ? '?' : 'N';
            switch (random() % 6) {
                case 0:  // ragged ends
                    FillRun(record, 0, random() % (length / 4), wildcard);
                    // Starts up to length / 4 - 1 bytes before the end and relies on FillRun to
                    // clip the rest; a draw of 0 fills nothing.
                    FillRun(record, length - random() % (length / 4), length, wildcard);
                    break;
                case 1:  // runs inside
                    for (int run = 0, count = 1 + static_cast<int>(random() % 3); run < count; ++run)
                        FillRun(record, random() % length, 1 + random() % (length / 3), wildcard);
                    break;
                case 2: {  // determined only in one stretch
                    std::string window(length, wildcard);
                    const size_t start = random() % length;
                    // start lies below length, so the stretch holds at least one byte and never
                    // passes the end of the record.
                    const size_t size = std::min(length - start, 1 + random() % (length / 2));
                    window.replace(start, size, record, start, size);
                    record = window;
                    break;
                }
                case 3:  // a wildcard every few bases, so in every block
                    // Steps are 1 to 40, so at most 39 bases stand between two wildcards.
                    for (size_t i = random() % 40; i < length; i += 1 + random() % 40) record[i] = wildcard;
                    break;
                case 4:
                    // A record of wildcards alone fits whatever haplotype comes first, as all
                    // haplotypes here have the same length.
                    if (random() % 4 == 0) record.assign(length, wildcard);
                    break;
                default:
                    break;
            }
        }
        SCOPED_TRACE(::testing::Message() << "round " << round << ", length " << length);
        ExpectSameGrouping(records);
        if (HasFatalFailure()) return;
    }
}

TEST(HaplotypeList, GivesTheLiteralGroupingWhenManyHaplotypesShareEveryStretch)
{
    // Hundreds of haplotypes one or two mutations from two parents, so that
    // most stretches of a record are shared by many of them; then repeats,
    // repeats with N runs, and mixtures of two earlier records.
    std::mt19937 random(31);
    const size_t length = 1000;
    const std::vector<std::string> parents = {RandomBases(random, length), RandomBases(random, length)};
    std::vector<std::string> records;
    for (int i = 0; i < 300; ++i) {
        std::string record = parents[random() % 2];
        for (int m = 0, count = 1 + static_cast<int>(random() % 2); m < count; ++m)
            record[random() % length] = "ACGT"[random() % 4];
        records.push_back(record);
    }
    for (int i = 0; i < 300; ++i) {
        // Draws from the growing vector, so a later record can be a copy of a copy or a mixture of
        // mixtures.
        std::string record = records[random() % records.size()];
        switch (random() % 3) {
            case 0:
                FillRun(record, random() % length, 1 + random() % 300);
                break;
            case 1: {
                // A reference into `records` that push_back may invalidate, so its last use has to
                // come before the record is appended below.
                const std::string& other = records[random() % records.size()];
                const size_t cut = random() % length;
                // Keeps the record up to the cut and takes the rest from the other one. Each part
                // alone is shared with existing haplotypes, while the whole may match none of
                // them; a cut of 0 copies the other record entirely.
                record.replace(cut, length - cut, other, cut, length - cut);
                break;
            }
            default:
                record = parents[random() % 2];
                FillRun(record, random() % length, 1 + random() % 100);
                break;
        }
        records.push_back(record);
    }
    ExpectSameGrouping(records);
}

TEST(HaplotypeList, GivesTheLiteralGroupingOnManyShortRecordsWithRaggedEnds)
{
    // Thousands of haplotypes a few mutations apart, a fifth of them with a
    // short N run at an end, most records founding a haplotype of their own,
    // and repeats of earlier records with and without wildcards.
    std::mt19937 random(77);
    const size_t length = 200;
    std::vector<std::string> lineages(1, RandomBases(random, length));
    // Each lineage differs from an earlier one in at most one base, so the 60 form a tree of close
    // relatives.
    for (int i = 1; i < 60; ++i) {
        std::string child = lineages[random() % lineages.size()];
        child[random() % length] = "ACGT"[random() % 4];
        lineages.push_back(child);
    }
    std::vector<std::string> records;
    for (int i = 0; i < 3000; ++i) {
        std::string record;
        // The test on i must come first: in the first pass `records` is empty, and the draw below
        // would divide by zero.
        if (i > 0 && random() % 10 == 0) {
            record = records[random() % records.size()];
        } else {
            record = lineages[random() % lineages.size()];
            for (int m = 0, count = static_cast<int>(random() % 3); m < count; ++m)
                record[random() % length] = "ACGT"[random() % 4];
        }
        if (random() % 10 == 0) FillRun(record, 0, 1 + random() % 12);
        // Starts 1 to 12 bytes before the end, so a chosen record gets at least one N there, just
        // as the line above gives 1 to 12 at the front.
        if (random() % 10 == 0) FillRun(record, length - 1 - random() % 12, length);
        records.push_back(record);
    }
    ExpectSameGrouping(records);
}

}  // namespace

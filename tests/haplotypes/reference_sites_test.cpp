/*
 * Checks how one reference sequence is filled from a list of haplotypes and how the positions that
 * differ from it are marked. The reference comes first, because the mask is computed against it.
 * Fixed cases spell out both results by hand. A random test then compares them with
 * LiteralReference and LiteralMask, two plain functions on bare strings. Those two take their
 * sequences from the finished list, so the grouping of records is not itself under comparison
 * there.
 */
#include "haplotypes/reference_sites.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Rozideve;

namespace {

// The records share one name because the tests look at sequences alone. Their order matters: the
// first haplotype is the base of the reference.
HaplotypeList Group(const std::vector<std::string>& sequences)
{
    HaplotypeList list;
    for (const std::string& sequence : sequences) list.Add(sequence, "x");
    return list;
}

struct Case {
    const char* what;
    std::vector<std::string> haplotypes;
    std::string reference;
    // One entry for each reference position, 1 where a haplotype has a base other than the
    // reference's.
    VariableSiteMask mask;
};

TEST(ReferenceSites, FillsTheReferenceAndMarksVariablePositions)
{
    const std::vector<Case> cases = {
        {"later differences", {"ACGT", "ACCT", "NCGA"}, "ACGT", {0, 0, 1, 1}},
        // Grouping lets no haplotype follow an all-wildcard first one, so the
        // first column sets NNNN, ANNC, GTTG apart: H3 fills the run T T G,
        // and the C of H2 at the end is not used.
        {"a donor fills a whole run", {"ANNNN", "CANNC", "GGTTG"}, "AATTG", {1, 1, 0, 0, 1}},
        {"donor search starts afresh after a run",
         {"ANNNNN", "CANNCA", "GGTNCG"},
         "AATNCA",
         {1, 1, 0, 0, 0, 1}},
        {"wildcards everywhere stay and are not variable", {"AN?A", "CNNT"}, "AN?A", {1, 0, 0, 1}},
        {"a single haplotype", {"AN-T"}, "AN-T", {0, 0, 0, 0}},
        {"gaps and ambiguity letters are bases", {"A-RT", "ACYT"}, "A-RT", {0, 1, 1, 0}},
        {"common length 0", {""}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HaplotypeList list = Group(c.haplotypes);
        // A merged pair would shift the donor order that the expected reference relies on, so the
        // case stops here.
        ASSERT_EQ(list.Count(), c.haplotypes.size()) << "fixture haplotypes must not match each other";
        const size_t length = c.haplotypes.front().size();
        const std::string reference = FillReference(list, length);
        EXPECT_EQ(reference, c.reference);
        EXPECT_EQ(FindVariableSites(list, reference, length), c.mask);
    }
}

TEST(ReferenceSites, HaplotypesDifferingOnlyAtWildcardsHaveNoVariablePosition)
{
    // Every record joins the first haplotype, so one haplotype is left.
    const HaplotypeList list = Group({"ANGT", "ACNT", "NCGN"});
    ASSERT_EQ(list.Count(), 1u);
    const std::string reference = FillReference(list, 4);
    // The first record has N at position 1, so the C there shows that a joining record completes
    // the haplotype it joins.
    EXPECT_EQ(reference, "ACGT");
    EXPECT_EQ(FindVariableSites(list, reference, 4), (VariableSiteMask{0, 0, 0, 0}));
}

TEST(ReferenceSites, AnEmptyListGivesAnUndeterminedReferenceAndNoVariablePosition)
{
    // With no haplotype to copy, the length argument alone decides how many N come back.
    const HaplotypeList list;
    const std::string reference = FillReference(list, 3);
    EXPECT_EQ(reference, "NNN");
    EXPECT_EQ(FindVariableSites(list, reference, 3), (VariableSiteMask{0, 0, 0}));
}

bool Wild(char c)
{
    return c == 'N' || c == '?';
}

// The reference rule taken literally, donor search and all.
std::string LiteralReference(const std::vector<std::string>& haplotypes, size_t length)
{
    // Needs at least one haplotype; the random test adds one record or more to each list.
    std::string reference = haplotypes[0];
    size_t i = 0;
    while (i < length) {
        if (!Wild(reference[i])) {
            ++i;
            continue;
        }
        // Haplotype 0 is skipped as a donor, since the reference began as its copy and is a
        // wildcard here.
        size_t donor = 1;
        while (donor < haplotypes.size() && Wild(haplotypes[donor][i])) ++donor;
        // With no donor the position keeps the wildcard of the first haplotype, N or ? as it
        // stood.
        if (donor == haplotypes.size()) {
            ++i;
            continue;
        }
        // The donor has a base at i, so this loop moves on by at least one position and the outer
        // loop ends.
        while (i < length && Wild(reference[i]) && !Wild(haplotypes[donor][i])) {
            reference[i] = haplotypes[donor][i];
            ++i;
        }
    }
    return reference;
}

VariableSiteMask LiteralMask(const std::vector<std::string>& haplotypes, const std::string& reference)
{
    // A position still wild in the reference is wild in all haplotypes, so it stays 0.
    VariableSiteMask mask(reference.size(), 0);
    for (const std::string& haplotype : haplotypes)
        for (size_t i = 0; i < reference.size(); ++i)
            if (mask[i] == 0 && !Wild(haplotype[i]) && haplotype[i] != reference[i]) mask[i] = 1;
    return mask;
}

TEST(ReferenceSites, AgreeWithTheLiteralRulesOnRandomLists)
{
    // A fixed seed gives the same lists on each run, so the round number in a failure is enough to
    // find it again.
    std::mt19937 random(17);
    for (int round = 0; round < 2000; ++round) {
        const size_t length = random() % 40;
        HaplotypeList list;
        for (int r = 0, records = 1 + random() % 30; r < records; ++r) {
            std::string record(length, 'N');
            // Long runs of N make donors and runs matter.
            for (char& base : record)
                base = random() % 3 ? (random() % 2 ? 'N' : '?') : "ACGT-"[random() % 5];
            list.Add(record, "x");
        }
        // Read back from the list, not from the records, because joined records leave fewer
        // haplotypes.
        std::vector<std::string> haplotypes;
        for (const Haplotype& haplotype : list) haplotypes.push_back(haplotype.sequence);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", first " << haplotypes[0]);
        const std::string reference = FillReference(list, length);
        ASSERT_EQ(reference, LiteralReference(haplotypes, length));
        ASSERT_EQ(FindVariableSites(list, reference, length), LiteralMask(haplotypes, reference));
    }
}

}  // namespace

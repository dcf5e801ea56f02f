// The runs of positions without a base, across the eight-byte words the
// scan takes at once.

#include "haplotypes/missing_sites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rozideve::MissingSites;
using SiteRun = MissingSites::Run;

struct Case {
    std::string sequence;
    std::vector<SiteRun> runs;
};

TEST(MissingSites, FindsEveryRun)
{
    const std::vector<Case> cases = {
        {"ACGTUACGTUACGTUA", {}},
        {"NACGTACG", {{0, 1}}},
        {"ACGTACGN", {{7, 8}}},
        // A run across a word boundary is one run.
        {"ACGTACNNNNACGTAC", {{6, 10}}},
        {"-RYacgtN?x.ACGT", {{0, 11}}},
        {"ANCGTAC-TTAAGGCCA", {{1, 2}, {7, 8}}},
        {"ACGTACGTACGTACGTACGTN", {{20, 21}}},
        {"", {}},
    };
    MissingSites sites;
    for (const Case& c : cases) sites.Note(c.sequence);
    sites.NoteSkipped();
    ASSERT_EQ(sites.Records(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto runs = sites.Of(i + 1);
        EXPECT_EQ(std::vector<SiteRun>(runs.begin(), runs.end()), cases[i].runs) << cases[i].sequence;
        size_t count = 0;
        for (const SiteRun& run : cases[i].runs) count += run.end - run.begin;
        EXPECT_EQ(sites.MissingCount(i + 1), count);
    }
    EXPECT_TRUE(sites.Of(cases.size() + 1).empty());
}

}  // namespace

// The reading and grouping stage on its own: what it gives the later stages,
// and what it refuses, with the message the user sees.

#include "run/read_and_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_messages.h"

using Rozideve::ByteSource;
using Rozideve::ReadAndGroup;
using Rozideve::ReadOutcome;
using Rozideve::ReadSettings;
using Rozideve::RecordLog;

namespace {

// The outcome is returned after `input` is gone, so the tests look only at what ReadOutcome itself
// holds. `messages` is the caller's, which lets a test check afterwards what the user was shown.
ReadOutcome Read(const std::string& fasta, const ReadSettings& settings,
                 rozideve_test::RecordingMessages& messages)
{
    ByteSource input;
    input.OpenMemory(fasta);
    return ReadAndGroup(input, settings, messages);
}

}  // namespace

TEST(ReadAndGroup, GivesTheGroupingWithEveryRecordAccountedFor)
{
    ReadSettings settings;
    // Both extras are asked for here; the second read below leaves the settings as they come and
    // must get neither.
    settings.findOrderDependence = true;
    settings.noteMissingSites = true;
    rozideve_test::RecordingMessages messages;
    ReadOutcome read = Read(">a\nACGT\n>b\nACNT\n>empty\n>c\nAGGT\n", settings, messages);
    ASSERT_TRUE(read.grouping) << read.refusal;
    const Rozideve::Grouping& grouping = *read.grouping;
    EXPECT_EQ(grouping.recordsRead, 4u);
    EXPECT_EQ(grouping.sequences, 3u);
    EXPECT_EQ(grouping.alignmentLength, 4u);
    ASSERT_EQ(grouping.list.Count(), 2u);
    // ACNT agrees with ACGT wherever it has a base, so b joins a. AGGT differs at the second
    // position and makes the second haplotype.
    EXPECT_EQ(grouping.list.At(0).individuals, (std::vector<std::string>{"a", "b"}));
    // HaplotypeOf takes record numbers from 1 and gives haplotypes from 0. Record 3 has a name but
    // no bases, so it is skipped, yet it keeps its number and c stays record 4.
    EXPECT_EQ(grouping.records.HaplotypeOf(3), RecordLog::kSkipped);
    EXPECT_EQ(grouping.records.HaplotypeOf(4), 1u);
    ASSERT_TRUE(grouping.missingSites);
    EXPECT_EQ(grouping.missingSites->Records(), 4u);
    // Sites count from 0: the N of ACNT is at site 2.
    EXPECT_EQ(grouping.missingSites->MissingCount(2), 1u);
    EXPECT_TRUE(grouping.orderDependence);
    EXPECT_EQ(messages.messages, std::vector<rozideve_test::ShownMessage>{});

    // What was not asked for is not kept.
    ReadOutcome plain = Read(">a\nACGT\n", ReadSettings{}, messages);
    ASSERT_TRUE(plain.grouping);
    EXPECT_FALSE(plain.grouping->missingSites);
    EXPECT_FALSE(plain.grouping->orderDependence);
}

TEST(ReadAndGroup, RefusesWhatNoTableCanBeMadeFrom)
{
    const struct {
        const char* what;
        std::string fasta;
        size_t maxHaplotypes;
        std::string refusal;
    } cases[] = {
        {"one haplotype beyond the limit", ">a\nAC\n>b\nAG\n>c\nAC\n>d\nAT\n", 2, "no room for a third"},
        {"as many as the limit", ">a\nAC\n>b\nAG\n>c\nAC\n", 2, ""},
        {"unequal lengths", ">a\nACGT\n>b name\nACG\n", SIZE_MAX,
         "Sequences are not the same length, cannot continue.\nRecord 2 (\"b name\") has 3 characters; the "
         "first record has 4 characters."},
        {"only names", ">a\n>b\n", SIZE_MAX, "No sequences found on standard input, cannot continue."},
        {"nothing", "", SIZE_MAX, "No sequences found on standard input, cannot continue."},
        {"NEXUS without data", "#NEXUS\n", SIZE_MAX,
         "The input on standard input cannot be read as NEXUS, cannot continue.\nIt holds no DNA characters "
         "(no "
         "DATA or CHARACTERS block)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReadSettings settings;
        settings.maxHaplotypes = c.maxHaplotypes;
        // The caller words this refusal, and it must come back unchanged.
        settings.tooManyHaplotypes = "no room for a third";
        rozideve_test::RecordingMessages messages;
        const ReadOutcome read = Read(c.fasta, settings, messages);
        // An empty refusal in the table means success, so a grouping must be there in just those
        // cases. The second case passes because c repeats a: three records, two haplotypes.
        EXPECT_EQ(read.grouping.has_value(), c.refusal.empty());
        EXPECT_EQ(read.refusal, c.refusal);
        EXPECT_FALSE(read.stopped);
    }
}

TEST(ReadAndGroup, StopsWhenTheUserAsks)
{
    class Stopping : public rozideve_test::RecordingMessages {
    public:
        bool StopRequested() override { return true; }
    } messages;
    const ReadOutcome read = Read(">a\nACGT\n>b\nACGA\n", ReadSettings{}, messages);
    // A stop has its own flag and leaves both the grouping and the refusal empty, so it can be
    // told from an input that was refused.
    EXPECT_FALSE(read.grouping);
    EXPECT_TRUE(read.stopped);
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(messages.messages, std::vector<rozideve_test::ShownMessage>{});
}

// The survey of what records hold besides nucleotide codes, against the
// plain rule applied byte by byte, on random records of every length around
// the blocks it reads at once.

#include "input/sequence_survey.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using Rozideve::SequenceSurvey;

namespace {

// The rule itself: the IUPAC nucleotide letters, the gap and `?` are codes;
// `.` is counted apart; anything else is another character.
struct PlainSurvey {
    size_t dots = 0, others = 0;
    SequenceSurvey::Place firstDot, firstOther;
    std::set<unsigned char> kinds;
    bool u = false, t = false;

    void Note(size_t number, std::string_view sequence)
    {
        const std::string_view codes = "ACGTURYSWKMBDHVN-?";
        for (size_t i = 0; i < sequence.size(); ++i) {
            const char c = sequence[i];
            u = u || c == 'U';
            t = t || c == 'T';
            if (c == '.') {
                if (dots++ == 0) firstDot = {number, i + 1};
            } else if (codes.find(c) == std::string_view::npos) {
                if (others++ == 0) firstOther = {number, i + 1};
                kinds.insert(static_cast<unsigned char>(c));
            }
        }
    }
};

}  // namespace

TEST(SequenceSurvey, AgreesWithThePlainRuleOnRandomRecords)
{
    std::mt19937 random(20261219);
    // Mostly codes, so that whole blocks of them pass; now and then a dot,
    // another letter, a digit or any byte.
    const std::string common = "ACGTACGTACGTNNNN----RYU";
    for (int round = 0; round < 400; ++round) {
        SequenceSurvey survey;
        PlainSurvey plain;
        const size_t records = 1 + random() % 6;
        const size_t length = random() % 70;
        const int rare = 1 + static_cast<int>(random() % 400);
        for (size_t number = 1; number <= records; ++number) {
            std::string sequence(length, 'A');
            for (char& c : sequence) {
                const int pick = static_cast<int>(random() % rare);
                if (pick == 0)
                    c = '.';
                else if (pick == 1)
                    c = "EFIJLOPQXZ0129\t"[random() % 15];
                else if (pick == 2)
                    c = static_cast<char>(random() % 256);
                else
                    c = common[random() % common.size()];
            }
            survey.Note(number, sequence);
            plain.Note(number, sequence);
        }
        SCOPED_TRACE(::testing::Message() << "round " << round);
        ASSERT_EQ(survey.Dots(), plain.dots);
        ASSERT_EQ(survey.OtherCharacters(), plain.others);
        if (plain.dots > 0) {
            EXPECT_EQ(survey.FirstDot().record, plain.firstDot.record);
            EXPECT_EQ(survey.FirstDot().position, plain.firstDot.position);
        }
        if (plain.others > 0) {
            EXPECT_EQ(survey.FirstOther().record, plain.firstOther.record);
            EXPECT_EQ(survey.FirstOther().position, plain.firstOther.position);
        }
        const std::string kinds = survey.OtherKinds();
        EXPECT_EQ(std::set<unsigned char>(kinds.begin(), kinds.end()), plain.kinds);
        EXPECT_EQ(survey.HoldsU(), plain.u);
        EXPECT_EQ(survey.HoldsT(), plain.t);
    }
}

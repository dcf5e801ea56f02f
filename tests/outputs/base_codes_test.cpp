// The rows a format writes alike though the table holds them apart, against
// a plain comparison of every pair written out byte by byte.

#include "outputs/base_codes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "haplotypes/haplotype.h"
#include "haplotypes/table_order.h"

using namespace Rozideve;

namespace {

constexpr std::string_view kKept = "ACGTN-?";

// One byte as the format writes it, by its rule: kept, U as T, else ?.
char Written(char c)
{
    if (kKept.find(c) != std::string_view::npos) return c;
    return c == 'U' ? 'T' : '?';
}

std::vector<BaseCodes::AlikeRows> PlainAlike(const TableOrder& order)
{
    std::vector<BaseCodes::AlikeRows> sets;
    std::vector<bool> placed(order.Count() + 1, false);
    for (size_t a = 1; a <= order.Count(); ++a) {
        if (placed[a]) continue;
        BaseCodes::AlikeRows set;
        set.rows.push_back(a);
        for (size_t b = a + 1; b <= order.Count(); ++b) {
            const std::string& x = order.At(a).sequence;
            const std::string& y = order.At(b).sequence;
            bool same = true, uracils = false, others = false;
            for (size_t j = 0; j < x.size() && same; ++j) {
                same = Written(x[j]) == Written(y[j]);
                if (same && x[j] != y[j]) (Written(x[j]) == '?' ? others : uracils) = true;
            }
            if (!same) continue;
            placed[b] = true;
            set.rows.push_back(b);
            set.uracils = set.uracils || uracils;
            set.others = set.others || others;
        }
        if (set.rows.size() > 1) sets.push_back(set);
    }
    return sets;
}

TEST(BaseCodes, RowsWrittenAlikeAgreeWithAPlainComparisonOfEveryPair)
{
    std::mt19937 random(11);
    size_t setsSeen = 0, bothKinds = 0;
    for (int round = 0; round < 300; ++round) {
        HaplotypeList list;
        const size_t length = 1 + random() % 6;
        const int records = 1 + static_cast<int>(random() % 30);
        // Mostly bases, some U, some bytes outside the codes, few wildcards.
        const std::string_view bytes = "ACGTTUUXZ.#?";
        for (int i = 0; i < records; ++i) {
            std::string sequence;
            for (size_t j = 0; j < length; ++j) sequence += bytes[random() % bytes.size()];
            // Built by appending: GCC 12 at -O3 takes "r" + a string for an overlapping copy.
            std::string name = "r";
            name += std::to_string(i);
            list.Add(sequence, name);
        }
        const TableOrder order(list);
        const BaseCodes codes(kKept);
        const std::vector<BaseCodes::AlikeRows> found = codes.WrittenAlike(order, codes.Count(order));
        const std::vector<BaseCodes::AlikeRows> expected = PlainAlike(order);
        ASSERT_EQ(found.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].rows, expected[i].rows) << "round " << round;
            EXPECT_EQ(found[i].uracils, expected[i].uracils) << "round " << round;
            EXPECT_EQ(found[i].others, expected[i].others) << "round " << round;
            bothKinds += found[i].uracils && found[i].others;
        }
        setsSeen += found.size();
    }
    // The inputs reach sets of both kinds at once, not only none.
    EXPECT_GT(setsSeen, 100u);
    EXPECT_GT(bothKinds, 10u);
}

}  // namespace

#include "outputs/plain_token.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Rozideve;

namespace {

TEST(PlainToken, KeepsLettersDigitsUnderscoreAndDotAndMakesOneUnderscoreOfAnyOtherCharacter)
{
    const std::string punctuation = ",;:=[](){}<>+-*/\\`~!@#$%^&|?\"'";
    struct Case {
        std::string text;
        std::string token;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"Hap_1.a", "Hap_1.a"},
        {"a b\tc\nd\re", "a_b_c_d_e"},
        {"'q'\"w\"", "_q__w_"},
        {punctuation, std::string(punctuation.size(), '_')},
        {"Z\xC3\xBCrich", "Z_rich"},             // two bytes, one character
        {"\xE6\x97\xA5\xE6\x9C\xAC-x", "___x"},  // three-byte characters
        {"\xF0\x9F\x98\x80!", "__"},             // four bytes, then ASCII
        {"a\xFF\xFE"
         "b",
         "a__b"},  // bytes UTF-8 never holds
        {"a\x80"
         "b\x80\x80",
         "a_b_"},  // stray continuation bytes
        {std::string("n\0l", 3) + "\x7F", "n_l_"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainToken(c.text), c.token) << c.text;
}

TEST(PlainToken, DistinctTokensNumberNamesThatComeOutEqualAndCountTheChanged)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> tokens;
        size_t changed;
    };
    const std::vector<Case> cases = {
        {{"north", "south"}, {"north", "south"}, 0},
        {{"pop A", "pop_A", "pop-A"}, {"pop_A", "pop_A_2", "pop_A_3"}, 3},
        // The plain name comes first and keeps its word.
        {{"pop_A", "pop A"}, {"pop_A", "pop_A_2"}, 1},
        // A numbered word already taken is passed over; a name whose word was
        // taken by numbering is numbered in turn.
        {{"a_b_2", "a b", "a_b"}, {"a_b_2", "a_b", "a_b_3"}, 2},
        {{"a b", "a_b", "a_b_2"}, {"a_b", "a_b_2", "a_b_2_2"}, 3},
        {{"x", "x y", "x.y", "x_y", "x?y"}, {"x", "x_y", "x.y", "x_y_2", "x_y_3"}, 3},
        {{"", " "}, {"_", "__2"}, 2},
    };
    for (const Case& c : cases) {
        const PlainTokens result = DistinctPlainTokens(c.names);
        EXPECT_EQ(result.tokens, c.tokens);
        EXPECT_EQ(result.changed, c.changed);
    }
}

}  // namespace

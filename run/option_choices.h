#pragma once
// Every value of each choice of a conversion, as both front ends offer them:
// the command line's words and the dialog's lists. The default of each is
// the value ConversionOptions starts with, and comes first. The words are
// defined beside the values (RuleWord, SiteRuleName, NetworkMethodWord,
// NetworkFormatWord); here they are listed, looked up and joined for messages.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "haplotypes/grouping_rules.h"
#include "network/haplotype_network.h"
#include "network/network_formats.h"
#include "stats/site_rule.h"

namespace Rozideve {

inline constexpr std::array kAmbiguityChoices{AmbiguityRule::Literal, AmbiguityRule::Match};
inline constexpr std::array kGapChoices{GapRule::State, GapRule::Missing, GapRule::EndMissing};
inline constexpr std::array kDotChoices{DotRule::Base, DotRule::Missing, DotRule::Gap};
inline constexpr std::array kOrderChoices{RowOrder::FirstSeen, RowOrder::Frequency};
inline constexpr std::array kSiteChoices{SiteRule::Complete, SiteRule::Pairwise};
inline constexpr std::array kNetworkMethodChoices{NetworkMethod::MedianJoining,
                                                  NetworkMethod::MinimumSpanning};
// The figures first: the dialog shows an SVG network in its results.
inline constexpr std::array kNetworkFormatChoices{NetworkFormat::Svg, NetworkFormat::Pdf, NetworkFormat::Png,
                                                  NetworkFormat::GraphMl, NetworkFormat::Dot};

inline std::string_view ChoiceWord(AmbiguityRule value)
{
    return RuleWord(value);
}
inline std::string_view ChoiceWord(GapRule value)
{
    return RuleWord(value);
}
inline std::string_view ChoiceWord(DotRule value)
{
    return RuleWord(value);
}
inline std::string_view ChoiceWord(RowOrder value)
{
    return RuleWord(value);
}
inline std::string_view ChoiceWord(SiteRule value)
{
    return SiteRuleName(value);
}
inline std::string_view ChoiceWord(NetworkMethod value)
{
    return NetworkMethodWord(value);
}
inline std::string_view ChoiceWord(NetworkFormat value)
{
    return NetworkFormatWord(value);
}

// The value of `choices` whose word is `word`; none for any other word.
template <class Value, size_t N>
std::optional<Value> ChoiceOfWord(const std::array<Value, N>& choices, std::string_view word)
{
    for (const Value value : choices)
        if (ChoiceWord(value) == word) return value;
    return std::nullopt;
}

// The words as the help's value names join them: "state|missing|end-missing".
template <class Value, size_t N>
std::string JoinedWords(const std::array<Value, N>& choices, std::string_view between)
{
    std::string joined;
    for (size_t i = 0; i < N; ++i) {
        if (i > 0) joined += between;
        joined += ChoiceWord(choices[i]);
    }
    return joined;
}

// The words as a message lists them: "state, missing or end-missing".
template <class Value, size_t N>
std::string ListedWords(const std::array<Value, N>& choices)
{
    std::string listed;
    for (size_t i = 0; i < N; ++i) {
        listed += i == 0 ? "" : i + 1 == N ? " or " : ", ";
        listed += ChoiceWord(choices[i]);
    }
    return listed;
}

}  // namespace Rozideve

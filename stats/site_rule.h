#pragma once
// Which sites the statistics use. Complete: only the sites where every
// sequence holds a base (A, C, G, T or U), as DnaSP's "complete deletion".
// Pairwise: each pair of sequences compared at the sites both hold a base.

#include <optional>
#include <string_view>

namespace Rozideve {

enum class SiteRule { Complete, Pairwise };

// "complete" or "pairwise": the word of the command line and of the tables.
std::string_view SiteRuleName(SiteRule rule);
// The rule a word names; none for any other word.
std::optional<SiteRule> SiteRuleNamed(std::string_view word);

}  // namespace Rozideve

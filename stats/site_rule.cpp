/*
 * Turns a site rule into its word and back, the lookup comparing with SiteRuleName so both
 * directions share one spelling.
 */
#include "stats/site_rule.h"

namespace Rozideve {

std::string_view SiteRuleName(SiteRule rule)
{
    return rule == SiteRule::Complete ? "complete" : "pairwise";
}

std::optional<SiteRule> SiteRuleNamed(std::string_view word)
{
    for (SiteRule rule : {SiteRule::Complete, SiteRule::Pairwise})
        if (word == SiteRuleName(rule)) return rule;
    return std::nullopt;
}

}  // namespace Rozideve

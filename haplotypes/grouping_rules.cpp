/*
 * Turns the grouping choices into words for people and into the byte rules that matching runs on.
 * The gap rule is applied up front by rewriting `-` in a record, so matching needs no gap case of
 * its own. The ambiguity rule becomes lookup tables indexed by byte, filled once by the
 * constructor and then shared through MatchingCodes.
 */
#include "haplotypes/grouping_rules.h"

#include "haplotypes/haplotype.h"

namespace Rozideve {

std::string_view RuleWord(AmbiguityRule rule)
{
    return rule == AmbiguityRule::Match ? "match" : "literal";
}

std::string_view RuleWord(GapRule rule)
{
    switch (rule) {
        case GapRule::Missing:
            return "missing";
        case GapRule::EndMissing:
            return "end-missing";
        case GapRule::State:
            break;
    }
    return "state";
}

std::string_view RuleWord(RowOrder rule)
{
    return rule == RowOrder::Frequency ? "frequency" : "first-seen";
}

std::string_view RuleWord(DotRule rule)
{
    switch (rule) {
        case DotRule::Missing:
            return "missing";
        case DotRule::Gap:
            return "gap";
        case DotRule::Base:
            break;
    }
    return "base";
}

std::string DescribeRules(const GroupingRules& rules)
{
    return "ambiguity " + std::string(RuleWord(rules.ambiguity)) + ", gaps " +
           std::string(RuleWord(rules.gaps)) + ", order " + std::string(RuleWord(rules.order));
}

void MarkMissingGaps(std::string& sequence, GapRule rule)
{
    if (rule == GapRule::Missing) {
        for (char& c : sequence)
            if (c == '-') c = kMissingGap;
    } else if (rule == GapRule::EndMissing) {
        for (size_t i = 0; i < sequence.size() && sequence[i] == '-'; ++i) sequence[i] = kMissingGap;
        for (size_t i = sequence.size(); i > 0 && sequence[i - 1] == '-'; --i) sequence[i - 1] = kMissingGap;
    }
}

AmbiguityTable::AmbiguityTable()
{
    constexpr uint8_t A = 1, C = 2, G = 4, T = 8;
    const struct {
        char code;
        uint8_t bases;
    } codes[] = {
        {'A', A},     {'C', C},         {'G', G},         {'T', T},         {'U', T},
        {'R', A | G}, {'Y', C | T},     {'S', C | G},     {'W', A | T},     {'K', G | T},
        {'M', A | C}, {'B', C | G | T}, {'D', A | G | T}, {'H', A | C | T}, {'V', A | C | G},
    };
    for (int b = 0; b < 256; ++b) keyBytes[static_cast<size_t>(b)] = static_cast<char>(b);
    for (const auto& [code, bases] : codes) {
        const auto at = Index(code);
        sets[at] = bases;
        const bool single = bases == A || bases == C || bases == G || bases == T;
        open[at] = !single;
        if (!single) keyBytes[at] = 'N';
        // The letter, not U, is the code of a single base.
        if (code != 'U') codeOf[bases] = code;
    }
    // Without this, T and U would match as bases yet give their blocks different keys.
    keyBytes[Index('U')] = 'T';
    for (const char w : {'N', '?'}) {
        wild[Index(w)] = true;
        open[Index(w)] = true;
        keyBytes[Index(w)] = 'N';
    }
}

// The two bytes must be compatible. R (5) and M (3) share A (1), less than M's set, so codeOf
// gives A; K (12) and U (8) share 8, U's whole set, so the record's U is kept.
char AmbiguityTable::Joined(char haplotype, char record) const
{
    if (!open[Index(haplotype)] || wild[Index(record)]) return haplotype;
    if (wild[Index(haplotype)]) return record;
    const uint8_t both = sets[Index(haplotype)] & sets[Index(record)];
    return both == sets[Index(record)] ? record : codeOf[both];
}

const AmbiguityTable& MatchingCodes()
{
    // Built on the first call and kept until the program ends, so its address can be held.
    static const AmbiguityTable table;
    return table;
}

}  // namespace Rozideve

#pragma once
// The rules that decide which records form one haplotype, and the order of
// the table's rows. The defaults are the rules of every table written before
// the choices existed.
//
// Ambiguity codes: literal (only N and ? match anything; R is a letter like
// A) or match (each IUPAC code stands for its set of bases, U counts as T,
// and two characters match when their sets share a base; `-` and any other
// character match only themselves, and N and ? still match anything, `-`
// included). A haplotype joined by a record takes, at each position, the
// code of the bases both allow (R joined by A becomes A; R joined by D stays
// R); a single base is written as the record wrote it, so U stays U.
//
// Gaps: a state like a base; missing (a `-` matches anything and is filled
// like N); or end-missing (only the leading and trailing runs of `-` of each
// record are missing, inner gaps stay a state).
//
// Order: first-seen (the most common haplotype first, the others in order of
// their first record) or frequency (all by count, most common first, ties in
// order of their first record).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Rozideve {

enum class AmbiguityRule { Literal, Match };
enum class GapRule { State, Missing, EndMissing };
enum class RowOrder { FirstSeen, Frequency };

// How a `.` of the input is read, before any grouping: as a base of its own
// (as written), as N (missing), or as a gap. Alignments from rRNA databases
// write `.` for missing ends.
enum class DotRule { Base, Missing, Gap };

struct GroupingRules {
    AmbiguityRule ambiguity = AmbiguityRule::Literal;
    GapRule gaps = GapRule::State;
    RowOrder order = RowOrder::FirstSeen;

    bool operator==(const GroupingRules&) const = default;
    bool IsDefault() const { return *this == GroupingRules(); }
};

// The words of the command line for each choice ("literal", "end-missing"...).
std::string_view RuleWord(AmbiguityRule rule);
std::string_view RuleWord(GapRule rule);
std::string_view RuleWord(RowOrder rule);
std::string_view RuleWord(DotRule rule);
// "ambiguity match, gaps missing, order first-seen"
std::string DescribeRules(const GroupingRules& rules);

// A gap taken as missing data is held as `?` while records are grouped: the
// reader turns every `?` of the input into N, so the byte is free, and it is
// a wildcard already. MarkMissingGaps applies the gap rule to a record read;
// once the table is grouped, the haplotypes get their `-` back.
inline constexpr char kMissingGap = '?';
void MarkMissingGaps(std::string& sequence, GapRule rule);

// What two bytes are to each other under the ambiguity rule `match`.
class AmbiguityTable {
public:
    AmbiguityTable();
    bool Compatible(char a, char b) const
    {
        return a == b || wild[Index(a)] || wild[Index(b)] || (sets[Index(a)] & sets[Index(b)]) != 0;
    }
    // The byte a haplotype holds at a position after a record joined it.
    char Joined(char haplotype, char record) const;
    // Bytes that may still change when records join: any code of more than
    // one base, N and ? included.
    bool Open(char base) const { return open[Index(base)]; }
    // The byte that stands for the same thing in every block key: U as T,
    // an open code as N.
    char KeyByte(char base) const { return keyBytes[Index(base)]; }

private:
    static uint8_t Index(char c) { return static_cast<uint8_t>(c); }
    // The bases each code stands for, A C G T as bits 0 to 3; 0 for `-` and
    // every other byte, which match only themselves, and for N and ?, which
    // match anything (`wild`).
    std::array<uint8_t, 256> sets{};
    std::array<bool, 256> wild{};
    std::array<bool, 256> open{};
    std::array<char, 256> keyBytes{};
    std::array<char, 16> codeOf{};  // the code of each set of bases (0 for none)
};

const AmbiguityTable& MatchingCodes();

}  // namespace Rozideve

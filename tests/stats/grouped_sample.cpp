/*
 * Builds grouped records from plain sequences. The constructor tells the log and the missing sites
 * of each record in input order, skipped or not, while the list gets only those kept. Numbers then
 * reads the log back.
 */
#include "tests/stats/grouped_sample.h"

namespace rozideve_test {

using namespace Rozideve;

namespace {

// Appended, not "r" + ...: GCC 12 at -O3 takes that for an overlapping copy.
std::string Name(size_t index)
{
    std::string name = "r";
    name += std::to_string(index + 1);
    return name;
}

}  // namespace

GroupedSample::GroupedSample(const std::vector<std::string>& sequences, const GroupingRules& rules)
{
    if (rules.ambiguity == AmbiguityRule::Match) list.MatchAmbiguityCodes(&MatchingCodes());
    for (size_t i = 0; i < sequences.size(); ++i) {
        std::string sequence = sequences[i];
        if (i == 0) length = sequence.size();
        // An empty first record is still added, with length 0.
        if (i > 0 && sequence.empty()) {
            log.Skipped(Name(i), SkipReason::EmptySequence);
            missing.NoteSkipped();
            continue;
        }
        // Noted before gaps are marked, so with the gaps as written.
        missing.Note(sequence);
        if (rules.gaps != GapRule::State) MarkMissingGaps(sequence, rules.gaps);
        log.Joined(list.Add(sequence, Name(i)));
    }
    // Only once all records are grouped do marked gaps turn back into '-'.
    if (rules.gaps != GapRule::State) list.ReplaceInSequences(kMissingGap, '-');
}

std::vector<uint32_t> GroupedSample::Numbers() const
{
    std::vector<uint32_t> numbers;
    // Skipped records keep their number: {"AC", "", "AG"} gives 1 and 3.
    for (size_t n = 1; n <= log.Count(); ++n)
        if (log.HaplotypeOf(n) != RecordLog::kSkipped) numbers.push_back(static_cast<uint32_t>(n));
    return numbers;
}

}  // namespace rozideve_test

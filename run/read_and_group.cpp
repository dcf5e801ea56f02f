#include "run/read_and_group.h"

#include <utility>

#include "input/reading_progress.h"
#include "input/sequence_reader.h"
#include "text/shown_name.h"

namespace Rozideve {

namespace {

std::string Characters(size_t count)
{
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

std::string UnequalLengthText(size_t record, const std::string& name, size_t length, size_t firstLength)
{
    return "Sequences are not the same length, cannot continue.\nRecord " + std::to_string(record) + " (\"" +
           ShownName(name) + "\") has " + Characters(length) + "; the first record has " +
           Characters(firstLength) + ".";
}

// FASTA begins with ">" (blank lines before it are harmless). Looks only at
// what the first read brought in, without taking it, so the reading that
// follows starts from the same place. When that holds nothing but blanks,
// it is not FASTA if it is the whole input; otherwise (a pipe that has sent
// only so much yet) the input is given the benefit of the doubt.
bool LooksLikeFasta(ByteSource& input)
{
    const size_t buffered = input.Buffered();
    const uint8_t* bytes = input.Data();
    for (size_t i = 0; i < buffered; ++i) {
        const uint8_t c = bytes[i];
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        return c == '>';
    }
    return buffered == 0 || input.TotalBytes() == 0 || input.TotalBytes() > buffered;
}

ReadOutcome Refused(std::string text)
{
    ReadOutcome outcome;
    outcome.refusal = std::move(text);
    return outcome;
}

}  // namespace

ReadOutcome ReadAndGroup(ByteSource& input, const ReadSettings& settings, MessageService& messages)
{
    if (!LooksLikeFasta(input)) {
        messages.ShowMessage(MessageOwner::None,
                             "The input file does not look like FASTA: it does not begin with \">\".\nIt is "
                             "converted all the same; check that this is the file you meant.",
                             "Warning", MessageIcon::Warning);
    }
    const GroupingRules& rules = settings.rules;
    const AmbiguityTable* codes = rules.ambiguity == AmbiguityRule::Match ? &MatchingCodes() : nullptr;
    Grouping grouping;
    grouping.list.MatchAmbiguityCodes(codes);
    if (settings.findOrderDependence) grouping.orderDependence.emplace(codes);
    if (settings.noteMissingSites) grouping.missingSites.emplace();
    std::optional<size_t> commonLength;

    StartReading(input);
    ReadingProgress progress(input, messages);
    std::string name, sequence;
    while (!input.Ended() && !input.Failed()) {
        if (!ReadRecord(input, settings.reverseComplement, name, sequence, messages)) break;
        ++grouping.recordsRead;
        if (!progress.Check()) {
            ReadOutcome stopped;
            stopped.stopped = true;
            return stopped;
        }
        if (!commonLength) {
            commonLength = sequence.size();
        } else if (sequence.empty()) {
            grouping.records.Skipped(std::move(name), SkipReason::EmptySequence);
            if (grouping.missingSites) grouping.missingSites->NoteSkipped();
            continue;
        } else if (sequence.size() != *commonLength) {
            return Refused(UnequalLengthText(grouping.recordsRead, name, sequence.size(), *commonLength));
        }
        if (grouping.missingSites) grouping.missingSites->Note(sequence);
        if (rules.gaps != GapRule::State) MarkMissingGaps(sequence, rules.gaps);
        if (grouping.orderDependence) grouping.orderDependence->NoteRecord(sequence);
        grouping.records.Joined(grouping.list.Add(sequence, name));
        ++grouping.sequences;
        // A table that dropped the haplotypes beyond its rows would be wrong,
        // so stop at the first one beyond.
        if (grouping.list.Count() > settings.maxHaplotypes) return Refused(settings.tooManyHaplotypes);
    }
    // A read error is not the end of the input: a table of what was read
    // before it would look complete and be wrong.
    if (input.Failed()) {
        std::string text = "Error reading input file, cannot continue.";
        if (!input.Problem().empty())
            text += "\n" + (input.Name().empty() ? input.Problem() : input.Name() + ": " + input.Problem());
        return Refused(std::move(text));
    }
    // Records without a single base (a file of header lines only) hold no
    // sequence either: a table of one empty haplotype would mean nothing.
    if (grouping.list.Empty() || *commonLength == 0)
        return Refused("No sequences found in input file, cannot continue.");
    grouping.alignmentLength = *commonLength;
    ReadOutcome outcome;
    outcome.grouping.emplace(std::move(grouping));
    return outcome;
}

}  // namespace Rozideve

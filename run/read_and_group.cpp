#include "run/read_and_group.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "input/reading_progress.h"
#include "input/sequence_reader.h"
#include "text/shown_name.h"
#include "text/utf8_text.h"

namespace Rozideve {

namespace {

std::string Characters(size_t count)
{
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// The record the others are compared with, the first with a sequence.
struct FirstRecord {
    size_t number = 0;
    std::string name;
    size_t length = 0;
};

std::string UnequalLengthText(size_t record, const std::string& name, size_t length, const FirstRecord& first)
{
    const std::string compared = first.number == 1
                                     ? "the first record"
                                     : "record " + std::to_string(first.number) + " (" +
                                           QuotedName(first.name) + "), the first with a sequence,";
    return "Sequences are not the same length, cannot continue.\nRecord " + std::to_string(record) + " (\"" +
           ShownName(name) + "\") has " + Characters(length) + "; " + compared + " has " +
           Characters(first.length) + ".";
}

// The input as messages name it.
std::string InputNamed(const ByteSource& input)
{
    return input.Name().empty() ? "on standard input" : input.Name();
}

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != start[i]) return false;
    return true;
}

// What input that is plainly not FASTA looks like, from the bytes the first
// read brought in; empty when it may be FASTA.
std::string OtherFormat(std::string_view bytes)
{
    size_t start = 0;
    while (start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    const std::string_view text = bytes.substr(start);
    if (text.empty() || text[0] == '>') return {};
    if (StartsWithNoCase(text, "#NEXUS")) return "NEXUS (it begins with #NEXUS)";
    if (StartsWithNoCase(text, "CLUSTAL")) return "a Clustal alignment (it begins with CLUSTAL)";
    // PHYLIP: a first line of two numbers, the records and their length.
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    size_t numbers = 0;
    bool other = false;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(line[i]))) {
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
            ++numbers;
        } else {
            other = true;
            break;
        }
    }
    if (!other && numbers == 2) return "PHYLIP (its first line holds two numbers)";
    // Binary data: a NUL, or control bytes and bytes that are not UTF-8 text
    // beyond what any text holds.
    const std::string_view block = bytes.substr(0, 4096);
    const bool utf8 = IsValidUtf8(block.substr(0, block.size() > 3 ? block.size() - 3 : block.size()));
    size_t odd = 0;
    for (const char c : block) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) return "binary data, not text (it holds NUL bytes)";
        if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F || (byte >= 0x80 && !utf8))
            ++odd;
    }
    if (odd * 10 > block.size()) return "binary data, not text";
    return {};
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

std::string TooLongText(size_t record, const std::string& name, const ByteSource& input, size_t limit)
{
    const std::string where =
        (input.Name().empty() || input.Name() == "standard input" ? std::string(" on standard input")
                                                                  : " in " + input.Name()) +
        " is longer than " + std::to_string(limit);
    const std::string why =
        ", the limit, cannot continue.\nSo long a record is more likely a damaged "
        "file or no alignment than a sequence; " +
        std::string(kRaiseRecordLength);
    if (name.size() > limit) return "The name of record " + std::to_string(record) + where + " bytes" + why;
    return "Record " + std::to_string(record) + " (" + QuotedName(name) + ")" + where + " bases" + why;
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
    const std::string other =
        OtherFormat(std::string_view(reinterpret_cast<const char*>(input.Data()), input.Buffered()));
    if (!other.empty()) {
        return Refused("The input " + std::string(input.Name().empty() ? "" : "file ") + InputNamed(input) +
                       " is not FASTA, cannot continue.\nIt looks like " + other +
                       "; Rozideve reads aligned FASTA, where a line \">name\" comes before each sequence.");
    }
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
    std::optional<FirstRecord> first;
    SequenceSurvey survey;
    UncomplementedBytes uncomplemented;
    const char dotAs = settings.dots == DotRule::Missing ? 'N' : settings.dots == DotRule::Gap ? '-' : '.';

    StartReading(input);
    ReadingProgress progress(input, messages);
    std::string name, sequence;
    while (!input.Ended() && !input.Failed()) {
        if (!ReadRecord(input, settings.reverseComplement, name, sequence, uncomplemented,
                        settings.maxRecordLength))
            break;
        ++grouping.recordsRead;
        if (name.size() > settings.maxRecordLength || sequence.size() > settings.maxRecordLength)
            return Refused(TooLongText(grouping.recordsRead, name, input, settings.maxRecordLength));
        if (uncomplemented.count > 0 && uncomplemented.firstRecord == 0)
            uncomplemented.firstRecord = grouping.recordsRead;
        if (!progress.Check()) {
            ReadOutcome stopped;
            stopped.stopped = true;
            return stopped;
        }
        if (sequence.empty()) {
            grouping.records.Skipped(std::move(name), SkipReason::EmptySequence);
            if (grouping.missingSites) grouping.missingSites->NoteSkipped();
            continue;
        }
        if (!first) {
            first = FirstRecord{grouping.recordsRead, name, sequence.size()};
        } else if (sequence.size() != first->length) {
            return Refused(UnequalLengthText(grouping.recordsRead, name, sequence.size(), *first));
        }
        survey.Note(grouping.recordsRead, sequence);
        if (dotAs != '.' && survey.Dots() > 0) std::replace(sequence.begin(), sequence.end(), '.', dotAs);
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
    if (grouping.list.Empty())
        return Refused(input.Name().empty()
                           ? "No sequences found on standard input, cannot continue."
                           : "No sequences found in input file " + input.Name() + ", cannot continue.");
    grouping.alignmentLength = first->length;
    ReadOutcome outcome;
    outcome.grouping.emplace(std::move(grouping));
    outcome.survey = survey;
    outcome.uncomplemented = uncomplemented;
    return outcome;
}

}  // namespace Rozideve

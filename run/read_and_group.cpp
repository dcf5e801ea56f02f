#include "run/read_and_group.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "input/alignment_file.h"
#include "input/input_format.h"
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

// Input that is plainly no text, from the bytes the first read brought in;
// empty when it may be FASTA, as it is whenever it begins with ">".
std::string BinaryData(std::string_view bytes)
{
    const size_t start = bytes.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || bytes[start] == '>') return {};
    // A NUL, or control bytes and bytes that are not UTF-8 text beyond what
    // any text holds.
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

ReadOutcome Stopped()
{
    ReadOutcome stopped;
    stopped.stopped = true;
    return stopped;
}

// A read error is not the end of the input: a table of what was read before
// it would look complete and be wrong.
std::string ReadErrorText(const ByteSource& input)
{
    std::string text = "Error reading input file, cannot continue.";
    if (!input.Problem().empty())
        text += "\n" + (input.Name().empty() ? input.Problem() : input.Name() + ": " + input.Problem());
    return text;
}

// What every record goes through, whichever format it was read from: the
// checks of its length, and its place in the grouping.
class RecordGrouper {
public:
    RecordGrouper(const ReadSettings& settings, const ByteSource& input) : settings(settings), input(input)
    {
        const AmbiguityTable* codes =
            settings.rules.ambiguity == AmbiguityRule::Match ? &MatchingCodes() : nullptr;
        grouping.list.MatchAmbiguityCodes(codes);
        if (settings.findOrderDependence) grouping.orderDependence.emplace(codes);
        if (settings.noteMissingSites) grouping.missingSites.emplace();
    }

    // The refusal of the record just read (already counted in recordsRead)
    // when it is too long; empty when it is not.
    std::string TooLong(const std::string& name, const std::string& sequence) const
    {
        if (name.size() > settings.maxRecordLength || sequence.size() > settings.maxRecordLength)
            return TooLongText(grouping.recordsRead, name, input, settings.maxRecordLength);
        return {};
    }

    // The record just read, into the grouping: empty to go on, or the
    // message that stops the reading.
    std::string Add(std::string& name, std::string& sequence)
    {
        if (sequence.empty()) {
            grouping.records.Skipped(std::move(name), SkipReason::EmptySequence);
            if (grouping.missingSites) grouping.missingSites->NoteSkipped();
            return {};
        }
        if (!first) {
            first = FirstRecord{grouping.recordsRead, name, sequence.size()};
        } else if (sequence.size() != first->length) {
            return UnequalLengthText(grouping.recordsRead, name, sequence.size(), *first);
        }
        survey.Note(grouping.recordsRead, sequence);
        if (dotAs != '.' && survey.Dots() > 0) std::replace(sequence.begin(), sequence.end(), '.', dotAs);
        if (grouping.missingSites) grouping.missingSites->Note(sequence);
        if (settings.rules.gaps != GapRule::State) MarkMissingGaps(sequence, settings.rules.gaps);
        if (grouping.orderDependence) grouping.orderDependence->NoteRecord(sequence);
        grouping.records.Joined(grouping.list.Add(sequence, name));
        ++grouping.sequences;
        // A table that dropped the haplotypes beyond its rows would be wrong,
        // so stop at the first one beyond.
        if (grouping.list.Count() > settings.maxHaplotypes) return settings.tooManyHaplotypes;
        return {};
    }

    // Once every record is in.
    ReadOutcome Outcome(const UncomplementedBytes& uncomplemented)
    {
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

    Grouping grouping;

private:
    const ReadSettings& settings;
    const ByteSource& input;
    const char dotAs = settings.dots == DotRule::Missing ? 'N' : settings.dots == DotRule::Gap ? '-' : '.';
    std::optional<FirstRecord> first;
    SequenceSurvey survey;
};

ReadOutcome ReadFasta(ByteSource& input, const ReadSettings& settings, MessageService& messages)
{
    if (!LooksLikeFasta(input)) {
        messages.ShowMessage(MessageOwner::None,
                             "The input file does not look like FASTA: it does not begin with \">\".\nIt is "
                             "converted all the same; check that this is the file you meant.",
                             "Warning", MessageIcon::Warning);
    }
    RecordGrouper grouper(settings, input);
    UncomplementedBytes uncomplemented;
    StartReading(input);
    ReadingProgress progress(input, messages);
    std::string name, sequence;
    while (!input.Ended() && !input.Failed()) {
        if (!ReadRecord(input, settings.reverseComplement, name, sequence, uncomplemented,
                        settings.maxRecordLength))
            break;
        ++grouper.grouping.recordsRead;
        if (std::string refusal = grouper.TooLong(name, sequence); !refusal.empty())
            return Refused(std::move(refusal));
        if (uncomplemented.count > 0 && uncomplemented.firstRecord == 0)
            uncomplemented.firstRecord = grouper.grouping.recordsRead;
        if (!progress.Check()) return Stopped();
        if (std::string refusal = grouper.Add(name, sequence); !refusal.empty())
            return Refused(std::move(refusal));
    }
    if (input.Failed()) return Refused(ReadErrorText(input));
    return grouper.Outcome(uncomplemented);
}

// NEXUS, PHYLIP and Clustal: read whole by the library, then record by record
// as FASTA records are.
ReadOutcome ReadAlignment(ByteSource& input, InputFormat format, const ReadSettings& settings,
                          MessageService& messages)
{
    ReadingProgress progress(input, messages);
    AlignmentFile file;
    if (!file.Read(input, format)) {
        if (file.ReadFailed()) return Refused(ReadErrorText(input));
        const bool named = !input.Name().empty() && input.Name() != "standard input";
        std::string text =
            named ? "The input file " + input.Name() : std::string("The input on standard input");
        text += " cannot be read as ";
        text += ShownFormatName(format);
        text += ", cannot continue.\n";
        std::string problem = file.Problem();
        if (!problem.empty())
            problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        text += problem;
        text += '.';
        return Refused(std::move(text));
    }
    RecordGrouper grouper(settings, input);
    UncomplementedBytes uncomplemented;
    std::string name, sequence;
    for (size_t record = 0; record < file.Count(); ++record) {
        name = file.Name(record);
        file.Sequence(record, sequence);
        if (settings.reverseComplement) {
            // Every code the library gives back has its complement.
            for (char& base : sequence) base = ComplementBase(base);
            std::reverse(sequence.begin(), sequence.end());
        }
        ++grouper.grouping.recordsRead;
        if (std::string refusal = grouper.TooLong(name, sequence); !refusal.empty())
            return Refused(std::move(refusal));
        if (!progress.Check()) return Stopped();
        if (std::string refusal = grouper.Add(name, sequence); !refusal.empty())
            return Refused(std::move(refusal));
    }
    return grouper.Outcome(uncomplemented);
}

}  // namespace

ReadOutcome ReadAndGroup(ByteSource& input, const ReadSettings& settings, MessageService& messages)
{
    const std::string_view head(reinterpret_cast<const char*>(input.Data()), input.Buffered());
    const InputFormat format = settings.format.value_or(DetectInputFormat(head));
    if (format != InputFormat::Fasta) return ReadAlignment(input, format, settings, messages);
    if (const std::string binary = BinaryData(head); !binary.empty()) {
        return Refused("The input " + std::string(input.Name().empty() ? "" : "file ") + InputNamed(input) +
                       " is not FASTA, cannot continue.\nIt looks like " + binary +
                       "; Rozideve reads aligned FASTA, where a line \">name\" comes before each sequence.");
    }
    return ReadFasta(input, settings, messages);
}

}  // namespace Rozideve

/*
 * Turns what reading and grouping have already counted into sentences for the user, sent through
 * the message service. WarnAboutInput lists the record names once, in a vector indexed by record
 * number minus one, and its checks share that list to name the record a finding stands in. Each
 * check sends at most one message, giving the total and the first place rather than a line per
 * record. WarnAboutFormulaNames stands apart: it works from the options, and looks only at names
 * that will reach a .tsv file.
 */
#include "run/input_warnings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/shown_name.h"

namespace Rozideve {

namespace {

void Warn(MessageService& messages, const std::string& text)
{
    // The warning icon is what makes LocusMessages keep the text for the summary's note column
    // when the run is part of a batch.
    messages.ShowMessage(MessageOwner::None, text, "Warning", MessageIcon::Warning);
}

// Every record's name by its number (from 1).
std::vector<std::string_view> RecordNames(const Grouping& grouping)
{
    // Records without a sequence have a slot too, so that a number leads straight to its name. The
    // numbers must run from 1 to Count(), or the write below would fall outside the vector. The
    // names are views, not copies.
    std::vector<std::string_view> names(grouping.records.Count());
    grouping.records.ForEach(
        grouping.list, [&](const RecordLog::Record& record) { names[record.number - 1] = record.name; });
    return names;
}

std::string Record(size_t number, std::string_view name)
{
    return "record " + std::to_string(number) + " (" + QuotedName(name) + ")";
}

std::string Place(const SequenceSurvey::Place& place, const std::vector<std::string_view>& names)
{
    // Record numbers start at 1, so callers ask for a place only after finding its count above
    // zero; a record number of 0 would index before the first name.
    return Record(place.record, names[place.record - 1]) + " at position " + std::to_string(place.position);
}

// The characters as a reader can tell them apart: printable ones as they
// are, any other byte by its value.
std::string Listed(const std::string& kinds)
{
    std::string text;
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) text += ", ";
        // Where char is signed, a byte such as 0xC3 would be negative and print as 0xFFFFFFC3
        // without this cast.
        const auto byte = static_cast<unsigned char>(kinds[i]);
        // A space counts as unprintable here, since between two commas it could not be seen: the
        // kinds "?" and space give "?, byte 0x20".
        if (byte > 0x20 && byte < 0x7F) {
            text += kinds[i];
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "byte 0x%02X", byte);
            text += hex;
        }
    }
    return text;
}

// The bytes, in byte order, so that none reaches a terminal as it is:
// printable ASCII as itself, any other byte as \xHH.
std::string Escaped(const std::array<bool, 256>& kinds)
{
    std::string text;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 0; byte < 256; ++byte) {
        if (!kinds[byte]) continue;
        if (!text.empty()) text += ", ";
        if (byte >= 0x20 && byte < 0x7F) {
            text += static_cast<char>(byte);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            text += hex;
        }
    }
    return text;
}

std::string Plural(size_t n, const char* one, const char* many)
{
    // Zero takes the plural: 0 and 2 give "characters", 1 gives "character".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Where the one, or the first of several, stands.
std::string FirstIn(size_t n)
{
    return n == 1 ? ", in " : ", the first in ";
}

void WarnAboutDuplicateNames(const std::vector<std::string_view>& names, MessageService& messages)
{
    // Sorted by a hash of the name, so that equal names meet without their
    // bytes being compared more than once.
    std::vector<std::pair<uint64_t, uint32_t>> keys(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        keys[i] = {std::hash<std::string_view>{}(names[i]), static_cast<uint32_t>(i)};
    // Pairs compare by hash, then by index, so records with equal hashes stand in input order. The
    // choice of group[0] and group[1] below relies on that.
    std::sort(keys.begin(), keys.end());
    // Counts names, not records. For the names A, B, A, A, B it ends at 2: A first repeats at
    // index 2 and B at index 4, so the warning names A and records 1 and 3.
    size_t duplicated = 0;
    // The record that repeats a name the earliest in the input, and the
    // first record with that name.
    size_t firstRepeat = SIZE_MAX, firstHolder = 0;
    std::vector<uint32_t> group;
    for (size_t begin = 0; begin < keys.size();) {
        size_t end = begin + 1;
        while (end < keys.size() && keys[end].first == keys[begin].first) ++end;
        if (end - begin > 1) {
            // Equal hashes: group the records by their very names.
            std::vector<uint32_t> left;
            for (size_t k = begin; k < end; ++k) left.push_back(keys[k].second);
            // Different names can share a hash. Each pass takes out the records named like the
            // first one left and keeps the rest for the next pass; the first matches itself, so
            // the list shrinks and the loop ends.
            while (!left.empty()) {
                group.clear();
                std::vector<uint32_t> rest;
                for (const uint32_t r : left) (names[r] == names[left.front()] ? group : rest).push_back(r);
                left = std::move(rest);
                // A name alone in its group only shared a hash with another name and is no
                // duplicate.
                if (group.size() < 2) continue;
                ++duplicated;
                // Groups arrive in hash order, which says nothing about the input, so the earliest
                // repeat has to be searched for across them.
                if (group[1] < firstRepeat) firstRepeat = group[1], firstHolder = group[0];
            }
        }
        begin = end;
    }
    // Without a duplicate, firstRepeat is still SIZE_MAX and must not be used as an index below.
    if (duplicated == 0) return;
    const std::string records =
        " (records " + std::to_string(firstHolder + 1) + " and " + std::to_string(firstRepeat + 1) + ")";
    Warn(messages,
         (duplicated == 1
              ? "The name " + QuotedName(names[firstRepeat]) + " is given to more than one record" + records
              : std::to_string(duplicated) + " names are each given to more than one record, the first " +
                    QuotedName(names[firstRepeat]) + records) +
             "; the map and a list of populations cannot tell such records apart.");
}

// What a spreadsheet opening a text file reads as the start of a formula.
bool LooksLikeFormula(std::string_view text)
{
    // The emptiness test comes first because an empty view has no text[0]. Only the first
    // character counts, so "a=b" passes unremarked.
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

}  // namespace

void WarnAboutInput(const Grouping& grouping, const ReadOutcome& read, const ReadSettings& settings,
                    MessageService& messages)
{
    const SequenceSurvey& survey = read.survey;
    const std::vector<std::string_view> names = RecordNames(grouping);
    const RecordLog& records = grouping.records;
    if (const size_t empty = records.SkippedCount()) {
        const std::string first = Record(records.FirstSkippedNumber(), records.FirstSkippedName());
        Warn(messages, empty == 1
                           ? "1 record without a sequence is left out of the table: " + first + "."
                           : std::to_string(empty) +
                                 " records without a sequence are left out of the table; the first is " +
                                 first + ".");
    }
    // Under the other dot rules the dots are not read as bases, so there is nothing to explain.
    if (survey.Dots() > 0 && settings.dots == DotRule::Base) {
        Warn(messages,
             "The input holds " + Plural(survey.Dots(), "\".\"", "\".\" characters") +
                 FirstIn(survey.Dots()) + Place(survey.FirstDot(), names) +
                 ". Each is read as a base of its own, while the table shows \".\" for \"the same base "
                 "as haplotype 1\"; --dots missing reads them as N, --dots gap as a gap.");
    }
    if (survey.OtherCharacters() > 0) {
        Warn(messages, "The input holds " + Plural(survey.OtherCharacters(), "character", "characters") +
                           " that no nucleotide code stands for (" + Listed(survey.OtherKinds()) + ")" +
                           FirstIn(survey.OtherCharacters()) + Place(survey.FirstOther(), names) +
                           ". Each is read as a base of its own; check that the input is aligned DNA.");
    }
    // The position is the one in the input before reversal, so the user can find the character in
    // their own file.
    if (const UncomplementedBytes& missed = read.uncomplemented; missed.count > 0) {
        Warn(messages, "The reverse complement found no complement for " +
                           Plural(missed.count, "character", "characters") + " (" + Escaped(missed.kinds) +
                           ")" + FirstIn(missed.count) +
                           Record(missed.firstRecord, names[missed.firstRecord - 1]) + " at position " +
                           std::to_string(missed.firstPosition) +
                           " as the input holds it, before the reversal. Each is kept as it is.");
    }
    // Both letters must occur: with only one of them in the input, no two sequences can differ as
    // U against T.
    if (survey.HoldsU() && survey.HoldsT() && settings.rules.ambiguity == AmbiguityRule::Literal) {
        Warn(messages,
             "The input holds both U and T: under --ambiguity literal they are different bases, so sequences "
             "that differ only as U against T are different haplotypes; --ambiguity match reads U as T.");
    }
    WarnAboutDuplicateNames(names, messages);
}

void WarnAboutFormulaNames(const Grouping& grouping, const RecordPopulations* populations,
                           const ConversionOptions& options, MessageService& messages)
{
    const OutputRequest& outputs = options.outputs;
    // A table in another format does not count, as the warning is about .tsv files alone.
    const bool table = options.writeTable && options.TableFormatAsked() == TableFormat::Tsv;
    const bool map = !outputs.mapPath.empty();
    const bool counts = !outputs.countsPath.empty();
    // Statistics shown on the screen reach no spreadsheet; the mismatch file counts whether or not
    // statistics are asked for.
    const bool statistics =
        (outputs.StatisticsAsked() && !outputs.StatisticsToScreen()) || outputs.MismatchAsked();
    size_t found = 0;
    std::string first;
    const auto note = [&](std::string_view text, const std::string& what) {
        if (!LooksLikeFormula(text)) return;
        // Counts each name looked at, so two records of the same name add two, but a name going
        // into several files adds one. Only the first is kept for the message.
        if (found++ == 0) first = QuotedName(text) + ", " + what;
    };
    // In the order of the files' lines: the label on each, then the records,
    // then the populations.
    if (table || map || counts) note(options.identifier, "the haplotypes' label (-i)");
    if (table || map) {
        grouping.records.ForEach(grouping.list, [&](const RecordLog::Record& record) {
            // The table lists only the records it holds; the map lists all.
            if (map || record.haplotype != RecordLog::kSkipped)
                note(record.name, "the name of record " + std::to_string(record.number));
        });
    }
    // The pointer is tested first because it is null when no populations are known.
    if (populations && (map || counts || statistics))
        for (const std::string& name : populations->Names()) note(name, "a population");
    if (found == 0) return;
    Warn(messages, (found == 1 ? std::string("1 name begins") : std::to_string(found) + " names begin") +
                       " with =, +, - or @ (" + (found == 1 ? "" : "the first ") + first +
                       "): a spreadsheet that opens a .tsv file may read them as formulas. The .tsv files "
                       "keep them as written, for scripts; to look at them, open an .xlsx table "
                       "(--format xlsx), where they stay text.");
}

}  // namespace Rozideve

/*
 * Composes the sentences that tell a reader of an exported file where it comes from and what was
 * changed in it. The functions return text and write nothing. Names from the user are put in raw
 * in the source note, so the caller has to make the result fit its format's comments.
 */
#include "outputs/output_notes.h"

#include "outputs/plain_token.h"

namespace Rozideve {

namespace {

// What PlainToken keeps, as the notes name it.
constexpr std::string_view kPlainCharacters = "characters other than ASCII letters, digits, _ and .";

}  // namespace

// The singular goes with exactly 1, so a count of 0 reads "0 names".
std::string Counted(uint64_t count, std::string_view one, std::string_view many)
{
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

std::string SourceNote(const OutputTable& table)
{
    std::string note = "Haplotypes of ";
    note += table.inputName;
    note += ", written by ";
    note += kWritingProgram;
    return note;
}

std::string ReplacedBasesNote(uint64_t count, std::string_view codes)
{
    std::string note = Counted(count, "character", "characters");
    note += " outside ";
    note += codes;
    note += count == 1 ? " was" : " were";
    note += " written as ?, the code of missing data";
    return note;
}

std::string UracilNote(uint64_t count)
{
    // The verb is part of both forms, as it has to change with the noun: "1 U (uracil) was", "3 U
    // (uracil) were".
    std::string note = Counted(count, "U (uracil) was", "U (uracil) were");
    note += " written as T";
    return note;
}

// Three rows read "H1, H2 and H5". The labels go through PlainToken to match those in the file. At
// least one of the flags should be set, or the sentence breaks off after "only".
std::string AlikeRowsNote(const OutputTable& table, const std::vector<size_t>& rows, bool uracils,
                          bool others)
{
    std::string note;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) note += i + 1 == rows.size() ? " and " : ", ";
        note += PlainToken(table.Label(rows[i]));
    }
    note += " are the same sequence here: in the table they differ only";
    if (uracils) note += " as U against T";
    if (uracils && others) note += " and";
    if (others) note += " in characters written as ?";
    return note;
}

std::string LabelNote(const OutputTable& table)
{
    // Comparing the identifier is enough, since the row number after it is made of digits, which
    // PlainToken keeps. The identifier "my set" gives "my_set", and the note names my_set1 and
    // my_set2.
    const std::string prefix = PlainToken(table.identifier);
    if (prefix == table.identifier) return {};
    std::string note = "Labels are ";
    note += prefix;
    note += "1, ";
    note += prefix;
    note += "2 and so on: ";
    note += kPlainCharacters;
    note += " in the identifier were written as _";
    return note;
}

std::string PopulationNamesNote(uint64_t count, std::string_view reader)
{
    std::string note = Counted(count, "population name was", "population names were");
    note += " changed for ";
    note += reader;
    note += ": ";
    note += kPlainCharacters;
    note += " became _, and a name then equal to an earlier one got _2, _3 and so on";
    return note;
}

}  // namespace Rozideve

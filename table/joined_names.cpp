/*
 * Measures a list of names before building any text: JoinNames copies the whole list when it fits
 * a cell, and otherwise finds how many leading names leave room for a closing count of the rest.
 */
#include "table/joined_names.h"

#include "text/utf8_text.h"
#include "xls/records/long_text.h"
#include "xlsx/xlsx_limits.h"

namespace Rozideve {

// One rule shortens the lists of both formats, to the same cell.
static_assert(kMaxCellCharacters == RurozAreze::LongText::kMaxCharacters);
static_assert(kMaxCellCharacters == kXlsxMaxCellCharacters);

bool JoinNames(const std::vector<std::string>& names, std::string& text)
{
    text.clear();
    // One invalid name switches the whole list to bytes, so that no total mixes two units.
    bool utf8 = true;
    for (const auto& name : names)
        if (!IsAscii(name) && !IsValidUtf8(name)) utf8 = false;
    const auto units = [&](const std::string& name) { return utf8 ? Utf16Length(name) : name.size(); };

    size_t total = 0;
    for (size_t i = 0; i < names.size(); ++i) total += (i ? 2 : 0) + units(names[i]);
    if (total <= kMaxCellCharacters) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (i) text += ", ";
            text += names[i];
        }
        return false;
    }

    // Keep names while they and the note of the rest still fit.
    size_t kept = 0, length = 0;
    for (;;) {
        // The last name is never kept here: adding it gives `total`, already over the limit, so
        // the note counts at least 1.
        if (kept == names.size()) break;
        const size_t next = length + (kept ? 2 : 0) + units(names[kept]);
        const size_t rest = names.size() - kept - 1;
        // Two for the separator, then the note as it would read with this name kept: of 12 names
        // with 2 kept, taking the third leaves 9, and a note of 12 characters needs 14.
        const size_t note = 2 + std::string("... (" + std::to_string(rest) + " more)").size();
        if (next + note > kMaxCellCharacters) break;
        length = next;
        ++kept;
    }
    for (size_t i = 0; i < kept; ++i) {
        if (i) text += ", ";
        text += names[i];
    }
    if (kept) text += ", ";
    text += "... (" + std::to_string(names.size() - kept) + " more)";
    return true;
}

std::string ShortenedListsWarning(size_t lists)
{
    return (lists == 1 ? "The ID list of 1 haplotype was"
                       : "The ID lists of " + std::to_string(lists) + " haplotypes were") +
           " longer than one cell can hold (" + std::to_string(kMaxCellCharacters) +
           " characters) and shortened to the names that fit, followed by \"... (N more)\".";
}

}  // namespace Rozideve

/*
 * Quotes a field only when it needs it, with one test and one quoting loop shared by the string
 * and the output form.
 */
#include "outputs/tsv_field.h"

namespace Rozideve {

namespace {

bool NeedsQuotes(std::string_view field)
{
    // Comes first because front() and back() are undefined on an empty view.
    if (field.empty()) return false;
    if (field.front() == ' ' || field.back() == ' ') return true;
    return field.find_first_of("\t\r\n\"") != std::string_view::npos;
}

}  // namespace

void AppendTsvField(std::string& line, std::string_view field)
{
    if (!NeedsQuotes(field)) {
        line.append(field);
        return;
    }
    line.push_back('"');
    for (const char c : field) {
        // The field a"b comes out as "a""b".
        if (c == '"') line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

void WriteTsvField(TextOutput& out, std::string_view field)
{
    if (!NeedsQuotes(field)) {
        out.Write(field);
        return;
    }
    std::string quoted;
    AppendTsvField(quoted, field);
    out.Write(quoted);
}

}  // namespace Rozideve

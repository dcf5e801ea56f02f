/*
 * Chooses a table format from a path's ending or from a word, the latter by comparing it with what
 * FormatWord returns, so that both directions agree.
 */
#include "table/table_format.h"

#include <algorithm>
#include <cctype>

namespace Rozideve {

namespace {

// Only `text` is lowered, so `end` must be given in lower case.
bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

}  // namespace

TableFormat FormatOfPath(std::string_view path)
{
    if (EndsWithNoCase(path, ".xlsx")) return TableFormat::Xlsx;
    if (EndsWithNoCase(path, ".tsv")) return TableFormat::Tsv;
    return TableFormat::Xls;
}

std::string_view FormatWord(TableFormat format)
{
    switch (format) {
        case TableFormat::Xlsx:
            return "xlsx";
        case TableFormat::Tsv:
            return "tsv";
        case TableFormat::Xls:
            break;
    }
    return "xls";
}

std::optional<TableFormat> FormatOfWord(std::string_view word)
{
    // A new format has to join this list too, or its word is not found.
    for (const TableFormat format : {TableFormat::Xls, TableFormat::Xlsx, TableFormat::Tsv})
        if (FormatWord(format) == word) return format;
    return std::nullopt;
}

}  // namespace Rozideve

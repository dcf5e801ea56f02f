#pragma once
// The formats the haplotype table is written in, and how a run picks one:
// by the output file's extension (.xlsx, .tsv, any other is the Excel 97
// .xls), unless the user names one.

#include <optional>
#include <string>
#include <string_view>

namespace Rozideve {

enum class TableFormat { Xls, Xlsx, Tsv };

// The format an output path asks for by its extension, in any case.
TableFormat FormatOfPath(std::string_view path);

// The word of the command line ("xls", "xlsx", "tsv") and back; nothing for
// another word.
std::string_view FormatWord(TableFormat format);
std::optional<TableFormat> FormatOfWord(std::string_view word);

}  // namespace Rozideve

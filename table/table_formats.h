#pragma once
// The formats the haplotype table is written in: the one list that the
// command line's --format and help, the dialog's file filters, the choice by
// extension and the refusals' advice all read, so that a new format is one
// writer and one entry here.
//
// A run picks the format by the output file's extension, in any case (any
// extension not listed is the Excel 97 .xls), unless the user names one.
// Beside them, the extensions of the files users keep near their tables
// (sequences, text, other spreadsheets, archives): the command line refuses
// to write the .xls over a name that says it is one of these.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Rozideve {

class TableWriter;

enum class TableFormat { Xls, Xlsx, Tsv };

struct TableFormatInfo {
    TableFormat format;
    std::string_view word;        // of --format, and the extension without its dot
    std::string_view extension;   // ".xls"
    std::string_view filterName;  // of the dialog's file filter: "Excel 97-2003 Workbook"
    std::string_view described;   // in a sentence: "an Excel 97 workbook"
    std::string_view about;       // what --format says of it, after the word: "Excel 97"
    // Rows for haplotypes on one sheet; SIZE_MAX when there is no limit.
    size_t maxHaplotypes;
};

// Every format, the default (.xls) first.
std::span<const TableFormatInfo> TableFormats();
const TableFormatInfo& InfoOf(TableFormat format);

// An extension that names something other than a table.
struct OtherFileInfo {
    std::string_view extension;  // ".fasta"
    std::string_view names;      // what it names, in a sentence: "FASTA sequences"
};

// Every extension of another kind of file, in lower case.
std::span<const OtherFileInfo> OtherFileKinds();
// The kind of file a path's extension names, in any case, when it is not a
// table; nothing for a table's extension or any extension not listed.
const OtherFileInfo* OtherFileOfPath(std::string_view path);

// The format an output path asks for by its extension, in any case.
TableFormat FormatOfPath(std::string_view path);
// The format of a word of --format; nothing for another word.
std::optional<TableFormat> FormatOfWord(std::string_view word);
// The words joined: "xls, xlsx or tsv" (or "xls|xlsx|tsv" with "|" twice).
std::string FormatWords(std::string_view separator = ", ", std::string_view last = " or ");
// The extensions joined: ".xls, .xlsx or .tsv".
std::string FormatExtensions(std::string_view separator = ", ", std::string_view last = " or ");
// "an Excel 97 workbook (.xls), ... or tab-separated text (.tsv)".
std::string DescribedFormats();
// What --format says of every format: "xls (Excel 97, up to 65535
// haplotypes), ... or tsv (tab-separated, no limits)".
std::string FormatChoices();

// The refusal of a table with more haplotypes than the format's sheet has
// rows for, with what can hold them.
std::string TooManyHaplotypesText(TableFormat format);
// The line that follows a refusal of a table too large for `format`: the
// formats that hold larger tables.
std::string LargerFormatsAdvice(TableFormat format);

std::unique_ptr<TableWriter> MakeTableWriter(TableFormat format);

}  // namespace Rozideve

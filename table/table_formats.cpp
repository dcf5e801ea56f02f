/*
 * Answers questions about the table formats from one constant list: which one a path or word
 * means, how messages and help name them, and which hold more haplotypes than another. The lookups
 * scan the list in order, and the texts collect fields of its entries and join them with one
 * helper, so an added entry reaches them all. A second list names other kinds of file by extension
 * and is searched separately. MakeTableWriter does not read the list, so a new format needs a case
 * there as well.
 */
#include "table/table_formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <vector>

#include "table/haplotype_workbook.h"
#include "table/table_writer.h"
#include "table/tsv_table.h"
#include "table/xls_table_writer.h"
#include "table/xlsx_table_writer.h"
#include "xlsx/xlsx_limits.h"

namespace Rozideve {

namespace {

// The order matters: the first entry is what FormatOfPath and InfoOf fall back to, and messages
// name the formats in this sequence.
constexpr std::array<TableFormatInfo, 3> kFormats{{
    {TableFormat::Xls, "xls", ".xls", "Excel 97-2003 Workbook", "an Excel 97 workbook", "Excel 97",
     kXlsMaxHaplotypes},
    {TableFormat::Xlsx, "xlsx", ".xlsx", "Excel Workbook", "an Excel workbook laid out for reading",
     "Excel, laid out for reading", kXlsxMaxHaplotypes},
    {TableFormat::Tsv, "tsv", ".tsv", "Tab-separated text", "tab-separated text", "tab-separated", SIZE_MAX},
}};

// Sequences and alignments first, the files a table is made from and written
// beside; then text and other documents; then archives, whose extension ends
// a name of any kind ("table.xls.gz").
constexpr std::array<OtherFileInfo, 39> kOtherFiles{{
    {".fasta", "FASTA sequences"},
    {".fas", "FASTA sequences"},
    {".fa", "FASTA sequences"},
    {".fna", "FASTA sequences"},
    {".ffn", "FASTA sequences"},
    {".faa", "FASTA sequences"},
    {".fsa", "FASTA sequences"},
    {".fastq", "FASTQ reads"},
    {".fq", "FASTQ reads"},
    {".aln", "a Clustal alignment"},
    {".nex", "NEXUS data"},
    {".nexus", "NEXUS data"},
    {".nxs", "NEXUS data"},
    {".phy", "PHYLIP data"},
    {".phylip", "PHYLIP data"},
    {".arp", "an Arlequin project"},
    {".gb", "GenBank records"},
    {".gbk", "GenBank records"},
    {".nwk", "a Newick tree"},
    {".tre", "a tree"},
    {".csv", "comma-separated text"},
    {".txt", "plain text"},
    {".ods", "an OpenDocument spreadsheet"},
    {".odt", "an OpenDocument text"},
    {".doc", "a Word document"},
    {".docx", "a Word document"},
    {".pdf", "a PDF document"},
    {".html", "a web page"},
    {".htm", "a web page"},
    {".json", "JSON data"},
    {".xml", "XML data"},
    {".md", "Markdown text"},
    {".gz", "a gzip-compressed file"},
    {".bgz", "a gzip-compressed file"},
    {".xz", "an xz-compressed file"},
    {".bz2", "a bzip2-compressed file"},
    {".zst", "a zstd-compressed file"},
    {".zip", "a zip archive"},
    {".tar", "a tar archive"},
}};

// `end` must be in lower case, as only `text` is lowered. An empty `end` matches every text, so a
// list above whose declared size exceeded its entries would end in one that claims every path.
bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

// `last` replaces the separator before the final item: three items give "a, b or c", two give "a
// or b", one stands alone and none gives an empty text.
std::string Joined(const std::vector<std::string>& items, std::string_view separator, std::string_view last)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? last : separator;
        text += items[i];
    }
    return text;
}

}  // namespace

std::span<const TableFormatInfo> TableFormats()
{
    return kFormats;
}

const TableFormatInfo& InfoOf(TableFormat format)
{
    for (const TableFormatInfo& info : kFormats)
        if (info.format == format) return info;
    // Reached only by a value that is in no entry, since a reference has to refer to something.
    return kFormats.front();
}

std::span<const OtherFileInfo> OtherFileKinds()
{
    return kOtherFiles;
}

// Each extension has a single dot, at its start, so a path matches at most one entry and the order
// cannot change the answer: "reads.fa.gz" is only a gzip file. The pointer goes into the constant
// array and is not the caller's to delete.
const OtherFileInfo* OtherFileOfPath(std::string_view path)
{
    for (const OtherFileInfo& info : kOtherFiles)
        if (EndsWithNoCase(path, info.extension)) return &info;
    return nullptr;
}

// A path ending in ".xlsx" does not also end in ".xls", so neither entry can hide the other. A
// path with no listed ending, such as "out" or "out.dat", gets the first format.
TableFormat FormatOfPath(std::string_view path)
{
    for (const TableFormatInfo& info : kFormats)
        if (EndsWithNoCase(path, info.extension)) return info.format;
    return kFormats.front().format;
}

// Unlike a path's extension, the word must match exactly: "XLSX" finds nothing.
std::optional<TableFormat> FormatOfWord(std::string_view word)
{
    for (const TableFormatInfo& info : kFormats)
        if (info.word == word) return info.format;
    return std::nullopt;
}

std::string FormatWords(std::string_view separator, std::string_view last)
{
    std::vector<std::string> words;
    for (const TableFormatInfo& info : kFormats) words.emplace_back(info.word);
    return Joined(words, separator, last);
}

std::string FormatExtensions(std::string_view separator, std::string_view last)
{
    std::vector<std::string> extensions;
    for (const TableFormatInfo& info : kFormats) extensions.emplace_back(info.extension);
    return Joined(extensions, separator, last);
}

std::string DescribedFormats()
{
    std::vector<std::string> items;
    for (const TableFormatInfo& info : kFormats)
        items.push_back(std::string(info.described) + " (" + std::string(info.extension) + ")");
    return Joined(items, ", ", " or ");
}

std::string FormatChoices()
{
    std::vector<std::string> items;
    for (const TableFormatInfo& info : kFormats) {
        // SIZE_MAX stands for no limit and must not be printed as a number.
        const std::string limit = info.maxHaplotypes == SIZE_MAX
                                      ? "no limits"
                                      : "up to " + std::to_string(info.maxHaplotypes) + " haplotypes";
        items.push_back(std::string(info.word) + " (" + std::string(info.about) + ", " + limit + ")");
    }
    return Joined(items, ", ", " or ");
}

std::string TooManyHaplotypesText(TableFormat format)
{
    const TableFormatInfo& info = InfoOf(format);
    return "Too many haplotypes for one worksheet of an " + std::string(info.extension) +
           " file (more than " + std::to_string(info.maxHaplotypes) + "), cannot continue.\n" +
           LargerFormatsAdvice(format);
}

std::string LargerFormatsAdvice(TableFormat format)
{
    const TableFormatInfo& info = InfoOf(format);
    std::vector<std::string> extensions, words, options;
    for (const TableFormatInfo& other : kFormats) {
        // Strictly larger limits only, which also drops the format itself. For Tsv nothing exceeds
        // SIZE_MAX, so the advice is empty.
        if (other.maxHaplotypes <= info.maxHaplotypes) continue;
        extensions.emplace_back(other.extension);
        words.emplace_back(other.word);
        options.push_back("--format " + std::string(other.word));
    }
    if (extensions.empty()) return {};
    const bool one = extensions.size() == 1;
    return "Save the table as " + Joined(extensions, ", ", " or ") + " instead (a file name ending in " +
           Joined(extensions, ", ", " or ") + ", or " + Joined(options, ", ", " or ") +
           (one ? "): it holds larger tables." : "): they hold larger tables.");
}

std::unique_ptr<TableWriter> MakeTableWriter(TableFormat format)
{
    switch (format) {
        case TableFormat::Xlsx:
            return std::make_unique<XlsxTableWriter>();
        case TableFormat::Tsv:
            return std::make_unique<TsvTableWriter>();
        // Xls leaves the switch for the return below, so that a value outside the enum also gets a
        // writer.
        case TableFormat::Xls:
            break;
    }
    return std::make_unique<XlsTableWriter>();
}

}  // namespace Rozideve

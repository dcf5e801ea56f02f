/*
 * Keeps the alignment formats in one table, from which the name functions answer, and tells an
 * input's format from its content alone. DetectInputFormat tries the distinctive openings first
 * and falls back to FASTA. DetectedBecause repeats those tests in words, so a change to one needs
 * the other changed too.
 */
#include "input/input_format.h"

#include <array>
#include <cctype>

namespace Rozideve {

namespace {

// `*.aln` stands under two formats, so a pattern alone cannot decide. The order here is the one
// InputFormatList prints.
constexpr std::array<InputFormatName, 4> kFormats = {{
    {InputFormat::Fasta, "fasta", "FASTA", "*.fas *.fst *.fsa *.fasta *.fa *.fna *.ffn *.aln"},
    {InputFormat::Nexus, "nexus", "NEXUS", "*.nex *.nexus *.nxs"},
    {InputFormat::Phylip, "phylip", "PHYLIP", "*.phy *.phylip"},
    {InputFormat::Clustal, "clustal", "Clustal", "*.aln *.clustal"},
}};

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    // Only `text` is upper-cased below, so `start` must be given in capitals.
    if (text.size() < start.size()) return false;
    for (size_t i = 0; i < start.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != start[i]) return false;
    return true;
}

// A line of exactly two whole numbers, blanks around them.
bool TwoNumbers(std::string_view line)
{
    size_t numbers = 0;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (std::isdigit(static_cast<unsigned char>(line[i]))) {
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
            // Counted once per run of digits: " 5 1200" gives 2, while "5 12a" is refused at the
            // `a`.
            ++numbers;
        } else {
            return false;
        }
    }
    return numbers == 2;
}

}  // namespace

std::span<const InputFormatName> InputFormatNames()
{
    return kFormats;
}

std::string InputFormatList()
{
    std::string list;
    for (size_t i = 0; i < kFormats.size(); ++i) {
        // With four names, i = 1 and 2 add ", " and i = 3 adds " or ".
        if (i > 0) list += i + 1 == kFormats.size() ? " or " : ", ";
        list += kFormats[i].name;
    }
    return list;
}

std::optional<InputFormat> InputFormatNamed(std::string_view name)
{
    // The match is exact, case included: "NEXUS" finds nothing.
    for (const InputFormatName& format : kFormats)
        if (name == format.name) return format.format;
    return std::nullopt;
}

const char* ShownFormatName(InputFormat format)
{
    for (const InputFormatName& known : kFormats)
        if (known.format == format) return known.shown;
    return "FASTA";
}

InputFormat DetectInputFormat(std::string_view head)
{
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    size_t start = 0;
    while (start < head.size() &&
           (head[start] == ' ' || head[start] == '\t' || head[start] == '\r' || head[start] == '\n'))
        ++start;
    const std::string_view text = head.substr(start);
    if (text.empty() || text[0] == '>') return InputFormat::Fasta;
    if (StartsWithNoCase(text, "#NEXUS")) return InputFormat::Nexus;
    if (StartsWithNoCase(text, "CLUSTAL")) return InputFormat::Clustal;
    // Without a line break find_first_of gives npos, and substr then takes the whole head as the
    // first line.
    if (TwoNumbers(text.substr(0, text.find_first_of("\r\n")))) return InputFormat::Phylip;
    return InputFormat::Fasta;
}

std::string DetectedBecause(InputFormat format)
{
    switch (format) {
        case InputFormat::Nexus:
            return "it begins with #NEXUS";
        case InputFormat::Clustal:
            return "it begins with CLUSTAL";
        case InputFormat::Phylip:
            return "its first line holds two numbers";
        case InputFormat::Fasta:
            break;
    }
    return "it begins with \">\"";
}

}  // namespace Rozideve

#include "input/alignment_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace Rozideve {

namespace {

// a * b <= limit, without overflow.
bool FitsIn(uint64_t a, uint64_t b, uint64_t limit)
{
    return a == 0 || b <= limit / a;
}

// Either count may be unknown (0) when the other alone is too large.
std::string TooLargeText(uint64_t records, uint64_t length, size_t bytes)
{
    std::string text = "it declares ";
    if (records > 0) {
        text += std::to_string(records);
        text += records == 1 ? " record" : " records";
        if (length > 0) text += " of ";
    }
    if (length > 0) {
        text += std::to_string(length);
        text += length == 1 ? " character" : " characters";
    }
    text += ", more than its ";
    text += std::to_string(bytes);
    text += " bytes can hold";
    return text;
}

// A whole number at `at` (blanks before it skipped), or none.
std::optional<uint64_t> NumberAt(std::string_view text, size_t& at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    if (at == text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
    uint64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const auto digit = static_cast<uint64_t>(text[at] - '0');
        value = value > (std::numeric_limits<uint64_t>::max() - digit) / 10
                    ? std::numeric_limits<uint64_t>::max()
                    : value * 10 + digit;
    }
    return value;
}

// PHYLIP's first line: the records and their length, and nothing else (the
// library would read "+5" or "-1" as a count, and sets memory aside by it).
std::string CheckPhylipCounts(std::string_view text)
{
    const std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    size_t at = 0;
    const std::optional<uint64_t> records = NumberAt(first, at);
    const std::optional<uint64_t> length = NumberAt(first, at);
    if (!records || !length || first.find_first_not_of(" \t", at) != std::string_view::npos)
        return "line 1: it does not hold the number of records and their length alone, as PHYLIP's first "
               "line does";
    if (*records == 0 || *length == 0) return "its first line declares no records or no characters";
    if (!FitsIn(*records, *length, text.size())) return TooLargeText(*records, *length, text.size());
    return {};
}

bool WordAt(std::string_view text, size_t at, std::string_view word)
{
    if (at + word.size() > text.size()) return false;
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    const size_t after = at + word.size();
    return after == text.size() ||
           !(std::isalnum(static_cast<unsigned char>(text[after])) || text[after] == '_');
}

// NEXUS: every NTAX=N and NCHAR=N outside comments and quoted words, the
// matrix of the latest of each checked against the input's size.
std::string CheckNexusCounts(std::string_view text)
{
    uint64_t records = 0, length = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '[') {
            const size_t end = text.find(']', at);
            if (end == std::string_view::npos) break;
            at = end;
            continue;
        }
        if (c == '\'') {
            const size_t end = text.find(c, at + 1);
            if (end == std::string_view::npos) break;
            at = end;
            continue;
        }
        const bool ntax = WordAt(text, at, "NTAX");
        if (!ntax && !WordAt(text, at, "NCHAR")) continue;
        size_t after = at + (ntax ? 4 : 5);
        while (after < text.size() &&
               (text[after] == ' ' || text[after] == '\t' || text[after] == '\r' || text[after] == '\n'))
            ++after;
        if (after == text.size() || text[after] != '=') continue;
        ++after;
        const std::optional<uint64_t> value = NumberAt(text, after);
        if (!value) continue;
        (ntax ? records : length) = *value;
        if (!FitsIn(std::max<uint64_t>(records, 1), std::max<uint64_t>(length, 1), text.size()))
            return TooLargeText(records, length, text.size());
        at = after - 1;
    }
    return {};
}

// The library reads bytes as signed characters and looks states up by them:
// a byte beyond ASCII or a control byte in a state (MISSING=, a matrix) reads
// memory before its tables. Such bytes are refused, but in NEXUS's quoted
// words and comments, which it only copies or skips.
std::string CheckPlainText(std::string_view text, InputFormat format)
{
    const bool nexus = format == InputFormat::Nexus;
    bool quoted = false;
    size_t comments = 0;  // NEXUS comments nest
    size_t line = 1, column = 0;
    for (const char c : text) {
        ++column;
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            ++line;
            column = 0;
            continue;
        }
        if (nexus && !quoted && c == '[') ++comments;
        if (nexus && !quoted && c == ']' && comments > 0) --comments;
        if (nexus && comments == 0 && c == '\'') quoted = !quoted;
        if (quoted || comments > 0) continue;
        if ((byte < 0x20 && byte != '\t' && byte != '\r') || byte >= 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            std::string problem = "line " + std::to_string(line) + ", column " + std::to_string(column);
            problem += ": byte 0x";
            problem += kHex[byte >> 4];
            problem += kHex[byte & 15];
            problem += nexus ? " is not plain text, which NEXUS holds outside quoted names and comments"
                             : " is not plain text, which a PHYLIP or Clustal file holds";
            return problem;
        }
    }
    return {};
}

// Clustal: the library takes the records of the first block for all, and
// fails badly (it sets aside memory by a length it never set) on a later
// block that holds others or more, so a later block must name those of the
// first in the same order, each on a line of its own with its sequence. A
// block ends at a blank line or at one that begins with a blank (the marks
// under it; the library refuses any other).
std::string CheckClustalNames(std::string_view text)
{
    // Without it the library stops at once, and its message says why.
    if (text.size() < 7 || !std::equal(text.begin(), text.begin() + 7, "CLUSTAL", [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == b;
        }))
        return {};
    size_t line = 1;
    std::vector<std::string_view> names;
    bool firstBlock = true;
    size_t index = 0;  // of the record in its block
    // Lines end at LF, CR LF or a lone CR, as the library reads them.
    const size_t firstEnd = text.find_first_of("\r\n");
    size_t at = firstEnd == std::string_view::npos ? text.size() : firstEnd;
    while (at < text.size()) {
        at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        const size_t start = at;
        at = std::min(text.find_first_of("\r\n", start), text.size());
        ++line;
        const std::string_view row = text.substr(start, at - start);
        if (row.empty() || row[0] == ' ' || row[0] == '\t') {
            if (index > 0) firstBlock = false;
            index = 0;
            continue;
        }
        const std::string_view name = row.substr(0, row.find_first_of(" \t"));
        std::string problem = "line " + std::to_string(line) + ": the record \"";
        problem += name;
        // The library would take its sequence from the lines that follow.
        if (row.find_first_not_of(" \t", name.size()) == std::string_view::npos)
            return problem + "\" has no sequence on its line";
        if (firstBlock) {
            if (std::find(names.begin(), names.end(), name) != names.end())
                return problem + "\" comes twice in the first block";
            names.push_back(name);
        } else if (index >= names.size()) {
            return problem + "\" is one more than the first block holds";
        } else if (name != names[index]) {
            problem += "\" comes where \"";
            problem += names[index];
            return problem + "\" should, as the first block has them";
        }
        ++index;
    }
    return {};
}

// The library's message, on one line and without the blanks it ends with.
std::string LibraryText(const NclMatrix::Refusal& refusal)
{
    std::string said = refusal.message;
    for (char& c : said)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!said.empty() && (said.back() == ' ' || said.back() == '.')) said.pop_back();
    if (said.empty()) said = "the file is not well formed";
    if (refusal.line <= 0) return said;
    std::string text = "line " + std::to_string(refusal.line);
    if (refusal.column > 0) text += ", column " + std::to_string(refusal.column);
    text += ": ";
    text += said;
    return text;
}

}  // namespace

AlignmentFile::AlignmentFile() = default;
AlignmentFile::~AlignmentFile() = default;

bool AlignmentFile::Read(ByteSource& input, InputFormat format)
{
    problem.clear();
    readFailed = false;
    matrix.reset();
    std::string text;
    for (size_t buffered = input.Buffered(); buffered > 0; buffered = input.Buffered()) {
        text.append(reinterpret_cast<const char*>(input.Data()), buffered);
        input.Skip(buffered);
    }
    if (input.Failed()) {
        readFailed = true;
        problem = input.Problem();
        return false;
    }
    // Some editors begin UTF-8 text with a byte order mark, which the library
    // would take for the first byte of a name.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    // The library reads nothing into a block it then leaves unfreed.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        problem = "it holds nothing but blanks";
        return false;
    }
    problem = CheckPlainText(text, format);
    if (problem.empty())
        problem = format == InputFormat::Phylip  ? CheckPhylipCounts(text)
                  : format == InputFormat::Nexus ? CheckNexusCounts(text)
                                                 : CheckClustalNames(text);
    if (!problem.empty()) return false;

    std::vector<NclMatrix::Syntax> attempts;
    switch (format) {
        case InputFormat::Nexus:
            attempts = {NclMatrix::Syntax::Nexus};
            break;
        case InputFormat::Clustal:
            attempts = {NclMatrix::Syntax::Clustal};
            break;
        case InputFormat::Phylip:
            attempts = {NclMatrix::Syntax::RelaxedPhylip, NclMatrix::Syntax::RelaxedInterleavedPhylip,
                        NclMatrix::Syntax::StrictPhylip, NclMatrix::Syntax::StrictInterleavedPhylip};
            break;
        case InputFormat::Fasta:
            break;  // never here: FASTA has a reader of its own
    }
    // Of the readings that fail, the one that went furthest says the most.
    long long furthest = -2;
    for (const NclMatrix::Syntax syntax : attempts) {
        auto read = std::make_unique<NclMatrix>();
        NclMatrix::Refusal refusal;
        if (!read->Read(text, syntax, refusal)) {
            if (refusal.position > furthest) {
                furthest = refusal.position;
                problem = LibraryText(refusal);
            }
            continue;
        }
        if (read->DnaBlocks() > 1) {
            problem = "it holds " + std::to_string(read->DnaBlocks()) +
                      " blocks of DNA characters; Rozideve reads one alignment from a file";
            return false;
        }
        if (read->DnaBlocks() == 0) {
            problem = read->OtherBlocks() ? "it holds no DNA characters (its data are of another type)"
                                          : "it holds no DNA characters (no DATA or CHARACTERS block)";
            return false;
        }
        matrix = std::move(read);
        problem.clear();
        return true;
    }
    return false;
}

size_t AlignmentFile::Count() const
{
    return matrix ? matrix->Count() : 0;
}

std::string AlignmentFile::Name(size_t record) const
{
    return matrix->Name(record);
}

void AlignmentFile::Sequence(size_t record, std::string& sequence) const
{
    matrix->Sequence(record, sequence);
}

}  // namespace Rozideve

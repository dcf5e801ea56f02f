/*
 * Reads a list of populations in two stages: Load takes the file in chunks and stops early on a
 * NUL or an overlong line, then Parse works on the whole text. Parse first splits and checks each
 * line by itself, then compares the lines with one another, and replaces the members only once
 * nothing can be refused any more. Find and GroupOf then answer from hash maps. The keys of the
 * name map are views into the entries, so the two must be built and replaced together.
 */
#include "populations/population_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "populations/record_populations.h"
#include "text/shown_name.h"

namespace Rozideve {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line (from 1) that byte `at` of `text` stands on, a CR LF one line end.
size_t LineOf(std::string_view text, size_t at)
{
    size_t line = 1;
    for (size_t i = 0; i < at; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

std::string NulProblem(size_t line)
{
    return "line " + std::to_string(line) + " holds a NUL byte: this is not a text file.";
}

bool Blank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

bool PopulationList::Parse(std::string_view text, std::string& problem)
{
    // The whole text is searched before any line is split, so a NUL is reported ahead of a fault
    // on an earlier line.
    if (const size_t at = text.find('\0'); at != std::string_view::npos) {
        problem = NulProblem(LineOf(text, at));
        return false;
    }
    // substr cuts short at the end of the text, so a text of under three bytes just compares
    // unequal. The mark holds no line end, so line numbers are unaffected.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());

    std::vector<Entry> parsed;
    std::unordered_map<std::string_view, size_t> index;
    size_t lineNumber = 0;
    size_t at = 0;
    // Entries hold their own copies; the index points into them, so they must
    // not move once indexed.
    struct Fields {
        // Views into `text`, good only during this call; what is kept is copied into the entries
        // below.
        std::string_view name, population, group;
    };
    std::vector<Fields> fields;
    // Runs parallel to `fields`. Skipped blank lines still count in lineNumber, so a field's index
    // does not give its line.
    std::vector<size_t> lines;
    while (at < text.size()) {
        ++lineNumber;
        const size_t end = text.find_first_of("\r\n", at);
        const std::string_view line =
            text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        // For "a\tX\r\nb\tY" the line ends at 3, `at` becomes 4, finds the LF there and moves to
        // 5. Without this step each CR LF would count as two lines.
        if (end != std::string_view::npos && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
        if (Blank(line)) continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            problem = where + "no tab between the record name and the population.";
            return false;
        }
        // With the tab last on the line the search starts at the line's size and finds nothing,
        // which leaves an empty population to be refused below.
        const size_t second = line.find('\t', tab + 1);
        if (second != std::string_view::npos && line.find('\t', second + 1) != std::string_view::npos) {
            problem =
                where +
                "more than two tabs; each line holds a record name, a tab and a population, and may add a "
                "tab and the population's group.";
            return false;
        }
        const std::string_view name = line.substr(0, tab);
        // In "r1\tNorth\tG1" the tabs stand at 2 and 8, so the population is the 8 - 2 - 1 = 5
        // bytes from 3.
        const std::string_view population = line.substr(
            tab + 1, second == std::string_view::npos ? std::string_view::npos : second - tab - 1);
        const std::string_view group =
            second == std::string_view::npos ? std::string_view() : line.substr(second + 1);
        if (name.empty()) {
            problem = where + "no record name before the tab.";
            return false;
        }
        if (population.empty()) {
            problem = where + "no population after the tab.";
            return false;
        }
        if (second != std::string_view::npos && group.empty()) {
            problem = where + "no group after the second tab.";
            return false;
        }
        // The first line kept decides for all the others. An empty group here means a line with
        // one tab, since a second tab with nothing after it was refused just above.
        if (!fields.empty() && fields.front().group.empty() != group.empty()) {
            problem = where + (group.empty()
                                   ? "no group after the population; line " + std::to_string(lines.front()) +
                                         " gives one (every line gives a group, or none does)."
                                   : "a group after the population; line " + std::to_string(lines.front()) +
                                         " gives none (every line gives a group, or none does).");
            return false;
        }
        fields.push_back({name, population, group});
        lines.push_back(lineNumber);
    }

    // An upper bound, as repeated names add no entry.
    parsed.reserve(fields.size());
    std::unordered_map<std::string, std::string> groups;
    std::unordered_map<std::string_view, size_t> groupLine;  // where a population's group was first given
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto [name, population, group] = fields[i];
        if (!group.empty()) {
            // Checked before the test for a repeated name, so a line that only repeats a record is
            // still held to its population's group.
            const auto [at, added] = groups.try_emplace(std::string(population), group);
            if (added) {
                groupLine.emplace(population, lines[i]);
            } else if (at->second != group) {
                problem = "line " + std::to_string(lines[i]) + ": population " + QuotedName(population) +
                          " is given group " + QuotedName(group) + "; line " +
                          std::to_string(groupLine.at(population)) + " gave it " + QuotedName(at->second) +
                          ".";
                return false;
            }
        }
        // During this loop the index keys are views into `text`, not into `parsed`.
        const auto found = index.find(name);
        if (found != index.end()) {
            const Entry& earlier = parsed[found->second];
            if (earlier.population != population) {
                problem = "line " + std::to_string(lines[i]) + ": record " + QuotedName(name) +
                          " is given population " + QuotedName(population) + "; line " +
                          std::to_string(earlier.line) + " gave it " + QuotedName(earlier.population) + ".";
                return false;
            }
            // A repeat with the same population is dropped, and the entry keeps the line number of
            // its first appearance.
            continue;
        }
        parsed.push_back(Entry{std::string(name), std::string(population), std::string(group), lines[i]});
        index.emplace(name, parsed.size() - 1);
    }
    // Re-point the index at the entries' own copies.
    index.clear();
    // Done once `parsed` has its final size. A short string may hold its bytes inside the string
    // object, so the views stay good only while the entries themselves stay where they are; moving
    // the vector below hands over its buffer and leaves them in place.
    for (size_t i = 0; i < parsed.size(); ++i) index.emplace(parsed[i].name, i);
    entries = std::move(parsed);
    byName = std::move(index);
    groupOf = std::move(groups);
    return true;
}

// Gathers the whole file in memory while checking it byte by byte, then hands it to Parse. Every
// return after a successful open closes the descriptor first.
bool PopulationList::Load(const std::string& path, std::string& problem, size_t maxLine)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char chunk[1 << 16];
    // Where the line being read began, and its number, kept up with byte by
    // byte: a NUL or a line without end is refused as it comes.
    size_t lineStart = 0, lineNumber = 1;
    // Returns false so that a caller can refuse and return in one statement.
    const auto refuse = [&](const std::string& why) {
        problem = path + ", " + why;
        close(fd);
        return false;
    };
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        // A signal that interrupts the read is no fault of the file, so the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The message is made before close, which may change errno.
            problem = path + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        // Only the new bytes are scanned. lineStart and lineNumber carry over, so a line may run
        // across several chunks.
        const size_t from = text.size();
        text.append(chunk, static_cast<size_t>(n));
        for (size_t i = from; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\0') return refuse(NulProblem(lineNumber));
            // For "a\r\n" the CR at 1 sets lineStart to 2 and counts the line; the LF at 2 then
            // only moves lineStart to 3. Looking back into `text` rather than `chunk` makes this
            // work when the pair is split between two reads.
            if (c == '\n' && lineStart == i && i > 0 && text[i - 1] == '\r') {
                ++lineStart;  // the LF of a CR LF
            } else if (c == '\n' || c == '\r') {
                lineStart = i + 1;
                ++lineNumber;
            } else if (i - lineStart >= maxLine) {
                // With a maxLine of 3 the bytes at offsets 0 to 2 pass and the fourth is refused.
                return refuse("line " + std::to_string(lineNumber) + " is longer than " +
                              std::to_string(maxLine) + " bytes" + std::string(kTooLongLine));
            }
        }
    }
    close(fd);
    if (!Parse(text, problem)) {
        problem = path + ", " + problem;
        return false;
    }
    return true;
}

bool PopulationList::CheckTrimmedNames(std::string& problem) const
{
    std::unordered_map<std::string_view, size_t> trimmed;  // into entries
    trimmed.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Comparing each entry with the first of its trimmed name is enough: if two of them differ
        // in population, at least one differs from the first. Names made of blanks alone all trim
        // to nothing and so count as one name.
        const auto [at, added] = trimmed.try_emplace(WithoutEndBlanks(entries[i].name), i);
        if (added) continue;
        // In file order, as Parse names a name listed twice.
        const Entry& first = entries[at->second];
        const Entry& later = entries[i];
        if (first.population == later.population) continue;
        problem = "line " + std::to_string(later.line) + ": record " + QuotedName(later.name) +
                  " is given population " + QuotedName(later.population) + "; line " +
                  std::to_string(first.line) + " gave " + QuotedName(first.name) +
                  ", the same name once blanks at either end are ignored (--trim-names), population " +
                  QuotedName(first.population) + ".";
        return false;
    }
    return true;
}

const std::string* PopulationList::Find(std::string_view name) const
{
    // The pointer returned leads into the entries and is good until a later Parse succeeds or the
    // list is destroyed.
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : &entries[found->second].population;
}

const std::string* PopulationList::GroupOf(std::string_view population) const
{
    // The map is keyed by std::string and has no lookup by view, so the name is copied for the
    // search.
    const auto found = groupOf.find(std::string(population));
    return found == groupOf.end() ? nullptr : &found->second;
}

}  // namespace Rozideve

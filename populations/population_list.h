#pragma once
// The populations of records as a user lists them: a text file of lines
// "record name<TAB>population", or "record name<TAB>population<TAB>group"
// for a hierarchical AMOVA, without a header line.
//
// Contract of Parse:
// - A line ends at LF, CR LF or CR. A UTF-8 byte order mark at the very
//   start is not part of the first name. Lines that are empty or hold only
//   blanks are skipped.
// - Every other line holds one tab, with a name before it and a population
//   after it, neither empty, or two tabs with a group after the second, not
//   empty either; every line gives a group or none does. All are kept byte
//   for byte (blanks included, and bytes that are not valid UTF-8): a name
//   is compared with the record names exactly as written.
// - A name listed twice must be given the same population both times, and
//   a population the same group on every line.
// - A NUL byte anywhere means the file is not text.
// - Load refuses a line longer than its limit as it reads it, and a NUL byte
//   as soon as it is read: a list never takes memory without bound, however
//   long the file is, or the device it names.
// - On any fault Parse returns false with the message naming the line, and
//   the list is left as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Rozideve {

class PopulationList {
public:
    struct Entry {
        std::string name;
        std::string population;
        std::string group;  // empty when the list gives none
        size_t line;        // from 1
    };

    PopulationList() = default;
    // The index points into the entries, which a move keeps where they are.
    PopulationList(const PopulationList&) = delete;
    PopulationList& operator=(const PopulationList&) = delete;
    PopulationList(PopulationList&&) = default;
    PopulationList& operator=(PopulationList&&) = default;

    bool Parse(std::string_view text, std::string& problem);
    // Parse applied to the file at `path`; the problem then begins with the
    // path. A line longer than `maxLine` bytes (its line end not counted)
    // gives a problem that ends with kTooLongLine.
    bool Load(const std::string& path, std::string& problem, size_t maxLine = SIZE_MAX);
    static constexpr std::string_view kTooLongLine = ", the limit.";

    // For names compared without the blanks (spaces, tabs) at either end:
    // false, with the message naming the lines, when two names equal so give
    // different populations. A record of that name would match both and
    // could be counted under neither.
    bool CheckTrimmedNames(std::string& problem) const;

    // In file order, one per name.
    const std::vector<Entry>& Entries() const { return entries; }
    // The population of `name`, or null when the list does not name it.
    const std::string* Find(std::string_view name) const;
    // Whether the lines give groups, and the group of `population` (null
    // when the list gives it none).
    bool HasGroups() const { return !groupOf.empty(); }
    const std::string* GroupOf(std::string_view population) const;

private:
    std::vector<Entry> entries;
    std::unordered_map<std::string_view, size_t> byName;   // into entries
    std::unordered_map<std::string, std::string> groupOf;  // by population
};

}  // namespace Rozideve

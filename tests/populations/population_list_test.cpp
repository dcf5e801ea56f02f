// The list of populations a user gives: what is read from it, and what is
// refused with which message.

#include "populations/population_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

using Rozideve::PopulationList;
using namespace std::string_literals;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the entries in the order the list holds them, so the comparisons below check order as
// well as content.
Pairs EntriesOf(const PopulationList& list)
{
    Pairs pairs;
    for (const PopulationList::Entry& entry : list.Entries())
        pairs.emplace_back(entry.name, entry.population);
    return pairs;
}

TEST(PopulationList, ReadsLinesWhateverTheirEnds)
{
    struct Case {
        const char* what;
        std::string text;
        Pairs expected;
    };
    // LF, CR LF and CR alone each end a line, and the last line needs no end. A line of only
    // spaces or tabs is blank and skipped, so a lone tab is not a missing name. Blanks around a
    // name or population belong to it, and bytes that are not UTF-8 pass through unchanged. A
    // repeated name with the same population adds no second entry.
    const std::vector<Case> cases = {
        {"LF", "a\tP\nb\tQ\n", {{"a", "P"}, {"b", "Q"}}},
        {"CR LF, no final line end", "a\tP\r\nb\tQ", {{"a", "P"}, {"b", "Q"}}},
        {"CR alone", "a\tP\rb\tQ\r", {{"a", "P"}, {"b", "Q"}}},
        {"blank and empty lines", "\n  \na\tP\n\t\n\r\n\nb\tQ\n\n", {{"a", "P"}, {"b", "Q"}}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "a\tP\n",
         {{"a", "P"}}},
        {"blanks kept as written", " a \t P \n", {{" a ", " P "}}},
        {"a name twice, same population", "a\tP\nb\tQ\na\tP\n", {{"a", "P"}, {"b", "Q"}}},
        {"bytes that are not UTF-8", "\xFF\xFEname\t\xC3(\n", {{"\xFF\xFEname", "\xC3("}}},
        {"nothing at all", "", {}},
    };
    for (const Case& c : cases) {
        PopulationList list;
        std::string problem;
        EXPECT_TRUE(list.Parse(c.text, problem)) << c.what << ": " << problem;
        EXPECT_EQ(EntriesOf(list), c.expected) << c.what;
    }
}

TEST(PopulationList, RefusesFaultsNamingTheLineAndKeepsWhatItHad)
{
    struct Case {
        std::string text;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"a\tP\nno tab here\n", "line 2: no tab between the record name and the population."},
        {"a\tP\tG\textra\n",
         "line 1: more than two tabs; each line holds a record name, a tab and a population, and may add a "
         "tab "
         "and the population's group."},
        {"a\tP\t\n", "line 1: no group after the second tab."},
        {"a\tP\tG\r\nb\tQ\r\n",
         "line 2: no group after the population; line 1 gives one (every line gives a group, or none does)."},
        {"\xEF\xBB\xBF\na\tP\rb\tQ\tG\n",
         "line 3: a group after the population; line 2 gives none (every line gives a group, or none does)."},
        {"a\tP\tNorth\nb\tQ\tSouth\nc\tP\tSouth\n",
         "line 3: population \"P\" is given group \"South\"; line 1 gave it \"North\"."},
        {"\n\tP\n", "line 2: no record name before the tab."},
        {"a\t\n", "line 1: no population after the tab."},
        {"a\tP\r\nb\tQ\r\na\tR\r\n", "line 3: record \"a\" is given population \"R\"; line 1 gave it \"P\"."},
        {"a\tP\nb\tQ\0\n"s, "line 2 holds a NUL byte: this is not a text file."},
        {"a\tP\r\rb\0"s, "line 3 holds a NUL byte: this is not a text file."},
    };
    // A good list is read first, so that a refused text can be seen to leave both the entries and
    // the lookup by name as they were. A parse must therefore not replace anything before the
    // whole text is accepted.
    for (const Case& c : cases) {
        PopulationList list;
        std::string problem;
        ASSERT_TRUE(list.Parse("kept\tK\n", problem));
        EXPECT_FALSE(list.Parse(c.text, problem)) << c.problem;
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(EntriesOf(list), (Pairs{{"kept", "K"}})) << c.problem;
        ASSERT_NE(list.Find("kept"), nullptr);
    }
}

// The three kinds of line end are mixed in one text. P appears twice with the same group, which is
// allowed; a different group would be refused. Blanks count in populations and groups too, so " R
// " has a group and "R" has none.
TEST(PopulationList, ReadsTheGroupsOfPopulations)
{
    PopulationList list;
    std::string problem;
    ASSERT_TRUE(
        list.Parse("\xEF\xBB\xBF"
                   "a\tP\tNorth\r\nb\tQ\tSouth\rc\tP\tNorth\n\nd\t R \t S \n",
                   problem))
        << problem;
    EXPECT_EQ(EntriesOf(list), (Pairs{{"a", "P"}, {"b", "Q"}, {"c", "P"}, {"d", " R "}}));
    EXPECT_TRUE(list.HasGroups());
    ASSERT_NE(list.GroupOf("P"), nullptr);
    EXPECT_EQ(*list.GroupOf("P"), "North");
    EXPECT_EQ(*list.GroupOf("Q"), "South");
    EXPECT_EQ(*list.GroupOf(" R "), " S ");
    EXPECT_EQ(list.GroupOf("R"), nullptr);
    // A successful parse replaces the whole list, so the groups of the earlier text are gone even
    // for P, which appears in both.
    ASSERT_TRUE(list.Parse("a\tP\n", problem));
    EXPECT_FALSE(list.HasGroups());
    EXPECT_EQ(list.GroupOf("P"), nullptr);
}

TEST(PopulationList, FindsNamesExactlyAsWritten)
{
    // A name of 1048576 bytes, to show that lookup does not depend on names being short.
    const std::string longName(1 << 20, 'x');
    PopulationList list;
    std::string problem;
    ASSERT_TRUE(list.Parse("Sample 1\tNorth\nsample 1\tSouth\n" + longName + "\tFar\n", problem)) << problem;
    // The lookups run on the list that was moved to, so whatever Find relies on must stay valid
    // across a move. Names match only as a whole: case, a trailing space and a shorter beginning
    // all make a difference.
    PopulationList moved = std::move(list);
    ASSERT_NE(moved.Find("Sample 1"), nullptr);
    EXPECT_EQ(*moved.Find("Sample 1"), "North");
    EXPECT_EQ(*moved.Find("sample 1"), "South");
    EXPECT_EQ(moved.Find("Sample 1 "), nullptr);
    EXPECT_EQ(moved.Find("Sample"), nullptr);
    ASSERT_NE(moved.Find(longName), nullptr);
    EXPECT_EQ(*moved.Find(longName), "Far");
}

// Problems with opening or reading give the path, a colon and the system's reason; a fault in the
// contents gives the path, a comma and the message of Parse with its line number. A folder given
// as the file is refused as well.
TEST(PopulationList, LoadNamesTheFileInItsProblems)
{
    rozideve_test::TempDir dir;
    PopulationList list;
    std::string problem;
    const std::string missing = (dir / "missing.tsv").string();
    EXPECT_FALSE(list.Load(missing, problem));
    EXPECT_EQ(problem, missing + ": No such file or directory");
    EXPECT_FALSE(list.Load(dir.path().string(), problem));
    EXPECT_EQ(problem, dir.path().string() + ": Is a directory");
    const std::string bad = (dir / "bad.tsv").string();
    rozideve_test::WriteFileBytes(bad, std::string("a\tP\nb\n"));
    EXPECT_FALSE(list.Load(bad, problem));
    EXPECT_EQ(problem, bad + ", line 2: no tab between the record name and the population.");
}

}  // namespace

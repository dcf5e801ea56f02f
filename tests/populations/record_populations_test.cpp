// Populations of records, from a name field or a list, and the counts of the
// table's rows by population, against a plain count.

#include "populations/record_populations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "haplotypes/haplotype.h"
#include "haplotypes/record_log.h"
#include "haplotypes/table_order.h"

using namespace Rozideve;

namespace {

// Checks how records get their populations and how table rows are counted by them. NameField is
// tried by itself; the other tests feed records through AddRecord into a Grouped, whose list holds
// the haplotypes and whose log holds the records, skipped ones included. A PopulationRule picks
// the name field or a PopulationList, RecordPopulations applies that rule to the filled log and
// list, and Count arranges the result by the rows of a TableOrder. The random test compares this
// with a count made by hand; the later ones pin down numbering, warnings and blanks.
TEST(NameField, TakesTheKthFieldOrNothing)
{
    struct Case {
        const char* name;
        size_t field;
        const char* separator;
        const char* expected;
    };
    // Fields count from 1, so field 0 gives nothing, just as a field past the last one does; an
    // empty field looks the same to the caller. In "s1éPeruéé2024" the doubled separator makes
    // field 3 empty and "2024" field 4. The case with \xC2\xA9 has a character that shares its
    // second byte with the separator \xC3\xA9: the separator must match as a whole, or field 2
    // would begin at "b". Its literal is in pieces because "b" and "c" are hex digits and would
    // extend the escape.
    const std::vector<Case> cases = {
        {"s1|Peru|2024", 1, "|", "s1"},
        {"s1|Peru|2024", 2, "|", "Peru"},
        {"s1|Peru|2024", 3, "|", "2024"},
        {"s1|Peru|2024", 4, "|", ""},
        {"s1||2024", 2, "|", ""},
        {"s1|Peru|", 3, "|", ""},
        {"no separator", 1, "|", "no separator"},
        {"no separator", 2, "|", ""},
        {"a_b_c", 2, "_", "b"},
        {"a\tb", 2, "\t", "b"},
        {"s1éPeruéé2024", 2, "é", "Peru"},
        {"s1éPeruéé2024", 3, "é", ""},
        {"s1éPeruéé2024", 4, "é", "2024"},
        {"s1\xF0\x9F\x90\x9FPeru\xF0\x9F\x90\x9F", 2, "\xF0\x9F\x90\x9F", "Peru"},
        {"s1\xF0\x9F\x90\x9FPeru\xF0\x9F\x90\x9F", 3, "\xF0\x9F\x90\x9F", ""},
        {"a\xC2\xA9"
         "b\xC3\xA9"
         "c",
         2, "\xC3\xA9", "c"},
        {"", 1, "|", ""},
        {"x|y", 0, "|", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameField(c.name, c.field, c.separator), c.expected) << c.name << " field " << c.field;
}

// The two belong together: the log is filled with what this list's Add returned, so it must be
// read back with the same list.
struct Grouped {
    HaplotypeList list;
    RecordLog log;
};

// Records of length 4 over "AC", with an empty one now and then (skipped).
void AddRecord(Grouped& g, const std::string& sequence, const std::string& name)
{
    // An empty sequence is skipped only once the log holds a record, so the tests here all begin
    // with a record that has bases.
    if (sequence.empty() && g.log.Count() > 0) {
        g.log.Skipped(name, SkipReason::EmptySequence);
        return;
    }
    // Add has to come first, as its result is what the log stores for the record.
    g.log.Joined(g.list.Add(sequence, name));
}

TEST(RecordPopulations, CountsAgreeWithAPlainCountOnRandomInputs)
{
    // A fixed seed and plain remainders instead of a library distribution give the same 200 inputs
    // on each run, so the round number in a failure is enough to find its input again.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Grouped g;
        const int records = 1 + static_cast<int>(random() % 40);
        // "unknown" as a written name and an empty name must both end in the same column as a name
        // without a second field.
        const char* const populations[] = {"North", "South", "unknown", "", "East"};
        for (int i = 0; i < records; ++i) {
            std::string sequence;
            // About one sequence in ten stays empty, but not that of record 0, which AddRecord
            // would join instead of skip.
            if (random() % 10 != 0 || i == 0)
                for (int j = 0; j < 4; ++j) sequence += "ACN"[random() % 3];
            const std::string population = populations[random() % 5];
            // Built by appending: GCC 12 at -O3 misreads "r" + std::string as an overlapping copy.
            std::string name = "r";
            name += std::to_string(i);
            // About one name in four gets no separator: "r5" has no field 2, "r5|" has an empty
            // one, and "r5|North" has a population.
            if (random() % 4) name += "|" + population;
            AddRecord(g, sequence, name);
        }
        PopulationRule rule;
        rule.kind = PopulationRule::Kind::NameField;
        rule.field = 2;
        const RecordPopulations found(g.log, g.list, rule);
        const TableOrder order(g.list);
        const PopulationCounts counts = found.Count(order);

        // The plain count: by (row, population name), "unknown" for none.
        std::map<std::pair<size_t, std::string>, uint32_t> expected;
        // Columns come in the order in which joined records first name them; a population seen
        // only on skipped records opens none.
        std::vector<std::string> columns;
        bool unknown = false;
        size_t missing = 0;
        g.log.ForEach(g.list, [&](const RecordLog::Record& record) {
            // Leaving here keeps skipped records out of the missing count as well as out of the
            // rows.
            if (record.haplotype == RecordLog::kSkipped) return;
            std::string population(NameField(record.name, 2, "|"));
            // Counted before the name is replaced: a record whose field reads "unknown" shares
            // that column but is not missing a population.
            if (population.empty()) ++missing;
            if (population.empty() || population == "unknown") {
                population = "unknown";
                // Only noted here and added after the loop, so that "unknown" is the last column
                // wherever it first turns up.
                unknown = true;
            } else if (std::find(columns.begin(), columns.end(), population) == columns.end()) {
                columns.push_back(population);
            }
            ++expected[{order.RowOf(record.haplotype), population}];
        });
        if (unknown) columns.push_back("unknown");
        // This has to stop the test on a difference, because the cells below index into columns by
        // the column numbers that counts gives.
        ASSERT_EQ(counts.Columns(), columns) << "round " << round;
        EXPECT_EQ(counts.HasUnknown(), unknown);
        EXPECT_EQ(found.Missing(), missing);
        std::map<std::pair<size_t, std::string>, uint32_t> got;
        for (size_t n = 1; n <= order.Count(); ++n) {
            EXPECT_EQ(counts.RowTotal(n), order.At(n).IndividualCount());
            // The lowest column the next cell may have. Cells in columns 0 and 2 move it from 0 to
            // 1 to 3, so a repeated or backward column fails the check, as does a cell that counts
            // nothing.
            uint32_t previous = 0;
            for (const PopulationCounts::Cell& cell : counts.Row(n)) {
                EXPECT_TRUE(cell.column >= previous && cell.count > 0);
                previous = cell.column + 1;
                got[{n, columns[cell.column]}] = cell.count;
            }
        }
        // Comparing whole maps finds cells that are too many as well as cells that are missing or
        // wrong.
        EXPECT_EQ(got, expected) << "round " << round;
    }
}

TEST(RecordPopulations, ListTellsWhoHasNoneAndWhichNamesMatchNothing)
{
    Grouped g;
    AddRecord(g, "ACGT", "a");
    AddRecord(g, "ACGT", "b");
    AddRecord(g, "", "skipped");
    AddRecord(g, "ACGA", "c");
    AddRecord(g, "ACGA", "d");
    PopulationList list;
    std::string problem;
    // "b" and "d" are left out of the list on purpose, and "ghost" and "spectre" are names that no
    // record has.
    ASSERT_TRUE(list.Parse("a\tNorth\nc\tSouth\nskipped\tEast\nghost\tWest\nspectre\tWest\n", problem));
    PopulationRule rule;
    rule.kind = PopulationRule::Kind::List;
    // The rule holds a pointer, so the list has to stay alive while the rule is in use.
    rule.list = &list;
    const RecordPopulations found(g.log, g.list, rule);
    // The order is that of the records, not of the list: the skipped record is third and brings
    // East in before South. West is absent because no record has it.
    EXPECT_EQ(found.Names(), (std::vector<std::string>{"North", "East", "South"}));
    EXPECT_EQ(found.Of(3), 1u);  // a skipped record keeps its population for the map
    EXPECT_EQ(found.Of(2), RecordPopulations::kNone);
    // The total is 4, not 5, because the skipped record is not counted; the two without a
    // population are "b" and "d". The example is the first unmatched name in list order.
    EXPECT_EQ(
        found.Warnings(rule),
        (std::vector<std::string>{
            "2 of 4 records have no population (not named in the list of populations); counted as "
            "\"unknown\".",
            "2 names in the list of populations match no record of the input, for example \"ghost\"."}));
    const PopulationCounts counts = found.Count(TableOrder(g.list));
    // East belongs to a skipped record only: no column.
    EXPECT_EQ(counts.Columns(), (std::vector<std::string>{"North", "South", "unknown"}));

    PopulationRule byField;
    byField.kind = PopulationRule::Kind::NameField;
    // The names here are single words, so field 3 is missing from the four joined records. The
    // separator stays at its default, which the warning quotes.
    byField.field = 3;
    EXPECT_EQ(
        RecordPopulations(g.log, g.list, byField).Warnings(byField),
        (std::vector<std::string>{"4 of 4 records have no population (fewer than 3 fields in the name, "
                                  "separated by \"|\", or field 3 is empty); counted as \"unknown\"."}));
}

TEST(RecordPopulations, NamesThatDifferInBlanksAtEitherEnd)
{
    Grouped g;
    // Of the five names, two joined ones and the skipped one carry a space or a tab at an end; "c"
    // and "d" match a list as they stand.
    AddRecord(g, "ACGT", " a");
    AddRecord(g, "ACGT", "b\t");
    AddRecord(g, "", " skipped ");
    AddRecord(g, "ACGA", "c");
    AddRecord(g, "ACGA", "d");
    struct Case {
        const char* what;
        std::string list;
        bool trim;
        std::vector<uint32_t> populations;  // by record, into Names()
        std::vector<std::string> warnings;
    };
    const uint32_t none = RecordPopulations::kNone;
    // Populations are indexes in order of first use by a record. In the last case "a " and " a" of
    // the list trim to one name with two populations, so record 1 gets none and South, first used
    // by record 2, becomes 0. In the first case three list names go unmatched but the hint speaks
    // of 2 records, since the skipped one is not counted.
    const std::vector<Case> cases = {
        {"as written: the hint names the first record and its list name",
         "a\tNorth\n b \tSouth\nskipped\tEast\nc\tSouth\nd\tSouth\n",
         false,
         {none, none, none, 0, 0},
         {"2 of 4 records have no population (not named in the list of populations); counted as "
          "\"unknown\". 2 of them match a name of the list once blanks at either end are ignored (record "
          "\" a\", list \"a\"); --trim-names compares names without those blanks.",
          "3 names in the list of populations match no record of the input, for example \"a\"."}},
        {"as written, one record of them",
         "a\tNorth\nc\tSouth\nd\tSouth\n",
         false,
         {none, none, none, 0, 0},
         {"2 of 4 records have no population (not named in the list of populations); counted as "
          "\"unknown\". 1 of them matches a name of the list once blanks at either end are ignored (record "
          "\" a\", list \"a\"); --trim-names compares names without those blanks.",
          "1 name in the list of populations matches no record of the input, for example \"a\"."}},
        {"trimmed: every name matches, the skipped record's too",
         "a\tNorth\n b \tSouth\nskipped\tEast\nc\tSouth\nd\tSouth\n",
         true,
         {0, 1, 2, 1, 1},
         {}},
        {"trimmed: two names of the list are one, with one population",
         "a\tNorth\n a\tNorth\nb\tSouth\nc\tSouth\nd\tSouth\nghost \tWest\n",
         true,
         {0, 1, none, 1, 1},
         {"1 name in the list of populations matches no record of the input, for example \"ghost \"."}},
        {"trimmed: two names of the list are one, with two populations",
         "c\tSouth\nd\tSouth\na \tNorth\nb\tSouth\n a\tWest\n",
         true,
         {none, 0, none, 0, 0},
         {"1 of 4 records has no population (not named in the list of populations, or named with different "
          "populations); counted as \"unknown\".",
          "1 record matches names of the list of populations that differ only in blanks at either end but "
          "give "
          "different populations, for example record \" a\" matches \"a \" (line 3, population \"North\") "
          "and \" a\" (line 5, population \"West\"); counted as \"unknown\"."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PopulationList list;
        std::string problem;
        ASSERT_TRUE(list.Parse(c.list, problem)) << problem;
        PopulationRule rule;
        rule.kind = PopulationRule::Kind::List;
        rule.list = &list;
        rule.trimNames = c.trim;
        const RecordPopulations found(g.log, g.list, rule);
        std::vector<uint32_t> populations;
        // Record numbers begin at 1 and include the skipped record, so entry 2 of the expected
        // vector belongs to record 3.
        for (size_t number = 1; number <= g.log.Count(); ++number) populations.push_back(found.Of(number));
        EXPECT_EQ(populations, c.populations);
        EXPECT_EQ(found.Warnings(rule), c.warnings);
    }
}

}  // namespace

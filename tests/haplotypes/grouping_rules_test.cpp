// The grouping choices: the fast grouping (block index, word-wise matching,
// gaps held as wildcards) against the rules written out plainly, on random
// inputs rich in ambiguity codes, gaps and wildcards, for every combination;
// and small fixtures that show each rule.

#include "haplotypes/grouping_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "haplotypes/haplotype.h"
#include "haplotypes/order_dependence.h"
#include "haplotypes/record_log.h"
#include "haplotypes/table_order.h"

using namespace Rozideve;

namespace {

// Built by appending: GCC 12 at -O3 misreads "r" + std::string as an overlapping copy.
std::string RecordName(size_t k)
{
    std::string name = "r";
    name += std::to_string(k);
    return name;
}

// A grouping result reduced to what the tests compare. The defaulted equality covers the sequence
// and the names with their order, so two results are equal only if the same records joined the
// same groups in the same order.
struct Group {
    std::string sequence;
    std::vector<std::string> names;
    bool operator==(const Group&) const = default;
};

// The rules as the documentation states them, one position at a time. A gap
// taken as missing is a flag beside the byte, shown as "-" at the end.
std::vector<Group> GroupPlainly(const std::vector<std::string>& records, AmbiguityRule ambiguity,
                                GapRule gaps)
{
    // U shares T's set, so the two match each other under the Match rule. Bytes without an entry,
    // such as a gap or X, have no bases to share and match only themselves or a wildcard.
    static const std::map<char, std::string> bases = {
        {'A', "A"},  {'C', "C"},   {'G', "G"},   {'T', "T"},   {'U', "T"},
        {'R', "AG"}, {'Y', "CT"},  {'S', "CG"},  {'W', "AT"},  {'K', "GT"},
        {'M', "AC"}, {'B', "CGT"}, {'D', "AGT"}, {'H', "ACT"}, {'V', "ACG"},
    };
    // Reverse lookup from a base set to its letter. It compares strings, so sets must be spelled
    // in alphabetical order as in the table; join keeps that order because it filters one of these
    // strings.
    const auto codeFor = [](const std::string& set) {
        for (const auto& [code, b] : bases)
            if (b == set && code != 'U') return code;
        return '!';
    };
    // The flag is needed because '-' has two meanings: with the flag set it is a wildcard, without
    // it a state that has to be matched like a letter.
    struct Position {
        char byte;
        bool missingGap;
    };
    const auto wild = [](const Position& p) { return p.missingGap || p.byte == 'N' || p.byte == '?'; };
    const auto same = [&](const Position& a, const Position& b) {
        // Equality is tested before the table, so a byte without a base set, such as X, still
        // matches itself.
        if (a.byte == b.byte || wild(a) || wild(b)) return true;
        if (ambiguity == AmbiguityRule::Literal) return false;
        if (!bases.count(a.byte) || !bases.count(b.byte)) return false;
        // One shared base is enough: R (AG) and D (AGT) share A, while R and Y (CT) share none.
        for (const char x : bases.at(a.byte))
            if (bases.at(b.byte).find(x) != std::string::npos) return true;
        return false;
    };
    // Call this only for pairs that same accepted. A determined r then either equals a determined
    // h or, under Match, shares a base with it, so the lookups of r.byte succeed and the
    // intersection is never empty.
    const auto join = [&](Position& h, const Position& r) {
        if (wild(r)) return;
        // Taking the whole Position also clears missingGap, so the place is determined from now
        // on. A wildcard r has already returned above, which is why "--CA" joined by "N-CA" keeps
        // its leading gap.
        if (wild(h)) {
            h = r;
            return;
        }
        // Nothing can be narrowed here: under Literal the bytes are equal, and a single base is as
        // narrow as a set gets. This is also why a U stays U when a T joins it.
        if (ambiguity == AmbiguityRule::Literal || !bases.count(h.byte) || bases.at(h.byte).size() == 1)
            return;
        std::string both;
        for (const char x : bases.at(h.byte))
            if (bases.at(r.byte).find(x) != std::string::npos) both += x;
        // When the intersection is r's whole set, r's own letter is kept: Y joined by U becomes U,
        // where codeFor would give T. Otherwise the letter is looked up: R with D leaves AG, which
        // is R again.
        h.byte = both == bases.at(r.byte) ? r.byte : codeFor(both);
    };

    std::vector<std::vector<Position>> groups;
    std::vector<std::vector<std::string>> names;
    // Records are taken in input order and each joins the first group it matches. The join can
    // make that group more determined, so it may turn away later records that it would have
    // accepted before.
    for (size_t k = 0; k < records.size(); ++k) {
        const std::string& record = records[k];
        std::vector<Position> r;
        const size_t lead = record.find_first_not_of('-');
        const size_t trail = record.find_last_not_of('-');
        for (size_t p = 0; p < record.size(); ++p) {
            // A record of gaps alone has no first determined byte, so the search gives npos and
            // each of its positions counts as an end. In "-A-C" only position 0 does.
            const bool end = lead == std::string::npos || p < lead || p > trail;
            const bool missing =
                record[p] == '-' && (gaps == GapRule::Missing || (gaps == GapRule::EndMissing && end));
            r.push_back({record[p], missing});
        }
        size_t g = 0;
        for (; g < groups.size(); ++g) {
            // A record of another length never matches, and this test also keeps the indexing
            // below within both vectors.
            bool all = groups[g].size() == r.size();
            for (size_t p = 0; all && p < r.size(); ++p) all = same(groups[g][p], r[p]);
            if (all) break;
        }
        // g reaches the size only when no group matched. Both vectors grow together here, so
        // names[g] below exists in either branch.
        if (g == groups.size()) {
            groups.push_back(r);
            names.emplace_back();
        } else {
            for (size_t p = 0; p < r.size(); ++p) join(groups[g][p], r[p]);
        }
        names[g].push_back(RecordName(k));
    }
    std::vector<Group> result;
    for (size_t g = 0; g < groups.size(); ++g) {
        std::string shown;
        for (const Position& p : groups[g]) shown += p.missingGap ? '-' : p.byte;
        result.push_back({shown, names[g]});
    }
    return result;
}

// Runs the records through HaplotypeList and returns them in the form GroupPlainly uses, so the
// two results compare directly. The code table is set before the first Add, since each Add already
// groups by it.
std::vector<Group> GroupFast(const std::vector<std::string>& records, AmbiguityRule ambiguity, GapRule gaps)
{
    HaplotypeList list;
    if (ambiguity == AmbiguityRule::Match) list.MatchAmbiguityCodes(&MatchingCodes());
    for (size_t k = 0; k < records.size(); ++k) {
        // A copy, because marking rewrites the string and the same records are also given to
        // GroupPlainly.
        std::string sequence = records[k];
        MarkMissingGaps(sequence, gaps);
        list.Add(sequence, RecordName(k));
    }
    // The marks may become '-' again only after the last Add; earlier, a missing gap would turn
    // into a state and stop matching bases.
    list.ReplaceInSequences(kMissingGap, '-');
    std::vector<Group> result;
    for (const Haplotype& haplotype : list) result.push_back({haplotype.sequence, haplotype.individuals});
    return result;
}

// Records made from a few founders, each copied with changes drawn from
// `alphabet`, so that records often match and often nearly do.
std::vector<std::string> RandomRecords(std::mt19937& random, size_t length, size_t count,
                                       const std::string& alphabet)
{
    std::vector<std::string> founders(1 + random() % 4);
    for (std::string& founder : founders)
        for (size_t p = 0; p < length; ++p) founder += "ACGT"[random() % 4];
    std::vector<std::string> records;
    for (size_t k = 0; k < count; ++k) {
        std::string record = founders[random() % founders.size()];
        // The + 2 keeps the divisor above zero and allows a change even in short records: length 3
        // gives 0 or 1 changes, length 40 gives 0 to 11. Positions are drawn modulo length, so
        // length must not be zero.
        const size_t changes = random() % (length / 4 + 2);
        for (size_t c = 0; c < changes; ++c) record[random() % length] = alphabet[random() % alphabet.size()];
        // Ragged ends, as alignments have.
        if (random() % 3 == 0) {
            // Each end run covers at most a third of the record, so the two cannot overlap, and
            // lengths 1 and 2 get none.
            const size_t run = random() % (length / 3 + 1);
            record.replace(0, run, std::string(run, random() % 2 ? '-' : 'N'));
        }
        if (random() % 3 == 0) {
            const size_t run = random() % (length / 3 + 1);
            record.replace(length - run, run, std::string(run, random() % 2 ? '-' : 'N'));
        }
        records.push_back(record);
    }
    return records;
}

TEST(GroupingRules, FastGroupingAgreesWithThePlainRulesOnRandomInputs)
{
    // The letters of the code table, N, the gap, and X as a byte that has no base set.
    const std::string alphabet = "ACGTURYSWKMBDHVN-X";
    std::mt19937 random(2026);
    for (const AmbiguityRule ambiguity : {AmbiguityRule::Literal, AmbiguityRule::Match}) {
        for (const GapRule gaps : {GapRule::State, GapRule::Missing, GapRule::EndMissing}) {
            // Two ambiguity rules, three gap rules and 150 rounds make 900 alignments, a fifth of
            // them 300 to 999 positions long.
            for (int round = 0; round < 150; ++round) {
                // Short alignments for many close calls; long ones so that the
                // index has edge blocks, a core and many blocks between.
                const size_t length = round % 5 == 0 ? 300 + random() % 700 : 1 + random() % 40;
                const std::vector<std::string> records =
                    RandomRecords(random, length, 1 + random() % 40, alphabet);
                ASSERT_EQ(GroupFast(records, ambiguity, gaps), GroupPlainly(records, ambiguity, gaps))
                    << RuleWord(ambiguity) << ", " << RuleWord(gaps) << ", round " << round;
            }
        }
    }
}

// Groups `records` under the rules, runs the order check and compares what
// it finds with every record against every final haplotype, position by
// position. Returns the records found to match another haplotype.
size_t CheckOrderDependence(std::vector<std::string> records, AmbiguityRule ambiguity, GapRule gaps,
                            const std::string& where)
{
    const size_t length = records.front().size();
    // Null stands for the Literal rule. The list and the order check get the same pointer, because
    // they have to agree on what matches.
    const AmbiguityTable* codes = ambiguity == AmbiguityRule::Match ? &MatchingCodes() : nullptr;
    HaplotypeList list;
    list.MatchAmbiguityCodes(codes);
    RecordLog log;
    OrderDependence found(codes);
    for (size_t k = 0; k < records.size(); ++k) {
        // The parameter is a by-value copy, so marking in place does not reach the caller, and the
        // comparison further down reads the very bytes the list was given.
        MarkMissingGaps(records[k], gaps);
        found.NoteRecord(records[k]);
        // The log needs one entry per record in input order, since record.number, counted from 1,
        // leads back to records[number - 1].
        log.Joined(list.Add(records[k], RecordName(k)));
    }
    // Must follow the last Add, because later records still change the haplotypes. AN, AC, AG end
    // as the haplotypes AC and AG, and record 1, which sits in AC, turns out to match AG as well.
    found.Find(list, log);

    size_t count = 0;
    log.ForEach(list, [&](const RecordLog::Record& record) {
        const std::string& sequence = records[record.number - 1];
        // Filled in rising list order from index 0; the vector comparison below makes that order
        // part of what OthersOf has to return.
        std::vector<uint32_t> expected;
        for (uint32_t h = 0; h < list.Count(); ++h) {
            const std::string& other = list.At(h).sequence;
            bool all = true;
            for (size_t p = 0; all && p < length; ++p) {
                all = codes ? codes->Compatible(other[p], sequence[p])
                            : other[p] == sequence[p] || IsWildcard(other[p]) || IsWildcard(sequence[p]);
            }
            // By the grouping rules a merge only fills wildcards or narrows a code to shared
            // bases, so a record keeps matching the haplotype it joined. That one is checked apart
            // and left out of the others.
            if (h == record.haplotype)
                EXPECT_TRUE(all) << "record " << record.number << " no longer matches its own";
            else if (all)
                expected.push_back(h);
        }
        count += expected.empty() ? 0 : 1;
        EXPECT_EQ(found.OthersOf(record.number), expected)
            << RuleWord(ambiguity) << ", " << RuleWord(gaps) << ", " << where << ", record " << record.number;
    });
    EXPECT_EQ(found.Count(), count) << where;
    return count;
}

// Every record against every final haplotype, position by position.
TEST(OrderDependence, FindsEveryOtherHaplotypeARecordMatches)
{
    const std::string alphabet = "ACGTRYN-";
    std::mt19937 random(16);
    // Summed over all 360 rounds. Without the bound at the end, inputs that never match a second
    // haplotype would pass by comparing empty lists.
    size_t dependent = 0;
    for (const AmbiguityRule ambiguity : {AmbiguityRule::Literal, AmbiguityRule::Match}) {
        for (const GapRule gaps : {GapRule::State, GapRule::Missing, GapRule::EndMissing}) {
            for (int round = 0; round < 60; ++round) {
                const size_t length = round % 4 == 0 ? 200 + random() % 400 : 1 + random() % 30;
                dependent += CheckOrderDependence(RandomRecords(random, length, 1 + random() % 30, alphabet),
                                                  ambiguity, gaps, "round " + std::to_string(round));
            }
        }
    }
    EXPECT_GT(dependent, 50u);  // the inputs do exercise it
}

// Long alignments, as genomes are: many records of each haplotype, each with
// its own runs of N (or gaps, or codes) inside and at the ends, short and
// long enough to span many blocks, so that records of one haplotype share
// the blocks their runs open or not; and haplotypes with few differences
// beside some with many.
TEST(OrderDependence, FindsEveryOtherHaplotypeInLongAlignmentsWithManyRuns)
{
    std::mt19937 random(29903);
    size_t dependent = 0;
    for (const AmbiguityRule ambiguity : {AmbiguityRule::Literal, AmbiguityRule::Match}) {
        for (const GapRule gaps : {GapRule::State, GapRule::Missing, GapRule::EndMissing}) {
            for (int round = 0; round < 2; ++round) {
                const size_t length = 2000 + random() % 2000;
                std::vector<std::string> lineages(1);
                for (size_t p = 0; p < length; ++p) lineages[0] += "ACGT"[random() % 4];
                for (size_t l = 1; l < 6; ++l) {
                    // Each child copies one of the earlier sequences, so differences pile up as
                    // along a tree. The count below is an upper limit, as a draw can repeat a
                    // position or give the base already there.
                    std::string child = lineages[random() % l];
                    // A few differences, or many.
                    const size_t changes = l == 5 ? 200 : 1 + random() % 3;
                    for (size_t c = 0; c < changes; ++c) child[random() % length] = "ACGT"[random() % 4];
                    lineages.push_back(child);
                }
                std::vector<std::string> records;
                for (size_t k = 0; k < 90; ++k) {
                    // About 72 percent of the records (2/3 + 1/3 x 1/6) copy the first lineage,
                    // which gives one haplotype many records with different runs.
                    std::string record = lineages[random() % 3 == 0 ? random() % lineages.size() : 0];
                    if (random() % 4 == 0) record[random() % length] = "ACGTRY"[random() % 6];
                    // One fill byte serves all runs of a record. N and ? are wildcards, while the
                    // effect of '-' depends on the gap rule and that of R on the ambiguity rule.
                    const char fill = "NNNN?-R"[random() % 7];
                    if (random() % 2 == 0) {
                        const size_t run = random() % 60;
                        record.replace(0, run, run, fill);
                    }
                    const size_t inner = random() % 4;
                    for (size_t r = 0; r < inner; ++r) {
                        const size_t run = random() % 3 == 0 ? 300 + random() % 900 : 1 + random() % 200;
                        const size_t at = random() % length;
                        // Both counts are clamped. replace cuts the erased part at the end by
                        // itself, but would still insert all run bytes and make this record longer
                        // than the others.
                        record.replace(at, std::min(run, length - at), std::min(run, length - at), fill);
                    }
                    if (random() % 2 == 0) {
                        const size_t run = random() % 120;
                        record.replace(length - run, run, run, fill);
                    }
                    records.push_back(record);
                }
                dependent +=
                    CheckOrderDependence(records, ambiguity, gaps, "long round " + std::to_string(round));
            }
        }
    }
    EXPECT_GT(dependent, 100u);  // the inputs do exercise it
}

TEST(GroupingRules, FixturesShowEachRule)
{
    struct Case {
        const char* what;
        AmbiguityRule ambiguity;
        GapRule gaps;
        std::vector<std::string> records;
        std::vector<std::string> haplotypes;  // sequences, in list order
    };
    const AmbiguityRule literal = AmbiguityRule::Literal, match = AmbiguityRule::Match;
    const GapRule state = GapRule::State, missing = GapRule::Missing, ends = GapRule::EndMissing;
    // Two cases traced: ACR takes ACA and becomes ACA, so ACG no longer shares a base and founds
    // its own group. With end gaps missing, "--CA" is filled by AGCA, and then AGC- fits because
    // its last gap is a wildcard.
    const std::vector<Case> cases = {
        {"R is a letter", literal, state, {"ACR", "ACA", "ACG"}, {"ACR", "ACA", "ACG"}},
        {"R with A, then G apart", match, state, {"ACR", "ACA", "ACG"}, {"ACA", "ACG"}},
        {"R with G", match, state, {"ACR", "ACG"}, {"ACG"}},
        {"R with Y: no base shared", match, state, {"ACR", "ACY"}, {"ACR", "ACY"}},
        {"R with D stays R", match, state, {"ACR", "ACD"}, {"ACR"}},
        {"B with Y becomes Y", match, state, {"ACB", "ACY"}, {"ACY"}},
        {"U counts as T, kept as written", match, state, {"ACY", "ACU", "ACT"}, {"ACU"}},
        {"U is a letter", literal, state, {"ACU", "ACT"}, {"ACU", "ACT"}},
        {"a gap matches no code", match, state, {"AC-", "ACR"}, {"AC-", "ACR"}},
        {"N matches a gap", literal, state, {"ACN", "AC-"}, {"AC-"}},
        {"inner gap a state", literal, ends, {"A-CA", "AGCA"}, {"A-CA", "AGCA"}},
        {"inner gap missing", literal, missing, {"A-CA", "AGCA"}, {"AGCA"}},
        {"end gaps missing, filled", literal, ends, {"--CA", "AGCA", "AGC-"}, {"AGCA"}},
        {"end gaps a state", literal, state, {"--CA", "AGCA"}, {"--CA", "AGCA"}},
        {"an end gap unfilled stays a gap", literal, ends, {"--CA", "N-CA"}, {"--CA"}},
        {"all gaps", literal, ends, {"---", "ACG"}, {"ACG"}},
    };
    // Each fixture goes through both groupings, since the random test shows only that they agree
    // and would miss a mistake common to both.
    for (const Case& c : cases) {
        std::vector<std::string> sequences;
        for (const Group& g : GroupFast(c.records, c.ambiguity, c.gaps)) sequences.push_back(g.sequence);
        EXPECT_EQ(sequences, c.haplotypes) << c.what;
        std::vector<std::string> plain;
        for (const Group& g : GroupPlainly(c.records, c.ambiguity, c.gaps)) plain.push_back(g.sequence);
        EXPECT_EQ(plain, c.haplotypes) << c.what << " (plain rules)";
    }
}

TEST(GroupingRules, FrequencyOrderBreaksTiesByFirstAppearance)
{
    HaplotypeList list;
    for (const char* record : {"AA", "CC", "CC", "GG", "GG", "TT", "TT", "TT", "AC"})
        list.Add(record, record);
    std::vector<std::string> firstSeen, frequency;
    // The list holds AA 1, CC 2, GG 2, TT 3, AC 1. Both orders put the most frequent, TT, first;
    // FirstSeen leaves the rest in list order, while Frequency sorts by count and keeps CC before
    // GG and AA before AC.
    const TableOrder seen(list, RowOrder::FirstSeen), byCount(list, RowOrder::Frequency);
    for (size_t n = 1; n <= list.Count(); ++n) {
        firstSeen.push_back(seen.At(n).sequence);
        frequency.push_back(byCount.At(n).sequence);
        // Rows count from 1 and list indexes from 0; RowOf has to undo IndexAt for each row.
        EXPECT_EQ(byCount.RowOf(byCount.IndexAt(n)), n);
    }
    EXPECT_EQ(firstSeen, (std::vector<std::string>{"TT", "AA", "CC", "GG", "AC"}));
    EXPECT_EQ(frequency, (std::vector<std::string>{"TT", "CC", "GG", "AA", "AC"}));
}

}  // namespace

// Any bytes as a list of populations and a FASTA input together, the two
// halves split at the first "\n==\n" (without one, all bytes are the list
// and the names of the input). The first byte picks where populations come
// from (none, a name field, the list) and the field, the second the
// separator and the grouping rules. The list is parsed, the records read and
// grouped by the run's own stages (with the check of where the order
// decides), and every further
// output written into memory: the map, the haplotype FASTA, the counts,
// NEXUS and the Arlequin project, the statistics and mismatch distributions
// under both site rules, and with two populations or more the
// differentiation and the AMOVA (over the list's groups when it gives them),
// with a few permutations. What they write must agree on the counts.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/silent_messages.h"
#include "haplotypes/grouping.h"
#include "haplotypes/table_order.h"
#include "input/byte_source.h"
#include "outputs/arlequin_file.h"
#include "outputs/between_populations_files.h"
#include "outputs/haplotype_fasta.h"
#include "outputs/mismatch_file.h"
#include "outputs/nexus_file.h"
#include "outputs/population_counts_file.h"
#include "outputs/record_map.h"
#include "outputs/statistics_file.h"
#include "populations/population_list.h"
#include "populations/record_populations.h"
#include "run/analyses.h"
#include "run/read_and_group.h"

namespace {

using rozideve_fuzz::SilentMessages;

void Require(bool condition)
{
    if (!condition) std::abort();
}

size_t Lines(std::string_view text)
{
    size_t lines = 0;
    for (const char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rozideve;
    if (size < 2) return 0;
    const uint8_t choice = data[0];
    const char separator = static_cast<char>(data[1]);
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t split = rest.find("\n==\n");
    const std::string_view listText = rest.substr(0, split);
    const std::string_view fasta = split == std::string_view::npos ? rest : rest.substr(split + 4);

    PopulationList list;
    std::string problem;
    const bool parsed = list.Parse(listText, problem);
    Require(parsed == problem.empty());
    for (const PopulationList::Entry& entry : list.Entries()) {
        const std::string* found = list.Find(entry.name);
        Require(found && *found == entry.population);
    }

    ByteSource input;
    input.OpenMemory(std::string(fasta));
    SilentMessages messages;
    ReadSettings settings;
    settings.rules.ambiguity = separator & 0x40 ? AmbiguityRule::Match : AmbiguityRule::Literal;
    settings.rules.gaps = static_cast<GapRule>((static_cast<uint8_t>(separator) >> 4) % 3);
    settings.rules.order = separator & 0x08 ? RowOrder::Frequency : RowOrder::FirstSeen;
    settings.findOrderDependence = true;
    settings.noteMissingSites = true;
    ReadOutcome read = ReadAndGroup(input, settings, messages);
    if (!read.grouping) return 0;
    Grouping& grouping = *read.grouping;
    CheckOrder(grouping);
    RestoreGaps(grouping, settings.rules.gaps);
    const HaplotypeList& haplotypes = grouping.list;
    const RecordLog& log = grouping.records;

    PopulationRule rule;
    switch (choice % 3) {
        case 1:
            rule.kind = PopulationRule::Kind::NameField;
            rule.field = 1 + (choice >> 2) % 4;
            rule.separator = std::string(1, separator);
            break;
        case 2:
            rule.kind = PopulationRule::Kind::List;
            rule.list = &list;
            break;
        default:
            break;
    }
    const TableOrder order(haplotypes, settings.rules.order);
    const std::string identifier = choice & 0x80 ? "Hap \"x\";[y]" : "H";
    const std::string inputName = "in[put].fasta";
    const GroupedRecords grouped{haplotypes, log, order, identifier, inputName, &*grouping.orderDependence,
                                 nullptr};
    const std::optional<RecordPopulations> populations = AssignPopulations(grouping, rule, messages);
    std::optional<PopulationCounts> counts;
    if (populations) {
        counts.emplace(populations->Count(order));
        size_t total = 0;
        for (size_t n = 1; n <= order.Count(); ++n) {
            Require(counts->RowTotal(n) == order.At(n).IndividualCount());
            total += counts->RowTotal(n);
        }
        Require(total == populations->InTable());
    }
    const OutputTable table{order, identifier, counts ? &*counts : nullptr, inputName};

    StringOutput map, fastaOut, countsOut, nexus, arlequin;
    WriteRecordMap(grouped, populations ? &*populations : nullptr, map);
    WriteHaplotypeFasta(table, fastaOut);
    WritePopulationCounts(table, countsOut);
    WriteNexus(table, nexus);
    WriteArlequin(table, arlequin);
    // Quoted fields may hold line breaks, so the map has at least a line per record.
    Require(Lines(map.text) >= log.Count() + 1);
    Require(Lines(countsOut.text) >= order.Count() + 2);
    // Sequences never hold ">" (it starts a record), so each header is a line of its own.
    size_t headers = 0;
    for (size_t at = 0; at < fastaOut.text.size(); at = fastaOut.text.find('\n', at) + 1)
        headers += fastaOut.text[at] == '>';
    Require(headers == order.Count());

    // The statistics of all records and of each population, under both
    // site rules: counts that hold whatever the data.
    for (SiteRule siteRule : {SiteRule::Complete, SiteRule::Pairwise}) {
        const StatisticsTable statistics =
            WorkOutStatistics(grouping, populations ? &*populations : nullptr, siteRule);
        size_t inPopulations = 0;
        for (size_t r = 0; r < statistics.rows.size(); ++r) {
            const DiversityRow& row = statistics.rows[r].values;
            if (r > 0) inPopulations += row.n;
            Require(row.n >= 1 && row.sitesUsed <= row.length && row.segregating <= row.sitesUsed);
            Require(row.mutations >= row.segregating && row.mutations <= 3 * row.segregating);
            Require(row.distinct >= 1 && row.distinct <= row.n && row.haplotypes <= row.n);
            Require(!row.hd || (*row.hd >= -1e-12 && *row.hd <= 1 + 1e-12));
            Require(!row.k || *row.k >= 0);
            Require(!row.pi || (*row.pi >= 0 && *row.pi <= 1 + 1e-12));
            Require(row.tajimaD.has_value() == (row.n >= 4 && row.segregating > 0));
        }
        Require(!populations || inPopulations == statistics.rows[0].values.n);
        StringOutput file;
        WriteStatistics(statistics, file);
        Require(Lines(file.text) >= statistics.rows.size() + 1);
        StatisticsScreenText(statistics);

        // The tests of neutrality: defined exactly when the complete rule's
        // sites vary among 4 records or more (the same under either rule);
        // R2 and the raggedness are never below 0.
        for (const StatisticsTable::Row& row : statistics.rows) {
            const NeutralityRow& tests = row.neutrality;
            Require(tests.r2.has_value() == tests.raggedness.has_value());
            Require(!tests.fs || std::isfinite(*tests.fs));
            Require(!tests.r2 || *tests.r2 >= 0);
            Require(!tests.raggedness || (*tests.raggedness >= 0 && *tests.raggedness <= 2));
            Require(!tests.r2 || row.values.n >= 4);
        }

        // The mismatch distributions of the same rows: every pair once, the
        // mean that k is, a line per distance.
        const MismatchTable mismatch =
            WorkOutMismatch(grouping, populations ? &*populations : nullptr, siteRule);
        Require(mismatch.rows.size() == statistics.rows.size());
        size_t lines = 1;
        for (size_t r = 0; r < mismatch.rows.size(); ++r) {
            const MismatchDistribution& distribution = mismatch.rows[r].distribution;
            const DiversityRow& row = statistics.rows[r].values;
            Require(distribution.Pairs() == uint64_t{row.n} * (row.n - 1) / 2);
            Require(distribution.sitesUsed == row.sitesUsed || row.n < 2);
            const std::optional<double> mean = distribution.Mean();
            Require(mean.has_value() == (row.n >= 2 && row.sitesUsed > 0));
            Require(!mean || std::fabs(*mean - *row.k) <= 1e-9 * std::max(1.0, *row.k));
            lines += mean ? distribution.pairs.size() : 1;
        }
        StringOutput mismatchFile;
        WriteMismatch(mismatch, mismatchFile);
        Require(Lines(mismatchFile.text) >= lines);
    }

    // A row per pair of populations: a few populations keep an input cheap.
    const size_t compared = populations ? ComparedPopulations(*populations).size() : 0;
    if (compared >= 2 && compared <= 6) {
        OutputRequest request;
        request.sites = choice & 0x40 ? SiteRule::Pairwise : SiteRule::Complete;
        request.differentiationPath = "d.tsv";
        request.amovaPath = "a.tsv";
        request.permutations = 1 + (choice >> 3) % 8;
        request.seed = static_cast<uint8_t>(separator);
        const BetweenPopulations between = WorkOutBetweenPopulations(
            grouping, *populations, rule.kind == PopulationRule::Kind::List ? &list : nullptr, request);
        Require(between.differentiation && between.amova);
        Require(between.differentiation->rows.size() == 1 + compared * (compared - 1) / 2);
        for (const DifferentiationTable::Row& row : between.differentiation->rows) {
            for (const std::optional<double>& p : {row.fstP, row.phiSTP, row.snnP})
                Require(!p || (*p > 0 && *p <= 1));
            Require(!row.snn || (*row.snn >= -1e-12 && *row.snn <= 1 + 1e-12));
            Require(!row.fst || *row.fst <= 1 + 1e-12);
            Require(!row.dxy || *row.dxy >= 0);
            Require(!row.nm || (row.fst && *row.fst > 0));
        }
        const size_t levels = between.amova->rows.size();
        Require(levels == 3 || levels == 4);
        uint64_t df = 0;
        for (size_t r = 0; r + 1 < levels; ++r) {
            df += between.amova->rows[r].df;
            // Numbers of differences are squared Euclidean distances only over
            // sites that every record holds.
            Require(request.sites == SiteRule::Pairwise || between.amova->rows[r].ss >= -1e-9);
        }
        Require(df == between.amova->rows.back().df);
        StringOutput differentiationOut, amovaOut;
        WriteDifferentiation(*between.differentiation, differentiationOut);
        WriteAmova(*between.amova, amovaOut);
        Require(Lines(differentiationOut.text) == between.differentiation->rows.size() + 1);
        Require(Lines(amovaOut.text) == levels + 1);
    }
    return 0;
}

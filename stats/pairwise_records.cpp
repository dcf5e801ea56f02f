#include "stats/pairwise_records.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <thread>
#include <unordered_map>

#include "haplotypes/sequence_words.h"
#include "platform/worker_threads.h"

namespace Rozideve {

namespace {

using Difference = PairwiseRecords::Difference;

// What a record's symbol at a site is to the consensus there.
constexpr uint8_t kAtConsensus = kMissingSymbol + 1;

// How much a difference of the other record adds, by this record's symbol
// there (a base, missing or at the consensus) and the other's base: see
// PairRow::Meet.
constexpr std::array<std::array<int8_t, 4>, 6> kAdded = {{
    {-1, 0, 0, 0},
    {0, -1, 0, 0},
    {0, 0, -1, 0},
    {0, 0, 0, -1},
    {0, 0, 0, 0},  // missing here
    {1, 1, 1, 1},  // the consensus here
}};

// One record laid out over the sites, to be met by every record after it.
class PairRow {
public:
    explicit PairRow(size_t length) : relative(length), before(length + 1) {}

    // `differences` and `runs` are the record's.
    void Lay(std::span<const Difference> differences, std::span<const MissingSites::Run> runs)
    {
        std::fill(relative.begin(), relative.end(), kAtConsensus);
        for (const MissingSites::Run& run : runs)
            std::fill(relative.begin() + run.begin, relative.begin() + run.end, kMissingSymbol);
        for (const Difference& d : differences) relative[d.site] = d.symbol;
        uint32_t missing = 0, different = 0;
        for (size_t s = 0; s < relative.size(); ++s) {
            before[s] = {missing, different};
            missing += relative[s] == kMissingSymbol;
            different += relative[s] < kMissingSymbol;
        }
        before[relative.size()] = {missing, different};
        ownDifferences = different;
    }

    // With A and B the two records' differences and M their missing sites,
    // the differences where both hold a base are |A| - |A in M_b| + |B not
    // in M_a| - |A and B| - |A and B with the same base|; the last three
    // come from B alone, site by site (kAdded), the second from b's runs,
    // which also give the sites missing in both.
    struct Met {
        size_t differences;
        size_t sharedMissing;
    };
    Met Meet(std::span<const Difference> other, std::span<const MissingSites::Run> otherRuns) const
    {
        ptrdiff_t count = static_cast<ptrdiff_t>(ownDifferences);
        size_t shared = 0;
        for (const MissingSites::Run& run : otherRuns) {
            const Before& from = before[run.begin];
            const Before& to = before[run.end];
            count -= static_cast<ptrdiff_t>(to.differences - from.differences);
            shared += to.missing - from.missing;
        }
        for (const Difference& d : other) count += kAdded[relative[d.site]][d.symbol];
        return {static_cast<size_t>(count), shared};
    }

private:
    struct Before {
        uint32_t missing;
        uint32_t differences;
    };
    std::vector<uint8_t> relative;  // a base, kMissingSymbol or kAtConsensus
    std::vector<Before> before;     // counts over the sites before each one
    size_t ownDifferences = 0;
};

}  // namespace

PairwiseRecords::PairwiseRecords(const RecordSequences& sequences, std::span<const uint32_t> numbers,
                                 std::span<const SymbolHash> hashes, const SiteCounts& counts)
    : sequences(sequences)
{
    const size_t length = sequences.length;
    // The most common base of each site (missing where none is).
    std::vector<uint8_t> consensus(length, kMissingSymbol);
    for (size_t s = 0; s < length; ++s) {
        const SiteCounts::Counts& c = counts.At(s);
        uint32_t most = 0;
        for (uint8_t b = 0; b < 4; ++b)
            if (c[b] > most) {
                most = c[b];
                consensus[s] = b;
            }
    }

    // The consensus as bytes, so that most words of a haplotype compare
    // whole; then each haplotype's differences from it, each record's being
    // its haplotype's outside its missing runs.
    std::string consensusBytes(length, 'N');
    for (size_t s = 0; s < length; ++s)
        if (consensus[s] != kMissingSymbol) consensusBytes[s] = "ACGT"[consensus[s]];
    std::unordered_map<uint32_t, std::vector<Difference>> ofHaplotype;
    const auto haplotypeDifferences = [&](uint32_t haplotype) -> const std::vector<Difference>& {
        const auto found = ofHaplotype.try_emplace(haplotype);
        std::vector<Difference>& list = found.first->second;
        if (!found.second) return list;
        const std::string& through = sequences.list.At(haplotype).sequence;
        SequenceWords::ForEachDifference(through, consensusBytes, [&](size_t s) {
            const uint8_t symbol = SymbolOf(through[s]);
            if (symbol != kMissingSymbol && symbol != consensus[s])
                list.push_back({static_cast<uint32_t>(s), symbol});
        });
        return list;
    };

    std::vector<uint32_t> byHash(numbers.size());
    std::iota(byHash.begin(), byHash.end(), 0u);
    std::sort(byHash.begin(), byHash.end(),
              [&](uint32_t a, uint32_t b) { return hashes[a] != hashes[b] ? hashes[a] < hashes[b] : a < b; });
    for (size_t i = 0; i < byHash.size();) {
        size_t j = i;
        while (j < byHash.size() && hashes[byHash[j]] == hashes[byHash[i]]) ++j;
        const uint32_t number = numbers[byHash[i]];
        const std::span<const MissingSites::Run> runs = sequences.missing.Of(number);
        RecordClass c{number, j - i, sequences.missing.MissingCount(number), differences.size(), 0};
        size_t run = 0;
        for (const Difference& d : haplotypeDifferences(sequences.records.HaplotypeOf(number))) {
            while (run < runs.size() && runs[run].end <= d.site) ++run;
            if (run < runs.size() && runs[run].begin <= d.site) continue;
            differences.push_back(d);
        }
        c.differencesEnd = differences.size();
        classes.push_back(c);
        i = j;
    }
}

std::span<const PairwiseRecords::Difference> PairwiseRecords::DifferencesOf(const RecordClass& c) const
{
    return {differences.data() + c.differencesBegin, differences.data() + c.differencesEnd};
}

unsigned PairwiseRecords::Threads() const
{
    if (classes.size() < 256) return 1;
    return std::max(1u, std::min<unsigned>(Platform::WorkerThreads(), 2));
}

void PairwiseRecords::MeetAll(const Visit& visit) const
{
    const size_t length = sequences.length;
    const unsigned threads = Threads();
    const auto doRows = [&](unsigned thread) {
        PairRow row(length);
        std::vector<Meeting> meetings;
        meetings.reserve(classes.size());
        for (size_t a = thread; a < classes.size(); a += threads) {
            const RecordClass& ca = classes[a];
            row.Lay(DifferencesOf(ca), sequences.missing.Of(ca.number));
            meetings.clear();
            if (ca.weight > 1) meetings.push_back({ca.weight * (ca.weight - 1) / 2, 0, length - ca.missing});
            for (size_t b = a + 1; b < classes.size(); ++b) {
                const RecordClass& cb = classes[b];
                const PairRow::Met met = row.Meet(DifferencesOf(cb), sequences.missing.Of(cb.number));
                const size_t missingEither = ca.missing + cb.missing - met.sharedMissing;
                meetings.push_back(
                    {ca.weight * cb.weight, met.differences, length - std::min(length, missingEither)});
            }
            visit(thread, a, meetings);
        }
    };
    if (threads == 1) {
        doRows(0);
    } else {
        // Rows shorten as a grows: dealt out in turn, they balance.
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back([&, t] { doRows(t); });
        doRows(0);
    }
}

}  // namespace Rozideve

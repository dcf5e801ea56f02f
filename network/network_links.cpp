#include "network/network_links.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>
#include <tuple>
#include <unordered_set>

namespace Rozideve {

namespace {

constexpr std::string_view kStates = "ACGT-";

uint64_t StateCode(char c)
{
    const size_t at = kStates.find(c);
    return at == std::string_view::npos ? 0 : at;
}

using Link = std::pair<uint32_t, uint32_t>;

// The sequences as bit planes: site s of a sequence is the state code (0 to
// 4) whose bits lie at bit s % 64 of word s / 64 of each plane; a sequence
// is kWords * Planes words, plane by plane within each word. Two sequences
// differ at a site when some plane's bits differ there.
template <int Planes>
class Connector {
public:
    Connector(const std::vector<std::string>& sequences, size_t medianLimit, size_t linkPairLimit)
        : length(sequences.empty() ? 0 : sequences.front().size()),
          words((length + 63) / 64),
          stride(words * Planes),
          given(sequences.size()),
          limit(medianLimit),
          pairLimit(linkPairLimit)
    {
        data.resize(stride * sequences.size());
        // The consensus: the commonest state at each site of the sequences given.
        consensus.assign(stride, 0);
        for (size_t s = 0; s < length; ++s) {
            std::array<size_t, kStates.size()> counts{};
            for (const std::string& sequence : sequences) ++counts[StateCode(sequence[s])];
            const uint64_t code =
                static_cast<uint64_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
            for (int p = 0; p < Planes; ++p)
                consensus[(s / 64) * Planes + p] |= ((code >> p) & 1) << (s % 64);
        }
        for (size_t i = 0; i < sequences.size(); ++i) {
            uint64_t* row = data.data() + i * stride;
            for (size_t s = 0; s < length; ++s) {
                const uint64_t code = StateCode(sequences[i][s]);
                for (int p = 0; p < Planes; ++p) row[(s / 64) * Planes + p] |= ((code >> p) & 1) << (s % 64);
            }
        }
    }

    NetworkLinks MinimumSpanning()
    {
        NetworkLinks result;
        result.links = FeasibleLinks(0);
        result.sequences = Texts();
        return result;
    }

    NetworkLinks MedianJoining(int epsilon)
    {
        NetworkLinks result;
        for (;;) {
            const std::vector<Link> links = FeasibleLinks(epsilon);
            if (RemoveObsolete(links)) continue;
            bool limitReached = false;
            if (!AddQuasiMedians(links, epsilon, limitReached)) break;
            if (limitReached) {
                result.limitReached = true;
                return result;
            }
        }
        for (;;) {
            result.links = FeasibleLinks(0);
            if (!RemoveObsolete(result.links)) break;
        }
        result.sequences = Texts();
        return result;
    }

private:
    size_t Count() const { return data.size() / stride; }
    const uint64_t* At(size_t i) const { return data.data() + i * stride; }

    static uint64_t Differ(const uint64_t* a, const uint64_t* b, size_t w)
    {
        uint64_t x = 0;
        for (int p = 0; p < Planes; ++p) x |= a[w * Planes + p] ^ b[w * Planes + p];
        return x;
    }

    uint64_t CodeAt(const uint64_t* row, size_t site) const
    {
        uint64_t code = 0;
        for (int p = 0; p < Planes; ++p) code |= ((row[(site / 64) * Planes + p] >> (site % 64)) & 1) << p;
        return code;
    }

    // The distances from one sequence to every other, from the sites where
    // each differs from the consensus: |Du| + |Dv| less 2 for each site of
    // both where they hold the same state and 1 where they hold two others.
    // In samples of related sequences each differs from the consensus at a
    // few sites, and most sites are rare, so a row costs about n.
    class Rows {
    public:
        explicit Rows(const Connector& connector) : n(connector.Count())
        {
            std::vector<uint32_t> perSite(connector.length + 1, 0);
            starts.assign(n + 1, 0);
            for (size_t i = 0; i < n; ++i) {
                const uint64_t* row = connector.At(i);
                for (size_t w = 0; w < connector.words; ++w) {
                    for (uint64_t bits = Differ(row, connector.consensus.data(), w); bits != 0;
                         bits &= bits - 1) {
                        const size_t site = w * 64 + static_cast<size_t>(std::countr_zero(bits));
                        differences.push_back({static_cast<uint32_t>(site),
                                               static_cast<uint32_t>(connector.CodeAt(row, site))});
                        ++perSite[site + 1];
                    }
                }
                starts[i + 1] = static_cast<uint32_t>(differences.size());
            }
            for (size_t s = 0; s < connector.length; ++s) perSite[s + 1] += perSite[s];
            siteStarts = perSite;
            holders.resize(differences.size());
            for (size_t i = 0; i < n; ++i)
                for (uint32_t k = starts[i]; k < starts[i + 1]; ++k)
                    holders[perSite[differences[k].index]++] = {static_cast<uint32_t>(i),
                                                                differences[k].code};
        }

        // `row[v]` = d(u, v) for every v.
        void Row(size_t u, std::vector<uint32_t>& row) const
        {
            row.assign(n, 0);
            for (uint32_t k = starts[u]; k < starts[u + 1]; ++k) {
                const Entry mine = differences[k];
                for (uint32_t h = siteStarts[mine.index]; h < siteStarts[mine.index + 1]; ++h)
                    row[holders[h].index] += holders[h].code == mine.code ? 2 : 1;
            }
            const uint32_t own = starts[u + 1] - starts[u];
            for (size_t v = 0; v < n; ++v) row[v] = own + (starts[v + 1] - starts[v]) - row[v];
        }

    private:
        struct Entry {
            uint32_t index;  // a site, or a sequence
            uint32_t code;
        };
        size_t n;
        std::vector<uint32_t> starts;      // of each sequence's differences
        std::vector<Entry> differences;    // (site, state) by sequence
        std::vector<uint32_t> siteStarts;  // of each site's holders
        std::vector<Entry> holders;        // (sequence, state) by site
    };

    // The links of the network with tolerance `epsilon`: each pair whose
    // distance less epsilon is at most its bottleneck.
    std::vector<Link> FeasibleLinks(int epsilon) const
    {
        const size_t n = Count();
        std::vector<Link> links;
        if (n < 2) return links;
        const Rows rows(*this);
        std::vector<uint32_t> row;
        // Prim's minimum spanning tree, as adjacency lists.
        std::vector<std::vector<std::pair<uint32_t, uint32_t>>> tree(n);
        {
            std::vector<uint32_t> best(n), parent(n, 0);
            std::vector<char> inTree(n, 0);
            inTree[0] = 1;
            rows.Row(0, best);
            for (size_t added = 1; added < n; ++added) {
                size_t next = SIZE_MAX;
                for (size_t v = 0; v < n; ++v)
                    if (!inTree[v] && (next == SIZE_MAX || best[v] < best[next])) next = v;
                inTree[next] = 1;
                tree[next].emplace_back(parent[next], best[next]);
                tree[parent[next]].emplace_back(static_cast<uint32_t>(next), best[next]);
                rows.Row(next, row);
                for (size_t v = 0; v < n; ++v) {
                    if (!inTree[v] && row[v] < best[v]) {
                        best[v] = row[v];
                        parent[v] = static_cast<uint32_t>(next);
                    }
                }
            }
        }
        std::vector<uint32_t> bottleneck(n);
        std::vector<uint32_t> stack;
        std::vector<uint32_t> from(n);
        for (size_t u = 0; u + 1 < n; ++u) {
            bottleneck[u] = 0;
            from[u] = static_cast<uint32_t>(u);
            stack.assign(1, static_cast<uint32_t>(u));
            while (!stack.empty()) {
                const uint32_t at = stack.back();
                stack.pop_back();
                for (const auto& [to, weight] : tree[at]) {
                    if (to == from[at] || to == u) continue;
                    from[to] = at;
                    bottleneck[to] = std::max(bottleneck[at], weight);
                    stack.push_back(to);
                }
            }
            rows.Row(u, row);
            for (size_t v = u + 1; v < n; ++v) {
                if (static_cast<int64_t>(row[v]) - epsilon <= static_cast<int64_t>(bottleneck[v]))
                    links.emplace_back(static_cast<uint32_t>(u), static_cast<uint32_t>(v));
            }
        }
        return links;
    }

    // Removes the median vectors with at most two links, and then those left
    // with at most two by the removals; true when any was removed.
    bool RemoveObsolete(const std::vector<Link>& links)
    {
        const size_t n = Count();
        std::vector<std::vector<uint32_t>> next(n);
        for (const auto& [a, b] : links) {
            next[a].push_back(b);
            next[b].push_back(a);
        }
        std::vector<size_t> degree(n);
        std::vector<char> removed(n, 0);
        std::vector<uint32_t> obsolete;
        for (size_t i = given; i < n; ++i) {
            degree[i] = next[i].size();
            if (degree[i] <= 2) {
                removed[i] = 1;
                obsolete.push_back(static_cast<uint32_t>(i));
            }
        }
        if (obsolete.empty()) return false;
        while (!obsolete.empty()) {
            const uint32_t gone = obsolete.back();
            obsolete.pop_back();
            for (const uint32_t other : next[gone]) {
                if (other < given || removed[other]) continue;
                if (--degree[other] <= 2) {
                    removed[other] = 1;
                    obsolete.push_back(other);
                }
            }
        }
        size_t kept = given;
        for (size_t i = given; i < n; ++i) {
            if (removed[i]) continue;
            std::copy(At(i), At(i) + stride, data.begin() + static_cast<std::ptrdiff_t>(kept * stride));
            ++kept;
        }
        data.resize(kept * stride);
        return true;
    }

    std::string Key(const uint64_t* row) const
    {
        return std::string(reinterpret_cast<const char*>(row), stride * sizeof(uint64_t));
    }

    // Adds the quasi-medians of least connection cost (within epsilon) not
    // yet present; true when any was added. `limitReached` when they would
    // pass the limit.
    bool AddQuasiMedians(const std::vector<Link>& links, int epsilon, bool& limitReached)
    {
        const size_t n = Count();
        std::vector<std::vector<uint32_t>> next(n);
        for (const auto& [a, b] : links) {
            next[a].push_back(b);
            next[b].push_back(a);
        }
        struct Triplet {
            uint32_t cost;
            std::array<uint32_t, 3> ends;
            bool operator<(const Triplet& other) const
            {
                return std::tie(cost, ends) < std::tie(other.cost, other.ends);
            }
            bool operator==(const Triplet& other) const = default;
        };
        // A relaxed network can be dense: its pairs of links, each held
        // here, are bounded as the median vectors are.
        size_t pairs = 0;
        for (size_t u = 0; u < n; ++u)
            pairs += next[u].size() * (next[u].size() - (next[u].empty() ? 0 : 1)) / 2;
        if (pairs > pairLimit) {
            limitReached = true;
            return true;
        }
        std::vector<Triplet> triplets;
        triplets.reserve(pairs);
        for (size_t u = 0; u < n; ++u) {
            for (size_t i = 0; i < next[u].size(); ++i) {
                for (size_t j = i + 1; j < next[u].size(); ++j) {
                    std::array<uint32_t, 3> ends{static_cast<uint32_t>(u), next[u][i], next[u][j]};
                    std::sort(ends.begin(), ends.end());
                    triplets.push_back({Cost(At(ends[0]), At(ends[1]), At(ends[2])), ends});
                }
            }
        }
        std::sort(triplets.begin(), triplets.end());
        triplets.erase(std::unique(triplets.begin(), triplets.end()), triplets.end());

        std::unordered_set<std::string> present;
        present.reserve(n * 2);
        for (size_t i = 0; i < n; ++i) present.insert(Key(At(i)));
        std::vector<uint64_t> found;  // the new median vectors, one after the other
        bool costSet = false;
        uint32_t least = 0;
        std::vector<uint64_t> median(stride), differ(words);
        std::vector<size_t> threeWay;
        for (const Triplet& triplet : triplets) {
            if (costSet && static_cast<int64_t>(triplet.cost) > static_cast<int64_t>(least) + epsilon) break;
            const uint64_t* a = At(triplet.ends[0]);
            const uint64_t* b = At(triplet.ends[1]);
            const uint64_t* c = At(triplet.ends[2]);
            threeWay.clear();
            for (size_t w = 0; w < words; ++w) {
                const uint64_t all = Differ(a, b, w) & Differ(a, c, w) & Differ(b, c, w);
                for (int p = 0; p < Planes; ++p) {
                    const size_t at = w * Planes + p;
                    median[at] = ((a[at] & b[at]) | (a[at] & c[at]) | (b[at] & c[at])) & ~all;
                }
                for (uint64_t bits = all; bits != 0; bits &= bits - 1)
                    threeWay.push_back(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
            }
            // 3^k quasi-medians, of which at most the sequences present are
            // not new.
            const size_t room = limit - added + present.size();
            size_t combinations = 1;
            for (size_t k = 0; k < threeWay.size(); ++k) {
                combinations *= 3;
                if (combinations > room) {
                    limitReached = true;
                    return true;
                }
            }
            for (size_t combination = 0; combination < combinations; ++combination) {
                size_t digits = combination;
                for (const size_t site : threeWay) {
                    const uint64_t* source = digits % 3 == 0 ? a : digits % 3 == 1 ? b : c;
                    digits /= 3;
                    const size_t w = site / 64;
                    const uint64_t bit = uint64_t{1} << (site % 64);
                    for (int p = 0; p < Planes; ++p) {
                        const size_t at = w * Planes + p;
                        median[at] = (median[at] & ~bit) | (source[at] & bit);
                    }
                }
                if (!present.insert(Key(median.data())).second) continue;
                if (added == limit) {
                    limitReached = true;
                    return true;
                }
                ++added;
                found.insert(found.end(), median.begin(), median.end());
                if (!costSet) {
                    costSet = true;
                    least = triplet.cost;
                }
            }
        }
        data.insert(data.end(), found.begin(), found.end());
        return !found.empty();
    }

    // The connection cost of any quasi-median of three sequences: 1 at each
    // site where two agree and the third differs, 2 where all three differ.
    uint32_t Cost(const uint64_t* a, const uint64_t* b, const uint64_t* c) const
    {
        uint32_t cost = 0;
        for (size_t w = 0; w < words; ++w) {
            const uint64_t ab = Differ(a, b, w), ac = Differ(a, c, w), bc = Differ(b, c, w);
            cost += static_cast<uint32_t>(std::popcount(ab | ac) + std::popcount(ab & ac & bc));
        }
        return cost;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts(Count(), std::string(length, 'A'));
        for (size_t i = 0; i < Count(); ++i) {
            const uint64_t* row = At(i);
            for (size_t s = 0; s < length; ++s) {
                uint64_t code = 0;
                for (int p = 0; p < Planes; ++p) code |= ((row[(s / 64) * Planes + p] >> (s % 64)) & 1) << p;
                texts[i][s] = kStates[code];
            }
        }
        return texts;
    }

    size_t length, words, stride;
    size_t given;  // the sequences given come first and are never removed
    size_t limit;
    size_t pairLimit;
    size_t added = 0;  // median vectors added, all rounds counted
    std::vector<uint64_t> data;
    std::vector<uint64_t> consensus;  // one row
};

template <int Planes>
NetworkLinks Connect(const std::vector<std::string>& sequences, NetworkMethod method, int epsilon,
                     size_t medianLimit, size_t linkPairLimit)
{
    Connector<Planes> connector(sequences, medianLimit, linkPairLimit);
    return method == NetworkMethod::MinimumSpanning ? connector.MinimumSpanning()
                                                    : connector.MedianJoining(epsilon);
}

}  // namespace

NetworkLinks ConnectSequences(const std::vector<std::string>& sequences, NetworkMethod method, int epsilon,
                              size_t medianLimit, size_t linkPairLimit)
{
    bool gaps = false;
    for (const std::string& sequence : sequences) gaps = gaps || sequence.find('-') != std::string::npos;
    return gaps ? Connect<3>(sequences, method, epsilon, medianLimit, linkPairLimit)
                : Connect<2>(sequences, method, epsilon, medianLimit, linkPairLimit);
}

}  // namespace Rozideve

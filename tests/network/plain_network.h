#pragma once
// The networks as the README defines them, written from the definitions
// with no index and no shortcut: every pair, every triplet, every
// quasi-median spelled out site by site. Slow, for small cases; the
// product's networks are compared with these.

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rozideve_test {

using PlainLink = std::pair<std::string, std::string>;  // first < second

inline size_t PlainDistance(const std::string& a, const std::string& b)
{
    size_t d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += a[i] != b[i];
    return d;
}

struct PlainComponents {
    explicit PlainComponents(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), size_t{0}); }
    size_t Find(size_t x)
    {
        while (parent[x] != x) x = parent[x];
        return x;
    }
    void Join(size_t a, size_t b) { parent[Find(a)] = Find(b); }
    std::vector<size_t> parent;
};

// The feasible links of the epsilon-relaxed minimum spanning network: the
// distance classes in turn; for class d, the components of the links found so
// far that are shorter than d - epsilon; every pair of class d across two of
// them linked; until the class d* + epsilon, d* the class that connected the
// graph.
inline std::set<PlainLink> PlainSpanningLinks(const std::set<std::string>& vertices, int epsilon)
{
    const std::vector<std::string> v(vertices.begin(), vertices.end());
    std::set<size_t> classes;
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j) classes.insert(PlainDistance(v[i], v[j]));
    struct Found {
        size_t i, j, d;
    };
    std::vector<Found> found;
    bool connected = v.size() < 2;
    long connectedAt = 0;
    for (const size_t d : classes) {
        if (connected && static_cast<long>(d) > connectedAt + epsilon) break;
        PlainComponents shorter(v.size());
        for (const Found& link : found)
            if (static_cast<long>(link.d) < static_cast<long>(d) - epsilon) shorter.Join(link.i, link.j);
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t j = i + 1; j < v.size(); ++j)
                if (PlainDistance(v[i], v[j]) == d && shorter.Find(i) != shorter.Find(j))
                    found.push_back({i, j, d});
        if (!connected) {
            PlainComponents all(v.size());
            for (const Found& link : found) all.Join(link.i, link.j);
            connected = true;
            for (size_t i = 1; i < v.size(); ++i) connected = connected && all.Find(i) == all.Find(0);
            connectedAt = static_cast<long>(d);
        }
    }
    std::set<PlainLink> links;
    for (const Found& link : found) links.insert({v[link.i], v[link.j]});
    return links;
}

// Every quasi-median of three sequences: at each site the base two share,
// or where all three differ each of the three.
inline std::set<std::string> PlainQuasiMedians(const std::string& a, const std::string& b,
                                               const std::string& c)
{
    std::set<std::string> medians{std::string()};
    for (size_t s = 0; s < a.size(); ++s) {
        std::vector<char> choices;
        if (a[s] == b[s] || a[s] == c[s])
            choices = {a[s]};
        else if (b[s] == c[s])
            choices = {b[s]};
        else
            choices = {a[s], b[s], c[s]};
        std::set<std::string> longer;
        for (const std::string& m : medians)
            for (const char choice : choices) {
                std::string next = m;
                next += choice;
                longer.insert(next);
            }
        medians = std::move(longer);
    }
    return medians;
}

// Removes, one at a time, a median vector with at most two links among the
// vertices left; true when any was removed.
inline bool PlainRemoveObsolete(const std::set<std::string>& given, std::set<std::string>& medians,
                                const std::set<PlainLink>& links)
{
    bool removed = false;
    for (;;) {
        const auto obsolete = std::find_if(medians.begin(), medians.end(), [&](const std::string& m) {
            size_t degree = 0;
            for (const auto& [a, b] : links) {
                const std::string* other = a == m ? &b : b == m ? &a : nullptr;
                if (other && (given.count(*other) || medians.count(*other))) ++degree;
            }
            return degree <= 2;
        });
        if (obsolete == medians.end()) return removed;
        medians.erase(obsolete);
        removed = true;
    }
}

struct PlainNetwork {
    std::set<std::string> medians;
    std::set<PlainLink> links;
};

inline PlainNetwork PlainMinimumSpanning(const std::set<std::string>& given)
{
    return {{}, PlainSpanningLinks(given, 0)};
}

inline PlainNetwork PlainMedianJoining(const std::set<std::string>& given, int epsilon)
{
    std::set<std::string> medians;
    const auto all = [&] {
        std::set<std::string> vertices = given;
        vertices.insert(medians.begin(), medians.end());
        return vertices;
    };
    for (;;) {
        const std::set<PlainLink> links = PlainSpanningLinks(all(), epsilon);
        if (PlainRemoveObsolete(given, medians, links)) continue;
        std::vector<std::pair<size_t, std::string>> candidates;  // cost, quasi-median
        const std::set<std::string> vertices = all();
        for (const std::string& u : vertices) {
            std::vector<std::string> next;
            for (const auto& [a, b] : links) {
                if (a == u) next.push_back(b);
                if (b == u) next.push_back(a);
            }
            for (size_t i = 0; i < next.size(); ++i)
                for (size_t j = i + 1; j < next.size(); ++j)
                    for (const std::string& m : PlainQuasiMedians(u, next[i], next[j]))
                        if (!vertices.count(m))
                            candidates.emplace_back(
                                PlainDistance(u, m) + PlainDistance(next[i], m) + PlainDistance(next[j], m),
                                m);
        }
        if (candidates.empty()) break;
        size_t least = candidates.front().first;
        for (const auto& candidate : candidates) least = std::min(least, candidate.first);
        for (const auto& [cost, m] : candidates)
            if (static_cast<long>(cost) <= static_cast<long>(least) + epsilon) medians.insert(m);
    }
    PlainNetwork network;
    for (;;) {
        network.links = PlainSpanningLinks(all(), 0);
        if (!PlainRemoveObsolete(given, medians, network.links)) break;
    }
    network.medians = medians;
    return network;
}

}  // namespace rozideve_test

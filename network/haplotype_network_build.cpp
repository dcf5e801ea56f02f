/*
 * Turns the table's rows into a network. TableNetworkSource gathers labels, sequences and counts;
 * MakeHaplotypeNetwork then sorts the columns into usable and masked ones, merges rows equal at
 * the variable sites into nodes, and hands only those variable characters to ConnectSequences. The
 * links and median vectors that come back are in these shortened coordinates, so they are mapped
 * back to full site sequences and to alignment positions from 1. A refusal returns early with
 * outcome.network empty, and a masking warning set before it stays.
 */
#include "network/haplotype_network_build.h"

#include <array>
#include <unordered_map>

#include "haplotypes/grouping_rules.h"
#include "haplotypes/haplotype.h"

namespace Rozideve {

namespace {

// The state each byte stands for at a network site, or 0 for a byte that
// leaves the position out.
constexpr std::array<char, 256> kStateOf = [] {
    // Everything not set below stays 0, lower case letters included, so an 'a' would leave its
    // position out.
    std::array<char, 256> states{};
    for (const char c : {'A', 'C', 'G', 'T', '-'}) states[static_cast<unsigned char>(c)] = c;
    states['U'] = 'T';
    return states;
}();

char NetworkState(char c)
{
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    return kStateOf[static_cast<unsigned char>(c)];
}

// A byte as the test of a variable position compares it: U as T.
char SameAs(char c)
{
    return c == 'U' ? 'T' : c;
}

std::string Plural(size_t n, const char* one, const char* many)
{
    std::string text = std::to_string(n);
    text += ' ';
    text += n == 1 ? one : many;
    return text;
}

}  // namespace

NetworkSource TableNetworkSource(const TableOrder& order, const std::string& identifier,
                                 const PopulationCounts* counts)
{
    NetworkSource source;
    // Without counts, populations stays empty, and so does each row's populationCounts.
    if (counts) source.populations = counts->Columns();
    for (size_t n = 1; n <= order.Count(); ++n) {
        const Haplotype& haplotype = order.At(n);
        NetworkHaplotype row{RowLabel(identifier, n), haplotype.sequence, haplotype.IndividualCount(), {}};
        if (counts) {
            // Zeros first, so that a population without a cell in this row still has its entry.
            row.populationCounts.assign(source.populations.size(), 0);
            for (const PopulationCounts::Cell& cell : counts->Row(n))
                row.populationCounts[cell.column] = cell.count;
        }
        source.haplotypes.push_back(std::move(row));
    }
    return source;
}

NetworkOutcome MakeHaplotypeNetwork(const NetworkSource& source, const NetworkChoice& choice)
{
    NetworkOutcome outcome;
    HaplotypeNetwork network;
    network.method = choice.method;
    // Epsilon has no part in the minimum spanning method, so a value given with it is dropped here
    // and does not show in the network.
    network.epsilon = choice.method == NetworkMethod::MedianJoining ? choice.epsilon : 0;
    network.populations = source.populations;
    const std::vector<NetworkHaplotype>& rows = source.haplotypes;
    // The first row sets the length for all; the loops below index every row up to it unchecked,
    // so the rows must be aligned.
    const size_t length = rows.empty() ? 0 : rows.front().sequence.size();
    if (rows.empty()) {
        outcome.tooFew = true;
        outcome.refusal = "No network was written (--network): the table has no haplotype.";
        return outcome;
    }

    // The network sites (from 0), and those among them where the rows
    // differ. Each row read from start to end: the rows are long.
    std::vector<char> determined(length, 1), seen(length, 0), same(length, 1);
    for (const NetworkHaplotype& row : rows) {
        const std::string_view sequence = row.sequence;
        for (size_t at = 0; at < length; ++at) {
            const char c = sequence[at];
            if (NetworkState(c) == 0) {
                determined[at] = 0;
                // Other undetermined bytes go on to the comparison: A against R makes the column
                // variable, and therefore masked.
                if (IsWildcard(c) || c == kMissingGap) continue;
            }
            // NetworkState would not do here: it gives 0 for such codes, and 0 in seen means that
            // nothing has been seen yet.
            const char byte = SameAs(c);
            if (seen[at] == 0)
                seen[at] = byte;
            else if (seen[at] != byte)
                same[at] = 0;
        }
    }
    std::vector<size_t> sites, variable;
    size_t variableUsed = 0;
    for (size_t at = 0; at < length; ++at) {
        if (determined[at]) {
            sites.push_back(at);
            if (!same[at]) {
                variable.push_back(at);
                ++variableUsed;
            }
        } else if (!same[at]) {
            ++network.sitesMasked;
        }
    }
    for (const size_t at : sites) network.sites.push_back(at + 1);
    // True when more than half are masked: 3 masked and 2 used warn (6 > 5), 2 and 2 do not (4 >
    // 4).
    if (network.sitesMasked * 2 > network.sitesMasked + variableUsed) {
        outcome.warning = "The network leaves out " + std::to_string(network.sitesMasked) + " of " +
                          std::to_string(network.sitesMasked + variableUsed) +
                          " variable positions, where some haplotype holds N, ?, another ambiguity code or a "
                          "gap taken as missing: " +
                          (variableUsed == 0 ? std::string("none is left to tell the haplotypes apart.")
                                             : "its links count the differences at the other " +
                                                   std::to_string(variableUsed) + " only.");
    }

    // Nodes: the rows equal at the variable sites, in table order.
    std::vector<std::string> distinct;
    std::unordered_map<std::string, size_t> nodeOf;
    for (const NetworkHaplotype& row : rows) {
        // With no variable site the key is empty for every row, so all merge into one node and the
        // network is refused below.
        std::string key(variable.size(), 0);
        for (size_t i = 0; i < variable.size(); ++i) key[i] = NetworkState(row.sequence[variable[i]]);
        // The map takes a copy of key, which must stay whole for the move into distinct. Nodes and
        // distinct grow together, so an index means the same haplotype in both.
        const auto [it, added] = nodeOf.emplace(key, network.nodes.size());
        if (added) {
            NetworkNode node;
            node.name = row.label;
            node.sequence.resize(sites.size());
            for (size_t i = 0; i < sites.size(); ++i) node.sequence[i] = NetworkState(row.sequence[sites[i]]);
            node.populationCounts.assign(source.populations.size(), 0);
            network.nodes.push_back(std::move(node));
            distinct.push_back(std::move(key));
        }
        // Taken only after the push_back above, which may move the nodes in memory.
        NetworkNode& node = network.nodes[it->second];
        node.labels.push_back(row.label);
        node.count += row.count;
        for (size_t p = 0; p < row.populationCounts.size(); ++p)
            node.populationCounts[p] += row.populationCounts[p];
    }
    if (network.nodes.size() < 2) {
        outcome.tooFew = true;
        std::string why;
        if (rows.size() > 1 && sites.empty())
            why = ", as no position holds a base in every haplotype";
        else if (rows.size() > 1)
            why = ", as the haplotypes are all the same at the " +
                  Plural(sites.size(), "position", "positions") + " where every one holds a base";
        outcome.refusal = "No network was written (--network): it would have " +
                          Plural(network.nodes.size(), "node", "nodes") + why + ", and a network needs two.";
        return outcome;
    }

    // The code below relies on the result listing the distinct sequences first, in the order
    // given, with the median vectors after them.
    const NetworkLinks links = ConnectSequences(distinct, choice.method, network.epsilon, choice.medianLimit);
    if (links.limitReached) {
        outcome.refusal =
            "The median-joining network is too large to work out: it would need more than " +
            std::to_string(choice.medianLimit) + " median vectors, or more than " +
            std::to_string(kLinkPairLimit) +
            " pairs of links to find them from, so it was not written (--network); "
            "--network-method msn draws the minimum spanning network of the same haplotypes, which "
            "needs none" +
            (network.epsilon > 0 ? std::string(", and a smaller --epsilon a smaller network.") : ".");
        return outcome;
    }
    // Median vectors: the common byte at each site where the rows agree.
    std::string common;
    // The first row's characters at variable sites are only placeholders here; each median vector
    // overwrites them with its own.
    for (const size_t at : sites) common += NetworkState(rows.front().sequence[at]);
    std::vector<size_t> variableIndex;  // index among `sites` of each variable site
    // Both lists ascend and variable is a subset of sites, so one pass pairs them: sites 0, 2, 5,
    // 7 with variable 2, 7 give indexes 1 and 3.
    for (size_t i = 0, v = 0; i < sites.size() && v < variable.size(); ++i)
        if (sites[i] == variable[v]) {
            variableIndex.push_back(i);
            ++v;
        }
    // Appending in this order keeps node indexes equal to sequence indexes. With 4 distinct
    // haplotypes, sequence 4 becomes node 4, named mv1.
    for (size_t m = distinct.size(); m < links.sequences.size(); ++m) {
        NetworkNode node;
        node.name = "mv" + std::to_string(m - distinct.size() + 1);
        node.sequence = common;
        for (size_t v = 0; v < variable.size(); ++v) node.sequence[variableIndex[v]] = links.sequences[m][v];
        node.median = true;
        node.populationCounts.assign(source.populations.size(), 0);
        network.nodes.push_back(std::move(node));
    }
    for (const auto& [from, to] : links.links) {
        // The ends need no translation, as they already index network.nodes.
        NetworkLink link{from, to, {}};
        const std::string& a = links.sequences[from];
        const std::string& b = links.sequences[to];
        // Comparing the variable sites is enough, since the nodes agree at all the others; a
        // difference at column 7 is recorded as position 8.
        for (size_t v = 0; v < variable.size(); ++v)
            if (a[v] != b[v]) link.positions.push_back(variable[v] + 1);
        network.links.push_back(std::move(link));
    }
    outcome.network = std::move(network);
    return outcome;
}

}  // namespace Rozideve

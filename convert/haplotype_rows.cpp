/*
 * Puts haplotypes in table order and works out the bases their rows show at the variable
 * positions, against row 1. The constructor either fills one buffer for all rows or, on demand,
 * leaves the work to RowBases. Only pointers to the haplotypes are kept, so these must outlive the
 * rows.
 */
#include "convert/haplotype_rows.h"

#include <algorithm>
#include <utility>

namespace Rozideve {

const Haplotype* FirstHaplotype(const HaplotypeList& list)
{
    const Haplotype* first = nullptr;
    // The strict comparison keeps the earliest among equals; an empty list gives null.
    for (const Haplotype& haplotype : list)
        if (!first || haplotype.IndividualCount() > first->IndividualCount()) first = &haplotype;
    return first;
}

std::vector<uint32_t> VariablePositions(const VariableSiteMask& mask)
{
    std::vector<uint32_t> positions;
    for (size_t j = 0; j < mask.size(); ++j)
        if (mask[j]) positions.push_back(static_cast<uint32_t>(j));
    return positions;
}

HaplotypeRows::HaplotypeRows(const HaplotypeList& list, std::string prefix, std::vector<uint32_t> variable,
                             RowOrder rowOrder, size_t maxRows, Shown keep)
    : identifier(std::move(prefix)), positions(std::move(variable))
{
    const TableOrder table(list, rowOrder);
    if (table.Count() == 0) return;
    order.reserve(std::min(table.Count(), maxRows));
    for (size_t n = 1; n <= table.Count() && order.size() < maxRows; ++n) order.push_back(&table.At(n));
    if (keep == Shown::OnDemand) return;
    const Haplotype* first = order.front();
    // Rows lie end to end: with 4 positions, row 3 starts at byte 8.
    shown.resize(order.size() * positions.size());
    const char* const reference = first->sequence.data();
    char* out = shown.data();
    for (size_t n = 0; n < order.size(); ++n) {
        const char* const sequence = order[n]->sequence.data();
        for (const uint32_t j : positions) *out++ = ShownBase(sequence[j], reference[j], n == 0);
    }
}

void HaplotypeRows::RowBases(size_t n, std::string& out) const
{
    // An empty buffer means on demand only if there are rows and positions to show.
    if (!shown.empty() || positions.empty() || order.empty()) {
        out.assign(Bases(n, 0, positions.size()));
        return;
    }
    out.resize(positions.size());
    const char* const reference = order.front()->sequence.data();
    // Rows count from 1, the vector from 0.
    const char* const sequence = order[n - 1]->sequence.data();
    char* at = out.data();
    for (const uint32_t j : positions) *at++ = ShownBase(sequence[j], reference[j], n == 1);
}

}  // namespace Rozideve

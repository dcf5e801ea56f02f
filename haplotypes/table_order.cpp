/*
 * Numbers the haplotypes once, in the constructor, as two inverse tables: list index by row and
 * row by list index.
 */
#include "haplotypes/table_order.h"

#include <algorithm>

namespace Rozideve {

TableOrder::TableOrder(const HaplotypeList& haplotypes, RowOrder order) : list(&haplotypes)
{
    const size_t count = haplotypes.Count();
    // Without this, the code below would make a row for a haplotype that does not exist.
    if (count == 0) return;
    rows.resize(count);
    if (order == RowOrder::Frequency) {
        indexes.resize(count);
        for (size_t i = 0; i < count; ++i) indexes[i] = static_cast<uint32_t>(i);
        // Stable, so equals keep list order: counts 2, 5, 5 give indexes 1, 2, 0.
        std::stable_sort(indexes.begin(), indexes.end(), [&](uint32_t a, uint32_t b) {
            return haplotypes.At(a).IndividualCount() > haplotypes.At(b).IndividualCount();
        });
        for (size_t n = 0; n < count; ++n) rows[indexes[n]] = static_cast<uint32_t>(n + 1);
        return;
    }
    size_t first = 0;
    // Strictly greater keeps the earliest of equals: counts 2, 5, 5 give indexes 1, 0, 2 and rows
    // 2, 1, 3.
    for (size_t i = 1; i < count; ++i)
        if (haplotypes.At(i).IndividualCount() > haplotypes.At(first).IndividualCount()) first = i;
    indexes.reserve(count);
    indexes.push_back(static_cast<uint32_t>(first));
    for (size_t i = 0; i < count; ++i)
        if (i != first) indexes.push_back(static_cast<uint32_t>(i));
    for (size_t n = 0; n < count; ++n) rows[indexes[n]] = static_cast<uint32_t>(n + 1);
}

}  // namespace Rozideve

/*
 * Puts the haplotype with the most individuals first and the rest in list order.
 */
#include "convert/table_order.h"

namespace Rozideve {

TableOrder::TableOrder(const HaplotypeList& haplotypes) : list(&haplotypes)
{
    const size_t count = haplotypes.Count();
    if (count == 0) return;
    size_t first = 0;
    for (size_t i = 1; i < count; ++i)
        if (haplotypes.At(i).IndividualCount() > haplotypes.At(first).IndividualCount()) first = i;
    indexes.reserve(count);
    rows.resize(count);
    indexes.push_back(static_cast<uint32_t>(first));
    for (size_t i = 0; i < count; ++i)
        if (i != first) indexes.push_back(static_cast<uint32_t>(i));
    // Individual counts 2, 5, 5 give indexes 1, 0, 2 and rows 2, 1, 3: the earlier of a tie wins.
    for (size_t n = 0; n < count; ++n) rows[indexes[n]] = static_cast<uint32_t>(n + 1);
}

}  // namespace Rozideve

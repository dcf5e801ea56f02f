/*
 * Makes shown bases either for all rows in the constructor or for one row per RowBases call; both
 * paths use ShownBase against row 1, so they give the same characters.
 */
#include "haplotypes/haplotype_rows.h"

#include <algorithm>
#include <utility>

namespace Rozideve {

HaplotypeRows::HaplotypeRows(const TableOrder& rowOrder, std::string prefix, std::vector<uint32_t> variable,
                             size_t maxRows, Shown keep)
    : order(rowOrder),
      count(std::min(rowOrder.Count(), maxRows)),
      identifier(std::move(prefix)),
      positions(std::move(variable))
{
    // Without rows there is no row 1 to compare with, so At(1) must not be reached.
    if (count == 0 || keep == Shown::OnDemand) return;
    shown.resize(count * positions.size());
    const char* const reference = order.At(1).sequence.data();
    char* out = shown.data();
    for (size_t n = 1; n <= count; ++n) {
        const char* const sequence = order.At(n).sequence.data();
        for (const uint32_t j : positions) *out++ = ShownBase(sequence[j], reference[j], n == 1);
    }
}

void HaplotypeRows::RowBases(size_t n, std::string& out) const
{
    // Kept rows with no variable positions also leave `shown` empty; the row is then simply empty.
    if (!shown.empty() || positions.empty() || count == 0) {
        out.assign(Bases(n, 0, positions.size()));
        return;
    }
    out.resize(positions.size());
    const char* const reference = order.At(1).sequence.data();
    const char* const sequence = order.At(n).sequence.data();
    char* at = out.data();
    // Row 1 equals itself everywhere, so without n == 1 its bases would become dots.
    for (const uint32_t j : positions) *at++ = ShownBase(sequence[j], reference[j], n == 1);
}

}  // namespace Rozideve

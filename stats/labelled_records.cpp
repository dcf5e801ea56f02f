/*
 * Gathers the records of chosen populations under compact local class numbers, then turns
 * labellings of them into sums of distances within each label. The constructor fixes the record
 * order that every labelling must follow; CountClasses reduces a labelling to a label-by-class
 * table, and the sums need only that table. Two labels build bySite, any other number inOrder, so
 * the header's LabelSums over lanes, which dereferences bySite, needs exactly two.
 */
#include "stats/labelled_records.h"

#include <algorithm>

namespace Rozideve {

LabelledRecords::LabelledRecords(const PopulationDistances& distances_, std::span<const uint32_t> populations)
    : distances(distances_)
{
    // Where each population's records begin among all records.
    std::vector<size_t> starts(distances.Populations() + 1, 0);
    for (size_t p = 0; p < distances.Populations(); ++p)
        starts[p + 1] = starts[p] + distances.PopulationSize(p);
    // UINT32_MAX marks a class not met yet. Local numbers follow first meeting: records of classes
    // 7, 2, 7 get 0, 1, 0, with weights 2 and 1.
    std::vector<uint32_t> localOf(distances.Classes(), UINT32_MAX);
    for (size_t label = 0; label < populations.size(); ++label) {
        const uint32_t p = populations[label];
        sizes.push_back(distances.PopulationSize(p));
        for (size_t r = starts[p]; r < starts[p + 1]; ++r) {
            const uint32_t cls = distances.ClassOfRecord(r);
            if (localOf[cls] == UINT32_MAX) {
                localOf[cls] = static_cast<uint32_t>(classes.size());
                classes.push_back(cls);
                weights.push_back(0);
            }
            ++weights[localOf[cls]];
            localClass.push_back(localOf[cls]);
            observed.push_back(static_cast<uint32_t>(label));
        }
    }
    PopulationDistances::PairSums sums(distances);
    for (size_t local = 0; local < classes.size(); ++local) sums.Add(classes[local], weights[local]);
    total = sums.End();
    // With two labels, each labelling needs only the sum over one label's
    // pairs (see ComputeDifferentiation), which pays for the layout.
    // With more, the labels' classes are added in the order of the copy.
    if (Labels() == 2)
        bySite.emplace(distances, classes);
    else
        inOrder.emplace(distances, classes);
}

void LabelledRecords::CountClasses(std::span<const uint32_t> labels, std::vector<uint32_t>& counts) const
{
    const size_t k = classes.size();
    // Clears earlier counts, so one vector can serve many labellings. With k = 3, label 1 and
    // local class 2 share slot 5.
    counts.assign(Labels() * k, 0);
    for (size_t r = 0; r < labels.size(); ++r) ++counts[labels[r] * k + localClass[r]];
}

void LabelledRecords::AddLabel(std::span<const uint32_t> counts, size_t label,
                               PopulationDistances::PairSums& sums) const
{
    const size_t k = classes.size();
    for (size_t local = 0; local < k; ++local)
        if (const uint32_t count = counts[label * k + local]) {
            // The ordered copy is indexed by local class, the plain overload by the class number
            // in distances.
            if (inOrder)
                sums.Add(*inOrder, local, count);
            else
                sums.Add(classes[local], count);
        }
}

void LabelledRecords::LabelSums(std::span<const uint32_t> counts, PopulationDistances::PairSums& sums,
                                std::vector<uint64_t>& out) const
{
    out.resize(Labels());
    for (size_t label = 0; label < Labels(); ++label) {
        AddLabel(counts, label, sums);
        // One accumulator serves all labels in turn, so End must also leave it empty for the next.
        out[label] = sums.End();
    }
}

}  // namespace Rozideve

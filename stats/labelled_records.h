#pragma once
// The records of some of the populations of a PopulationDistances, each
// with a label (its population among them, from 0), for the statistics and
// their permutations: a labelling gives every label's counts of classes, and
// from them the sums of distances over each label's pairs.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "stats/population_distances.h"
#include "stats/site_rule.h"

namespace Rozideve {

class LabelledRecords {
public:
    // `populations`: indices into `distances`, in label order.
    LabelledRecords(const PopulationDistances& distances, std::span<const uint32_t> populations);

    const PopulationDistances& Distances() const { return distances; }
    size_t Labels() const { return sizes.size(); }
    size_t Records() const { return localClass.size(); }
    uint64_t Size(size_t label) const { return sizes[label]; }
    // The observed labels, by record.
    const std::vector<uint32_t>& Observed() const { return observed; }
    // The classes met among these records (as PopulationDistances numbers
    // them), the class of each record as an index into them, and how many
    // records each holds.
    const std::vector<uint32_t>& Classes() const { return classes; }
    uint32_t LocalClass(size_t record) const { return localClass[record]; }
    uint32_t Weight(size_t local) const { return weights[local]; }
    // The sum of distances over all pairs of these records.
    uint64_t Total() const { return total; }

    // counts[label * Classes().size() + local], for `labels` by record.
    void CountClasses(std::span<const uint32_t> labels, std::vector<uint32_t>& counts) const;
    // Adds the records of `label` in `counts` to `sums`.
    void AddLabel(std::span<const uint32_t> counts, size_t label, PopulationDistances::PairSums& sums) const;
    // With two labels, the sums over the pairs of the records of one label
    // in each of PairSumsBySite::kLanes labellings, from its counts of
    // classes (counts[local * kLanes + lane]).
    void LabelSums(std::span<const uint32_t> counts,
                   std::span<uint64_t, PopulationDistances::PairSumsBySite::kLanes> out) const
    {
        bySite->Sums(counts, out);
    }
    // Each label's sum over its pairs, from `counts`.
    void LabelSums(std::span<const uint32_t> counts, PopulationDistances::PairSums& sums,
                   std::vector<uint64_t>& out) const;

private:
    const PopulationDistances& distances;
    std::vector<uint64_t> sizes;
    std::vector<uint32_t> observed, localClass, classes, weights;
    uint64_t total = 0;
    std::optional<PopulationDistances::PairSumsBySite> bySite;
    std::optional<PopulationDistances::ClassesInOrder> inOrder;
};

}  // namespace Rozideve

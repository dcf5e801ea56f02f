#pragma once
// The records of one run grouped into haplotypes: what the reading stage
// gives every later stage (the sites, the table's order, the analyses and
// every writer), which read it and change nothing but the gaps (see
// kMissingGap).

#include <cstddef>
#include <optional>
#include <string>

#include "haplotypes/haplotype.h"
#include "haplotypes/missing_sites.h"
#include "haplotypes/order_dependence.h"
#include "haplotypes/record_log.h"
#include "haplotypes/table_order.h"

namespace Rozideve {

struct Grouping {
    HaplotypeList list;
    RecordLog records;
    size_t alignmentLength = 0;
    size_t recordsRead = 0;  // read from the input, those left out included
    size_t sequences = 0;    // that joined a haplotype
    // The records noted for the order check, when the run looks for records
    // that match several haplotypes; complete once its Find has run.
    std::optional<OrderDependence> orderDependence;
    // Where each record holds no base, when the statistics are asked for.
    std::optional<MissingSites> missingSites;
};

// The grouping as the table shows it: what every writer reads.
struct GroupedRecords {
    const HaplotypeList& list;
    const RecordLog& records;
    const TableOrder& order;
    const std::string& identifier;
    // The input as the user knows it: its path, or "standard input".
    const std::string& inputName;
    // Null unless the run looked for records that match several haplotypes;
    // complete when a writer reads it.
    const OrderDependence* orderDependence = nullptr;
    // Where each record holds no base; null unless the statistics were asked for.
    const MissingSites* missingSites = nullptr;
};

}  // namespace Rozideve

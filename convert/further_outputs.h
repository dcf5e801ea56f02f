#pragma once
// Files a conversion writes beside the table, from the same grouping (the
// map of records to haplotypes, the haplotype sequences, counts by
// population...). The run calls them at three points: before anything is
// read, once the records are grouped, and once the table is in place.

#include <functional>
#include <string>

#include "convert/byte_source.h"
#include "convert/haplotype.h"
#include "convert/message_service.h"
#include "convert/missing_sites.h"
#include "convert/order_dependence.h"
#include "convert/record_log.h"
#include "convert/table_order.h"

namespace Rozideve {

// The grouping as the table shows it.
struct GroupedRecords {
    const HaplotypeList& list;
    const RecordLog& records;
    const TableOrder& order;
    const std::string& identifier;
    // The input as the user knows it: its path, or "standard input".
    const std::string& inputName;
    // Null unless the run looked for records that match several haplotypes.
    const OrderDependence* orderDependence = nullptr;
    // Returns once orderDependence is complete (the files may be written
    // while it is worked out); empty when it is complete already.
    std::function<void()> awaitOrderCheck;
    // Where each record holds no base; null unless NeedsMissingSites.
    const MissingSites* missingSites = nullptr;
};

// Why the files were not all written; all fields unset when they were.
struct FurtherFilesResult {
    bool stopped = false;  // the user asked to stop
    // The message that says which file failed and why ("Error writing file
    // at ..."), for the run to show once it has marked itself failed.
    std::string error;
};

class FurtherOutputs {
public:
    virtual ~FurtherOutputs() = default;
    // Before anything is read or written: the message that refuses the run
    // (an output that is the input, or that another output names too; a list
    // of populations that cannot be read), or empty.
    virtual std::string Prepare(ByteSource& input, const std::string& tablePath) = 0;
    // Whether Write has anything to do (a file to write, statistics to work
    // out).
    virtual bool WritesFiles() const = 0;
    // Whether the run is to note where each record holds no base (the
    // statistics read the records through it).
    virtual bool NeedsMissingSites() const { return false; }
    // Once the records are grouped: warnings about them (records without a
    // population), through `messages`.
    virtual void Review(const GroupedRecords& grouped, MessageService& messages) = 0;
    // On a thread of its own, while the order check runs and the table is
    // saved: writes every file, each one whole or not at all, and stops at
    // the first failure or when the user asks. Of `messages` it calls only
    // StopRequested. A file that shows the order check waits for
    // `grouped.awaitOrderCheck` first.
    virtual FurtherFilesResult Write(const GroupedRecords& grouped, MessageService& messages) = 0;
};

}  // namespace Rozideve

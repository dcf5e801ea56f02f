#pragma once
// A writer of the haplotype table in a format other than the Excel 97 one,
// which the run writes itself when it is given none. The run reads and
// groups as ever, then hands the writer the grouping; the writer sets its
// own limit on the haplotypes, which the run enforces while it reads, and
// the .xls file's limits (rows, 2 GB) do not apply to it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/further_outputs.h"
#include "convert/grouping_rules.h"
#include "convert/haplotype_workbook.h"
#include "convert/message_service.h"

namespace Rozideve {

// What the table is made from, and what the run knows about it.
struct TableFacts {
    const GroupedRecords& grouped;
    // The variable positions, counted from 0.
    const std::vector<uint32_t>& positions;
    GroupingRules rules;
    bool reverseComplement = false;
    size_t records = 0;    // read from the input, those left out included
    size_t sequences = 0;  // in the table
    size_t alignmentLength = 0;
    std::string outputPath;
};

class TableWriter {
public:
    virtual ~TableWriter() = default;
    // The most haplotypes the table can hold.
    virtual size_t MaxHaplotypes() const = 0;
    // The line that follows a refusal for too many haplotypes: what can
    // hold them.
    virtual std::string LimitAdvice() const = 0;
    // Writes the table at facts.outputPath, whole or not at all (an earlier
    // file there stays when it fails or the user stops it). Tells `messages`
    // the share written, warns of shortened cells after it is written.
    virtual WorkbookWritten Write(const TableFacts& facts, MessageService& messages) = 0;
};

}  // namespace Rozideve

#pragma once
// A writer of the haplotype table in one format. The run reads and groups,
// finds the sites and the rows' order, works out what the table shows beside
// them (populations, statistics), then hands it all to the writer of the
// format asked for (see table_formats.h), which writes the file whole or not
// at all: an earlier file at the path stays when it fails or the user stops
// it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "haplotypes/grouping.h"
#include "haplotypes/grouping_rules.h"
#include "messages/message_service.h"
#include "platform/output_set.h"
#include "populations/record_populations.h"
#include "stats/amova.h"
#include "stats/differentiation.h"
#include "stats/statistics_table.h"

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
    // The records' populations; null when none are known.
    const RecordPopulations* populations = nullptr;
    // The statistics, for a format that shows them; null when not asked for.
    const StatisticsTable* statistics = nullptr;
    // Between populations, each null when not asked for.
    const DifferentiationTable* differentiation = nullptr;
    const AmovaTable* amova = nullptr;
    // Where the populations came from (the rule's list itself is not read
    // here), and the list file's path as given for Kind::List.
    PopulationRule populationRule;
    std::string populationsPath;
    // Where the complete file waits, under its temporary name, to be put in
    // place with the run's other files; null to put it in place at once.
    // An outputPath of Platform::kStandardOutput writes to standard output.
    Platform::OutputSet* set = nullptr;
};

// The table as messages name it among the run's files.
inline std::string TableNamed(const std::string& outputPath)
{
    std::string named = "the table (";
    named += outputPath == Platform::kStandardOutput ? "standard output" : outputPath;
    named += ")";
    return named;
}

struct TableWritten {
    bool written = false;  // the file is complete, and in place or in facts.set
    bool stopped = false;  // not written because the user asked to stop
    // When neither: the message that says why ("Error writing file at ..."
    // with the cause), for the run to show once it has marked itself failed.
    std::string error;
    size_t sheets = 0;  // of the file written (1 for a format without sheets)
};

class TableWriter {
public:
    virtual ~TableWriter() = default;
    // Before anything is written: the refusal of a table of this shape that
    // the format (or this computer's memory while writing it) cannot hold,
    // or empty. The limit on the haplotypes is the format's maxHaplotypes,
    // which the run enforces while it reads.
    virtual std::string SizeProblem(const HaplotypeList& /*list*/, size_t /*variablePositions*/,
                                    size_t /*identifierLength*/) const
    {
        return {};
    }
    // Whether the table shows the statistics, which the run then works out
    // before it writes the table.
    virtual bool ShowsStatistics() const { return false; }
    // Writes the table at facts.outputPath. Tells `messages` the share
    // written, warns of shortened cells after the file is in place.
    virtual TableWritten Write(const TableFacts& facts, MessageService& messages) = 0;
};

}  // namespace Rozideve

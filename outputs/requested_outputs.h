#pragma once
// The further files a user asked for on the command line, written after the
// table from the same grouping: the map of records to haplotypes, the
// haplotype FASTA, the counts by population, NEXUS for network programs and
// an Arlequin project. Each is written beside its path and renamed into
// place when complete (OutputFile). Before anything is read, an output that
// is the input, the list of populations or another output is refused, and
// the list of populations is read. The statistics are worked out on the same
// thread as the files, and go to a file or, for "-", to the screen once the
// run has succeeded.

#include <latch>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/further_outputs.h"
#include "populations/population_list.h"
#include "populations/record_populations.h"
#include "stats/site_rule.h"
#include "stats/statistics_table.h"

namespace Rozideve {

struct OutputRequest {
    std::string mapPath;
    std::string fastaPath;
    std::string countsPath;
    std::string nexusPath;
    std::string arlequinPath;
    // "-": the statistics go to standard output.
    std::string statsPath;
    SiteRule sites = SiteRule::Complete;
    // Where populations come from; Kind::List reads `populationsPath`.
    PopulationRule rule;
    std::string populationsPath;
};

class RequestedOutputs : public FurtherOutputs {
public:
    explicit RequestedOutputs(OutputRequest request);

    std::string Prepare(ByteSource& input, const std::string& tablePath) override;
    bool WritesFiles() const override { return !Files().empty() || StatisticsToScreen(); }
    bool NeedsMissingSites() const override { return !request.statsPath.empty(); }
    void Review(const GroupedRecords& grouped, MessageService& messages) override;
    FurtherFilesResult Write(const GroupedRecords& grouped, MessageService& messages) override;
    // The records' populations once Review has run; null when none are known.
    const RecordPopulations* Populations() const { return populations ? &*populations : nullptr; }

    // Whether the statistics go to standard output, and their table once
    // Write is done.
    bool StatisticsToScreen() const { return request.statsPath == kStandardStream; }
    const std::string& StatisticsScreen() const { return screenStatistics; }
    // The statistics for a table that shows them: waits until Write has
    // worked them out. Null when they were not asked for. Call only in a run
    // that calls Write.
    const StatisticsTable* AwaitStatistics();

    static constexpr std::string_view kStandardStream = "-";

private:
    struct Requested {
        const char* what;  // for messages: "the map (--map)"
        std::string path;
    };
    std::vector<Requested> Files() const;

    OutputRequest request;
    PopulationList list;
    std::optional<RecordPopulations> populations;
    std::string screenStatistics;
    std::optional<StatisticsTable> statistics;
    std::latch statisticsDone{1};
};

}  // namespace Rozideve

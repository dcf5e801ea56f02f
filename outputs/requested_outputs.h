#pragma once
// The further files a user asked for on the command line, written after the
// table from the same grouping: the map of records to haplotypes, the
// haplotype FASTA, the counts by population, NEXUS for network programs and
// an Arlequin project. Each is written beside its path and renamed into
// place when complete (OutputFile). Before anything is read, an output that
// is the input, the list of populations or another output is refused, and
// the list of populations is read.

#include <optional>
#include <string>
#include <vector>

#include "convert/further_outputs.h"
#include "populations/population_list.h"
#include "populations/record_populations.h"

namespace Rozideve {

struct OutputRequest {
    std::string mapPath;
    std::string fastaPath;
    std::string countsPath;
    std::string nexusPath;
    std::string arlequinPath;
    // Where populations come from; Kind::List reads `populationsPath`.
    PopulationRule rule;
    std::string populationsPath;
};

class RequestedOutputs : public FurtherOutputs {
public:
    explicit RequestedOutputs(OutputRequest request);

    std::string Prepare(ByteSource& input, const std::string& tablePath) override;
    bool WritesFiles() const override { return !Files().empty(); }
    void Review(const GroupedRecords& grouped, MessageService& messages) override;
    FurtherFilesResult Write(const GroupedRecords& grouped, MessageService& messages) override;
    // The records' populations once Review has run; null when none are known.
    const RecordPopulations* Populations() const { return populations ? &*populations : nullptr; }

private:
    struct Requested {
        const char* what;  // for messages: "the map (--map)"
        std::string path;
    };
    std::vector<Requested> Files() const;

    OutputRequest request;
    PopulationList list;
    std::optional<RecordPopulations> populations;
};

}  // namespace Rozideve

#pragma once
// Everything a user can ask of one conversion, as both front ends fill it:
// the command line from its arguments, the dialog from its controls.

#include <cstdint>
#include <optional>
#include <string>

#include "haplotypes/grouping_rules.h"
#include "populations/record_populations.h"
#include "stats/site_rule.h"
#include "table/table_formats.h"

namespace Rozideve {

// The files asked for beside the table, and where populations come from.
struct OutputRequest {
    std::string mapPath;
    std::string fastaPath;
    std::string countsPath;
    std::string nexusPath;
    std::string arlequinPath;
    // kStandardStream: the statistics go to standard output.
    std::string statsPath;
    SiteRule sites = SiteRule::Complete;
    // Between populations: the differentiation and the AMOVA, each empty
    // when not asked for, and their permutation tests.
    std::string differentiationPath;
    std::string amovaPath;
    uint64_t permutations = 1000;
    uint64_t seed = 1;
    // Where populations come from; Kind::List reads `populationsPath`.
    PopulationRule rule;
    std::string populationsPath;

    static constexpr char kStandardStream[] = "-";
    bool StatisticsAsked() const { return !statsPath.empty(); }
    bool StatisticsToScreen() const { return statsPath == kStandardStream; }
    bool BetweenPopulationsAsked() const { return !differentiationPath.empty() || !amovaPath.empty(); }
};

struct ConversionOptions {
    std::string outputPath;
    // The table's format; by the output path's extension when not given.
    std::optional<TableFormat> format;
    std::string identifier;
    bool reverseComplement = false;
    GroupingRules rules;
    DotRule dots = DotRule::Base;
    // Compare every record with every final haplotype, to tell the user where
    // the order of the records decided the grouping (OrderDependence).
    bool findOrderDependence = false;
    OutputRequest outputs;

    TableFormat TableFormatAsked() const { return format.value_or(FormatOfPath(outputPath)); }
};

}  // namespace Rozideve

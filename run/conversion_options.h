#pragma once
// Everything a user can ask of one conversion, as both front ends fill it:
// the command line from its arguments, the dialog from its controls.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "haplotypes/grouping_rules.h"
#include "input/input_format.h"
#include "network/haplotype_network.h"
#include "network/network_formats.h"
#include "platform/output_set.h"
#include "populations/record_populations.h"
#include "stats/site_rule.h"
#include "table/table_formats.h"

namespace Rozideve {

// Far beyond any genome aligned base by base, and short of what a record
// held twice, with the bookkeeping of its grouping, takes of a computer's
// memory: a longer record is a damaged file or not an alignment.
inline constexpr size_t kDefaultMaxRecordLength = 1000000000;

// The files asked for beside the table, and where populations come from.
struct OutputRequest {
    std::string mapPath;
    std::string fastaPath;
    std::string countsPath;
    std::string nexusPath;
    std::string arlequinPath;
    // kStandardStream: the statistics go to standard output, as a table to
    // read (every other path of an output: that output goes there).
    std::string statsPath;
    std::string mismatchPath;
    // The sites of the statistics and of the mismatch distributions.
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
    // The haplotype network, in `networkFormat`, when `networkPath` is set.
    std::string networkPath;
    NetworkFormat networkFormat = NetworkFormat::GraphMl;
    NetworkMethod networkMethod = NetworkMethod::MedianJoining;
    int epsilon = 0;

    static constexpr const char* kStandardStream = Platform::kStandardOutput;
    bool StatisticsAsked() const { return !statsPath.empty(); }
    bool StatisticsToScreen() const { return statsPath == kStandardStream; }
    bool MismatchAsked() const { return !mismatchPath.empty(); }
    bool BetweenPopulationsAsked() const { return !differentiationPath.empty() || !amovaPath.empty(); }
};

struct ConversionOptions {
    // OutputRequest::kStandardStream: the table goes to standard output.
    // Empty, and not read, when no table is written.
    std::string outputPath;
    // False: only the further files and statistics are written, for samples
    // whose table nobody would open; no format limits the haplotypes then.
    bool writeTable = true;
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
    // The longest name or sequence of a record, and line of the list of
    // populations, in bytes (ReadSettings::maxRecordLength).
    size_t maxRecordLength = kDefaultMaxRecordLength;
    // The input's format (--input-format); by its first bytes when not given.
    std::optional<InputFormat> inputFormat;
    // Count the records and haplotypes of each population for the result
    // (ConversionResult::populations), as a summary of many loci needs.
    bool countPopulations = false;
    // Fewer records with a sequence than this are refused (a locus of a
    // batch, which has nothing to compare in one record).
    size_t minRecords = 0;

    TableFormat TableFormatAsked() const { return format.value_or(FormatOfPath(outputPath)); }
};

}  // namespace Rozideve

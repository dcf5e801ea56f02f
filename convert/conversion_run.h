#pragma once
// One whole conversion: an open FASTA stream in, a saved haplotype workbook out.

#include <string>

#include "convert/byte_source.h"
#include "convert/grouping_rules.h"
#include "convert/message_service.h"

namespace Rozideve {

class FurtherOutputs;
class TableWriter;

// Reports everything itself through `messages` (status texts, errors,
// warnings, the success message and then the summary). An empty output path,
// or one that names the input file itself, is refused before anything is read
// or written. Input that does not begin with ">" is read all the same, after a
// warning. Returns true when the workbook was written and is in place at
// `outputPath`, false otherwise (for the command line's exit status).
bool RunConversion(ByteSource& input, const std::string& outputPath, const std::string& identifier,
                   bool reverseComplement, MessageService& messages);

struct ConversionOptions {
    std::string identifier;
    bool reverseComplement = false;
    GroupingRules rules;
    // Compare every record with every final haplotype, to tell the user where
    // the order of the records decided the grouping (OrderDependence).
    bool findOrderDependence = false;
    // Writes the table in another format than the .xls; null for the .xls.
    TableWriter* table = nullptr;
};

// The same with the grouping rules; the summary names them when they are
// not the defaults. `further` files, when given, are written after the table
// from the same grouping; the run then succeeds only when they are all
// written too.
bool RunConversionWith(ByteSource& input, const std::string& outputPath, const ConversionOptions& options,
                       MessageService& messages, FurtherOutputs* further = nullptr);

}  // namespace Rozideve

/*
 * Runs a conversion with the table writer picked from the output path's format.
 */
#include "table/conversion_by_extension.h"

#include <memory>

#include "convert/conversion_run.h"
#include "table/table_writers.h"

namespace Rozideve {

bool RunConversionByExtension(ByteSource& input, const std::string& outputPath, const std::string& identifier,
                              bool reverseComplement, MessageService& messages)
{
    const std::unique_ptr<TableWriter> table = MakeTableWriter(FormatOfPath(outputPath));
    ConversionOptions options;
    options.identifier = identifier;
    options.reverseComplement = reverseComplement;
    // Only borrowed: `table` owns the writer and keeps it alive until RunConversionWith has
    // returned.
    options.table = table.get();
    return RunConversionWith(input, outputPath, options, messages);
}

}  // namespace Rozideve

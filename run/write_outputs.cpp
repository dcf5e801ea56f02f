#include "run/write_outputs.h"

#include <thread>
#include <vector>

#include "messages/status_texts.h"

namespace Rozideve {

OutputsWritten WriteOutputs(Grouping& grouping, const WriterInputs& inputs, const ConversionOptions& options,
                            TableWriter& table, MessageService& messages)
{
    const OutputRequest& request = options.outputs;
    const std::vector<FurtherFile> files = FurtherFiles(request);
    OutputsWritten written;
    const auto workOutStatistics = [&] {
        if (request.StatisticsAsked() && !written.statistics)
            written.statistics = WorkOutStatistics(grouping, inputs.populations, request.sites);
        if (request.BetweenPopulationsAsked() && inputs.populations && !written.between)
            written.between =
                WorkOutBetweenPopulations(grouping, *inputs.populations, request.rule.list, request);
    };
    // The order check reads gaps taken as missing as the wildcards they were
    // for the grouping; it must be done before they get their "-" back.
    const bool restoreGaps = options.rules.gaps != GapRule::State;
    if (restoreGaps) {
        CheckOrder(grouping);
        RestoreGaps(grouping, options.rules.gaps);
    }
    // A table that shows the statistics is made after them.
    if (table.ShowsStatistics()) workOutStatistics();

    const GroupedRecords grouped{grouping.list,
                                 grouping.records,
                                 inputs.order,
                                 options.identifier,
                                 inputs.inputName,
                                 grouping.orderDependence ? &*grouping.orderDependence : nullptr,
                                 grouping.missingSites ? &*grouping.missingSites : nullptr};
    const TableFacts facts{
        grouped,
        inputs.sites.positions,
        options.rules,
        options.reverseComplement,
        grouping.recordsRead,
        grouping.sequences,
        grouping.alignmentLength,
        options.outputPath,
        inputs.populations,
        written.statistics ? &*written.statistics : nullptr,
        written.between && written.between->differentiation ? &*written.between->differentiation : nullptr,
        written.between && written.between->amova ? &*written.between->amova : nullptr,
        request.rule,
        request.populationsPath};
    messages.SetStatusText(kStatusWriting);
    {
        // Beside the table, on a thread of its own: the order check, the
        // statistics and the further files, which the table does not read
        // and which only read the grouping. The table's save leaves a
        // processor free or waits on the disk meanwhile.
        const std::jthread beside([&] {
            if (!restoreGaps) CheckOrder(grouping);
            workOutStatistics();
            if (!files.empty()) {
                const FurtherValues values{grouped, inputs.populations,
                                           written.statistics ? &*written.statistics : nullptr,
                                           written.between ? &*written.between : nullptr};
                written.files = WriteFurtherFiles(files, values, messages);
            }
        });
        written.table = table.Write(facts, messages);
    }
    return written;
}

}  // namespace Rozideve

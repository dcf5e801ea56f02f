#include "run/write_outputs.h"

#include <unistd.h>

#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "messages/status_texts.h"
#include "messages/write_error_text.h"
#include "platform/output_set.h"

namespace Rozideve {

OutputsWritten WriteOutputs(Grouping& grouping, const WriterInputs& inputs, const ConversionOptions& options,
                            TableWriter& table, MessageService& messages)
{
    const OutputRequest& request = options.outputs;
    const std::vector<FurtherFile> files = FurtherFiles(request);
    OutputsWritten written;
    // Worked out with the statistics when both are asked for, which meets
    // the pairs of records once for both under the pairwise rule.
    std::optional<MismatchTable> mismatch;
    const auto workOutStatistics = [&] {
        if (request.StatisticsAsked() && !written.statistics) {
            if (request.MismatchAsked()) mismatch.emplace();
            written.statistics = WorkOutStatistics(grouping, inputs.populations, request.sites,
                                                   mismatch ? &*mismatch : nullptr);
        }
        if (request.BetweenPopulationsAsked() && inputs.populations && !written.between)
            written.between =
                WorkOutBetweenPopulations(grouping, *inputs.populations, request.rule.list, request);
    };
    // The network leaves out the positions of gaps taken as missing, which
    // it tells from the others until they get their "-" back.
    if (!request.networkPath.empty())
        written.network =
            WorkOutNetwork(inputs.order, options.identifier, inputs.populations, request, messages);
    // The order check reads gaps taken as missing as the wildcards they were
    // for the grouping; it must be done before they get their "-" back.
    const bool restoreGaps = options.rules.gaps != GapRule::State;
    if (restoreGaps) {
        CheckOrder(grouping);
        RestoreGaps(grouping, options.rules.gaps);
    }
    // A table that shows the statistics is made after them.
    if (options.writeTable && table.ShowsStatistics()) workOutStatistics();

    const GroupedRecords grouped{grouping.list,
                                 grouping.records,
                                 inputs.order,
                                 options.identifier,
                                 inputs.inputName,
                                 grouping.orderDependence ? &*grouping.orderDependence : nullptr,
                                 grouping.missingSites ? &*grouping.missingSites : nullptr};
    TableFacts facts{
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
    // Each thread hands its complete files to a set of its own.
    Platform::OutputSet tableSet, filesSet;
    facts.set = &tableSet;
    messages.SetStatusText(kStatusWriting);
    {
        // Beside the table, on a thread of its own: the order check, the
        // statistics and the further files, which the table does not read
        // and which only read the grouping. The table's save leaves a
        // processor free or waits on the disk meanwhile. Without a table,
        // the same work on this thread.
        // What it throws (std::bad_alloc) is thrown again here, once it has
        // ended, for the run to report as it reports its own.
        std::exception_ptr besideFailed;
        const auto besideTheTable = [&] {
            try {
                if (!restoreGaps) CheckOrder(grouping);
                workOutStatistics();
                if (request.MismatchAsked() && !mismatch)
                    mismatch = WorkOutMismatch(grouping, inputs.populations, request.sites);
                if (!files.empty()) {
                    const FurtherValues values{
                        grouped,
                        inputs.populations,
                        written.statistics ? &*written.statistics : nullptr,
                        mismatch ? &*mismatch : nullptr,
                        written.between ? &*written.between : nullptr,
                        written.network && written.network->network ? &*written.network->network : nullptr,
                        request.networkFormat};
                    written.files = WriteFurtherFiles(files, values, messages, filesSet);
                }
            } catch (...) {
                besideFailed = std::current_exception();
            }
        };
        if (options.writeTable) {
            const std::jthread beside(besideTheTable);
            written.table = table.Write(facts, messages);
        } else {
            besideTheTable();
        }
        if (besideFailed) std::rethrow_exception(besideFailed);
    }
    // Only the renames wait for everything: the files above were written,
    // synced and closed meanwhile.
    if ((options.writeTable && !written.table.written) || !written.files.error.empty() ||
        written.files.stopped)
        return written;
    if (messages.StopRequested()) {
        written.table.stopped = true;
        return written;
    }
    tableSet.Append(std::move(filesSet));
    const Platform::OutputSet::Placed placed = tableSet.PutInPlace(STDOUT_FILENO);
    if (!placed.ok) {
        written.placeError = WriteErrorText(placed.failedPath, placed.failure);
        if (placed.replaced.empty()) {
            if (!files.empty())
                written.placeError += "\nNothing was replaced: every file keeps what it held.";
        } else {
            written.placeError += "\nReplaced all the same: ";
            for (size_t i = 0; i < placed.replaced.size(); ++i) {
                if (i > 0) written.placeError += ", ";
                written.placeError += placed.replaced[i];
            }
            written.placeError += "; the others keep what they held.";
        }
    }
    return written;
}

}  // namespace Rozideve

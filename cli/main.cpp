// rozideve-convert: the conversion of the dialog, for scripts and batch work.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_messages.h"
#include "cli/stage_times.h"
#include "convert/byte_source.h"
#include "convert/conversion_input.h"
#include "convert/conversion_run.h"
#include "outputs/requested_outputs.h"
#include "platform/gsf_library.h"
#include "platform/interrupt_cleanup.h"
#include "platform/program_version.h"
#include "platform/worker_threads.h"
#include "table/statistics_sheet.h"
#include "table/table_writers.h"

int main(int argc, char** argv)
{
    using namespace Rozideve;
    const std::string program = "rozideve-convert";
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(HelpText(program).c_str(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::printf("%s\n", Platform::VersionLine(program).c_str());
            return 0;
        case CommandLine::Action::UsageError:
            std::fprintf(stderr, "%s: %s\n%s", program.c_str(), line.error.c_str(),
                         UsageHint(program).c_str());
            return 2;
        case CommandLine::Action::Convert:
            break;
    }

    // Before any helper thread starts: the handlers are the whole process's.
    Platform::InstallInterruptCleanup();
    // A conversion may use the processors, and load the container library on
    // one of them while it reads.
    Platform::AllowWorkerThreads();
    Platform::PreloadGsf();
    RequestedOutputs further(line.outputs);
    // Statistics on standard output keep it to themselves: the summary line
    // goes with the messages.
    ConsoleMessages console(stderr, isatty(STDERR_FILENO) == 1,
                            further.StatisticsToScreen() ? stderr : stdout);
    // For the benchmark: the time of each stage on stderr after the run.
    const char* stageTimesWanted = std::getenv("ROZIDEVE_STAGE_TIMES");
    StageTimes stageTimes(console, stderr);
    const bool timed = stageTimesWanted && std::string_view(stageTimesWanted) == "1";
    MessageService& messages = timed ? static_cast<MessageService&>(stageTimes) : console;

    for (const std::string& warning : line.warnings)
        messages.ShowMessage(MessageOwner::None, warning, "Warning", MessageIcon::Warning);
    ByteSource input;
    if (!OpenConversionInput(input, line.inputPath, messages)) return 1;
    ConversionOptions options;
    options.identifier = line.identifier;
    options.reverseComplement = line.reverseComplement;
    options.rules = line.rules;
    options.findOrderDependence = true;
    TableExtras extras{[&further] { return further.Populations(); }, {}};
    SheetTable statisticsSheet;
    if (!line.outputs.statsPath.empty()) {
        extras.statistics = [&further, &statisticsSheet]() -> const SheetTable* {
            const StatisticsTable* statistics = further.AwaitStatistics();
            if (!statistics) return nullptr;
            statisticsSheet = StatisticsSheetTable(*statistics);
            return &statisticsSheet;
        };
    }
    const std::unique_ptr<TableWriter> table =
        MakeTableWriter(line.format.value_or(FormatOfPath(line.outputPath)), std::move(extras));
    options.table = table.get();
    const bool converted = RunConversionWith(input, line.outputPath, options, messages, &further);
    if (timed) stageTimes.Report();
    if (converted && further.StatisticsToScreen()) {
        const std::string& table = further.StatisticsScreen();
        std::fwrite(table.data(), 1, table.size(), stdout);
        if (std::fflush(stdout) != 0) return 1;
    }
    return converted ? 0 : 1;
}

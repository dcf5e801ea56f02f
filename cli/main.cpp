// rozideve-convert: the conversion of the dialog, for scripts and batch work.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_messages.h"
#include "cli/stage_times.h"
#include "input/byte_source.h"
#include "input/conversion_input.h"
#include "outputs/statistics_file.h"
#include "platform/gsf_library.h"
#include "platform/interrupt_cleanup.h"
#include "platform/program_version.h"
#include "platform/standard_descriptors.h"
#include "platform/worker_threads.h"
#include "run/conversion_run.h"
#include "run/loci_run.h"

namespace {

using namespace Rozideve;

int UsageError(const std::string& program, const std::string& error)
{
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), UsageHint(program).c_str());
    return 2;
}

// Every locus into the folder, then the summary line: status 1 when any
// locus failed or the summary could not be written.
int ConvertLoci(const std::string& program, const CommandLine& line, MessageService& messages,
                ConsoleMessages& console)
{
    namespace fs = std::filesystem;
    std::vector<Locus> loci;
    if (const std::string problem = ListLoci(line.lociPaths, loci); !problem.empty())
        return UsageError(program, problem);
    std::error_code error;
    const fs::file_status status = fs::status(line.lociFolder, error);
    if (fs::exists(status) && !fs::is_directory(status))
        return UsageError(program, "the folder of --loci " + line.lociFolder +
                                       " is a file: give a folder, or a name for a new one");
    if (!fs::exists(status) && !fs::create_directory(line.lociFolder, error) && error) {
        messages.ShowMessage(
            MessageOwner::None,
            "Unable to make the folder " + line.lociFolder + ", cannot continue.\n" + error.message(),
            "Error", MessageIcon::Error);
        return StatusAfterOutput(program, console.WriteFailure(), 1);
    }
    const LociOutcome outcome = RunLoci(loci, line.options, line.lociFolder, messages);
    if (!outcome.error.empty()) {
        messages.ShowMessage(MessageOwner::None, outcome.error, "Error", MessageIcon::Error);
        return StatusAfterOutput(program, console.WriteFailure(), 1);
    }
    StreamFailure failure = console.WriteFailure();
    WriteAndFlush(stdout, LociSummaryLine(outcome, line.lociFolder) + "\n", failure);
    return StatusAfterOutput(program, failure, outcome.failed > 0 ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace Rozideve;
    // Before anything opens a file: no output may take the number of a
    // closed stdout or stderr, where messages would be written into it.
    Platform::OpenMissingStandardDescriptors();
    const std::string program = "rozideve-convert";
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Help: {
            StreamFailure failure;
            WriteAndFlush(stdout, HelpText(program), failure);
            return StatusAfterOutput(program, failure, 0);
        }
        case CommandLine::Action::Version: {
            StreamFailure failure;
            WriteAndFlush(stdout, Platform::VersionLine(program) + "\n", failure);
            return StatusAfterOutput(program, failure, 0);
        }
        case CommandLine::Action::UsageError:
            return UsageError(program, line.error);
        case CommandLine::Action::Convert:
            break;
    }

    // Before any helper thread starts: the handlers are the whole process's.
    Platform::InstallInterruptCleanup();
    // A reader of standard output that stops early makes a write fail with
    // EPIPE, which the run reports (status 1, nothing replaced), rather than
    // end the program where it stands.
    signal(SIGPIPE, SIG_IGN);
    // A conversion may use the processors, and load the container library on
    // one of them while it reads.
    Platform::AllowWorkerThreads();
    Platform::PreloadGsf();
    const ConversionOptions& options = line.options;
    // An output on standard output keeps it to itself: the summary line goes
    // with the messages.
    const OutputRequest& outputs = options.outputs;
    bool outputToScreen = options.outputPath == OutputRequest::kStandardStream;
    for (const std::string* path : {&outputs.mapPath, &outputs.fastaPath, &outputs.countsPath,
                                    &outputs.nexusPath, &outputs.arlequinPath, &outputs.statsPath})
        outputToScreen = outputToScreen || *path == OutputRequest::kStandardStream;
    ConsoleMessages console(stderr, isatty(STDERR_FILENO) == 1, outputToScreen ? stderr : stdout);
    // For the benchmark: the time of each stage on stderr after the run.
    const char* stageTimesWanted = std::getenv("ROZIDEVE_STAGE_TIMES");
    StageTimes stageTimes(console, stderr);
    const bool timed = stageTimesWanted && std::string_view(stageTimesWanted) == "1";
    MessageService& messages = timed ? static_cast<MessageService&>(stageTimes) : console;

    for (const std::string& warning : line.warnings)
        messages.ShowMessage(MessageOwner::None, warning, "Warning", MessageIcon::Warning);
    if (!line.lociFolder.empty() || !line.lociPaths.empty()) {
        const int status = ConvertLoci(program, line, messages, console);
        if (timed) stageTimes.Report();
        return status;
    }
    ByteSource input;
    if (!OpenConversionInput(input, line.inputPath, messages))
        return StatusAfterOutput(program, console.WriteFailure(), 1);
    const ConversionResult result = RunConversion(input, options, messages);
    if (timed) stageTimes.Report();
    StreamFailure failure = console.WriteFailure();
    if (result.converted && result.screenStatistics) {
        try {
            WriteAndFlush(stdout, StatisticsScreenText(*result.screenStatistics), failure);
        } catch (const std::bad_alloc&) {
            messages.ShowMessage(MessageOwner::None, NotEnoughMemoryText("print the statistics"), "Error",
                                 MessageIcon::Error);
            return StatusAfterOutput(program, console.WriteFailure(), 1);
        }
    }
    return StatusAfterOutput(program, failure, result.converted ? 0 : 1);
}

// rozideve-convert: the conversion of the dialog, for scripts and batch work.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_messages.h"
#include "cli/stage_times.h"
#include "convert/byte_source.h"
#include "convert/conversion_input.h"
#include "convert/conversion_run.h"
#include "platform/gsf_library.h"
#include "platform/worker_threads.h"

int main(int argc, char** argv)
{
    using namespace Rozideve;
    const std::string program = "rozideve-convert";
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(UsageText(program).c_str(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::printf("%s %s\n", program.c_str(), ROZIDEVE_VERSION);
            return 0;
        case CommandLine::Action::UsageError:
            std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), line.error.c_str(),
                         UsageText(program).c_str());
            return 2;
        case CommandLine::Action::Convert:
            break;
    }

    // A conversion may use the processors, and load the container library on
    // one of them while it reads.
    Platform::AllowWorkerThreads();
    Platform::PreloadGsf();
    ConsoleMessages console(stderr, isatty(STDERR_FILENO) == 1);
    // For the benchmark: the time of each stage on stderr after the run.
    const char* stageTimesWanted = std::getenv("ROZIDEVE_STAGE_TIMES");
    StageTimes stageTimes(console, stderr);
    const bool timed = stageTimesWanted && std::string_view(stageTimesWanted) == "1";
    MessageService& messages = timed ? static_cast<MessageService&>(stageTimes) : console;

    ByteSource input;
    if (!OpenConversionInput(input, line.inputPath, messages)) return 1;
    const bool converted =
        RunConversion(input, line.outputPath, line.identifier, line.reverseComplement, messages);
    if (timed) stageTimes.Report();
    return converted ? 0 : 1;
}

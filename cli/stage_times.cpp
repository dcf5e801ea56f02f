/*
 * Uses the status texts passing through to the console as marks on a steady clock. A new status
 * first closes the open stage and prints its time, and only then opens the next and reaches the
 * console. The total runs from construction, so it also covers time outside the stages.
 */
#include "cli/stage_times.h"

#include <sys/resource.h>

#include "messages/status_texts.h"

namespace Rozideve {

namespace {

std::string StageName(const std::string& status)
{
    if (status == kStatusReading) return "read+group";
    if (status == kStatusProcessing) return "reference+sites";
    if (status == kStatusWriting) return "table+save";
    // Any other text becomes the stage's name as it stands.
    return status;
}

// The largest resident set of the process so far.
long PeakMegabytes()
{
    // This peak never falls, so a later, smaller stage still shows an earlier stage's figure.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

}  // namespace

// stageStarted copies started, so started must stay declared first.
StageTimes::StageTimes(MessageService& console, std::FILE* report)
    : console(console), out(report), started(Clock::now()), stageStarted(started)
{
}

void StageTimes::ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                             MessageIcon icon)
{
    console.ShowMessage(owner, text, title, icon);
}

void StageTimes::SetStatusText(const std::string& text)
{
    // A failed run ends the stage it failed in, as stopped.
    CloseStage(text != kStatusFailed);
    // Done and failed open nothing, so a later Report() prints just the total.
    if (text != kStatusDone && text != kStatusFailed) openStage = StageName(text);
    console.SetStatusText(text);
}

void StageTimes::ReportSummary(const ConversionSummary& summary)
{
    console.ReportSummary(summary);
}

void StageTimes::CloseStage(bool finished)
{
    const Clock::time_point now = Clock::now();
    if (!openStage.empty()) {
        std::fprintf(out, "stage %s: %.3f s, peak memory %ld MB%s\n", openStage.c_str(),
                     std::chrono::duration<double>(now - stageStarted).count(), PeakMegabytes(),
                     finished ? "" : " (stopped)");
        std::fflush(out);
    }
    openStage.clear();
    stageStarted = now;
}

void StageTimes::Report()
{
    CloseStage(false);
    std::fprintf(out, "stage total: %.3f s, peak memory %ld MB\n",
                 std::chrono::duration<double>(Clock::now() - started).count(), PeakMegabytes());
    std::fflush(out);
}

}  // namespace Rozideve

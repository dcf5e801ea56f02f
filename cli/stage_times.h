#pragma once
// Opt-in timing of the stages of one conversion (ROZIDEVE_STAGE_TIMES=1), for
// the benchmark. Passes every message on to the console unchanged and notes
// when the status line changes: "Reading..." opens reading and grouping,
// "Processing..." the reference and variable sites, "Writing..." the table and
// the save, and "Done!" closes the last stage. Each stage is reported as soon
// as it ends, so a run that is killed still shows how far it got.

#include <chrono>
#include <cstdio>
#include <string>

#include "messages/message_service.h"

namespace Rozideve {

class StageTimes : public MessageService {
public:
    StageTimes(MessageService& console, std::FILE* report);

    void ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                     MessageIcon icon) override;
    void SetStatusText(const std::string& text) override;
    void ReportSummary(const ConversionSummary& summary) override;

    // Ends the run: a stage still open (a run that stopped early) is reported
    // marked "(stopped)", then the total.
    void Report();

private:
    using Clock = std::chrono::steady_clock;
    // Writes "stage NAME: SECONDS s, peak memory MB MB" for the open stage.
    void CloseStage(bool finished);

    MessageService& console;
    std::FILE* out;
    Clock::time_point started;
    Clock::time_point stageStarted;
    std::string openStage;  // empty when none is open
};

}  // namespace Rozideve

#pragma once
// Messages of a conversion on the terminal: each one on stderr headed by its
// title; the status texts as a progress line when stderr is a terminal; the
// summary of a run that succeeded as one line on stdout, for scripts.
//
// A write that fails (stdout on a full disk, a closed pipe) is remembered, so
// that the run can end with status 1 and say so: a script must not take a
// summary it never got, or messages that were lost, for a clean run.

#include <cstdio>
#include <string>
#include <string_view>

#include "messages/message_service.h"

namespace Rozideve {

// The first write to stdout or stderr that failed.
struct StreamFailure {
    std::FILE* stream = nullptr;  // null when none failed
    int error = 0;                // why, as an error number
};

// Writes `text` to `stream` and flushes it; notes a failure in `failure`
// unless one is noted already. False when the write or the flush failed.
bool WriteAndFlush(std::FILE* stream, std::string_view text, StreamFailure& failure);

// The status to end a run with that would end with `status`: at least 1 when
// any output to stdout or stderr was lost (`failure`, or an error the streams
// show at the end), after saying so on stderr, which may itself fail.
int StatusAfterOutput(const std::string& program, StreamFailure failure, int status);

class ConsoleMessages : public MessageService {
public:
    ConsoleMessages(std::FILE* stream, bool showProgress, std::FILE* summaryStream);
    ~ConsoleMessages() override;

    void ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                     MessageIcon icon) override;
    void SetStatusText(const std::string& text) override;
    void ReportSummary(const ConversionSummary& summary) override;

    // The first message, status text or summary that could not be written.
    const StreamFailure& WriteFailure() const { return failure; }

private:
    void EndProgressLine();

    std::FILE* out;
    bool progress;
    std::FILE* summaryOut;
    bool progressLineOpen = false;
    StreamFailure failure;
};

}  // namespace Rozideve

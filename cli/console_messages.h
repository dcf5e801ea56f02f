#pragma once
// Messages of a conversion on the terminal: each one on stderr headed by its
// title; the status texts as a progress line when stderr is a terminal; the
// summary of a run that succeeded as one line on stdout, for scripts.

#include <cstdio>

#include "messages/message_service.h"

namespace Rozideve {

class ConsoleMessages : public MessageService {
public:
    ConsoleMessages(std::FILE* stream, bool showProgress, std::FILE* summaryStream);
    ~ConsoleMessages() override;

    void ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                     MessageIcon icon) override;
    void SetStatusText(const std::string& text) override;
    void ReportSummary(const ConversionSummary& summary) override;

private:
    void EndProgressLine();

    std::FILE* out;
    bool progress;
    std::FILE* summaryOut;
    bool progressLineOpen = false;
};

}  // namespace Rozideve

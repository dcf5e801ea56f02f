#pragma once
// A MessageService that keeps every message and status text, for assertions.

#include <ostream>
#include <string>
#include <vector>

#include "messages/message_service.h"

namespace Rozideve {

// For gtest's messages: the summary as the command line prints it.
inline void PrintTo(const ConversionSummary& summary, std::ostream* out)
{
    *out << SummaryLine(summary);
}

}  // namespace Rozideve

namespace rozideve_test {

struct ShownMessage {
    Rozideve::MessageOwner owner = Rozideve::MessageOwner::None;
    std::string text;
    std::string title;
    Rozideve::MessageIcon icon = Rozideve::MessageIcon::Error;

    bool operator==(const ShownMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownMessage& message)
{
    return out << "{owner " << static_cast<int>(message.owner) << ", \"" << message.text << "\", \""
               << message.title << "\", icon " << static_cast<int>(message.icon) << "}";
}

// The message the user sees for an error box without owner window.
inline ShownMessage ErrorMessage(std::string text)
{
    return {Rozideve::MessageOwner::None, std::move(text), "Error", Rozideve::MessageIcon::Error};
}

// The message of a conversion that succeeded.
inline ShownMessage ConvertedMessage()
{
    return {Rozideve::MessageOwner::None, "File sucessfully converted", "Complete",
            Rozideve::MessageIcon::Information};
}

class RecordingMessages : public Rozideve::MessageService {
public:
    void ShowMessage(Rozideve::MessageOwner owner, const std::string& text, const std::string& title,
                     Rozideve::MessageIcon icon) override
    {
        messages.push_back({owner, text, title, icon});
        statusUnderMessages.push_back(statusTexts.empty() ? std::string() : statusTexts.back());
    }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void ReportSummary(const Rozideve::ConversionSummary& summary) override { summaries.push_back(summary); }

    std::vector<ShownMessage> messages;
    std::vector<std::string> statusTexts;
    // The status line as each message was shown.
    std::vector<std::string> statusUnderMessages;
    std::vector<Rozideve::ConversionSummary> summaries;
};

}  // namespace rozideve_test

#pragma once
// A MessageService that keeps every message and status text, for assertions.

#include <ostream>
#include <string>
#include <vector>

#include "convert/message_service.h"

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
    }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }

    std::vector<ShownMessage> messages;
    std::vector<std::string> statusTexts;
};

}  // namespace rozideve_test

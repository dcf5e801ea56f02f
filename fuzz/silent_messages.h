#pragma once
// A MessageService that shows nothing: the fuzz targets run the conversion's
// steps for their faults, not for what they tell the user.

#include <string>

#include "messages/message_service.h"

namespace rozideve_fuzz {

class SilentMessages : public Rozideve::MessageService {
public:
    void ShowMessage(Rozideve::MessageOwner, const std::string&, const std::string&,
                     Rozideve::MessageIcon) override
    {
    }
    void SetStatusText(const std::string&) override {}
};

}  // namespace rozideve_fuzz

#pragma once
// How a conversion talks to the user: modal messages and the status line.
// The dialog, the command line and the tests each implement it.

#include <string>

#include "messages/conversion_summary.h"

namespace Rozideve {

enum class MessageIcon { Error, Information, Warning };

// Whose window a message belongs to: the main dialog, or no window at all.
enum class MessageOwner { None, Dialog };

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows one modal message and returns when the user has dismissed it.
    virtual void ShowMessage(MessageOwner owner, const std::string& text, const std::string& title,
                             MessageIcon icon) = 0;
    // Replaces the text of the status line.
    virtual void SetStatusText(const std::string& text) = 0;
    // The share of the current stage done so far, from 0 to 1: of the input
    // read while "Reading...", of the rows saved while "Writing...". Called
    // often, one call at a time, from the thread running the conversion or
    // from one of the save's threads; must be cheap.
    virtual void SetProgress(double /*fraction*/) {}
    // True once the user has asked the conversion to stop. The run then ends
    // as after an error, without a message: nothing is written, no temporary
    // file is left, and an earlier file at the output path stays as it was.
    // Asked as often as SetProgress is called, and from the same threads.
    virtual bool StopRequested() { return false; }
    // After a run that succeeded, once its success message has been shown:
    // what it did, in numbers. Only the command line shows it.
    virtual void ReportSummary(const ConversionSummary& /*summary*/) {}
};

}  // namespace Rozideve

#pragma once
// The few command-line requests the dialog program answers without opening a
// window, so that they work on a machine without a display.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Rozideve {

// Answers --version (-V, -v) and --help (-h) on `out` and returns the exit status;
// returns nothing when the dialog should open. Must run before the QApplication
// exists: its constructor needs a display.
std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::ostream& out);

// Without a display the toolkit would abort with a message about platform
// plugins; say instead what to do. `environment` looks a variable up (empty
// when unset). Returns the exit status, or nothing when a display or a chosen
// platform is there.
std::optional<int> ExplainMissingDisplay(int argc, const char* const* argv,
                                         const std::function<std::string(const char*)>& environment,
                                         std::ostream& err);

// Arguments the toolkit left over (it removes its own, such as -platform): the
// program takes none. Returns the exit status after reporting them on `err`,
// or nothing when there are none.
std::optional<int> RejectLeftoverArguments(const std::vector<std::string>& leftovers, std::ostream& err);

}  // namespace Rozideve

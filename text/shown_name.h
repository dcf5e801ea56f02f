#pragma once
// A name (of a record, a population) as a message shows it: whole up to
// kShownNameCharacters characters, then cut with "..."; a name can run to
// thousands, and the message must stay readable. Control bytes (an escape
// sequence of a binary file would act on the terminal) show as "?".

#include <cstddef>
#include <string>
#include <string_view>

namespace Rozideve {

inline constexpr size_t kShownNameCharacters = 60;

std::string ShownName(std::string_view name);

// The same within double quotes.
std::string QuotedName(std::string_view name);

}  // namespace Rozideve

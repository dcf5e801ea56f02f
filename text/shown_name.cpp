/*
 * Builds the form of a name that goes into messages: ShownName cuts and masks it, and QuotedName
 * puts quotes around that result.
 */
#include "text/shown_name.h"

#include "text/utf8_text.h"

namespace Rozideve {

std::string ShownName(std::string_view name)
{
    std::string shown = CutCharacters(name, kShownNameCharacters);
    const bool cut = shown.size() < name.size();
    // Bytes of multi-byte characters are 0x80 or above, so masking leaves them whole.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return cut ? shown + "..." : shown;
}

std::string QuotedName(std::string_view name)
{
    std::string quoted = "\"";
    quoted += ShownName(name);
    quoted += '"';
    return quoted;
}

}  // namespace Rozideve

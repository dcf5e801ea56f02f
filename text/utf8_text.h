#pragma once
// Bytes read as UTF-8 where they are valid UTF-8. Names on Linux are mostly
// UTF-8 but may be any bytes: every operation here says what it does with
// bytes that are not.

#include <cstddef>
#include <string>
#include <string_view>

namespace Rozideve {

bool IsValidUtf8(std::string_view bytes);
bool IsAscii(std::string_view bytes);
// UTF-16 code units of valid UTF-8 text.
size_t Utf16Length(std::string_view utf8);
std::u16string DecodeUtf8(std::string_view utf8);

// The first `maxCharacters` characters of a text: code points of valid UTF-8,
// bytes otherwise (a cut never splits a character).
std::string CutCharacters(std::string_view text, size_t maxCharacters);

}  // namespace Rozideve

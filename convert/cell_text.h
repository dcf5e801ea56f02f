#pragma once
// Texts from the input (names, the identifier) into cells. The file format
// reads 8-bit cell text as Latin-1, while names on Linux are mostly UTF-8: a
// text that is valid UTF-8 and holds a character above 127 is stored as 16-bit
// text decoded from UTF-8; every other text is stored byte for byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace Rozideve {

class ExcelCell;

bool IsValidUtf8(std::string_view bytes);
bool IsAscii(std::string_view bytes);
// UTF-16 code units of valid UTF-8 text.
size_t Utf16Length(std::string_view utf8);
std::u16string DecodeUtf8(std::string_view utf8);

void AssignCellText(ExcelCell& cell, std::string_view bytes);

// A text put into many cells: decided once as AssignCellText decides it.
class PreparedCellText {
public:
    PreparedCellText() = default;
    explicit PreparedCellText(std::string_view bytes);
    void AssignTo(ExcelCell& cell) const;

private:
    bool wide = false;
    std::string narrow;
    std::u16string wideText;
};

}  // namespace Rozideve

namespace Rozideve {
// The first `maxCharacters` characters of a text: code points of valid UTF-8,
// bytes otherwise (a cut never splits a character).
std::string CutCharacters(std::string_view text, size_t maxCharacters);
}  // namespace Rozideve

#pragma once
// Texts from the input (names, the identifier) into .xls cells. The file
// format reads 8-bit cell text as Latin-1, while names on Linux are mostly
// UTF-8: a text that is valid UTF-8 and holds a character above 127 is stored
// as 16-bit text decoded from UTF-8; every other text is stored byte for byte.

#include <string>
#include <string_view>

namespace Rozideve {

class ExcelCell;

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

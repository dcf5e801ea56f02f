#pragma once
// Texts as the parts of an .xlsx package carry them: what a cell can hold,
// escaped for XML 1.0.

#include <string>
#include <string_view>

namespace Rozideve {

// A text from the input as an .xlsx cell can hold it: valid UTF-8 as it is,
// any other text read as Latin-1, as the .xls file's readers read it; the
// characters XML cannot carry (control characters, U+FFFE, U+FFFF) become
// U+FFFD.
std::string XlsxText(std::string_view bytes);

// Appends `text` (as XlsxText gives it) escaped for an element's content or
// an attribute's value in double quotes. A carriage return is written as a
// reference, which XML readers would otherwise turn into a line feed.
void AppendXml(std::string& out, std::string_view text);

// Appends `text` as the element <t> of a cell's or a shared string's text,
// marked to keep the spaces, tabs or line breaks at its ends, which readers
// would otherwise drop. A literal `_xHHHH_` (H a hex digit, either case),
// which readers decode as the character U+HHHH, is written `_x005F_xHHHH_`.
void AppendTextElement(std::string& out, std::string_view text);

// A column's letters: 0 is "A", 26 "AA".
std::string ColumnName(size_t column);
// A cell's reference ("C2") from its row and column, both from 0.
std::string CellName(size_t row, size_t column);
// A number as a cell's value: the shortest text that reads back the same.
std::string NumberText(double value);

}  // namespace Rozideve

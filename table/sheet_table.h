#pragma once
// A plain table for a sheet of its own (the statistics of a run): a header
// of texts, then rows of cells that are each a text, a number or empty.
// Rows may be shorter than the header; missing cells are empty.

#include <string>
#include <variant>
#include <vector>

namespace Rozideve {

struct SheetTable {
    using Cell = std::variant<std::monostate, std::string, double>;
    std::vector<std::string> header;
    std::vector<std::vector<Cell>> rows;
};

}  // namespace Rozideve

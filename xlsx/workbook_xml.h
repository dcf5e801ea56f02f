#pragma once
// The part xl/workbook.xml: the sheets in order (sheet k is the part
// xl/worksheets/sheet{k}.xml, relationship rId{k}), and the names of the
// sheets' own: for each sheet with an autofilter the hidden name Excel keeps
// its range under, for each with print titles the name of the rows and
// columns that repeat on every page.

#include <cstddef>
#include <string>
#include <vector>

namespace Rozideve {

struct WorkbookSheet {
    std::string name;
    std::string filter;  // the autofilter's range ("A1:T9"), empty for none
    // The print titles: the first rows and the first columns; none for 0.
    size_t titleRows = 0;
    size_t titleColumns = 0;
};

std::string WorkbookXml(const std::vector<WorkbookSheet>& sheets);

}  // namespace Rozideve

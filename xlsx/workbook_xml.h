#pragma once
// The part xl/workbook.xml: the sheets in order (sheet k is the part
// xl/worksheets/sheet{k}.xml, relationship rId{k}), and for each sheet with
// an autofilter the hidden name Excel keeps its range under.

#include <string>
#include <vector>

namespace Rozideve {

struct WorkbookSheet {
    std::string name;
    std::string filter;  // the autofilter's range ("A1:T9"), empty for none
};

std::string WorkbookXml(const std::vector<WorkbookSheet>& sheets);

}  // namespace Rozideve

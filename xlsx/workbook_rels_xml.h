#pragma once
// The part xl/_rels/workbook.xml.rels: the workbook's sheets (rId1 to
// rId{sheets}, sheet{k}.xml), then its styles and shared strings.

#include <cstddef>
#include <string>

namespace Rozideve {

std::string WorkbookRelsXml(size_t sheets);

}  // namespace Rozideve

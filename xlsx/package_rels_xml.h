#pragma once
// The part _rels/.rels: where the package's workbook is.

#include <string>

namespace Rozideve {

std::string PackageRelsXml();

}  // namespace Rozideve

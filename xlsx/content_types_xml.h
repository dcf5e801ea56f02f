#pragma once
// The part [Content_Types].xml: the kind of every part of the package, for
// a workbook of `sheets` worksheets with its styles and shared strings.

#include <cstddef>
#include <string>

namespace Rozideve {

std::string ContentTypesXml(size_t sheets);

}  // namespace Rozideve

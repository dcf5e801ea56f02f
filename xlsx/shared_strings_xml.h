#pragma once
// The part xl/sharedStrings.xml: the texts that cells name by their index
// (the bases of the "Haplotypes" sheets; every other text is written in its
// cell), in the order of their indices.

#include <string>
#include <vector>

namespace Rozideve {

// `texts` as XlsxText gives them.
std::string SharedStringsXml(const std::vector<std::string>& texts);

}  // namespace Rozideve

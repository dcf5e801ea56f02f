#pragma once
// Names as plain words, for the readers that split a name at spaces, end it
// at punctuation or take quotes and brackets apart: PopART's and Biopython's
// NEXUS readers, Arlequin's haplotype lists. ASCII letters, digits, '_' and
// '.' stay; any other character becomes one '_', a non-ASCII character being
// a byte above 0x7F with the UTF-8 continuation bytes that follow it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Rozideve {

std::string PlainToken(std::string_view text);

// Several names as `form` writes them for a reader, kept distinct, in
// order: a name that comes out as an earlier one's gets _2, _3, ... after
// it, the first free.
struct PlainTokens {
    std::vector<std::string> tokens;
    size_t changed = 0;   // names whose word differs from the name
    size_t numbered = 0;  // of them, those given a number
};
PlainTokens DistinctNames(const std::vector<std::string>& names,
                          const std::function<std::string(std::string_view)>& form);

// DistinctNames as plain words; an empty name becomes "_".
PlainTokens DistinctPlainTokens(const std::vector<std::string>& names);

}  // namespace Rozideve

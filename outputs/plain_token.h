#pragma once
// Names as plain words, for the readers that split a name at spaces, end it
// at punctuation or take quotes and brackets apart: PopART's and Biopython's
// NEXUS readers, Arlequin's haplotype lists. ASCII letters, digits, '_' and
// '.' stay; any other character becomes one '_', a non-ASCII character being
// a byte above 0x7F with the UTF-8 continuation bytes that follow it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Rozideve {

std::string PlainToken(std::string_view text);

// Several names as plain words that stay distinct, in order: a name that
// comes out as an earlier one's word gets _2, _3, ... after it, the first
// free; an empty name becomes "_".
struct PlainTokens {
    std::vector<std::string> tokens;
    size_t changed = 0;  // names whose word differs from the name
};
PlainTokens DistinctPlainTokens(const std::vector<std::string>& names);

}  // namespace Rozideve

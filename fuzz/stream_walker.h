#pragma once
// Checks that a Workbook stream reads back record by record: the globals
// through their EOF, then every sheet substream at the position its
// BOUNDSHEET gives, back to back up to the end of the stream, with the INDEX
// and DBCELL offsets and the text cells' string indexes pointing where they
// should, and merged ranges inside the sheet. Used by the fuzz targets, which
// stop on the first broken stream.

#include <cstdint>
#include <string>
#include <vector>

namespace rozideve_fuzz {

// Empty when the stream is well-formed, else what is wrong with it.
std::string StreamProblem(const std::vector<uint8_t>& stream);

// Prints the problem and aborts when there is one.
void RequireWellFormed(const std::vector<uint8_t>& stream, const char* what);

}  // namespace rozideve_fuzz

#pragma once
// A written .xlsx package read back before it takes the output's place.
// libxlsxwriter keeps each sheet's rows in a temporary file and does not
// notice when a write to it fails (a full disk, a limit on file sizes): the
// package would then be complete in form with rows missing. The check
// inflates every worksheet part and counts its rows, and finds the end of
// the part, so that such a file is reported as not written.

#include <cstddef>
#include <string>
#include <vector>

namespace Rozideve {

// Empty when the worksheet parts xl/worksheets/sheet1.xml, sheet2.xml...
// hold rowsPerSheet[0], [1]... rows each and are whole; otherwise what is
// wrong, for the message.
std::string CheckXlsxPackage(const std::string& path, const std::vector<size_t>& rowsPerSheet);

}  // namespace Rozideve

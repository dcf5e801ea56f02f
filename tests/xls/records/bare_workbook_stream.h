#pragma once
// A bare Workbook stream (globals plus one empty worksheet substream, no
// compound file around it) that python3-xlrd reads directly.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/xls/records/record_test_helpers.h"
#include "xls/records/bof.h"
#include "xls/records/workbook.h"

namespace rozideve_test {

inline std::vector<uint8_t> BareWorkbookStream(RurozAreze::Workbook book)
{
    book.boundSheets.resize(1);
    book.boundSheets[0].position = book.FullSize();
    std::vector<uint8_t> stream(book.FullSize());
    book.Emit(stream.data());
    for (const auto& bytes :
         {EmitToVector(RurozAreze::BOF::ForSheet()), EmitToVector(RurozAreze::VazudUDE())})
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    return stream;
}

// Runs xlrd_globals.py over the bare stream of `book`; `expectedStrings`
// (UTF-8, one per line) is compared with the shared strings when not empty.
inline CommandResult ReadWithXlrd(const RurozAreze::Workbook& book, const std::string& expectedStrings = {})
{
    TempDir dir;
    WriteFileBytes(dir / "Workbook", BareWorkbookStream(book));
    std::vector<std::string> arguments = {(dir / "Workbook").string()};
    if (!expectedStrings.empty()) {
        WriteFileBytes(dir / "expected.txt", expectedStrings);
        arguments.push_back((dir / "expected.txt").string());
    }
    return RunPython("xlrd_globals.py", arguments);
}

}  // namespace rozideve_test

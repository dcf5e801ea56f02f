#pragma once
// Runs the save's steps into memory, without a container: the book's own
// records built every one first, and the streaming save.

#include <cstdint>
#include <vector>

#include "xls/model/excel_book.h"
#include "xls/writer/workbook_writer.h"

namespace rozideve_test {

inline std::vector<uint8_t> BuildStream(Rozideve::ExcelBook& book)
{
    book.BuildSheetRecords();
    book.SetSheetPositions();
    book.SetBlockOffsets();
    uint64_t length = book.globals.FullSize();
    for (const auto& sheet : book.worksheets) length += sheet.FullSize();
    std::vector<uint8_t> stream(length, 0);
    const uint32_t written = book.WriteAllRecords(stream.data());
    stream.resize(written);
    return stream;
}

// The streaming save of the book as it stands, on `threads` threads for any
// size of book.
inline std::vector<uint8_t> SaveStream(const Rozideve::ExcelBook& book, unsigned threads = 1)
{
    return Rozideve::RenderWorkbookStream(Rozideve::ModelBookContent(book).Content(),
                                          Rozideve::SaveThreads{threads, 0});
}

struct RawRecord {
    uint32_t position;
    uint16_t code;
    uint16_t length;
};

// The records of a stream as laid out: position, code and body length.
inline std::vector<RawRecord> WalkRecords(const std::vector<uint8_t>& stream)
{
    std::vector<RawRecord> records;
    size_t p = 0;
    while (p + 4 <= stream.size()) {
        const uint16_t code = static_cast<uint16_t>(stream[p] | stream[p + 1] << 8);
        const uint16_t length = static_cast<uint16_t>(stream[p + 2] | stream[p + 3] << 8);
        records.push_back({static_cast<uint32_t>(p), code, length});
        p += 4 + length;
    }
    return records;
}

inline uint32_t U32At(const std::vector<uint8_t>& s, size_t p)
{
    return s[p] | s[p + 1] << 8 | s[p + 2] << 16 | static_cast<uint32_t>(s[p + 3]) << 24;
}
inline uint16_t U16At(const std::vector<uint8_t>& s, size_t p)
{
    return static_cast<uint16_t>(s[p] | s[p + 1] << 8);
}

}  // namespace rozideve_test

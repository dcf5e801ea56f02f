#pragma once
// The buffer a Workbook stream is laid out in: zeroed memory of exactly the
// stream's length, straight from the system (already zero, so nothing is
// written twice) and in huge pages where the system offers them, since
// touching fresh memory is much of the cost of saving a large table.

#include <cstddef>
#include <cstdint>

namespace Rozideve {

class StreamBuffer {
public:
    StreamBuffer() = default;
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // False when the memory cannot be had.
    bool Allocate(size_t length);
    uint8_t* data() const { return bytes; }
    size_t size() const { return length; }

private:
    uint8_t* bytes = nullptr;
    size_t length = 0;
    size_t mapped = 0;
};

}  // namespace Rozideve

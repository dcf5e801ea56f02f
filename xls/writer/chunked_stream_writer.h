#pragma once
// Writes a Workbook stream in pieces through one reused buffer, so a stream of
// hundreds of megabytes never has to be held (or its memory touched) whole.
// Each piece is laid out in zeroed room of exactly its size and handed on to
// the sink once the buffer is full.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Rozideve {

class ChunkedStreamWriter {
public:
    // Takes the next bytes of the stream; false stops the writing.
    using Sink = std::function<bool(const uint8_t* data, size_t length)>;

    explicit ChunkedStreamWriter(Sink sink, size_t chunkSize = size_t{1} << 20);

    // Lays out the next `size` bytes: `emit(room)` writes into zeroed room and
    // returns how many bytes it wrote, which must be `size`. False when it
    // did not or the sink failed.
    template <typename Emit>
    bool Put(size_t size, Emit emit)
    {
        uint8_t* room = Room(size);
        if (!room) return false;
        if (emit(room) != size) {
            failed = true;
            return false;
        }
        used += size;
        return true;
    }

    // Hands on what is buffered. False when the sink failed, now or before.
    bool Flush();

private:
    uint8_t* Room(size_t size);

    Sink sink;
    std::vector<uint8_t> buffer;
    size_t used = 0;
    bool failed = false;
};

}  // namespace Rozideve

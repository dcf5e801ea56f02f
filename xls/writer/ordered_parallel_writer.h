#pragma once
// Lays out the pieces of a stream on several threads at once and hands them
// to a sink in stream order. Pieces are grouped into chunks of about 256 KB,
// small enough to stay in a processor's cache until the sink takes them. Each
// chunk is laid out in a buffer of its own (zeroed room of exactly its size),
// and a few chunks may be ready ahead of the one the sink is waiting for. The
// sink is called by one thread at a time, not always the same one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "xls/writer/chunked_stream_writer.h"

namespace Rozideve {

class OrderedParallelWriter {
public:
    // Writes piece `index` into `room` (its size, zeroed); returns the bytes
    // written, which must be the piece's size. Called from several threads
    // for different pieces.
    using Render = std::function<uint32_t(size_t index, uint8_t* room)>;

    OrderedParallelWriter(std::vector<uint32_t> pieceSizes, Render render,
                          size_t chunkSize = size_t{256} << 10);

    // Lays the pieces out on `threads` threads, the calling one among them,
    // and hands them to `sink` in order. False when a piece came out at
    // another size or the sink failed; nothing after that goes to the sink.
    bool WriteTo(const ChunkedStreamWriter::Sink& sink, unsigned threads);

private:
    struct Chunk {
        size_t firstPiece;
        size_t endPiece;
        size_t bytes;
    };
    bool RenderChunk(const Chunk& chunk, std::vector<uint8_t>& buffer) const;

    std::vector<uint32_t> sizes;
    Render render;
    size_t chunkBytes;
    std::vector<Chunk> chunks;
};

}  // namespace Rozideve

#include "xls/writer/chunked_stream_writer.h"

#include <cstring>
#include <utility>

namespace Rozideve {

ChunkedStreamWriter::ChunkedStreamWriter(Sink target, size_t chunkSize)
    : sink(std::move(target)), buffer(chunkSize)
{
}

uint8_t* ChunkedStreamWriter::Room(size_t size)
{
    if (failed) return nullptr;
    if (size > buffer.size() - used) {
        if (!Flush()) return nullptr;
        // A piece larger than a chunk (a large string table) gets room of its own.
        if (size > buffer.size()) buffer.resize(size);
    }
    uint8_t* room = buffer.data() + used;
    std::memset(room, 0, size);
    return room;
}

bool ChunkedStreamWriter::Flush()
{
    if (failed) return false;
    if (used > 0 && !sink(buffer.data(), used)) failed = true;
    used = 0;
    return !failed;
}

}  // namespace Rozideve

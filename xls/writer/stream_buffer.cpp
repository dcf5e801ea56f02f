/*
 * Maps private, zero-filled memory for the stream and unmaps it on the next Allocate or on
 * destruction.
 */
#include "xls/writer/stream_buffer.h"

#include <sys/mman.h>

namespace Rozideve {

StreamBuffer::~StreamBuffer()
{
    if (mapped) munmap(bytes, mapped);
}

bool StreamBuffer::Allocate(size_t size)
{
    if (mapped) munmap(bytes, mapped);
    bytes = nullptr;
    length = mapped = 0;
    // mmap refuses a length of 0, so an empty stream maps 1 byte while size() still reports 0.
    const size_t request = size ? size : 1;
    void* memory = mmap(nullptr, request, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
#ifdef MADV_HUGEPAGE
    madvise(memory, request, MADV_HUGEPAGE);
#endif
    bytes = static_cast<uint8_t*>(memory);
    length = size;
    mapped = request;
    return true;
}

}  // namespace Rozideve

#include "xls/writer/ordered_parallel_writer.h"

#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace Rozideve {

OrderedParallelWriter::OrderedParallelWriter(std::vector<uint32_t> pieceSizes, Render renderPiece,
                                             size_t chunkSize)
    : sizes(std::move(pieceSizes)), render(std::move(renderPiece)), chunkBytes(chunkSize)
{
    Chunk chunk{0, 0, 0};
    for (size_t i = 0; i < sizes.size(); ++i) {
        chunk.endPiece = i + 1;
        chunk.bytes += sizes[i];
        if (chunk.bytes >= chunkSize) {
            chunks.push_back(chunk);
            chunk = Chunk{i + 1, i + 1, 0};
        }
    }
    if (chunk.endPiece > chunk.firstPiece) chunks.push_back(chunk);
}

bool OrderedParallelWriter::RenderChunk(const Chunk& chunk, std::vector<uint8_t>& buffer) const
{
    buffer.resize(chunk.bytes);
    std::memset(buffer.data(), 0, chunk.bytes);
    size_t at = 0;
    for (size_t i = chunk.firstPiece; i < chunk.endPiece; ++i) {
        if (render(i, buffer.data() + at) != sizes[i]) return false;
        at += sizes[i];
    }
    return true;
}

bool OrderedParallelWriter::WriteTo(const ChunkedStreamWriter::Sink& sink, unsigned threads)
{
    if (threads <= 1) {
        // One thread lays the pieces out itself, in one reused buffer.
        ChunkedStreamWriter out(sink, chunkBytes);
        for (size_t i = 0; i < sizes.size(); ++i)
            if (!out.Put(sizes[i], [&](uint8_t* room) { return render(i, room); })) return false;
        return out.Flush();
    }
    // Every thread, the caller's too, lays out chunks and hands on the next
    // one in order whenever it is ready and no other thread is handing one
    // on; so laying out and writing share the processors as the work comes.
    const size_t slotCount = 2 * static_cast<size_t>(threads);
    constexpr size_t kEmpty = SIZE_MAX;
    std::vector<std::vector<uint8_t>> slots(slotCount);
    std::vector<size_t> readyChunk(slotCount, kEmpty);
    std::mutex mutex;
    std::condition_variable changed;
    size_t nextChunk = 0;
    size_t written = 0;
    bool handing = false;
    bool failed = false;
    std::exception_ptr thrown;

    const auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (failed || written == chunks.size()) return;
            if (!handing && readyChunk[written % slotCount] == written) {
                const size_t c = written;
                handing = true;
                lock.unlock();
                const bool handed = sink(slots[c % slotCount].data(), chunks[c].bytes);
                lock.lock();
                handing = false;
                if (!handed) failed = true;
                readyChunk[c % slotCount] = kEmpty;
                written = c + 1;
            } else if (nextChunk < chunks.size() && nextChunk < written + slotCount) {
                // Chunk c takes the slot of chunk c - slotCount, which has been handed on.
                const size_t c = nextChunk++;
                lock.unlock();
                const bool laidOut = RenderChunk(chunks[c], slots[c % slotCount]);
                lock.lock();
                if (!laidOut) failed = true;
                readyChunk[c % slotCount] = c;
            } else {
                changed.wait(lock);
                continue;
            }
            changed.notify_all();
        }
    };
    const auto workCatching = [&] {
        try {
            work();
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                failed = true;
                if (!thrown) thrown = std::current_exception();
            }
            changed.notify_all();
        }
    };

    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    try {
        for (unsigned t = 1; t < threads; ++t) workers.emplace_back(workCatching);
    } catch (const std::system_error&) {
        // Fewer helpers than asked for: the threads there are do the work.
    }
    workCatching();
    for (auto& worker : workers) worker.join();
    if (thrown) std::rethrow_exception(thrown);
    return !failed;
}

}  // namespace Rozideve

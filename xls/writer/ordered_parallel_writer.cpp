#include "xls/writer/ordered_parallel_writer.h"

#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace Rozideve {

OrderedParallelWriter::OrderedParallelWriter(std::vector<uint32_t> pieceSizes, Render renderPiece, size_t chunkSize)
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
    // Enough slots that every thread can lay out a chunk while the sink takes one.
    const size_t slotCount = 2 * static_cast<size_t>(threads) + 1;
    constexpr size_t kEmpty = SIZE_MAX;
    std::vector<std::vector<uint8_t>> slots(slotCount);
    std::vector<size_t> readyChunk(slotCount, kEmpty);
    std::mutex mutex;
    std::condition_variable changed;
    size_t nextChunk = 0;
    size_t written = 0;
    bool failed = false;
    std::exception_ptr thrown;

    const auto fail = [&](std::exception_ptr error) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            failed = true;
            if (error && !thrown) thrown = error;
        }
        changed.notify_all();
    };
    const auto renderLoop = [&] {
        try {
            for (;;) {
                size_t c;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    if (failed || nextChunk == chunks.size()) return;
                    c = nextChunk++;
                    // Chunk c takes the slot of chunk c - slotCount, once that one is written.
                    changed.wait(lock, [&] { return failed || c < written + slotCount; });
                    if (failed) return;
                }
                if (!RenderChunk(chunks[c], slots[c % slotCount])) {
                    fail(nullptr);
                    return;
                }
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    readyChunk[c % slotCount] = c;
                }
                changed.notify_all();
            }
        } catch (...) {
            fail(std::current_exception());
        }
    };

    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back(renderLoop);
    try {
        for (size_t c = 0; c < chunks.size(); ++c) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return failed || readyChunk[c % slotCount] == c; });
                if (failed) break;
            }
            const std::vector<uint8_t>& slot = slots[c % slotCount];
            if (!sink(slot.data(), chunks[c].bytes)) {
                fail(nullptr);
                break;
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                readyChunk[c % slotCount] = kEmpty;
                written = c + 1;
            }
            changed.notify_all();
        }
    } catch (...) {
        fail(std::current_exception());
    }
    for (auto& worker : workers) worker.join();
    if (thrown) std::rethrow_exception(thrown);
    return !failed;
}

}  // namespace Rozideve

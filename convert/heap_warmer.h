#pragma once
// Faults in, on a helper thread, the heap memory a large table is about to
// take. Touching fresh memory costs far more than filling it: for a table of
// a gigabyte the page faults alone take a good part of the conversion. While
// a warmer lives, the heap grows in one step large enough for the table, and
// the helper asks the kernel to fault in each new part of it ahead of the
// cells that will be written there. Faulting in never changes what memory
// holds, so the helper cannot disturb the allocator or the cells; where the
// heap grows otherwise, or the kernel cannot fault in ahead, it does nothing.

#include <atomic>
#include <cstddef>
#include <thread>

namespace Rozideve {

class HeapWarmer {
public:
    // About `bytes` of heap will be needed; nothing is done for small amounts.
    explicit HeapWarmer(size_t bytes);
    ~HeapWarmer();
    HeapWarmer(const HeapWarmer&) = delete;
    HeapWarmer& operator=(const HeapWarmer&) = delete;

private:
    void Run(char* warmed);

    std::atomic<bool> stop{false};
    std::thread helper;
};

}  // namespace Rozideve

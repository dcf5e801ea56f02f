#include "convert/heap_warmer.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "xls/model/helper_thread.h"

namespace Rozideve {

namespace {

// Below this the faults cost too little to be worth a thread.
constexpr size_t kWorthWarming = size_t{8} << 20;
// glibc's default padding of the heap top.
constexpr int kDefaultTopPad = 128 * 1024;
// Small steps: the table's maker waits for the step under way when it is done.
constexpr size_t kStep = size_t{512} << 10;

}  // namespace

HeapWarmer::HeapWarmer(size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    if (bytes < kWorthWarming || bytes > static_cast<size_t>(INT32_MAX)) return;
    // The main heap ends at the program break; sbrk(0) only reads it.
    char* const end = static_cast<char*>(sbrk(0));
    if (end == reinterpret_cast<char*>(-1)) return;
    if (mallopt(M_TOP_PAD, static_cast<int>(bytes)) != 1) return;
    helper = StartHelperThread([this, end] { Run(end); });
#else
    (void)bytes;
#endif
}

HeapWarmer::~HeapWarmer()
{
    if (!helper.joinable()) return;
    stop = true;
    helper.join();
#ifdef __GLIBC__
    mallopt(M_TOP_PAD, kDefaultTopPad);
#endif
}

void HeapWarmer::Run(char* warmed)
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    // Memory below the break as it was at the start has been handed out or
    // touched already.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    while (!stop) {
        char* const end = static_cast<char*>(sbrk(0));
        if (warmed >= end) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        char* const from = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(warmed) & ~(page - 1));
        const size_t length = std::min(kStep, static_cast<size_t>(end - from));
        // Fails harmlessly where the kernel cannot fault in ahead; then stop trying.
        if (madvise(from, length, MADV_POPULATE_WRITE) != 0) return;
        warmed = from + length;
    }
#else
    (void)warmed;
#endif
}

}  // namespace Rozideve

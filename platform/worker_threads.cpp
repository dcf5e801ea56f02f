#include "platform/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace Rozideve::Platform {

namespace {

std::atomic<unsigned> allowedThreads{1};

}  // namespace

unsigned WorkerThreads()
{
    return allowedThreads.load(std::memory_order_relaxed);
}

void AllowWorkerThreads(unsigned count)
{
    if (count == 0) count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    allowedThreads.store(count, std::memory_order_relaxed);
}

}  // namespace Rozideve::Platform

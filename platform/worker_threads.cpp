/*
 * Holds two thread limits in atomics, both 1 until AllowWorkerThreads sets the pair in one call.
 */
#include "platform/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace Rozideve::Platform {

namespace {

std::atomic<unsigned> allowedThreads{1};
std::atomic<unsigned> computeThreads{1};

}  // namespace

unsigned WorkerThreads()
{
    return allowedThreads.load(std::memory_order_relaxed);
}

void AllowWorkerThreads(unsigned count)
{
    // hardware_concurrency may return 0, hence the floor of 1. On 16 processors a count of 0
    // stores 16 here and 4 below.
    computeThreads.store(count == 0 ? std::max(std::thread::hardware_concurrency(), 1u) : count,
                         std::memory_order_relaxed);
    if (count == 0) count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    allowedThreads.store(count, std::memory_order_relaxed);
}

unsigned ComputeThreads()
{
    return computeThreads.load(std::memory_order_relaxed);
}

}  // namespace Rozideve::Platform

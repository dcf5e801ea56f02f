#include "platform/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace Rozideve::Platform {

namespace {

std::atomic<unsigned> allowedThreads{1};

}  // namespace

unsigned WorkerThreads() { return allowedThreads.load(std::memory_order_relaxed); }

void AllowWorkerThreads(unsigned count)
{
    if (count == 0) {
        const unsigned processors = std::thread::hardware_concurrency();
        count = std::clamp(processors, 1u, 4u);
    }
    allowedThreads.store(count, std::memory_order_relaxed);
}

// A thread made by a thread that goes on working is queued behind its maker
// on the maker's processor until the scheduler moves it, which on small
// virtual machines took longer than the whole job of some helpers. So the new
// thread is first allowed only the other processors, which puts it on an
// idle one at once, and takes back every processor its maker had as soon as
// it runs.
std::thread StartHelperThread(std::function<void()> work)
{
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::thread(std::move(work));
    cpu_set_t others = allowed;
    const int here = sched_getcpu();
    if (here >= 0 && here < CPU_SETSIZE) CPU_CLR(here, &others);
    if (CPU_COUNT(&others) == 0) return std::thread(std::move(work));

    // The thread must not take its full set back before it has been moved.
    auto moved = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), moved, allowed] {
        while (!moved->load(std::memory_order_acquire)) std::this_thread::yield();
        pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed);
        work();
    });
    // Where this fails the thread simply starts wherever the scheduler puts it.
    pthread_setaffinity_np(thread.native_handle(), sizeof others, &others);
    moved->store(true, std::memory_order_release);
    return thread;
#else
    return std::thread(std::move(work));
#endif
}

}  // namespace Rozideve::Platform

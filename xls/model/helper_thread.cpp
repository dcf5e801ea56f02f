#include "xls/model/helper_thread.h"

#include <atomic>
#include <memory>
#include <utility>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace Rozideve {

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

}  // namespace Rozideve

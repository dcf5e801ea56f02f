#pragma once
// Work cut into numbered blocks and dealt out to the compute threads in turn
// (block b to thread b mod T). Each block's results go to a place of its
// own and are combined in block order afterwards, so that the results do
// not depend on the number of threads.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "platform/worker_threads.h"

namespace Rozideve {

// Calls work(block) for each of `blocks`, on each thread a worker made once
// by makeWork() (for the thread's scratch): work is makeWork()'s result.
template <typename MakeWork>
void ForEachBlock(size_t blocks, MakeWork&& makeWork)
{
    const size_t threads =
        std::min<size_t>(std::max(1u, Platform::ComputeThreads()), std::max<size_t>(blocks, 1));
    const auto run = [&](size_t first) {
        auto work = makeWork();
        for (size_t b = first; b < blocks; b += threads) work(b);
    };
    if (threads == 1) {
        run(0);
        return;
    }
    std::vector<std::jthread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back([&, t] { run(t); });
    run(0);
}

}  // namespace Rozideve

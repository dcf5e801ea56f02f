// Helper threads start on another processor, then may run on every processor
// their maker could.

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

#include "xls/model/helper_thread.h"

using Rozideve::StartHelperThread;

namespace {

cpu_set_t AllowedHere()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    return set;
}

}  // namespace

TEST(HelperThread, RunsTheWorkAndEndsWithItsMakersProcessors)
{
    const cpu_set_t makers = AllowedHere();
    std::atomic<bool> ran{false};
    cpu_set_t seen;
    CPU_ZERO(&seen);
    std::thread helper = StartHelperThread([&] {
        ran = true;
        seen = AllowedHere();
    });
    helper.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(CPU_EQUAL(&seen, &makers)) << "the helper must not stay kept off its maker's processor";
}

TEST(HelperThread, MakerWithOneProcessorStillGetsItsHelper)
{
    // A maker confined to one processor has no other one to offer.
    std::thread maker([] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
        cpu_set_t seen;
        CPU_ZERO(&seen);
        std::thread helper = StartHelperThread([&] { seen = AllowedHere(); });
        helper.join();
        EXPECT_TRUE(CPU_EQUAL(&seen, &one));
    });
    maker.join();
}

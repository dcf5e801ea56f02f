#pragma once
// The threads a job may use besides its own. Jobs run on one thread until a
// front end allows more from main (AllowWorkerThreads), so that a library
// caller, a test or a fuzzer gets the plain single-threaded path unless it
// asks otherwise.

#include <functional>
#include <thread>

namespace Rozideve::Platform {

// Threads a job may split over, its own included: 1 until allowed more.
unsigned WorkerThreads();
// Allows `count` threads; 0 means as many as this computer has processors,
// up to 4 (the save's passes gain nothing beyond).
void AllowWorkerThreads(unsigned count = 0);

// Starts a helper thread running `work`.
std::thread StartHelperThread(std::function<void()> work);

}  // namespace Rozideve::Platform

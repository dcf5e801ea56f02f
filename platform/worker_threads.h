#pragma once
// The threads a job may use, its own included. Jobs run on one thread until a
// front end allows more from main, so that a library caller, a test or a
// fuzzer gets the plain single-threaded path unless it asks otherwise.

namespace Rozideve::Platform {

// 1 until allowed more.
unsigned WorkerThreads();
// Allows `count` threads; 0 means as many as this computer has processors,
// up to 4 (the save's passes gain nothing beyond).
void AllowWorkerThreads(unsigned count = 0);
// For work cut into many independent parts that gain from every processor
// (the permutation tests): `count` when AllowWorkerThreads was given one,
// else every processor once it was called with 0; 1 until then.
unsigned ComputeThreads();

}  // namespace Rozideve::Platform

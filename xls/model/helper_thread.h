#pragma once
// Starts the helper threads of a conversion and a save.
//
// A thread made by a thread that goes on working is queued behind its maker
// on the maker's processor until the scheduler moves it; on small virtual
// machines that took 3-4 ms, longer than the whole job of some helpers. So
// the new thread is first allowed only the other processors, which puts it
// on an idle one at once, and takes back every processor its maker had as
// soon as it runs.

#include <functional>
#include <thread>

namespace Rozideve {

std::thread StartHelperThread(std::function<void()> work);

}  // namespace Rozideve

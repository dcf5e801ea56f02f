/*
 * Turns the source's byte position into a fraction for the message service; Report also moves the
 * threshold on and passes back the user's stop request.
 */
#include "input/reading_progress.h"

#include <algorithm>

namespace Rozideve {

namespace {

constexpr uint64_t kLargestStep = uint64_t{256} << 10;

}  // namespace

// A 50-byte input divides to 0, which the clamp raises to a step of 1. `step` must stay declared
// before `nextCheck`, whose initialiser uses it.
ReadingProgress::ReadingProgress(const ByteSource& input, MessageService& messages)
    : input(input),
      messages(messages),
      step(input.TotalBytes() > 0 ? std::clamp<uint64_t>(input.TotalBytes() / 100, 1, kLargestStep)
                                  : kLargestStep),
      nextCheck(input.BytesTaken() + step)
{
    if (input.TotalBytes() > 0) messages.SetProgress(0);
}

bool ReadingProgress::Report()
{
    const uint64_t taken = input.BytesTaken();
    const uint64_t total = input.TotalBytes();
    if (total > 0)
        messages.SetProgress(static_cast<double>(std::min(taken, total)) / static_cast<double>(total));
    nextCheck = taken + step;
    return !messages.StopRequested();
}

}  // namespace Rozideve

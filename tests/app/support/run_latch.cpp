/*
 * Parks the run's thread on a condition variable until another thread opens the latch; nothing
 * closes it again, so later holds return at once.
 */
#include "tests/app/support/run_latch.h"

#include <QSignalSpy>

namespace rozideve_app_test {

RunLatch::~RunLatch()
{
    Release();
}

void RunLatch::Hold()
{
    // Queued, so it arrives behind what the run said before.
    QMetaObject::invokeMethod(
        this,
        [this] {
            reached = true;
            emit held();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(mutex);
    released.wait(lock, [&] { return open; });
}

bool RunLatch::WaitUntilHeld()
{
    QSignalSpy spy(this, &RunLatch::held);
    // Only the queued call sets reached, on the latch's own thread, so reading it here needs no
    // lock.
    return reached || spy.wait(60000);
}

void RunLatch::Release()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
    }
    released.notify_all();
}

}  // namespace rozideve_app_test

#pragma once
// Holds a stand-in conversion on its thread until the test lets it go, so a
// test can look at the dialog during a run without any timing. The test
// waits until the run has reached the latch; everything the run said before
// has been shown by then, since it reached the dialog's thread first.

#include <QObject>
#include <condition_variable>
#include <mutex>

namespace rozideve_app_test {

class RunLatch : public QObject {
    Q_OBJECT

public:
    // Lets a run still held go, so that no test can leave one waiting.
    ~RunLatch() override;

    // On the run's thread: waits until Release.
    void Hold();
    // On the test's thread: processes events until a run is held (false
    // after a minute without one).
    bool WaitUntilHeld();
    void Release();

signals:
    void held();

private:
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    bool reached = false;
};

}  // namespace rozideve_app_test

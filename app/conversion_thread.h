#pragma once
// Runs a conversion on a thread of its own, so that the dialog's thread goes
// on with its events while it runs.
//
// The run talks to a MessageService of the dialog's thread. A status text or
// a message is handed over and the run waits until it has been shown (a
// message until its box is dismissed): so they reach the user in the order
// the run says them, and the run waits for the user as it did when it ran on
// the dialog's thread. Progress is handed on without waiting, and only when
// the whole percentage changes.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "messages/message_service.h"

namespace Rozideve {

class ConversionThread : public QObject {
    Q_OBJECT

public:
    using Work = std::function<bool(MessageService& messages)>;

    // `shown` hears the run's status texts and messages on this object's
    // thread, and must outlive it.
    explicit ConversionThread(MessageService& shown);
    // Asks a run still going to stop and waits for it to end; what it says
    // from then on reaches no one.
    ~ConversionThread() override;

    // Starts `work` unless a run is going. False when it did not start.
    bool Start(Work work);
    // From Start until just before `finished`.
    bool Running() const { return thread.joinable(); }
    // The run's StopRequested answers true from now until the next Start.
    void RequestStop() { stop = true; }
    bool StopRequested() const { return stop; }

signals:
    // The share of the current stage, in whole percent.
    void progressChanged(int percent);
    // The run has ended, with what `work` returned, and its thread is gone.
    void finished(bool converted);

private:
    class Relay;

    // Runs `call` on this object's thread and waits until it has returned,
    // unless this object is going away.
    void CallAndWait(std::function<void()> call);

    MessageService& shown;
    std::unique_ptr<Relay> relay;
    std::thread thread;
    std::atomic<bool> stop = false;
    std::mutex mutex;
    std::condition_variable called;
    uint64_t callsPosted = 0;
    uint64_t callsDone = 0;
    bool abandoned = false;
};

}  // namespace Rozideve

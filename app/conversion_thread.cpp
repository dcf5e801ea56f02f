/*
 * Carries a run's calls from its worker thread to the thread this object lives in. The relay given
 * to the work posts each text, message or summary as a queued call and blocks until a counter
 * shows it has run, while progress goes out as a signal. The mutex guards the counters and the
 * abandoned flag; stop and the percentage are atomic. A run ends through one last queued call,
 * which joins the thread and then reports the result.
 */
#include "app/conversion_thread.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace Rozideve {

// The run's side of the message service.
class ConversionThread::Relay final : public MessageService {
public:
    explicit Relay(ConversionThread& owner) : owner(owner) {}

    void ShowMessage(MessageOwner messageOwner, const std::string& text, const std::string& title,
                     MessageIcon icon) override
    {
        owner.CallAndWait([&shown = owner.shown, messageOwner, text, title, icon] {
            shown.ShowMessage(messageOwner, text, title, icon);
        });
    }

    void SetStatusText(const std::string& text) override
    {
        // Every stage's progress starts afresh.
        percent = -1;
        owner.CallAndWait([&shown = owner.shown, text] { shown.SetStatusText(text); });
    }

    void ReportSummary(const ConversionSummary& summary) override
    {
        owner.CallAndWait([&shown = owner.shown, summary] { shown.ReportSummary(summary); });
    }

    void SetProgress(double fraction) override
    {
        // Rounds down, so 0.999 gives 99 and only a full 1.0 gives 100; fractions outside 0 to 1
        // are clamped first.
        const int now = static_cast<int>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
        if (percent.exchange(now) != now) emit owner.progressChanged(now);
    }

    bool StopRequested() override { return owner.stop; }

    void Restart() { percent = -1; }

private:
    ConversionThread& owner;
    std::atomic<int> percent = -1;
};

ConversionThread::ConversionThread(MessageService& shown)
    : shown(shown), relay(std::make_unique<Relay>(*this))
{
}

ConversionThread::~ConversionThread()
{
    if (!thread.joinable()) return;
    stop = true;
    {
        // Set under the mutex, so that a run between testing its wait condition and falling asleep
        // cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex);
        abandoned = true;
    }
    called.notify_all();
    // Must follow the wake-up: a run still waiting for this thread to show something would
    // otherwise never end, and neither would the join.
    thread.join();
}

bool ConversionThread::Start(Work work)
{
    // Still true after the work has returned, until the queued call below has joined the thread.
    if (thread.joinable()) return false;
    stop = false;
    relay->Restart();
    thread = std::thread([this, work = std::move(work)] {
        const bool converted = work(*relay);
        // Queued behind everything the run has said; never delivered should
        // this object go first, whose destructor then joins instead.
        QMetaObject::invokeMethod(
            this,
            [this, converted] {
                // Joined before the signal, so that a slot on finished can call Start again.
                thread.join();
                emit finished(converted);
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Only for the run's thread: called on this object's own thread, it would wait for a queued call
// that thread could not get to.
void ConversionThread::CallAndWait(std::function<void()> call)
{
    uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (abandoned) return;
        ticket = ++callsPosted;
    }
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            // Runs without the mutex, which the destructor and the waiting run also need; a
            // message can stay open for long.
            call();
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++callsDone;
            }
            called.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(mutex);
    // Queued calls run in the order posted, so a count is enough: the third call holds ticket 3
    // and returns once callsDone reaches 3.
    called.wait(lock, [&] { return callsDone >= ticket || abandoned; });
}

}  // namespace Rozideve

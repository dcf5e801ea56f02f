#include "platform/interrupt_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace Rozideve::Platform {

namespace {

enum State : int {
    kNone,     // no temporary file
    kNaming,   // a name is being copied in; nothing created yet
    kClaimed,  // the create call runs: the file may or may not exist
    kCreated,  // the file exists and is ours
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads these without locks");
// One slot per temporary file that may exist at once: the workbook's, and
// the further outputs' written beside it.
std::atomic<int> state[kTemporaryFileSlots] = {};
// The signal that came while a slot was kClaimed or interrupts were held; 0
// when none.
std::atomic<int> heldSignal{0};
// HoldInterrupts less ReleaseInterrupts.
std::atomic<int> holds{0};
char temporaryPath[kTemporaryFileSlots][PATH_MAX];

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only async-signal-safe calls from here on: it runs in the handler.
[[noreturn]] void EndBySignal(int signal)
{
    for (int slot = 0; slot < kTemporaryFileSlots; ++slot)
        if (state[slot].load() == kCreated) unlink(temporaryPath[slot]);
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    sigemptyset(&original.sa_mask);
    sigaction(signal, &original, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal);
    // Not reached: the default action of each caught signal ends the program.
    _exit(128 + signal);
}

bool AnyClaimed()
{
    for (int slot = 0; slot < kTemporaryFileSlots; ++slot)
        if (state[slot].load() == kClaimed) return true;
    return false;
}

// A signal is held: the program ends by it as soon as no thread is inside
// the call that creates a temporary file, whose file the cleanup could not
// know of. The last thread out of such a call ends it (every load and store
// here is sequentially consistent, so of two threads that leave at once at
// least one sees the other gone); the others wait for that, creating and
// renaming nothing more.
[[noreturn]] void EndOrWait(int signal)
{
    if (!AnyClaimed() && holds.load() == 0) EndBySignal(signal);
    for (;;) pause();
}

void OnSignal(int signal)
{
    // Whoever sees the other's store last acts: this handler, or the thread
    // that claims or settles a name.
    heldSignal.store(signal);
    if (holds.load() > 0) return;
    if (!AnyClaimed()) EndBySignal(signal);
    // The thread in the create call ends the program as it settles; this one
    // goes on meanwhile until it would create or rename a file (WaitIfEnding).
}

}  // namespace

void InstallInterruptCleanup()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);

    struct sigaction cleanup {};
    cleanup.sa_handler = OnSignal;
    sigemptyset(&cleanup.sa_mask);
    for (const int signal : kCaughtSignals) sigaddset(&cleanup.sa_mask, signal);
    // A signal held while a file is created must not break other threads' calls.
    cleanup.sa_flags = SA_RESTART;
    for (const int signal : kCaughtSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaction(signal, &cleanup, nullptr);
    }
}

int ClaimTemporaryFile(const char* path)
{
    const size_t length = std::strlen(path);
    if (length >= PATH_MAX) return -1;
    for (int slot = 0; slot < kTemporaryFileSlots; ++slot) {
        int expected = kNone;
        if (!state[slot].compare_exchange_strong(expected, kNaming)) continue;
        std::memcpy(temporaryPath[slot], path, length + 1);
        state[slot].store(kClaimed);
        // A signal held before the claim was seen: nothing more is created.
        // One held after it sees the claim, and waits for the settling.
        if (const int signal = heldSignal.load()) {
            state[slot].store(kNone);
            EndOrWait(signal);
        }
        return slot;
    }
    return -1;
}

void SettleTemporaryFile(int slot, bool created)
{
    state[slot].store(created ? kCreated : kNone);
    if (holds.load() > 0) return;
    if (const int signal = heldSignal.load()) EndOrWait(signal);
}

void WaitIfEnding()
{
    // While the renames of a set are held, the signal waits for the last of
    // them (ReleaseInterrupts), which is what calls this.
    if (holds.load() > 0) return;
    if (const int signal = heldSignal.load()) EndOrWait(signal);
}

void ForgetTemporaryFile(int slot)
{
    state[slot].store(kNone);
}

void HoldInterrupts()
{
    holds.fetch_add(1);
}

void ReleaseInterrupts()
{
    if (holds.fetch_sub(1) != 1) return;
    // A slot still being created acts on the signal as it settles.
    for (int slot = 0; slot < kTemporaryFileSlots; ++slot)
        if (state[slot].load() == kClaimed) return;
    if (const int signal = heldSignal.load()) EndBySignal(signal);
}

}  // namespace Rozideve::Platform

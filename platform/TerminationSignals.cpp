#include "platform/TerminationSignals.h"

#include <atomic>
#include <csignal>

namespace Sexy {

namespace {

// Lock-free atomics are safe to touch from a signal handler.
std::atomic<int> gPendingSignal{0};
std::atomic<bool> gOrderlyOpen{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handler needs lock-free flags");

void OnTerminationSignal(int signalNumber) {
    int none = 0;
    if (gOrderlyOpen.load() && gPendingSignal.compare_exchange_strong(none, signalNumber))
        return;
    // Nobody would act on a request now (or one is already pending): end by the signal. It is
    // blocked inside its own handler, so the raised one is delivered as the handler returns,
    // with the default action.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

void InstallTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void SetOrderlyTermination(bool open) { gOrderlyOpen.store(open); }

int PendingTerminationSignal() { return gPendingSignal.load(); }

} // namespace Sexy

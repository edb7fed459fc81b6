#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace Sexy {

namespace {

// Lock-free atomics are safe to touch from a signal handler.
std::atomic<int> gPendingSignal{0};
std::atomic<bool> gOrderlyOpen{false};
std::atomic<bool> gEndChildren{false};
// Where the system lists the child processes of the main thread; made before any signal.
char gChildrenList[64] = "";

// Kills every child process of the main thread. Only calls that are safe in a signal handler.
void EndChildProcesses() {
    const int fd = gChildrenList[0] != '\0' ? open(gChildrenList, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
        return;
    char buffer[256];
    long pid = 0;
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] >= '0' && buffer[i] <= '9') {
                pid = pid * 10 + (buffer[i] - '0');
            } else {
                if (pid > 0)
                    kill(pid_t(pid), SIGKILL);
                pid = 0;
            }
        }
    }
    if (pid > 0)
        kill(pid_t(pid), SIGKILL);
    close(fd);
}
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handler needs lock-free flags");

void OnTerminationSignal(int signalNumber) {
    int none = 0;
    if (gOrderlyOpen.load() && gPendingSignal.compare_exchange_strong(none, signalNumber))
        return;
    // Nobody would act on a request now (or one is already pending): end by the signal. It is
    // blocked inside its own handler, so the raised one is delivered as the handler returns,
    // with the default action.
    if (gEndChildren.load())
        EndChildProcesses();
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

void InstallTerminationSignals() {
    std::snprintf(gChildrenList, sizeof gChildrenList, "/proc/self/task/%d/children", int(getpid()));
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void SetOrderlyTermination(bool open) { gOrderlyOpen.store(open); }

int PendingTerminationSignal() { return gPendingSignal.load(); }

void SetEndChildProcessesWithProgram(bool on) { gEndChildren.store(on); }

} // namespace Sexy

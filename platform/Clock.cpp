#include "platform/Clock.h"

#include <atomic>
#include <chrono>

namespace Sexy {

int64_t SystemClock::GetCounter() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint32_t SystemClock::GetTickCount() const {
    return uint32_t(GetCounter() / 1000000);
}

namespace {
SystemClock gSystemClock;
// Read by helper threads too (the image watcher stamps changes with the current time).
std::atomic<Clock*> gClock{&gSystemClock};
} // namespace

Clock& GetClock() { return *gClock.load(); }
void SetClock(Clock* clock) { gClock = clock != nullptr ? clock : &gSystemClock; }

int64_t GetPerformanceCounter() { return gClock.load()->GetCounter(); }
int64_t GetPerformanceFrequency() { return gClock.load()->GetFrequency(); }
uint32_t GetTickCount() { return gClock.load()->GetTickCount(); }

} // namespace Sexy

#pragma once
// Time sources. Everything that reads the time goes through the current Clock, so that
// tests replace it with a FakeClock and drive time exactly.

#include <atomic>
#include <cstdint>

namespace Sexy {

class Clock {
public:
    virtual ~Clock() = default;
    // The high-resolution counter and its ticks per second.
    virtual int64_t GetCounter() const = 0;
    virtual int64_t GetFrequency() const = 0;
    // Milliseconds since an arbitrary start, wrapping at 32 bits like the system tick count.
    virtual uint32_t GetTickCount() const = 0;
};

// The monotonic system clock (counter in nanoseconds).
class SystemClock : public Clock {
public:
    int64_t GetCounter() const override;
    int64_t GetFrequency() const override { return 1000000000; }
    uint32_t GetTickCount() const override;
};

// A clock that moves only when told; the counter runs at 1 000 000 ticks per second. The
// counter is atomic because helper threads (the image watcher) read the time while a test
// moves it.
class FakeClock : public Clock {
public:
    int64_t GetCounter() const override { return mMicros.load(); }
    int64_t GetFrequency() const override { return 1000000; }
    uint32_t GetTickCount() const override { return uint32_t(mMicros.load() / 1000); }
    void AdvanceMicros(int64_t us) { mMicros += us; }
    void AdvanceMs(int64_t ms) { mMicros += ms * 1000; }
    void AdvanceSeconds(double s) { mMicros += int64_t(s * 1000000.0); }
    void SetMicros(int64_t us) { mMicros = us; }

private:
    std::atomic<int64_t> mMicros{0};
};

// The clock in use; never null (the system clock unless replaced).
Clock& GetClock();
// Replaces the clock (null restores the system clock); the caller keeps ownership.
void SetClock(Clock* clock);

// Convenience reads of the current clock.
int64_t GetPerformanceCounter();
int64_t GetPerformanceFrequency();
uint32_t GetTickCount();

} // namespace Sexy

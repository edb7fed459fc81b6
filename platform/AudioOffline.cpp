/*
 * Provides two audio devices that need no sound card. The offline one runs the real mixer, either
 * through Render or by mixing up to the clock's time before buffer calls, and appends that second
 * kind of output to a capture. The capture outlasts single devices and fills the gaps between them
 * with silence, so its frame count follows the clock. The recording device mixes nothing: its
 * buffers and the device write their calls as text to a shared log, whose switches can make locks,
 * plays or creations fail.
 */
#include "platform/AudioOffline.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Sexy {

// ---- Offline device ------------------------------------------------------------------------

namespace {

// Output frames from a counter value to now.
int64_t FramesSince(int64_t startCounter) {
    const int64_t freq = GetPerformanceFrequency();
    const int64_t elapsed = GetPerformanceCounter() - startCounter;
    if (freq <= 0 || elapsed <= 0)
        return 0;
    // The 128-bit product matters for long runs: at a billion ticks a second, 64 bits would
    // overflow after about 58 hours. Counting from the start each time keeps the rounding down
    // from adding up.
    return int64_t((__int128)elapsed * kAudioOutputRate / freq);
}

} // namespace

// The caller must hold the audio lock. Does nothing before the first device has set the start.
void OfflineCapture::PadToClock() {
    if (mStartCounter < 0)
        return;
    const int64_t target = FramesSince(mStartCounter);
    if (target <= mFramesMixed)
        return;
    const std::vector<int16_t> silence(size_t(target - mFramesMixed) * 2, 0);
    Append(silence.data(), silence.size());
}

std::vector<int16_t> OfflineCapture::Take() {
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    if (mDevice != nullptr)
        mDevice->SyncToClock();
    else
        PadToClock();
    std::vector<int16_t> out;
    // The samples are handed over but mFramesMixed keeps counting, because padding compares it
    // with the time since the start.
    out.swap(mSamples);
    return out;
}

// Does not catch up with the clock first, and neither Take nor trimming lowers the count.
int64_t OfflineCapture::FramesMixed() const {
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    return mFramesMixed;
}

void OfflineCapture::Append(const int16_t* samples, size_t count) {
    mSamples.insert(mSamples.end(), samples, samples + count);
    mFramesMixed += int64_t(count / 2);
    const size_t limit = size_t(kMaxSeconds) * kAudioOutputRate * 2;
    // Trims at twice the limit, not at each append, because erasing from the front moves all that
    // remains. Past 3,528,000 samples (40 seconds) it cuts back to the newest 1,764,000.
    if (mSamples.size() > 2 * limit)
        mSamples.erase(mSamples.begin(), mSamples.end() - std::ptrdiff_t(limit));
}

OfflineAudioDevice::OfflineAudioDevice(std::shared_ptr<OfflineCapture> capture) : mCapture(std::move(capture)) {
    mStartCounter = GetPerformanceCounter();
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    if (mCapture) {
        // The first device starts the capture's clock; later ones join the same timeline.
        if (mCapture->mStartCounter < 0)
            mCapture->mStartCounter = mStartCounter;
        // Padding comes before this device's first frames: if the capture ends at 1.0 s and the
        // device is made at 1.5 s, 22050 frames of silence go in between.
        mCapture->PadToClock();
        mCapture->mDevice = this;
    }
}

OfflineAudioDevice::~OfflineAudioDevice() {
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    // A newer device may have taken over the capture already, and its link must stay.
    if (mCapture && mCapture->mDevice == this)
        mCapture->mDevice = nullptr;
}

std::vector<int16_t> OfflineAudioDevice::Render(int frames) {
    std::vector<int16_t> out(size_t(std::max(frames, 0)) * 2);
    Mix(out.data(), frames);
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    // Counts these frames as done, so SyncToClock does not mix the same stretch of time again.
    mFramesDone += frames;
    return out;
}

void OfflineAudioDevice::SyncToClock() {
    if (!mCapture)
        return;
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    // The lock is recursive and does not keep out its own thread, so this flag stops a nested call
    // from mixing inside the loop below.
    if (mSyncing)
        return;
    const int64_t target = FramesSince(mStartCounter);
    mSyncing = true;
    std::vector<int16_t> chunk;
    // The target is read once, and time that passes while mixing is left to the next call. 10000
    // missing frames are mixed as 4096, 4096 and 1808.
    while (mFramesDone < target) {
        const int frames = int(std::min<int64_t>(target - mFramesDone, 4096));
        chunk.resize(size_t(frames) * 2);
        Mix(chunk.data(), frames);
        mFramesDone += frames;
        mCapture->Append(chunk.data(), chunk.size());
    }
    mSyncing = false;
}

// ---- Recording device ----------------------------------------------------------------------

int AudioCallLog::Count(const std::string& prefix) const {
    // Buffer entries begin with their number, so "Play" alone does not find "#3 Play loop". End a
    // number with a space, since "#1" also matches "#12 Stop".
    return int(std::count_if(mCalls.begin(), mCalls.end(),
                             [&](const std::string& call) { return call.compare(0, prefix.size(), prefix) == 0; }));
}

// The id is read from log before mLog takes the pointer over. This depends on mId being declared
// before mLog in the class.
RecordingAudioBuffer::RecordingAudioBuffer(std::shared_ptr<AudioCallLog> log, const AudioBufferDesc& desc)
    : mId(log->mNextId++), mDesc(desc), mData(desc.mBytes, 0), mLog(std::move(log)) {
    mLog->mLive.push_back(this);
}

RecordingAudioBuffer::~RecordingAudioBuffer() {
    Record("Release");
    mLog->mLive.erase(std::remove(mLog->mLive.begin(), mLog->mLive.end(), this), mLog->mLive.end());
}

void RecordingAudioBuffer::Record(const std::string& text) { mLog->mCalls.push_back("#" + std::to_string(mId) + " " + text); }

AudioResult RecordingAudioBuffer::Play(bool loop) {
    // A lost play uses up one count and leaves mPlaying and mLoop as they were.
    if (mLog->mLostPlays > 0) {
        --mLog->mLostPlays;
        Record("Play lost");
        return AudioResult::BufferLost;
    }
    Record(loop ? "Play loop" : "Play once");
    mPlaying = true;
    mLoop = loop;
    return AudioResult::Ok;
}

void RecordingAudioBuffer::Stop() {
    Record("Stop");
    mPlaying = false;
}

void RecordingAudioBuffer::SetCurrentPosition(uint32_t bytes) {
    Record("SetCurrentPosition " + std::to_string(bytes));
    // Stored as given, with no rounding or clamping to the buffer's size.
    mPosition = bytes;
}

bool RecordingAudioBuffer::Lock(uint32_t offset, uint32_t bytes, AudioLockRegions* regions) {
    *regions = AudioLockRegions();
    // Tested before the range check, so an invalid request uses up a failure too.
    if (mLog->mLockFailures > 0) {
        --mLog->mLockFailures;
        Record("Lock " + std::to_string(offset) + " " + std::to_string(bytes) + " failed");
        return false;
    }
    Record("Lock " + std::to_string(offset) + " " + std::to_string(bytes));
    // A request refused here is logged without the word "failed", which marks failures forced by
    // the switch.
    if (bytes == 0 || bytes > mDesc.mBytes || offset >= mDesc.mBytes)
        return false;
    const uint32_t first = std::min(bytes, mDesc.mBytes - offset);
    regions->mPtr1 = mData.data() + offset;
    regions->mBytes1 = first;
    // The part past the end goes on at byte 0: in 64 bytes, a lock of 32 at offset 48 gives 16 and
    // 16.
    if (bytes > first) {
        regions->mPtr2 = mData.data();
        regions->mBytes2 = bytes - first;
    }
    return true;
}

// There is nothing to copy back, as the regions point into mData itself. The log shows the sizes
// the caller passes in.
void RecordingAudioBuffer::Unlock(const AudioLockRegions& regions) {
    Record("Unlock " + std::to_string(regions.mBytes1) + " " + std::to_string(regions.mBytes2));
}

void RecordingAudioBuffer::SetVolume(int mB) {
    Record("SetVolume " + std::to_string(mB));
    // Kept without clamping, so a test sees exactly what the caller asked for.
    mVolume = mB;
}

void RecordingAudioBuffer::SetPan(int mB) {
    Record("SetPan " + std::to_string(mB));
    mPan = mB;
}

void RecordingAudioBuffer::SetFrequency(uint32_t hz) {
    Record("SetFrequency " + std::to_string(hz));
    mFrequency = hz;
}

void RecordingAudioBuffer::Set3DPosition(float x, float y, float z) {
    char text[96];
    // The log rounds to one decimal, so 1.26 reads as 1.3, while the fields below keep the full
    // values.
    std::snprintf(text, sizeof text, "Set3DPosition %.1f %.1f %.1f", double(x), double(y), double(z));
    Record(text);
    mX = x;
    mY = y;
    mZ = z;
}

void RecordingAudioBuffer::Set3DVelocity(float x, float y, float z) {
    (void)x;
    (void)y;
    (void)z;
    Record("Set3DVelocity");
}

void RecordingAudioBuffer::Set3DDistances(float minDistance, float maxDistance) {
    Record("Set3DDistances");
    mMinDistance = minDistance;
    mMaxDistance = maxDistance;
}

void RecordingAudioBuffer::SetCone(int insideDegrees, int outsideDegrees, int outsideVolume, float x, float y, float z) {
    (void)x;
    (void)y;
    (void)z;
    // The direction is neither logged nor stored.
    Record("SetCone " + std::to_string(insideDegrees) + " " + std::to_string(outsideDegrees) + " " +
           std::to_string(outsideVolume));
}

RecordingAudioDevice::RecordingAudioDevice(std::shared_ptr<AudioCallLog> log) : mLog(std::move(log)) {
    mLog->mCalls.push_back("CreateDevice");
}

RecordingAudioDevice::~RecordingAudioDevice() { mLog->mCalls.push_back("ReleaseDevice"); }

std::unique_ptr<AudioBuffer> RecordingAudioDevice::CreateBuffer(const AudioBufferDesc& desc) {
    const AudioFormat& f = desc.mFormat;
    char text[160];
    // The numbers are channels, rate, bits and bytes, as in "CreateBuffer 2 44100 16 8192 static
    // pan".
    std::snprintf(text, sizeof text, "CreateBuffer %d %d %d %u%s%s%s%s", f.mChannels, f.mSampleRate, f.mBitsPerSample,
                  desc.mBytes, desc.mStatic ? " static" : " stream", desc.mPanControl ? " pan" : "",
                  desc.m3DControl ? " 3d" : "", desc.mFrequencyControl ? " frequency" : "");
    // A refused creation uses no id, because ids are drawn in the buffer's constructor.
    if (mLog->mFailBuffers) {
        mLog->mCalls.push_back(std::string(text) + " failed");
        return nullptr;
    }
    mLog->mCalls.push_back(text);
    return std::make_unique<RecordingAudioBuffer>(mLog, desc);
}

void RecordingAudioDevice::SetListenerFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) {
    char text[96];
    // The rolloff and doppler factors are rounded to whole numbers in the log, as in
    // "SetListenerFactors 1.00 1 0".
    std::snprintf(text, sizeof text, "SetListenerFactors %.2f %.0f %.0f", double(distanceFactor),
                  double(rolloffFactor), double(dopplerFactor));
    mLog->mCalls.push_back(text);
}

void RecordingAudioDevice::CommitDeferred() { mLog->mCalls.push_back("CommitDeferred"); }

} // namespace Sexy

#pragma once
// Devices without a sound card, for tests, tools and the benchmark.
//
// OfflineAudioDevice: the real mixer, pulled on demand. Render(n) mixes exactly n frames.
// Following the clock (the default), it also mixes up to the current clock time before
// every buffer call, so play cursors move with the (fake) clock as they would on a card;
// what it mixed that way goes to its capture, where a test reads what was heard.
//
// RecordingAudioDevice: no mixing at all; every call is written to a shared log, and the
// log can make locks fail, plays report a lost buffer, or buffer creation fail. The log
// outlives the devices, so a test sees the calls across device re-creation.

#include "platform/AudioMixer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {

class OfflineAudioDevice;

// What a listener heard from the offline devices made for it, one after the other, following
// the clock from the first device's creation: their mix, and silence while there was none.
// Interleaved stereo, the last kMaxSeconds kept.
class OfflineCapture {
public:
    static constexpr int kMaxSeconds = 20;
    // Mixes the current device up to the clock (silence without one), then hands over what
    // was heard since the last Take (and forgets it).
    std::vector<int16_t> Take();
    // Frames heard in all.
    int64_t FramesMixed() const;

private:
    friend class OfflineAudioDevice;
    void Append(const int16_t* samples, size_t count);
    // Silence up to the clock's current time.
    void PadToClock();

    std::vector<int16_t> mSamples;
    int64_t mStartCounter = -1;   // the counter when the first device came; -1 before
    int64_t mFramesMixed = 0;
    OfflineAudioDevice* mDevice = nullptr;   // the device now feeding it
};

class OfflineAudioDevice : public AudioMixer {
public:
    // With a capture the device follows the clock (from the moment it is made) and feeds it;
    // without one it moves only through Render.
    explicit OfflineAudioDevice(std::shared_ptr<OfflineCapture> capture = nullptr);
    ~OfflineAudioDevice() override;

    // Mixes the next frames and returns them, interleaved stereo.
    std::vector<int16_t> Render(int frames);
    // Mixes up to the clock's current time (following devices only).
    void SyncToClock();

protected:
    void BeforeBufferAccess() override { SyncToClock(); }

private:
    std::shared_ptr<OfflineCapture> mCapture;
    int64_t mStartCounter = 0;
    int64_t mFramesDone = 0;
    bool mSyncing = false;
};

class RecordingAudioBuffer;

// The shared log of recording devices, with its failure switches.
struct AudioCallLog {
    std::vector<std::string> mCalls;            // "CreateBuffer ...", "#3 Play loop", ...
    std::vector<RecordingAudioBuffer*> mLive;   // buffers alive now, in creation order
    int mLockFailures = 0;                      // the next n locks fail
    int mLostPlays = 0;                         // the next n plays answer a lost buffer
    bool mFailBuffers = false;                  // every creation fails
    int mNextId = 1;

    // Calls whose text starts with the prefix.
    int Count(const std::string& prefix) const;
    bool Contains(const std::string& prefix) const { return Count(prefix) > 0; }
    void Clear() { mCalls.clear(); }
};

// A buffer of the recording device: plain fields that the test reads or sets.
class RecordingAudioBuffer : public AudioBuffer {
public:
    RecordingAudioBuffer(std::shared_ptr<AudioCallLog> log, const AudioBufferDesc& desc);
    ~RecordingAudioBuffer() override;

    AudioResult Play(bool loop) override;
    void Stop() override;
    bool IsPlaying() const override { return mPlaying; }
    uint32_t GetCurrentPosition() const override { return mPosition; }
    void SetCurrentPosition(uint32_t bytes) override;
    bool Lock(uint32_t offset, uint32_t bytes, AudioLockRegions* regions) override;
    void Unlock(const AudioLockRegions& regions) override;
    void SetVolume(int mB) override;
    void SetPan(int mB) override;
    void SetFrequency(uint32_t hz) override;
    void Set3DPosition(float x, float y, float z) override;
    void Set3DVelocity(float x, float y, float z) override;
    void Set3DDistances(float minDistance, float maxDistance) override;
    void SetCone(int insideDegrees, int outsideDegrees, int outsideVolume, float x, float y, float z) override;
    uint32_t GetSize() const override { return mDesc.mBytes; }
    const AudioFormat& GetFormat() const override { return mDesc.mFormat; }

    int mId;
    AudioBufferDesc mDesc;
    std::vector<uint8_t> mData;     // written through locks, in place
    uint32_t mPosition = 0;         // the play cursor; tests move it
    bool mPlaying = false;
    bool mLoop = false;
    int mVolume = 0, mPan = 0;
    uint32_t mFrequency = 0;
    float mX = 0, mY = 0, mZ = 0;
    float mMinDistance = 1, mMaxDistance = 1e9f;

private:
    void Record(const std::string& text);
    std::shared_ptr<AudioCallLog> mLog;
};

class RecordingAudioDevice : public AudioDevice {
public:
    explicit RecordingAudioDevice(std::shared_ptr<AudioCallLog> log);
    ~RecordingAudioDevice() override;
    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioBufferDesc& desc) override;
    void SetListenerFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) override;
    void CommitDeferred() override;

private:
    std::shared_ptr<AudioCallLog> mLog;
};

} // namespace Sexy

#pragma once
// Our own sound device in place of the system's mixing API: one output of 44.1 kHz, 16-bit
// stereo, fed from any number of sound buffers. A buffer holds PCM of its own format (8 or
// 16 bits, mono or stereo, any rate) and plays from a cursor, once or looped; the mixer
// resamples it linearly, sums every playing buffer in floats and clamps the sum to 16 bits.
//
// Units, as the sound engine above expects them:
//   - volume and pan are in hundredths of a decibel (mB); the gain of v mB is 10^(v / 2000),
//     so 0 is full volume and -10000 is silence;
//   - a pan p > 0 attenuates the left channel by p mB, p < 0 the right one by -p mB;
//   - cursors, locks and sizes are in bytes of the buffer's own format.
// Buffers with 3-D control follow the listener at the origin facing +z, x to the right. A
// mono 3-D buffer is panned by the azimuth of its position: the channel facing away from the
// sound is scaled by 1 - |sin azimuth|. There is no distance law at all (the engine applies
// its own gain curve through the volume), and stereo 3-D buffers play unpanned.
//
// Threads: every buffer operation takes the device layer's one lock, which is the innermost
// lock of the program; the output thread (SDL's audio callback) takes it around each mix
// and never calls upward.

#include <cstdint>
#include <memory>
#include <string>

namespace Sexy {

constexpr int kAudioOutputRate = 44100;
constexpr int kAudioVolumeMin = -10000;   // mB: silence
constexpr int kAudioVolumeMax = 0;

// The PCM layout of a buffer.
struct AudioFormat {
    int mChannels = 2;           // 1 or 2
    int mSampleRate = 44100;     // frames per second
    int mBitsPerSample = 16;     // 8 (unsigned) or 16 (signed little-endian)
    int BlockAlign() const { return mChannels * mBitsPerSample / 8; }
};

// What a buffer is made with.
struct AudioBufferDesc {
    AudioFormat mFormat;
    uint32_t mBytes = 0;
    bool mStatic = true;              // filled once (else a streaming ring)
    bool mPanControl = false;         // 2-D: panned by SetPan
    bool m3DControl = false;          // 3-D: placed by Set3DPosition
    bool mFrequencyControl = false;   // SetFrequency may change its rate
};

enum class AudioResult { Ok, BufferLost, Failed };

// The two regions a lock returns: the bytes from the offset up to the end of the buffer,
// then, when the locked span wraps, the bytes from the start.
struct AudioLockRegions {
    uint8_t* mPtr1 = nullptr;
    uint32_t mBytes1 = 0;
    uint8_t* mPtr2 = nullptr;
    uint32_t mBytes2 = 0;
};

class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;
    // Starts from the current position, looping or playing once to the end; a playing buffer
    // only changes its looping.
    virtual AudioResult Play(bool loop) = 0;
    // Stops where it is (the position stays).
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    // The play cursor in bytes.
    virtual uint32_t GetCurrentPosition() const = 0;
    // Moves the play cursor (clamped into the buffer, rounded down to a frame).
    virtual void SetCurrentPosition(uint32_t bytes) = 0;
    // Locks bytes from an offset, wrapping at the end; false when the span is longer than
    // the buffer or the offset lies outside it. What is written shows after Unlock.
    virtual bool Lock(uint32_t offset, uint32_t bytes, AudioLockRegions* regions) = 0;
    // Hands back the regions exactly as Lock returned them.
    virtual void Unlock(const AudioLockRegions& regions) = 0;
    // Volume in mB, clamped to -10000 .. 0.
    virtual void SetVolume(int mB) = 0;
    // Pan in mB, clamped to -10000 .. 10000 (buffers with pan control only).
    virtual void SetPan(int mB) = 0;
    // Playback rate in frames per second; 0 restores the format's own rate.
    virtual void SetFrequency(uint32_t hz) = 0;
    // 3-D settings (buffers with 3-D control only). Velocity, distances and cones are kept
    // but change nothing that is heard.
    virtual void Set3DPosition(float x, float y, float z) = 0;
    virtual void Set3DVelocity(float x, float y, float z) = 0;
    virtual void Set3DDistances(float minDistance, float maxDistance) = 0;
    virtual void SetCone(int insideDegrees, int outsideDegrees, int outsideVolume, float x, float y, float z) = 0;
    virtual uint32_t GetSize() const = 0;
    virtual const AudioFormat& GetFormat() const = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // A new buffer, or null when it cannot be made (bad format, no memory).
    virtual std::unique_ptr<AudioBuffer> CreateBuffer(const AudioBufferDesc& desc) = 0;
    // The listener's factors, kept for the record: distance, roll-off and Doppler change
    // nothing here, since no distance law applies.
    virtual void SetListenerFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) = 0;
    // Applies deferred 3-D settings (ours apply at once; the call is kept for the record).
    virtual void CommitDeferred() = 0;
};

// The SDL output: SDL's audio subsystem is started and one output device opened the first
// time a device is made (null when SDL has no output: the game then runs without sound).
// Releasing a device is logical: the output stays open and plays silence until the next
// device takes its place. ShutdownSDLAudio closes the output at the end of the program.
std::unique_ptr<AudioDevice> CreateSDLAudioDevice();
void ShutdownSDLAudio();
// The name of the SDL audio driver in use ("" before the output is open).
std::string GetSDLAudioDriverName();

} // namespace Sexy

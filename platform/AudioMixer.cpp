/*
 * Mixes sound buffers in software into 16-bit stereo. CreateBuffer hands the caller a MixerBuffer
 * and keeps a raw pointer to it; Mix then asks each registered buffer to add its frames to a float
 * sum, which is rounded and clipped once at the end. Buffer calls and mixing share one
 * process-wide recursive lock, because Mix may run on another thread. Calls that read or change
 * playback first run the mixer's BeforeBufferAccess hook, so a device that follows a clock mixes
 * up to now with the old settings before a new one applies. Buffer and mixer may be destroyed in
 * either order, since each clears the other's pointer.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Sexy {

std::recursive_mutex& GetAudioLock() {
    static std::recursive_mutex lock;
    return lock;
}

float AudioGainFromMB(int mB) {
    // The floor gives an exact zero, not the 0.00001 of the formula, and MixInto relies on that to
    // skip silent buffers. In between, -2000 gives 0.1 and -600 about 0.5.
    if (mB <= kAudioVolumeMin)
        return 0.0f;
    if (mB >= 0)
        return 1.0f;
    return float(std::pow(10.0, double(mB) / 2000.0));
}

namespace {

constexpr uint64_t kOne = uint64_t(1) << 32;   // one frame in the 32.32 cursor

// MixInto has sample readers for just these four layouts, and the rate limit keeps the fixed-point
// step far from overflow.
bool FormatIsValid(const AudioFormat& f) {
    return (f.mChannels == 1 || f.mChannels == 2) && (f.mBitsPerSample == 8 || f.mBitsPerSample == 16) &&
           f.mSampleRate > 0 && f.mSampleRate <= 384000;
}

} // namespace

class MixerBuffer : public AudioBuffer {
public:
    // Storage rounds up to whole 16-bit units, so 5 bytes take 3 of them. The frame count rounds
    // down: with 4-byte frames, 10 bytes hold 2 frames and the last 2 bytes are not played.
    MixerBuffer(AudioMixer* mixer, const AudioBufferDesc& desc)
        : mMixer(mixer), mDesc(desc), mSamples((desc.mBytes + 1) / 2, 0) {
        mFrames = desc.mBytes / uint32_t(desc.mFormat.BlockAlign());
    }
    // Taking the lock waits for a running Mix to finish, so the mixer cannot be left reading a
    // buffer that is being destroyed.
    ~MixerBuffer() override {
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        if (mMixer != nullptr)
            mMixer->Detach(this);
    }

    // The cursor stays where it is, so Play after Stop resumes, and Play on a playing buffer just
    // changes the loop flag.
    AudioResult Play(bool loop) override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        mLoop = loop;
        mPlaying = mFrames > 0;
        return AudioResult::Ok;
    }
    void Stop() override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        mPlaying = false;
    }
    bool IsPlaying() const override {
        // Catching up first lets a buffer that ran out by the clock's time report that it has
        // stopped.
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        return mPlaying;
    }
    uint32_t GetCurrentPosition() const override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        // The fraction of a frame is dropped, so the result lies on a frame boundary.
        return uint32_t(mCursor >> 32) * uint32_t(mDesc.mFormat.BlockAlign());
    }
    void SetCurrentPosition(uint32_t bytes) override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        // Rounds down to a whole frame: with 4-byte frames, byte 403 becomes frame 100. The clamp
        // keeps the cursor inside the buffer, because Run reads a sample before it tests for the
        // end.
        uint32_t frame = bytes / uint32_t(mDesc.mFormat.BlockAlign());
        if (mFrames == 0)
            frame = 0;
        else if (frame >= mFrames)
            frame = mFrames - 1;
        mCursor = uint64_t(frame) << 32;
    }
    // Treats the buffer as a ring. With 1000 bytes, a lock of 300 at offset 900 gives 100 bytes
    // for the end and 200 for the start. Both regions lie back to back in the one staging copy, so
    // a second Lock replaces the first.
    bool Lock(uint32_t offset, uint32_t bytes, AudioLockRegions* regions) override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        *regions = AudioLockRegions();
        if (bytes == 0 || bytes > mDesc.mBytes || offset >= mDesc.mBytes)
            return false;
        // Writers get a copy: the output thread keeps reading the live bytes until Unlock.
        mStaging.resize(bytes);
        const uint32_t first = std::min(bytes, mDesc.mBytes - offset);
        const uint8_t* live = Bytes();
        // Filling the copy with the present bytes means that whatever the writer leaves alone goes
        // back unchanged.
        std::memcpy(mStaging.data(), live + offset, first);
        std::memcpy(mStaging.data() + first, live, bytes - first);
        mLockOffset = offset;
        regions->mPtr1 = mStaging.data();
        regions->mBytes1 = first;
        if (bytes > first) {
            regions->mPtr2 = mStaging.data() + first;
            regions->mBytes2 = bytes - first;
        }
        return true;
    }
    void Unlock(const AudioLockRegions& regions) override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        // Regions that do not start at the staging copy, or claim more than it holds, are ignored
        // and the live bytes stay as they are.
        if (regions.mPtr1 != mStaging.data() || regions.mBytes1 + regions.mBytes2 > mStaging.size())
            return;
        uint8_t* live = Bytes();
        std::memcpy(live + mLockOffset, regions.mPtr1, regions.mBytes1);
        if (regions.mPtr2 != nullptr)
            std::memcpy(live, regions.mPtr2, regions.mBytes2);
    }
    void SetVolume(int mB) override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        mVolume = std::clamp(mB, kAudioVolumeMin, kAudioVolumeMax);
    }
    void SetPan(int mB) override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        if (mDesc.mPanControl)
            mPan = std::clamp(mB, -10000, 10000);
    }
    void SetFrequency(uint32_t hz) override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        // Zero is kept and means the format's own rate, as MixInto and Advance read it.
        mFrequency = std::min<uint32_t>(hz, 384000);
    }
    void Set3DPosition(float x, float y, float z) override {
        Touch();
        std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
        (void)y;
        // Height is left out because the mixer takes just the left-right direction from a
        // position.
        mX = x;
        mZ = z;
    }
    void Set3DVelocity(float, float, float) override {}
    void Set3DDistances(float, float) override {}
    void SetCone(int, int, int, float, float, float) override {}
    uint32_t GetSize() const override { return mDesc.mBytes; }
    const AudioFormat& GetFormat() const override { return mDesc.mFormat; }

    // Adds this buffer's next frames into the float sum (called under the lock).
    void MixInto(float* accum, int frames) {
        if (!mPlaying)
            return;
        if (mFrames == 0) {
            mPlaying = false;
            return;
        }
        float left = AudioGainFromMB(mVolume), right = left;
        // Pan lowers the far side and leaves the near one at full volume: a pan of 2000 multiplies
        // left by 0.1. Pan control takes precedence over 3-D, and a stereo buffer gets no 3-D
        // placement.
        if (mDesc.mPanControl) {
            if (mPan > 0)
                left *= AudioGainFromMB(-mPan);
            else if (mPan < 0)
                right *= AudioGainFromMB(mPan);
        } else if (mDesc.m3DControl && mDesc.mFormat.mChannels == 1) {
            const float length = std::sqrt(mX * mX + mZ * mZ);
            // A source at the listener has no direction, and dividing by its length would fail.
            // For x 3 and z 4 the length is 5 and side is 0.6, so left drops to 0.4 and right
            // stays full.
            if (length > 0.001f) {
                const float side = mX / length;   // sine of the azimuth, +1 straight right
                if (side > 0)
                    left *= 1.0f - side;
                else
                    right *= 1.0f + side;
            }
        }
        if (left == 0.0f && right == 0.0f) {
            Advance(frames);
            return;
        }
        const int rate = mFrequency != 0 ? int(mFrequency) : mDesc.mFormat.mSampleRate;
        // Source frames per output frame in 32.32 fixed point: 22050 Hz gives one half, and 44100
        // Hz gives exactly kOne, which selects the fast path in Run.
        const uint64_t step = (uint64_t(rate) << 32) / uint64_t(kAudioOutputRate);
        const int channels = mDesc.mFormat.mChannels, bits = mDesc.mFormat.mBitsPerSample;
        // Channels and bits become template constants here, so the inner loops need not test the
        // format for each sample.
        if (channels == 1 && bits == 16)
            Run<1, 16>(accum, frames, step, left, right);
        else if (channels == 2 && bits == 16)
            Run<2, 16>(accum, frames, step, left, right);
        else if (channels == 1)
            Run<1, 8>(accum, frames, step, left, right);
        else
            Run<2, 8>(accum, frames, step, left, right);
    }

    void DetachFromMixer() { mMixer = nullptr; }
    bool IsPlayingUnlocked() const { return mPlaying; }

private:
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(mSamples.data()); }
    // Must come before the caller takes the lock, as the hook is specified to run outside it.
    void Touch() const {
        if (mMixer != nullptr)
            mMixer->BeforeBufferAccess();
    }

    // Brings both depths to the 16-bit range. 8-bit samples are unsigned around 128, so 200
    // becomes 18432 and 0 becomes -32768.
    template <int Channels, int Bits>
    float Sample(uint32_t frame, int channel) const {
        if (Bits == 16)
            return float(mSamples[size_t(frame) * Channels + size_t(channel)]);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(mSamples.data());
        return (float(bytes[size_t(frame) * Channels + size_t(channel)]) - 128.0f) * 256.0f;
    }

    // Moves the cursor without mixing (a silent buffer still plays on).
    void Advance(int frames) {
        const int rate = mFrequency != 0 ? int(mFrequency) : mDesc.mFormat.mSampleRate;
        const uint64_t step = (uint64_t(rate) << 32) / uint64_t(kAudioOutputRate);
        mCursor += step * uint64_t(frames);
        const uint64_t end = uint64_t(mFrames) << 32;
        // The modulo also covers a step across several loops at once.
        if (mCursor >= end) {
            if (mLoop) {
                mCursor %= end;
            } else {
                mCursor = 0;
                mPlaying = false;
            }
        }
    }

    // Expects the cursor to be inside the buffer on entry and leaves it there. If a one-shot
    // buffer ends early, the rest of the sum is left untouched, which is silence from this buffer.
    template <int Channels, int Bits>
    void Run(float* accum, int frames, uint64_t step, float left, float right) {
        const uint64_t end = uint64_t(mFrames) << 32;
        int i = 0;
        if (step == kOne) {
            // The common case of a buffer at the output rate: whole frames, no interpolation.
            while (i < frames) {
                uint32_t frame = uint32_t(mCursor >> 32);
                // Stops each run at the buffer's end: at frame 90 of 100 with 64 wanted, it mixes
                // 10, wraps, then mixes the other 54.
                const int run = int(std::min<uint64_t>(uint64_t(frames - i), uint64_t(mFrames - frame)));
                float* out = accum + size_t(i) * 2;
                for (int k = 0; k < run; ++k, ++frame, out += 2) {
                    const float l = Sample<Channels, Bits>(frame, 0);
                    const float r = Channels == 2 ? Sample<Channels, Bits>(frame, 1) : l;
                    out[0] += l * left;
                    out[1] += r * right;
                }
                i += run;
                mCursor += uint64_t(run) << 32;
                if (mCursor >= end && !Wrap(end))
                    return;
            }
            return;
        }
        for (; i < frames; ++i) {
            const uint32_t frame = uint32_t(mCursor >> 32);
            uint32_t next = frame + 1;
            // The last frame blends into the first when looping; otherwise it blends with itself,
            // so nothing past the end is read.
            if (next >= mFrames)
                next = mLoop ? 0 : frame;
            // The cursor's low 32 bits are the fraction between the two frames: at one half,
            // samples 100 and 200 give 150.
            const float t = float(uint32_t(mCursor)) * (1.0f / 4294967296.0f);
            const float l0 = Sample<Channels, Bits>(frame, 0), l1 = Sample<Channels, Bits>(next, 0);
            const float l = l0 + (l1 - l0) * t;
            float r = l;
            if (Channels == 2) {
                const float r0 = Sample<Channels, Bits>(frame, 1), r1 = Sample<Channels, Bits>(next, 1);
                r = r0 + (r1 - r0) * t;
            }
            accum[size_t(i) * 2] += l * left;
            accum[size_t(i) * 2 + 1] += r * right;
            mCursor += step;
            if (mCursor >= end && !Wrap(end))
                return;
        }
    }

    // At the end: a looping buffer goes round, another stops with its cursor at the start.
    bool Wrap(uint64_t end) {
        if (mLoop) {
            // Keeps the overshoot so that a loop holds its pitch and timing: in 100 frames, 100.5
            // becomes 0.5, not 0.
            mCursor %= end;
            return true;
        }
        mCursor = 0;
        mPlaying = false;
        return false;
    }

    AudioMixer* mMixer;                 // null once the device is gone
    AudioBufferDesc mDesc;
    std::vector<int16_t> mSamples;      // the buffer's bytes (16-bit storage keeps samples aligned)
    std::vector<uint8_t> mStaging;      // the copy a lock hands out
    // Where Unlock writes the first region back; the second goes to byte 0.
    uint32_t mLockOffset = 0;
    uint32_t mFrames = 0;
    uint64_t mCursor = 0;               // play cursor in frames, 32.32 fixed point
    bool mPlaying = false;
    bool mLoop = false;
    int mVolume = 0;
    int mPan = 0;
    uint32_t mFrequency = 0;
    float mX = 0.0f, mZ = 0.0f;         // 3-D position on the listener's horizontal plane
};

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer() {
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    // Buffers may outlive their device (the engine releases them in its own order); they
    // then only stop answering for it.
    for (MixerBuffer* buffer : mBuffers)
        buffer->DetachFromMixer();
    mBuffers.clear();
}

// Returns null for a bad format, for less than one frame and for more than 128 MiB. The format
// test comes first because BlockAlign is used right after it.
std::unique_ptr<AudioBuffer> AudioMixer::CreateBuffer(const AudioBufferDesc& desc) {
    if (!FormatIsValid(desc.mFormat) || desc.mBytes < uint32_t(desc.mFormat.BlockAlign()) ||
        desc.mBytes > 0x8000000u)
        return nullptr;
    BeforeBufferAccess();
    auto buffer = std::make_unique<MixerBuffer>(this, desc);
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    // The caller owns the buffer; this entry lasts until the buffer's destructor calls Detach.
    mBuffers.push_back(buffer.get());
    return buffer;
}

void AudioMixer::SetListenerFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) {
    (void)distanceFactor;
    (void)rolloffFactor;
    (void)dopplerFactor;
}

// The caller must hold the audio lock, as the buffer's destructor does.
void AudioMixer::Detach(MixerBuffer* buffer) {
    mBuffers.erase(std::remove(mBuffers.begin(), mBuffers.end(), buffer), mBuffers.end());
}

void AudioMixer::Mix(int16_t* out, int frames) {
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    if (frames <= 0)
        return;
    mAccum.assign(size_t(frames) * 2, 0.0f);
    for (MixerBuffer* buffer : mBuffers)
        buffer->MixInto(mAccum.data(), frames);
    // Clipping waits for the full sum, so buffers can cancel out: 30000 + 10000 - 20000 gives
    // 20000, while 40000 would become 32767. Clamping before the cast keeps a loud sum from
    // wrapping to the opposite sign.
    for (size_t i = 0; i < mAccum.size(); ++i) {
        const float v = std::nearbyint(mAccum[i]);
        out[i] = int16_t(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : int(v));
    }
}

// Does not run the clock hook, so the answer is as of the last mix.
int AudioMixer::CountPlaying() const {
    std::lock_guard<std::recursive_mutex> lock(GetAudioLock());
    int count = 0;
    for (const MixerBuffer* buffer : mBuffers)
        count += buffer->IsPlayingUnlocked() ? 1 : 0;
    return count;
}

} // namespace Sexy

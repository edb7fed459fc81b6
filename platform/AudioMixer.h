#pragma once
// The mixer behind every real device: it owns the buffers made through it and sums the
// playing ones into 44.1 kHz 16-bit stereo (see AudioDevice.h for the units and the pan
// law). The SDL output pulls from it in its callback; the offline device pulls from it on
// demand, so a test hears exactly what the engine asked for, sample by sample.

#include "platform/AudioDevice.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Sexy {

class MixerBuffer;

// The device layer's one lock (recursive: an offline device mixes from inside buffer calls).
std::recursive_mutex& GetAudioLock();

// The linear gain of a level in mB: 10^(mB / 2000), 0 at -10000 and below.
float AudioGainFromMB(int mB);

class AudioMixer : public AudioDevice {
public:
    AudioMixer();
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioBufferDesc& desc) override;
    void SetListenerFactors(float distanceFactor, float rolloffFactor, float dopplerFactor) override;
    void CommitDeferred() override {}

    // Mixes the next frames into interleaved stereo (out holds 2 x frames samples); playing
    // buffers move on, buffers played once stop at their end. Takes the audio lock.
    void Mix(int16_t* out, int frames);
    // How many buffers play now.
    int CountPlaying() const;

protected:
    // Called before every buffer operation, outside the lock: the offline device catches up
    // with its clock here, so the engine sees cursors where the time says they are.
    virtual void BeforeBufferAccess() {}

private:
    friend class MixerBuffer;
    void Detach(MixerBuffer* buffer);

    std::vector<MixerBuffer*> mBuffers;   // every live buffer made here (not owned)
    std::vector<float> mAccum;            // the float sum of one mix
};

} // namespace Sexy

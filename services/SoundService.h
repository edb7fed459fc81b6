#pragma once
// The sound engine behind the application shell's hooks: the track managers and the streaming
// thread, the sound lock, the engine's restart, shutdown and activation. The entry point
// installs one with Sexy::SetSoundHooks before it builds the application object.

#include "platform/SoundHooks.h"
#include "services/SoundEngine.h"
#include "services/TrackManager.h"

#include <memory>

class SoundEngineHooks : public Sexy::SoundHooks {
public:
    // Without the thread, whoever drives the clock runs RunSoundThreadPass (the tests do).
    explicit SoundEngineHooks(bool startThread = true) : m_bStartThread(startThread) {}
    ~SoundEngineHooks() override;

    void StartTracks() override;
    void StopTracks() override;
    TrackManager* GetMusicTracks() override { return m_pMusic.get(); }
    TrackManager* GetAmbientTracks() override { return m_pAmbient.get(); }
    void UpdateMusic() override;
    void UpdateAmbient() override;
    void LockSound() override;
    void UnlockSound() override;
    void ReleaseAllVoices() override;
    void Restart(void* window) override;
    void Shutdown() override;
    void SetAppActive(bool active, int64_t activationCounter) override;

private:
    bool m_bStartThread;
    std::unique_ptr<TrackManager> m_pMusic;
    std::unique_ptr<TrackManager> m_pAmbient;
};

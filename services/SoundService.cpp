#include "services/SoundService.h"

SoundEngineHooks::~SoundEngineHooks() { StopTracks(); }

void SoundEngineHooks::StartTracks() {
    m_pMusic = std::make_unique<TrackManager>();
    if (m_bStartThread)
        StartSoundStreamThread(m_pMusic.get());
    m_pAmbient = std::make_unique<TrackManager>();
}

void SoundEngineHooks::StopTracks() {
    DestroyMusic(m_pMusic.get());
    m_pMusic.reset();
    DestroyAmbient(m_pAmbient.get());
    m_pAmbient.reset();
}

void SoundEngineHooks::UpdateMusic() { ::UpdateMusic(m_pMusic.get()); }
void SoundEngineHooks::UpdateAmbient() { ::UpdateAmbient(m_pAmbient.get()); }
void SoundEngineHooks::LockSound() { GetSoundLock().lock(); }
void SoundEngineHooks::UnlockSound() { GetSoundLock().unlock(); }
void SoundEngineHooks::ReleaseAllVoices() { SndReleaseAllVoices(); }
void SoundEngineHooks::Restart(void* window) {
    // The update thread runs already: it must not update while every sound is deleted.
    std::lock_guard<std::mutex> lock(GetSoundLock());
    SndRestart(window);
}

void SoundEngineHooks::Shutdown() {
    SndShutdown();
    SndPurgeLazyLists();
}

void SoundEngineHooks::SetAppActive(bool active, int64_t activationCounter) {
    // The engine notes the activation on its own clock at this very moment.
    (void)activationCounter;
    SndSetAppActive(active);
}

#pragma once
// The application object's calls into the sound engine. The sound engine lives above the
// framework layer, so the shell reaches it only through this interface, installed before
// the application object is built. Programs without the engine (the shell demo, the render
// tool, the framework's tests) keep the silent hooks, which do nothing.

#include <cstdint>

class TrackManager;

namespace Sexy {

class SoundHooks {
public:
    virtual ~SoundHooks() = default;

    // Construction of the application: create the music and ambience track managers and
    // start the sound streaming thread (the first thread the game starts).
    virtual void StartTracks() = 0;
    // Destruction of the application: stop the streaming thread, destroy both managers.
    virtual void StopTracks() = 0;
    virtual TrackManager* GetMusicTracks() = 0;
    virtual TrackManager* GetAmbientTracks() = 0;
    // Per fixed step.
    virtual void UpdateMusic() = 0;
    virtual void UpdateAmbient() = 0;
    // The sound lock, held around the whole creation of the main window.
    virtual void LockSound() = 0;
    virtual void UnlockSound() = 0;
    // Every voice and the device go before the window is destroyed.
    virtual void ReleaseAllVoices() = 0;
    // The sound engine follows the new window (its native handle, or null headless).
    virtual void Restart(void* window) = 0;
    // Engine shutdown and its final purge of pending deletions.
    virtual void Shutdown() = 0;
    // Activation: active, with the activation time on the high-resolution counter; inactive
    // sets the device-lost flag so that the engine releases its voices and device.
    virtual void SetAppActive(bool active, int64_t activationCounter) = 0;
};

// For programs without a sound engine: every call does nothing.
class SilentSoundHooks : public SoundHooks {
public:
    void StartTracks() override {}
    void StopTracks() override {}
    TrackManager* GetMusicTracks() override { return nullptr; }
    TrackManager* GetAmbientTracks() override { return nullptr; }
    void UpdateMusic() override {}
    void UpdateAmbient() override {}
    void LockSound() override {}
    void UnlockSound() override {}
    void ReleaseAllVoices() override {}
    void Restart(void* window) override { (void)window; }
    void Shutdown() override {}
    void SetAppActive(bool active, int64_t activationCounter) override { (void)active; (void)activationCounter; }
};

// The installed hooks (the silent ones unless replaced); never null.
SoundHooks& GetSoundHooks();
// Installs the hooks (null restores the silent ones); the caller keeps ownership and installs
// them before building the application object.
void SetSoundHooks(SoundHooks* hooks);

} // namespace Sexy

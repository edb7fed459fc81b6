#pragma once
// Every short sound of the game (clicks, hint signals, object and scene effects, ambient
// one-shots) by its symbolic id, such as "SE_CLICK_HO", through the one table of the
// application (GameApp::m_SoundEffects). Each row of the built-in list becomes one sound of
// the sound engine, created once at start-up and replayed on every use: playing an effect
// again while it sounds does not restart it. Ids that are not in the table do nothing.

#include <map>
#include <memory>
#include <string>

// One row of the built-in list: the file is relative to "sounds\".
struct SoundEffectDef {
    const char* id;
    const char* path;
    float volume;
    bool positional;
};
// The built-in list (223 rows, no id twice).
const SoundEffectDef* GetSoundEffectDefs(int* count);

// One row made live.
class SoundEffect {
public:
    // Creates the row's sound: 3-D (maximum distance 10000) when positional and its sample is
    // known to be mono, else 2-D; then its volume.
    SoundEffect(const std::string& path, float volume, bool positional);
    // Plays it (a sound that plays already only gains the loop bit when asked). A positional
    // effect first moves to a random point of the circle of radius 300 around the listener.
    void StartSound(bool loop);

    int m_iSoundId = 0;          // 0 when the file cannot be used
    float m_fVolume = 0.0f;
    bool m_bLoop = false;        // set by the last play request, cleared by a stop
    bool m_bPositional = false;
};

class TSoundEffectTable {
public:
    // Builds every row, in list order.
    void LoadSounds();
    void PlaySound(const std::string& id, bool loop);
    // Stops the id's sound (as SndStop) and clears its loop record.
    void StopSound(const std::string& id);
    // Stops every effect whose last play asked for looping, in id order (leaving a scene).
    void StopLoopingSounds();
    // "SE_SUCCESS1", "SE_SUCCESS2" or "SE_SUCCESS3" at random, once.
    void PlayRandomSuccessSound();
    // Forgets every entry (the application's destruction; the sounds go with the engine).
    void Clear() { m_Effects.clear(); }
    // The entry of an id, or null.
    const SoundEffect* Find(const std::string& id) const;
    size_t Size() const { return m_Effects.size(); }
    // How often the id was asked to play since the table was built (a restart is heard
    // once per request, which the mixed sound alone cannot tell).
    int GetPlayCount(const std::string& id) const;

private:
    std::map<std::string, std::unique_ptr<SoundEffect>> m_Effects;
    std::map<std::string, int> m_PlayCounts;
};

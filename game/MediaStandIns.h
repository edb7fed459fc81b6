#pragma once
// Stand-ins for the game's media parts until their own work builds them: the sound-effect
// table, the music and ambience track lists, the cut-scene player, the voice holder, the
// video slot. Each remembers what was asked of it; nothing is heard or shown.

#include <string>
#include <vector>

class TkvFunctorBase;

// Stand-in sound-effect table: remembers what was asked of it.
class TSoundEffectTable {
public:
    void LoadSounds() { m_bLoaded = true; }
    void PlaySound(const std::string& id, bool loop);
    void StopSound(const std::string& id);
    void StopLoopingSounds() { m_Looping.clear(); }
    void PlayRandomSuccessSound() { PlaySound("SE_SUCCESS1", false); }
    void Clear() { m_Played.clear(); m_Looping.clear(); }

    bool m_bLoaded = false;
    std::vector<std::string> m_Played;
    std::vector<std::string> m_Looping;
};

class TTrailer {
public:
    TTrailer(int nextState, int number, const char* folder, bool standalone)
        : m_iNextState(nextState), m_iNumber(number), m_strFolder(folder), m_bStandalone(standalone) {}
    void Stop() {}
    void StartTrailer(TkvFunctorBase* endCallback);

    int m_iNextState, m_iNumber;
    std::string m_strFolder;
    bool m_bStandalone;
};

class TVoice {};
class VideoPlayerSlot {
public:
    void Update() {}
};
class WidgetRecord {};

// ---- Music and ambience ------------------------------------------------------------------

// Stand-in for the track managers: the lists and the requests, nothing plays.
struct TTrackListStandIn {
    struct Track {
        std::string path;
        float volume = 0.0f;
        bool oneShot = false;
    };
    std::vector<Track> music, ambience;
    int currentMusic = 0, currentAmbience = 0;
    std::vector<int> musicRequests;   // every PlayMusicTrack, in order
};
TTrackListStandIn& GetTrackListStandIn();
void AddMusicTrack(const char* path, float volume, bool oneShot);
void AddAmbientTrack(const char* path, float volume);
// Asking for the track already playing changes nothing.
void PlayMusicTrack(int id);
void PlayAmbientTrack(int id);

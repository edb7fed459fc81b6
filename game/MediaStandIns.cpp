#include "game/MediaStandIns.h"

#include "engine/kvCallback.h"

#include <algorithm>

void TSoundEffectTable::PlaySound(const std::string& id, bool loop) {
    m_Played.push_back(id);
    if (loop && std::find(m_Looping.begin(), m_Looping.end(), id) == m_Looping.end())
        m_Looping.push_back(id);
}

void TSoundEffectTable::StopSound(const std::string& id) {
    m_Looping.erase(std::remove(m_Looping.begin(), m_Looping.end(), id), m_Looping.end());
}

void TTrailer::StartTrailer(TkvFunctorBase* endCallback) {
    // Nothing to show yet: the cut-scene ends at once.
    if (endCallback != nullptr) {
        endCallback->Invoke(nullptr);
        delete endCallback;
    }
}

// ---- Music and ambience ------------------------------------------------------------------

TTrackListStandIn& GetTrackListStandIn() {
    static TTrackListStandIn tracks;
    return tracks;
}

void AddMusicTrack(const char* path, float volume, bool oneShot) {
    GetTrackListStandIn().music.push_back({path, volume, oneShot});
}

void AddAmbientTrack(const char* path, float volume) { GetTrackListStandIn().ambience.push_back({path, volume, false}); }

void PlayMusicTrack(int id) {
    TTrackListStandIn& tracks = GetTrackListStandIn();
    tracks.musicRequests.push_back(id);
    tracks.currentMusic = id;
}

void PlayAmbientTrack(int id) { GetTrackListStandIn().currentAmbience = id; }

#pragma once
// The music and the ambience channel: each a TrackManager with a numbered list of tracks
// (whole audio files held in memory, ids from 1) that plays at most two of them at a time as
// stream sounds, cross-fading linearly in amplitude from the current track (A) to a newly
// chosen one (B). The application owns both (m_pMusicTracks, m_pAmbientTracks); the game
// fills them at start and switches by number; the framework's update step calls UpdateMusic
// and UpdateAmbient every 10 ms. Track 1 of each list is silence: switching to it fades out.
//
// A looping track enters where it would be had it played since the program started. A track
// whose file is missing or bad keeps its id and plays nothing, so later ids stay put.
//
// SoundStreamThread drives the engine's update every 0.1 s under the sound lock; the music
// manager keeps its handle. Every operation takes a null manager and then does nothing.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct AudioTrack {
    std::vector<uint8_t> bytes;   // the whole file; empty for a track that plays nothing
    uint32_t fileSize = 0;
    float duration = 0.0f;        // seconds
    float volume = 0.0f;          // full volume, 0..1
    uint32_t sampleRate = 0;
    uint8_t bitsPerSample = 0;
    uint8_t stereo = 0;
    uint8_t oneShot = 0;          // plays once (music only)
};

class TrackManager {
public:
    std::vector<AudioTrack> tracks;
    int streamA = 0;              // the current track's stream
    uint16_t trackA = 0;
    int streamB = 0;              // the incoming track's stream during a cross-fade
    uint16_t trackB = 0;
    float fadeEnd = 0.0f;         // precise seconds; 0 = no cross-fade
    float fadeDuration = 0.0f;
    std::thread thread;           // SoundStreamThread (music manager only)
};

// Adds a track; the new number of tracks, or 0 when the file is missing or bad (its id is kept
// by a silent track all the same).
int AddMusicTrack(TrackManager* manager, const char* path, float volume, bool oneShot);
int AddAmbientTrack(TrackManager* manager, const char* path, float volume);
// Switches the music: true when a switch started; false for 0, an id past the list, the
// current track, or the incoming one during a cross-fade.
bool PlayMusicTrack(TrackManager* manager, int trackId);
// Switches the ambience; during a cross-fade the outgoing track may be chosen again (the
// fade turns back to it).
void PlayAmbientTrack(TrackManager* manager, int trackId);
// Once per update step: ends a finished cross-fade, sets the volumes.
void UpdateMusic(TrackManager* manager);
void UpdateAmbient(TrackManager* manager);
void UpdateTrackVolumes(TrackManager* manager);
// Stops the thread (music) and frees the tracks; the streams go with the engine's shutdown.
void DestroyMusic(TrackManager* manager);
void DestroyAmbient(TrackManager* manager);

// The sound lock: held by the thread around each update and by the main window's creation.
std::mutex& GetSoundLock();
// Starts SoundStreamThread into the music manager.
void StartSoundStreamThread(TrackManager* music);
// One pass of the thread's loop, without its sleep: under the sound lock, the engine's update
// when more than 0.1 s have passed since the last one. The harness runs it from its steps.
void RunSoundThreadPass();

/*
 * Keeps numbered lists of sound files in memory and plays one track per manager, with a second one
 * during a cross-fade. Music and ambience share the same path: adding stores the file's bytes,
 * switching fills slot A or B, and the regular update moves B into A once the fade time has
 * passed. A new stream starts at volume 0, so it is heard only after a volume update. A separate
 * thread, stopped through one process-wide flag, drives the engine's update under the sound lock.
 */
#include "services/TrackManager.h"

#include "platform/Debug.h"
#include "services/AudioFile.h"
#include "services/FileTable.h"
#include "services/SoundEngineState.h"

#include <chrono>
#include <cmath>

namespace {

std::atomic<bool> gQuit{false};
// Serialises UpdateAmbient, so two calls cannot both move slot B into A for the same finished
// fade.
std::mutex gAmbientLock;

// Pushes an entry whether or not the file is good, and only the return value tells the two apart.
// With 3 tracks present, a bad fourth file returns 0 and the next good one returns 5.
int AddTrack(TrackManager* m, const char* path, float volume, bool oneShot) {
    if (m == nullptr || path == nullptr)
        return 0;
    AudioTrack track;
    track.volume = volume;
    track.oneShot = oneShot ? 1 : 0;
    bool good = ReadWholeFile(path, &track.bytes);
    if (good && track.bytes.size() < size_t(kAudioFileHeaderSize)) {
        LogBadSoundFileOnce(path, "shorter than its header");
        good = false;
    }
    if (good) {
        uint8_t header[kAudioFileHeaderSize];
        FindAudioDataChunk(header, track.bytes.data(), track.bytes.size());
        const AudioHeaderInfo info = ParseAudioHeader(header);
        if (const char* problem = AudioHeaderProblem(header)) {
            LogBadSoundFileOnce(path, problem);
            good = false;
        } else {
            track.fileSize = uint32_t(track.bytes.size());
            // Seconds of sound: 352800 data bytes at 176400 bytes per second give 2.0.
            track.duration = float(double(info.dataSize) / double(info.byteRate));
            track.sampleRate = info.sampleRate;
            track.bitsPerSample = uint8_t(info.bitsPerSample);
            track.stereo = info.channels == 2 ? 1 : 0;
        }
    }
    if (!good) {
        // A silent track keeps the id, so the tracks after it keep theirs.
        track.bytes.clear();
        track.fileSize = 0;
    }
    m->tracks.push_back(std::move(track));
    return good ? int(m->tracks.size()) : 0;
}

// Fills slot 0 (A) or 1 (B) and overwrites its stream number, so the caller must have emptied or
// moved the slot first. The id is used as an index unchecked; Switch has tested it. A silent track
// leaves stream 0 but still records its id.
void StartStream(TrackManager* m, int id, int slot, bool music) {
    const double now = SndPreciseNow();
    const AudioTrack& track = m->tracks[size_t(id - 1)];
    int stream = 0;
    if (!track.bytes.empty()) {
        SndSetStreamFormat(int(track.sampleRate), track.bitsPerSample);
        uint32_t flags = SND_2D | SND_NOT_SILENCED | SND_STREAM;
        if (music)
            flags |= SND_SYSTEM_ID;
        if (track.stereo)
            flags |= SND_STEREO;
        stream = SndCreate(music ? "MUSIC TRACK" : "AMBIENT TRACK", flags);
        SndSetVolumeGroup(stream, music ? VOLUME_MUSIC : VOLUME_SFX);
        SndSetPriority(stream, 20);
        SndSetClockCategory(stream, music ? 3 : 0);
        const bool repeat = !track.oneShot;
        if (repeat)
            SndQueueRepeatBegin(stream);
        SndQueueOggBlock(stream, track.bytes.data(), track.fileSize);
        if (repeat)
            SndQueueRepeatEnd(stream);
        SndSetVolume(stream, 0.0f);
        // A duration of 0 must not reach the division below.
        if (track.oneShot || track.duration <= 0.0f) {
            SndPlay(SND_LOOP, stream);
        } else {
            const double duration = double(track.duration);
            // The remainder of the clock by the length: at 130 s a 60 s track enters at 10 s.
            SndPlayFrom(SND_LOOP, stream, now - std::floor(now / duration) * duration);
        }
    }
    if (slot == 0) {
        m->streamA = stream;
        m->trackA = uint16_t(id);
    } else {
        m->streamB = stream;
        m->trackB = uint16_t(id);
    }
}

bool Switch(TrackManager* m, int id, bool music) {
    if (m == nullptr || id <= 0 || id > int(m->tracks.size()))
        return false;
    // Music refuses both the current and the incoming track. Ambience accepts the current one
    // again while an incoming stream exists.
    if (music) {
        if (id == m->trackA || (id == m->trackB && m->streamB != 0))
            return false;
    } else {
        if (id == m->trackB && m->streamB != 0)
            return false;
        if (id == m->trackA && m->streamB == 0)
            return false;
    }
    const bool oneShot = m->tracks[size_t(id - 1)].oneShot != 0;
    const float duration = oneShot ? (music ? 0.1f : 1.0f) : 2.0f;
    m->fadeDuration = duration;
    if (m->trackA != 0) {
        // Only two slots exist, so a switch during a fade from 2 to 3 drops 2 at once, makes 3 the
        // outgoing track and brings the new one in as B. The track number is tested too because a
        // silent track has no stream.
        if (m->streamB != 0 || m->trackB != 0) {
            SndDelete(m->streamA);
            m->streamA = m->streamB;
            m->trackA = m->trackB;
            m->streamB = 0;
            m->trackB = 0;
        }
        m->fadeEnd = float(SndPreciseNow() + duration);
        StartStream(m, id, 1, music);
        return true;
    }
    // Nothing is playing yet, so the track goes straight into A and the next volume update gives
    // it full volume.
    m->fadeEnd = 0.0f;
    m->fadeDuration = 0.0f;
    StartStream(m, id, 0, music);
    return true;
}

void Update(TrackManager* m) {
    const double now = SndPreciseNow();
    // fadeEnd is tested for 0 first, since 0 means no fade rather than one long over.
    if (m->fadeEnd != 0.0f && double(m->fadeEnd) < now) {
        SndDelete(m->streamA);
        m->streamA = m->streamB;
        m->trackA = m->trackB;
        m->streamB = 0;
        m->trackB = 0;
        m->fadeEnd = 0.0f;
    }
    UpdateTrackVolumes(m);
}

float TrackVolume(const TrackManager* m, int id) {
    // Ids count from 1, hence the index less one; 0 and ids past the list give silence.
    return id > 0 && id <= int(m->tracks.size()) ? m->tracks[size_t(id - 1)].volume : 0.0f;
}

void ThreadMain() {
    while (!gQuit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RunSoundThreadPass();
    }
}

} // namespace

int AddMusicTrack(TrackManager* manager, const char* path, float volume, bool oneShot) {
    return AddTrack(manager, path, volume, oneShot);
}

int AddAmbientTrack(TrackManager* manager, const char* path, float volume) {
    return AddTrack(manager, path, volume, false);
}

bool PlayMusicTrack(TrackManager* manager, int trackId) { return Switch(manager, trackId, true); }

void PlayAmbientTrack(TrackManager* manager, int trackId) { Switch(manager, trackId, false); }

void UpdateMusic(TrackManager* manager) {
    if (manager != nullptr)
        Update(manager);
}

void UpdateAmbient(TrackManager* manager) {
    if (manager == nullptr)
        return;
    std::lock_guard<std::mutex> lock(gAmbientLock);
    Update(manager);
}

void UpdateTrackVolumes(TrackManager* m) {
    if (m == nullptr)
        return;
    const double now = SndPreciseNow();
    if (!(double(m->fadeEnd) > now)) {
        if (m->trackA != 0) {
            const float v = TrackVolume(m, m->trackA);
            SndSetVolume(m->streamA, v < 0.0f ? 0.0f : v);
        }
        return;
    }
    // The share of the fade still to run: 0.5 s left of 2 s gives 0.25, so A plays at a quarter of
    // its own volume and B at three quarters.
    double r = m->fadeDuration > 0.0f ? (double(m->fadeEnd) - now) / double(m->fadeDuration) : 0.0;
    r = r < 0.0 ? 0.0 : r > 1.0 ? 1.0 : r;
    SndSetVolume(m->streamA, float(double(TrackVolume(m, m->trackA)) * r));
    SndSetVolume(m->streamB, float(double(TrackVolume(m, m->trackB)) * (1.0 - r)));
}

void DestroyMusic(TrackManager* manager) {
    if (manager == nullptr)
        return;
    // The thread is joined before the tracks are cleared, so none of its passes runs while their
    // bytes are freed. The flag is then lowered again for a later start.
    if (manager->thread.joinable()) {
        gQuit = true;
        manager->thread.join();
        gQuit = false;
    }
    manager->tracks.clear();
}

void DestroyAmbient(TrackManager* manager) {
    if (manager != nullptr)
        manager->tracks.clear();
}

std::mutex& GetSoundLock() {
    static std::mutex lock;
    return lock;
}

void StartSoundStreamThread(TrackManager* music) {
    // A joinable thread is already started; assigning over it would terminate the program.
    if (music == nullptr || music->thread.joinable())
        return;
    gQuit = false;
    music->thread = std::thread(&ThreadMain);
}

void RunSoundThreadPass() {
    const double now = SndPreciseNow();
    std::lock_guard<std::mutex> lock(GetSoundLock());
    // The thread comes by about every 10 ms, but this test holds updates to intervals above 0.1 s.
    if (now > SndLastUpdateTime() + 0.1)
        SndUpdate();
}

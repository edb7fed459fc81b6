#pragma once
// The sound engine: every effect, music and ambience stream and cut-scene voice of the game,
// as plain Snd... functions over one engine state. Callers work with integer sound ids
// (0 = none); the engine decides by itself which sounds get one of its 32 voices on the
// device. A sound without a voice keeps "playing" on its clock and is heard from where it
// would be by now once it gets one.
//
// A sample sound is one audio file under "sounds\" (see AudioFile.h); a stream sound has no
// file and plays its queue of stream commands (repeat blocks and Ogg blocks held in memory).
//
// Gains are linear factors 0..1 until they reach the device, as 3200 x log10(gain)
// hundredths of a decibel, floored at gain 0.01 (-6400).
//
// Threads and locks, in the order in which they may nest: the sound lock (the update thread
// around each update, the main thread around the creation of the main window), the engine
// lock (every call below that writes a sound or the engine state, voice allocation, device
// re-creation), the list lock of the lazy lists, then the device layer's own lock. The
// active, lost and quit flags and the last update time are atomic.
//
// The device comes from the installed factory (SDL, offline, none); with none, or when it
// fails, every operation still works on the sound objects and nothing is heard.

#include "platform/AudioDevice.h"
#include "services/LazyList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Bits of SndCreate's flags and of a sound.
enum SoundFlags : uint32_t {
    SND_HELD = 0x1,                  // counts as inaudible (nothing sets it)
    SND_OUT_OF_RANGE = 0x2,          // engine: beyond its culling distance
    SND_2D = 0x4,                    // no 3-D position: panned instead; maximum distance 0
    SND_PLAYING = 0x8,               // playing, with or without a voice
    SND_LOOP = 0x10,                 // loops; its voice plays looped
    SND_NOT_SILENCED = 0x20,         // exempt from the engine-wide silence
    SND_STREAM = 0x80,               // fed by stream commands; no file
    SND_CONE = 0x100,                // its voice gets a directional cone (nothing sets it)
    SND_AT_LISTENER = 0x400,         // 3-D at the listener: no distance gain, sorts as 2-D
    SND_STEREO = 0x800,              // a stream of two channels
    SND_COMMIT_ON_START = 0x1000,    // engine: commit deferred 3-D settings when it starts
    SND_ALWAYS_FIRST = 0x2000,       // first in voice allocation; keeps a voice it holds
    SND_FREQUENCY_CONTROL = 0x4000,  // its voice buffer has frequency control
    SND_LOAD_PHN = 0x8000,           // load the phoneme file beside the sound
    SND_OWN_VOLUME = 0x10000,        // the volume group's gain is not applied
    SND_RESTART_LATE = 0x20000,      // a late voice starts it from its start, not its virtual position
    SND_SYSTEM_ID = 0x40000,         // its id comes from the system range 1..127
    SND_LISTED_ID = 0x80000,         // its id is also kept in the listed-id list
    SND_STEREO_FILE = 0x100000,      // engine: its file has two channels
};

// The user gain groups.
enum VolumeGroup { VOLUME_SFX = 0, VOLUME_MUSIC = 1, VOLUME_AMBIENT = 3 };

// Engine flag bits.
enum SoundEngineFlags : uint32_t {
    SND_ENGINE_DEVICE = 0x1,          // the device was created by SndInit
    SND_ENGINE_SILENCE = 0x4,         // engine-wide silence (nothing sets it)
    SND_ENGINE_EAX = 0x20,            // never set: there is no EAX here
    SND_ENGINE_DIRECTION_MODE = 0x40, // sounds straight ahead are brought nearer (nothing sets it)
};

struct SndVector {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct OggMemoryDecoder;

// A queued command of a stream.
enum StreamCommandKind { STREAM_REPEAT_BEGIN = 1, STREAM_REPEAT_END = 2, STREAM_SILENCE = 3, STREAM_OGG_BLOCK = 4 };
struct StreamCommand {
    int32_t kind = 0;
    int32_t value = 0;                 // the repeat count of a repeat block
    double length = 0.0;               // frames (silence and Ogg blocks)
    std::vector<uint8_t> pcm;          // PCM held in memory (nothing fills it)
    OggMemoryDecoder* decoder = nullptr;   // owned
    uint32_t decodedSize = 0;          // bytes of PCM the block decodes to
};

// One sound. Fields the engine owns are written under the engine lock.
struct SoundObject {
    int32_t id = 0;
    int32_t voice = -1;                // the voice slot it holds, -1 none
    uint32_t flags = 0;
    float volume = 1.0f;
    int32_t frequency = 0;             // override, 0 = the file's own rate
    float maxDistance = 0.0f;
    SndVector position, velocity, coneOrientation;
    float coneOutside = 0.0f, coneInside = 0.0f, coneOutsideAngle = 0.0f;
    double length = 0.0;               // seconds (0 for streams)
    double playOffset = 0.0;           // seconds added to the elapsed time
    double startTime = 0.0;            // seconds on its clock when last started
    double streamTime = 0.0;           // stream seconds already written
    int32_t sampleRate = 0;
    int32_t bytesPerFrame = 0;
    std::string name;                  // "sounds\..." or "STREAM: ..."
    std::vector<uint32_t> phonemes;
    int32_t priority = 0;
    uint8_t clockCategory = 0;         // 2 the precise clock, else the game clock
    uint8_t category = 0;
    LazyList commands;                 // owned StreamCommand records
    LazyListNode* categoryNode = nullptr;
    LazyListNode* idNode = nullptr;
    LazyListNode* listedNode = nullptr;
    bool stopRequest = false;
    uint8_t volumeGroup = 0;
    bool playedOnVoice = false;
};

// ---- Set-up ------------------------------------------------------------------------------------

// Makes the device for a window; null when there is none (the no-device path).
using SndDeviceFactory = std::function<std::unique_ptr<Sexy::AudioDevice>(void* window)>;
// Installs the factory (an empty one: no device).
void SndSetDeviceFactory(SndDeviceFactory factory);
// The clocks of the game: the precise time and the game time (which stands still in a pause),
// in seconds. Both default to the platform counter.
using SndClockReader = double (*)();
void SndSetClockReaders(SndClockReader precise, SndClockReader game);

// ---- Engine life cycle (device and update) --------------------------------------------------

// Builds the engine state (cache, groups, gains) and creates the device.
void SndInit(void* window);
// Deletes every sound, releases the device, frees the sample cache, then SndInit; 1.
int SndRestart(void* window);
// Deletes every sound, releases the device, frees the sample cache.
void SndShutdown();
// The periodic update: the lost-device path, then voice allocation of every group.
void SndUpdate();
// Releases every voice and the device (window creation, under the sound lock).
void SndReleaseAllVoices();
// Activation from the window: active notes the time; inactive marks the device lost.
void SndSetAppActive(bool active);
// Whether a device exists now (the main menu tells the player when none does).
bool SndHasDevice();
// The device, for tests and tools (null when none).
Sexy::AudioDevice* SndGetDevice();
// Seconds (precise clock) of the last update.
double SndLastUpdateTime();
// Bit n silences every sound of clock category n (the options' "MuteAll" sets bits 0-3).
void SndSetSilencedCategories(uint16_t bits);
uint16_t SndGetSilencedCategories();
uint32_t SndGetEngineFlags();
// The format of the next stream created (cut-scene music sets it before its stream).
void SndSetStreamFormat(int sampleRate, int bitsPerSample);
// The engine lock (recursive).
std::recursive_mutex& SndEngineLock();

// ---- Sound objects ----------------------------------------------------------------------------

// A sound: a file under "sounds\" (the name relative to it) or, with SND_STREAM, a stream
// (the name may be null). 0 when the file is missing or bad or no system id is free.
int SndCreate(const char* name, uint32_t flags);
void SndDelete(int id);
// Starts a sound that is not playing (its loop bit becomes exactly what extraFlags asks); a
// playing one is not restarted and only gains the extra bits.
void SndPlay(uint32_t extraFlags, int id);
// As SndPlay, heard from the given seconds in.
void SndPlayFrom(uint32_t extraFlags, int id, double seconds);
void SndStop(int id);
void SndSetVolume(int id, float volume);
void SndSetPosition(int id, const SndVector& position);
void SndSetMaxDistance(int id, float distance);
void SndSetPriority(int id, int priority);
void SndSetVolumeGroup(int id, int group);
void SndSetClockCategory(int id, int clockCategory);
// The sound, or null. The pointer is valid until SndDelete; read it under the engine lock.
SoundObject* SndFind(int id);
double SndGetLength(int id);
// Channels of the cached sample "sounds\" + name, 0 when it is not cached (never loads).
int SndGetFileChannels(const char* name);
// Stream commands: a repeat block of 32000 passes, and an Ogg block over a whole audio file
// in memory (header + Ogg stream) that the caller keeps alive while the command exists. A
// block whose header fails AudioHeaderProblem is not queued (the caller, who knows the
// file, says so).
void SndQueueRepeatBegin(int id);
void SndQueueRepeatEnd(int id);
void SndQueueOggBlock(int id, const uint8_t* bytes, uint32_t size);
float SndGetGroupVolume(int group);
void SndSetGroupVolume(int group, float gain);
// The listener stays at the origin facing +z: this changes nothing that is heard.
void SndSetListener(const SndVector& position, const SndVector& second);
// Seconds on a clock category: 2 the precise clock, else the game clock.
double SndClockTime(int clockCategory);
// Deletes every sound and releases every voice.
void SndReleaseAll();
// Reclaims the lazy lists' deleted nodes (once, at exit, after SndShutdown).
void SndPurgeLazyLists();

// ---- Voice allocation and gains ------------------------------------------------------------

// One allocation pass of a voice group.
void SndAllocateGroupVoices(int group);
// The device volume of a gain: 3200 x log10(gain) truncated, gain clamped to 0.01..1.
int SndVolumeFromGain(float gain);
// (1 - f) table[i] + f table[i + 1] over the table (1 - i/10)^2, for d < m.
float SndDistanceGain(float distance, float maxDistance);
// -1 when a deserves a voice before b, else 1.
int SndCompareVoiceCandidates(const SoundObject* a, const SoundObject* b);
int SndFindVoiceGroup(const SoundObject* sound);
bool SndIsInaudible(const SoundObject* sound);
// Adds a voice group of free slots; -1 when fewer free slots remain than asked.
int SndAddVoiceGroup(int category, float maxDistance, int voices);

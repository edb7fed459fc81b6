#pragma once
// The sound engine's internal state, shared by its source files (and read by its tests).

#include "services/AudioFile.h"
#include "services/SoundEngine.h"

#include <atomic>

constexpr int kSoundVoices = 32;
constexpr int kMaxVoiceGroups = 256;
constexpr int kSoundCategories = 128;
constexpr int kStreamBufferBytes = 176400;   // one second of 44.1 kHz 16-bit stereo
constexpr uint32_t kVoicePlaying = 8;

// One voice slot of the device.
struct SoundVoice {
    int32_t owner = 0;                 // the sound holding it, 0 none
    uint32_t flags = 0;                // kVoicePlaying
    uint8_t group = 0;                 // its group + 1, 0 none
    SndVector position, velocity;      // last sent
    int32_t volume = -1;               // mB last sent, -1 nothing yet
    int32_t frequency = 0;
    int32_t coneOutsideVolume = 0;
    float coneInside = 0.0f, coneOutside = 0.0f;
    SndVector coneOrientation;
    float minDistance = 0.0f, maxDistance = 0.0f;
    // Stream writing: the locked regions, the write cursor, rate and frame size.
    Sexy::AudioLockRegions locked;
    Sexy::AudioLockRegions lockedWhole;   // the regions as the lock returned them
    uint32_t writeCursor = 0;
    int32_t sampleRate = 0;
    int32_t bytesPerFrame = 0;
    uint32_t bufferLength = 0;
    std::unique_ptr<Sexy::AudioBuffer> buffer;
    bool has3D = false;
    bool startFailureLogged = false;
};

struct VoiceGroup {
    bool inUse = false;
    bool bounded = false;
    uint8_t category = 0;
    uint8_t voiceCount = 0;
    float minDistanceSq = 0.0f;
    float maxDistanceSq = 0.0f;
    uint8_t slots[kSoundVoices] = {};
    float lastAllocation = 0.0f;       // precise seconds of the last hand-out
};

struct SoundCategory {
    int count = 0;
    int groups[32] = {};
};

struct SoundEngineState {
    std::unique_ptr<Sexy::AudioDevice> device;
    bool deviceReady = false;
    uint32_t flags = 0;
    void* window = nullptr;
    float groupGains[16] = {};
    uint16_t silenced = 0;
    int voiceCount = kSoundVoices;
    SoundVoice voices[kSoundVoices];
    VoiceGroup groups[kMaxVoiceGroups];
    int groupCount = 0;
    SoundCategory categories[kSoundCategories];
    LazyList idLists[256];
    LazyList categoryLists[kSoundCategories];
    LazyList listedIds;
    SampleCache cache;
    std::atomic<bool> appActive{true};
    std::atomic<bool> deviceLost{false};
    std::atomic<double> activationTime{0.0};
    std::atomic<double> lastUpdate{0.0};
    int idCounter = 128;
    int systemIdCounter = 1;
    int streamRate = 44100;
    int streamBits = 16;
    double purgeTime = 0.0;
};

SoundEngineState& SndState();
double SndPreciseNow();
double SndGameNow();

// Voice primitives (engine lock held).
void SndReleaseVoice(int slot);
void SndStopVoice(SoundVoice* voice);
void SndStartVoice(SoundVoice* voice, bool loop);
void SndFreeVoice(SoundVoice* voice);
bool SndLoadStaticVoice(SoundVoice* voice, const std::string& name, uint32_t flags);
bool SndCreateStreamVoice(SoundVoice* voice, uint32_t flags, int sampleRate, int bytesPerFrame);
void SndSetPlayPosition(SoundVoice* voice, uint32_t bytes);
uint32_t SndGetPlayPosition(SoundVoice* voice);
void SndUpdateVoice(SoundObject* sound);
void SndCullByDistance(SoundObject* sound);
float SndDirectionalDistance(const SndVector& v);
// Stops the sound as SndStop does (engine lock held).
void SndStopSound(SoundObject* sound);

// Streams (engine lock held).
void SndFillStream(SoundObject* sound, bool first);
double SndLockStreamRegion(SoundVoice* voice, double seconds);
void SndUnlockStreamRegion(SoundVoice* voice);
void SndWriteStreamBytes(SoundVoice* voice, const uint8_t* bytes, uint32_t count);
void SndWriteStreamSilence(SoundVoice* voice, uint8_t fill, uint32_t count);
void SndFreeStreamCommands(SoundObject* sound);

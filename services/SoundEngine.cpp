// The engine's core: its state, the device and its loss, the periodic update, the voice
// slots with their buffers, voice groups, and the allocation of voices to sounds.

#include "services/SoundEngineState.h"

#include "platform/Clock.h"
#include "platform/Debug.h"
#include "services/FileTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

SoundEngineState* gState = nullptr;
SndDeviceFactory gFactory;

// Falls back to 0.0 when the counter reports no frequency, which avoids a division by zero.
double CounterSeconds() {
    const int64_t freq = Sexy::GetPerformanceFrequency();
    return freq > 0 ? double(Sexy::GetPerformanceCounter()) / double(freq) : 0.0;
}

// Two clocks in seconds, both on the performance counter until SndSetClockReaders replaces them.
// Clock category 2 follows the precise one, the other categories the game's.
SndClockReader gPrecise = &CounterSeconds;
SndClockReader gGame = &CounterSeconds;

// Gain at each tenth of a sound's maximum distance: entry i is (1 - i/10) squared, so entry 1 is
// 0.9 * 0.9 = 0.81. The eleventh entry lets SndDistanceGain read i + 1 for i up to 9.
const float kDistanceGains[11] = {1.0f, 0.81f, 0.64f, 0.49f, 0.36f, 0.25f, 0.16f, 0.09f, 0.04f, 0.01f, 0.0f};
// Cosines of 0.1 and 0.5 radian off the front vector. A larger cosine means a smaller angle, so
// "greater than" tests for being inside the cone.
const float kCosNarrow = std::cos(0.1f);
const float kCosWide = std::cos(0.5f);
// Seconds that must pass in a group between two rounds of handing out voices.
constexpr double kAllocationInterval = 0.05;
constexpr int kMaxCandidates = 4096;

struct BuiltInGroup {
    int category;
    float maxDistance;
    int voices;
};
// The order matters. SndFindVoiceGroup takes the first group that fits, so the 1500 group of
// category 3 must precede its unbounded one. The first entry becomes group 0, whose voices can be
// taken from playing sounds. Together the groups ask for 31 voices.
const BuiltInGroup kBuiltInGroups[] = {
    {0, 1e10f, 12}, {1, 1e10f, 3}, {2, 1e10f, 4}, {3, 1500.0f, 3}, {3, 1e10f, 3}, {4, 1e10f, 3}, {5, 1e10f, 3},
};

float DistanceSq(const SndVector& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
float DistanceSq(const SndVector& a, const SndVector& b) {
    const SndVector d{a.x - b.x, a.y - b.y, a.z - b.z};
    return DistanceSq(d);
}

bool Is2D(const SoundObject* s) { return (s->flags & (SND_2D | SND_AT_LISTENER)) != 0; }

double Elapsed(const SoundObject* s) { return SndClockTime(s->clockCategory) - s->startTime + s->playOffset; }

// The sound's squared distance from the listener, which never leaves the origin.
float ListenerDistanceSq(const SoundObject* s) { return DistanceSq(s->position); }

bool SndCreateDevice(void* window) {
    SoundEngineState& st = SndState();
    if (!gFactory)
        return false;
    st.device = gFactory(window);
    if (!st.device)
        return false;
    st.deviceReady = true;
    return true;
}

void SndReleaseDevice(bool finalRelease) {
    (void)finalRelease;   // there is no COM to end: the SDL output itself stays open
    SoundEngineState& st = SndState();
    st.device.reset();
    st.deviceReady = false;
}

// The factors are set on the device object, so this has to follow the creation of a new one.
void ApplyListenerFactors() {
    SoundEngineState& st = SndState();
    if (st.device)
        st.device->SetListenerFactors(0.01f, 2.0f, 30.0f);
}

void ReleaseEveryVoice() {
    for (int i = 0; i < kSoundVoices; ++i)
        SndReleaseVoice(i);
}

} // namespace

SoundEngineState& SndState() {
    if (gState == nullptr)
        gState = new SoundEngineState();   // lives to the end of the process, like its lists
    return *gState;
}

double SndPreciseNow() { return gPrecise(); }
double SndGameNow() { return gGame(); }

// Recursive because locked functions call each other: SndInit holds the lock while
// SndAddVoiceGroup and SndAllocateGroupVoices take it again.
std::recursive_mutex& SndEngineLock() {
    static std::recursive_mutex lock;
    return lock;
}

void SndSetDeviceFactory(SndDeviceFactory factory) { gFactory = std::move(factory); }

// A null reader puts the performance counter back for that clock.
void SndSetClockReaders(SndClockReader precise, SndClockReader game) {
    gPrecise = precise != nullptr ? precise : &CounterSeconds;
    gGame = game != nullptr ? game : &CounterSeconds;
}

double SndClockTime(int clockCategory) { return clockCategory == 2 ? SndPreciseNow() : SndGameNow(); }

// ---- Life cycle ------------------------------------------------------------------------------

void SndInit(void* window) {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    SoundEngineState& st = SndState();
    SampleCacheFree(&st.cache);
    st.voiceCount = kSoundVoices;
    for (VoiceGroup& g : st.groups)
        g = VoiceGroup();
    st.groupCount = 0;
    for (SoundCategory& c : st.categories)
        c = SoundCategory();
    for (LazyList& list : st.categoryLists)
        list.DeleteAll();
    // Group 0 marks a voice as unassigned. With the group count also back at zero, the loop below
    // finds free voices and numbers the built-in groups in table order.
    for (SoundVoice& v : st.voices)
        v.group = 0;
    for (float& gain : st.groupGains)
        gain = 1.0f;
    for (const BuiltInGroup& g : kBuiltInGroups)
        SndAddVoiceGroup(g.category, g.maxDistance, g.voices);
    st.flags = 0;
    st.silenced = 0;
    for (LazyList& list : st.idLists)
        list.DeleteAll();
    st.device.reset();
    st.deviceReady = false;
    // A new engine starts active with a fresh device: an earlier engine of this process that
    // ended while deactivated must not leave it waiting for an activation that never comes.
    st.appActive = true;
    st.deviceLost = false;
    st.activationTime = 0.0;
    st.window = window;
    if (SndCreateDevice(window)) {
        // Set before the update, because SndAllocateGroupVoices does nothing without this flag.
        st.flags |= SND_ENGINE_DEVICE;
        SndUpdate();
    } else {
        Sexy::OutputDebugText("Sound: no sound device; the game runs silent\n");
    }
    ApplyListenerFactors();
}

int SndRestart(void* window) {
    {
        std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
        // The sounds and voices go first, while the device that made their buffers still exists.
        SndReleaseAll();
        SndReleaseDevice(true);
        SampleCacheFree(&SndState().cache);
    }
    SndInit(window);
    return 1;
}

void SndShutdown() {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    SndReleaseAll();
    SndReleaseDevice(true);
    SampleCacheFree(&SndState().cache);
}

void SndPurgeLazyLists() {
    SndState().purgeTime = SndGameNow();
    PurgeDeletedNodes();
}

// Drives the engine. After a loss it first rebuilds the device, or waits; otherwise, while the
// application is active, it lets each voice group allocate and update its voices.
void SndUpdate() {
    SoundEngineState& st = SndState();
    const double now = SndPreciseNow();
    st.lastUpdate = now;
    if (st.deviceLost) {
        std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
        // Tested again under the lock, since another thread may have dealt with the loss in the
        // meantime.
        if (!st.deviceLost)
            return;
        // The device is rebuilt no sooner than 0.1 second after activation; updates before that
        // return without touching a voice.
        if (st.appActive && now - st.activationTime >= 0.1) {
            // Releasing a voice cuts the link to its sound but leaves the sound playing with its
            // start time. It can therefore get a voice on the new device and go on where its clock
            // has got to.
            ReleaseEveryVoice();
            st.deviceLost = false;
            SndReleaseDevice(false);
            SndCreateDevice(st.window);
            ApplyListenerFactors();
            // The new device serves at once: the sounds resume in this very update.
        } else {
            // While the application is inactive the voices and the device are given up, and
            // deviceLost stays set so that a later activation rebuilds them.
            if (!st.appActive) {
                ReleaseEveryVoice();
                SndReleaseDevice(true);
            }
            return;
        }
    }
    if (!st.appActive)
        return;
    for (int g = 0; g < st.groupCount; ++g)
        SndAllocateGroupVoices(g);
}

void SndReleaseAllVoices() {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    ReleaseEveryVoice();
    // The device goes too. SndUpdate creates a new one only on its deviceLost path, so calling it
    // alone does not bring the sound back.
    SndReleaseDevice(true);
}

void SndSetAppActive(bool active) {
    SoundEngineState& st = SndState();
    if (active) {
        st.activationTime = SndPreciseNow();
        st.appActive = true;
    } else {
        // Only marks the loss; the next SndUpdate does the releasing. Setting deviceLost here also
        // makes each return to the application go through a device rebuild.
        st.appActive = false;
        st.deviceLost = true;
    }
}

bool SndHasDevice() {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    return SndState().deviceReady;
}

// The engine keeps ownership: the pointer is good only until the device is released or replaced,
// and is null without one.
Sexy::AudioDevice* SndGetDevice() { return SndState().device.get(); }
double SndLastUpdateTime() { return SndState().lastUpdate; }

void SndSetSilencedCategories(uint16_t bits) {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    // Bit n silences the sounds of clock category n, as SndIsInaudible reads it: 0x0004 silences
    // category 2.
    SndState().silenced = bits;
}

uint16_t SndGetSilencedCategories() {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    return SndState().silenced;
}

uint32_t SndGetEngineFlags() {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    return SndState().flags;
}

void SndSetStreamFormat(int sampleRate, int bitsPerSample) {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    SndState().streamRate = sampleRate;
    SndState().streamBits = bitsPerSample;
}

// ---- Voice groups ------------------------------------------------------------------------------

int SndAddVoiceGroup(int category, float maxDistance, int voices) {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    SoundEngineState& st = SndState();
    // The checks here and below come before the first change, so a return of -1 leaves the groups
    // and voices as they were.
    if (category < 0 || category >= kSoundCategories || voices < 0 || voices > kSoundVoices)
        return -1;
    int free[kSoundVoices];
    int freeCount = 0;
    for (int i = 0; i < st.voiceCount; ++i)
        if (st.voices[i].group == 0)
            free[freeCount++] = i;
    if (freeCount < voices)
        return -1;
    // Takes the lowest number no longer in use, or the next new one at the end.
    int number = 0;
    while (number < st.groupCount && st.groups[number].inUse)
        ++number;
    if (number >= kMaxVoiceGroups)
        return -1;
    SoundCategory& entry = st.categories[category];
    if (entry.count >= 32)
        return -1;
    if (number == st.groupCount)
        ++st.groupCount;
    VoiceGroup& g = st.groups[number];
    g = VoiceGroup();
    g.inUse = true;
    // As a float, 9999999999 rounds to 1e10, so a distance of 1e10f is not below it and the group
    // counts as unbounded.
    g.bounded = maxDistance < 9999999999.0f;
    g.category = uint8_t(category);
    g.minDistanceSq = 0.0f;
    g.maxDistanceSq = maxDistance * maxDistance;
    g.voiceCount = uint8_t(voices);
    for (int i = 0; i < voices; ++i) {
        g.slots[i] = uint8_t(free[i]);
        // Stored plus one, since 0 means that the voice belongs to no group: voices of group 0
        // hold 1.
        st.voices[free[i]].group = uint8_t(number + 1);
    }
    // Groups are appended, so SndFindVoiceGroup tries them in the order they were added.
    entry.groups[entry.count++] = number;
    return number;
}

// ---- Voice primitives ----------------------------------------------------------------------

void SndStopVoice(SoundVoice* v) {
    if (!v->buffer || !(v->flags & kVoicePlaying))
        return;
    v->buffer->Stop();
    // Stopping rewinds as well, so a later start without a new position begins at the front of the
    // buffer.
    v->buffer->SetCurrentPosition(0);
    v->flags &= ~kVoicePlaying;
    v->writeCursor = 0;
}

void SndStartVoice(SoundVoice* v, bool loop) {
    if (!v->buffer || (v->flags & kVoicePlaying))
        return;
    // A lost buffer gets one more try at once; a second failure is handled like the others.
    Sexy::AudioResult result = v->buffer->Play(loop);
    if (result == Sexy::AudioResult::BufferLost)
        result = v->buffer->Play(loop);
    if (result == Sexy::AudioResult::Ok) {
        v->flags |= kVoicePlaying;
        return;
    }
    // Marked playing, the voice would never be tried again: it stays clear for the next update.
    if (!v->startFailureLogged) {
        v->startFailureLogged = true;
        Sexy::OutputDebugFormat("Sound: a voice of sound %d cannot start\n", v->owner);
    }
}

void SndFreeVoice(SoundVoice* v) {
    if (v->buffer)
        v->buffer->Stop();
    // The reset below clears the whole voice, and a slot whose group became 0 would look free to
    // SndAddVoiceGroup.
    const uint8_t group = v->group;
    *v = SoundVoice();
    v->group = group;   // the slot stays in its group
    v->volume = -1;
}

void SndReleaseVoice(int slot) {
    SoundEngineState& st = SndState();
    if (slot < 0 || slot >= kSoundVoices)
        return;
    SoundVoice* v = &st.voices[slot];
    if (v->buffer) {
        if (v->volume != -5000)
            v->buffer->SetVolume(-5000);
        if (v->flags & kVoicePlaying) {
            v->buffer->Stop();
            v->buffer->SetCurrentPosition(0);
            v->flags &= ~kVoicePlaying;
            v->writeCursor = 0;
        }
    }
    // Read before SndFreeVoice, which wipes it. The sound's link is cleared only if it still
    // points at this slot, so a sound that has moved to another voice keeps its new one.
    const int owner = v->owner;
    SndFreeVoice(v);
    if (owner != 0)
        if (SoundObject* s = SndFind(owner))
            if (s->voice == slot)
                s->voice = -1;
}

namespace {

// The option bits are 1 for pan control, 2 for stereo, 4 for a streamed buffer and 8 for frequency
// control. False means that the voice has no buffer.
bool CreateVoiceBuffer(SoundVoice* v, int blockAlign, int sampleRate, uint32_t bytes, int bits, uint32_t options) {
    SoundEngineState& st = SndState();
    if (!st.device)
        return false;
    Sexy::AudioBufferDesc desc;
    desc.mFormat.mChannels = (options & 2) ? 2 : 1;
    desc.mFormat.mSampleRate = sampleRate;
    desc.mFormat.mBitsPerSample = bits;
    // The frame size worked out from channels and bits must agree with the caller's. Stereo at 16
    // bits has 4 bytes a frame, so a caller that says 2 is refused.
    if (desc.mFormat.BlockAlign() != blockAlign)
        return false;
    desc.mBytes = bytes;
    desc.mPanControl = (options & 1) != 0;
    // Pan and 3D placement exclude each other; PlaceVoice relies on this when it chooses between
    // them.
    desc.m3DControl = !desc.mPanControl;
    desc.mFrequencyControl = (options & 8) != 0;
    desc.mStatic = (options & 4) == 0;
    v->buffer = st.device->CreateBuffer(desc);
    v->has3D = v->buffer && desc.m3DControl;
    return v->buffer != nullptr;
}

} // namespace

bool SndLoadStaticVoice(SoundVoice* v, const std::string& name, uint32_t flags) {
    SoundEngineState& st = SndState();
    SampleCacheLoad(name, &st.cache, SndGameNow());
    SampleCacheEntry* entry = SampleCacheFind(name, &st.cache, SndGameNow());
    if (entry == nullptr)
        return false;
    size_t offset = 0, length = 0;
    if (!FindStaticDataChunk(entry->bytes.data(), entry->bytes.size(), &offset, &length))
        return false;
    const AudioHeaderInfo info = ParseAudioHeader(entry->header);
    if (info.blockAlign <= 0 || info.sampleRate == 0)
        return false;
    // Drops an incomplete last frame: 1003 bytes with 4 bytes a frame become 1000. Data shorter
    // than one frame ends as 0 and is refused.
    length -= length % size_t(info.blockAlign);
    if (length == 0)
        return false;
    uint32_t options = 0;
    if (flags & SND_FREQUENCY_CONTROL)
        options |= 8;
    if (flags & SND_2D)
        options |= 1;
    if (info.channels > 1)
        options |= 2;
    if (!CreateVoiceBuffer(v, info.blockAlign, int(info.sampleRate), uint32_t(length), info.bitsPerSample, options))
        return false;
    Sexy::AudioLockRegions regions;
    // The lock may hand back the range in two pieces; the second copy continues in the source
    // where the first stopped.
    if (v->buffer->Lock(0, uint32_t(length), &regions)) {
        std::memcpy(regions.mPtr1, entry->bytes.data() + offset, regions.mBytes1);
        if (regions.mPtr2 != nullptr)
            std::memcpy(regions.mPtr2, entry->bytes.data() + offset + regions.mBytes1, regions.mBytes2);
        v->buffer->Unlock(regions);
    }
    v->bufferLength = uint32_t(length);
    v->sampleRate = int32_t(info.sampleRate);
    v->bytesPerFrame = info.blockAlign;
    return true;
}

bool SndCreateStreamVoice(SoundVoice* v, uint32_t flags, int sampleRate, int bytesPerFrame) {
    v->writeCursor = 0;
    v->sampleRate = sampleRate;
    v->bytesPerFrame = bytesPerFrame;
    const int channels = (flags & SND_STEREO) ? 2 : 1;
    uint32_t options = 4;
    if (channels == 2)
        options |= 2;
    if (flags & SND_2D)
        options |= 1;
    if (flags & SND_FREQUENCY_CONTROL)
        options |= 8;
    // The sample width follows from the frame size: 4 bytes a frame in stereo are 4 / 2 * 8 = 16
    // bits.
    const int bits = bytesPerFrame / channels * 8;
    if (!CreateVoiceBuffer(v, bytesPerFrame, sampleRate, kStreamBufferBytes, bits, options))
        return false;
    v->bufferLength = kStreamBufferBytes;
    return true;
}

void SndSetPlayPosition(SoundVoice* v, uint32_t bytes) {
    if (v->buffer)
        v->buffer->SetCurrentPosition(bytes);
}

uint32_t SndGetPlayPosition(SoundVoice* v) { return v->buffer ? v->buffer->GetCurrentPosition() : 0; }

// ---- Allocation --------------------------------------------------------------------------------

int SndVolumeFromGain(float gain) {
    // The floor of 0.01 keeps the logarithm finite and the result within -6400 to 0. A gain of 0.5
    // gives -963.
    gain = std::clamp(gain, 0.01f, 1.0f);
    return int(3200.0 * std::log10(double(gain)));
}

float SndDistanceGain(float distance, float maxDistance) {
    if (maxDistance <= 0.0f)
        return 0.0f;
    // Interpolates between the tenths of the range. At 250 of 1000, x is 2.5, halfway between
    // entries 2 and 3: 0.5 * 0.64 + 0.5 * 0.49 = 0.565.
    const float x = distance / maxDistance * 10.0f;
    if (x <= 0.0f)
        return 1.0f;
    const int i = int(std::floor(x));
    if (i >= 10)
        return 0.0f;
    const float f = x - float(i);
    return (1.0f - f) * kDistanceGains[i] + f * kDistanceGains[i + 1];
}

float SndDirectionalDistance(const SndVector& v) {
    const float distance = std::sqrt(DistanceSq(v));
    if (distance <= 0.0f)
        return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos has no result, hence the clamp.
    const float c = std::clamp(v.z / distance, -1.0f, 1.0f);   // the front vector is +z
    if (c > kCosWide) {
        // Almost straight ahead a sound counts as ten times nearer: 500 becomes 50.
        if (c > kCosNarrow)
            return 0.1f * distance;
        return distance / ((1.0f - (std::acos(c) - 0.1f) * 2.5f) * 10.0f);
    }
    return distance;
}

// Negative when a goes before b: sounds flagged to go first, then higher priority, then 2D sounds,
// then the nearer one. Full equals give 1 both ways; the sort tests for below zero, sees a tie and
// keeps their list order.
int SndCompareVoiceCandidates(const SoundObject* a, const SoundObject* b) {
    const bool aFirst = (a->flags & SND_ALWAYS_FIRST) != 0, bFirst = (b->flags & SND_ALWAYS_FIRST) != 0;
    // Two sounds that both go first are ordered by what follows, so the order stays strict.
    if (aFirst != bFirst)
        return aFirst ? -1 : 1;
    if (a->priority != b->priority)
        return a->priority > b->priority ? -1 : 1;
    if (Is2D(a) != Is2D(b))
        return Is2D(a) ? -1 : 1;
    return ListenerDistanceSq(b) > ListenerDistanceSq(a) ? -1 : 1;
}

int SndFindVoiceGroup(const SoundObject* s) {
    const SoundEngineState& st = SndState();
    const SoundCategory& entry = st.categories[s->category % kSoundCategories];
    if (entry.count == 0)
        return 0;
    const float d2 = ListenerDistanceSq(s);
    // The first fitting group wins. With the built-in groups, a category 3 sound at distance 1000
    // gets the group bounded at 1500, and one at 2000 gets the unbounded group after it.
    for (int i = 0; i < entry.count; ++i) {
        const VoiceGroup& g = st.groups[entry.groups[i]];
        if (!g.bounded)
            return entry.groups[i];
        if (d2 >= g.minDistanceSq && d2 <= g.maxDistanceSq)
            return entry.groups[i];
    }
    return 0;
}

void SndCullByDistance(SoundObject* s) {
    const bool twoD = (s->flags & SND_2D) != 0;
    // A sound at the listener, or a 2D one without a maximum distance, cannot be out of range.
    if ((twoD && s->maxDistance == 0.0f) || (s->flags & SND_AT_LISTENER)) {
        s->flags &= ~SND_OUT_OF_RANGE;
        return;
    }
    float d2 = ListenerDistanceSq(s);
    if (SndState().flags & SND_ENGINE_DIRECTION_MODE) {
        const float d = SndDirectionalDistance(s->position);
        d2 = d * d;
    }
    // A 3D sound stays in range up to twice its maximum distance, although its distance gain is
    // already 0 at that maximum. With a maximum of 500 it can hold a voice at the lowest volume
    // between 500 and 1000.
    const float range = twoD ? s->maxDistance : 2.0f * s->maxDistance;
    if (d2 > range * range)
        s->flags |= SND_OUT_OF_RANGE;
    else
        s->flags &= ~SND_OUT_OF_RANGE;
}

// Says whether a sound should be kept off its voice for now; a null sound counts as inaudible. The
// sound itself is not stopped, so its clock runs on.
bool SndIsInaudible(const SoundObject* s) {
    if (s == nullptr)
        return true;
    const SoundEngineState& st = SndState();
    if (s->flags & (SND_HELD | SND_OUT_OF_RANGE))
        return true;
    // The mask has 16 bits, so higher clock categories are not covered by it, and the check keeps
    // the shift in range.
    if (s->clockCategory < 16 && (st.silenced & (1u << s->clockCategory)))
        return true;
    if ((st.flags & SND_ENGINE_SILENCE) && !(s->flags & SND_NOT_SILENCED))
        return true;
    return st.groupGains[s->volumeGroup & 15] * s->volume == 0.0f;
}

// Changes the sound alone. Its voice is stopped when SndUpdateVoice finds stopRequest and clears
// it; StopWithVoice is for callers that need both at once.
void SndStopSound(SoundObject* s) {
    s->flags &= ~SND_PLAYING;
    s->playedOnVoice = false;
    s->playOffset = 0.0;
    s->streamTime = 0.0;
    s->stopRequest = true;
}

namespace {

void StopWithVoice(SoundObject* s) {
    SndStopSound(s);
    if (s->voice >= 0)
        SndStopVoice(&SndState().voices[s->voice]);
}

void PlaceVoice(SoundObject* s, SoundVoice* v) {
    SoundEngineState& st = SndState();
    if (Is2D(s) && !(s->flags & SND_AT_LISTENER)) {
        const SndVector& p = s->position;
        int pan = 0;
        // Pan is the share of x in the whole distance times 9000: position (3, 0, 4) gives 3 / 5 *
        // 9000 = 5400. With x and z both near zero the sound stays centred, which also avoids
        // dividing by a zero length.
        if (std::fabs(p.x) >= 0.001f || std::fabs(p.z) >= 0.001f)
            pan = int(9000.0f * p.x / std::sqrt(DistanceSq(p)));
        v->buffer->SetPan(pan);
        return;
    }
    if (!v->has3D)
        return;
    // Sent once for a buffer, as the voice remembers them. The falloff is worked out in
    // SndUpdateVoice through SndDistanceGain and arrives as volume.
    if (v->minDistance != 1e10f || v->maxDistance != 1e10f) {
        v->buffer->Set3DDistances(1e10f, 1e10f);
        v->minDistance = v->maxDistance = 1e10f;
    }
    SndVector target = (s->flags & SND_AT_LISTENER) ? SndVector() : s->position;
    if (st.flags & SND_ENGINE_DIRECTION_MODE) {
        const float length = std::sqrt(DistanceSq(target));
        if (length > 0.0f) {
            // Scales the vector so that its direction stays and its length becomes the directional
            // distance: 500 straight ahead is placed at 50.
            const float d = SndDirectionalDistance(target) / length;
            target = SndVector{target.x * d, target.y * d, target.z * d};
        }
    }
    // Compared with the position last sent, not with the last update's, so slow movement adds up
    // until it passes 1 unit and is sent.
    if (DistanceSq(target, v->position) > 1.0f) {
        v->buffer->Set3DPosition(target.x, target.y, target.z);
        v->position = target;
    }
    if (DistanceSq(s->velocity, v->velocity) > 0.1f) {
        v->buffer->Set3DVelocity(s->velocity.x, s->velocity.y, s->velocity.z);
        v->velocity = s->velocity;
    }
}

void SendCone(SoundObject* s, SoundVoice* v) {
    const float toDegrees = 180.0f / 3.14159265f;
    // An outside level of 1 gives 0, 0.5 gives -1250 and 0 gives -2500. Mind the names:
    // coneOutside is this level in the sound, but the outside angle in the voice.
    const int outsideVolume = int((1.0f - s->coneOutside) * -2500.0f);
    if (DistanceSq(s->coneOrientation, v->coneOrientation) > 0.0001f || v->coneInside != s->coneInside ||
        v->coneOutside != s->coneOutsideAngle || v->coneOutsideVolume != outsideVolume) {
        v->buffer->SetCone(int(s->coneInside * toDegrees), int(s->coneOutsideAngle * toDegrees), outsideVolume,
                           s->coneOrientation.x, s->coneOrientation.y, s->coneOrientation.z);
        v->coneOrientation = s->coneOrientation;
        v->coneInside = s->coneInside;
        v->coneOutside = s->coneOutsideAngle;
        v->coneOutsideVolume = outsideVolume;
    }
}

} // namespace

// Brings a sound's voice in line with the sound: pending stop, audibility, volume, frequency,
// placement, then playback. Settings are compared with what the voice last received, so unchanged
// ones are not sent again.
void SndUpdateVoice(SoundObject* s) {
    SoundEngineState& st = SndState();
    if (s->voice < 0)
        return;
    SoundVoice* v = &st.voices[s->voice];
    // Handled first, so that a sound already set playing again still has its buffer stopped and
    // rewound before the start below.
    if (s->stopRequest) {
        SndStopVoice(v);
        s->stopRequest = false;
    }
    // Only the voice stops. The sound keeps its playing flag, and once audible again it is started
    // at the place its clock has reached.
    if (SndIsInaudible(s)) {
        SndStopVoice(v);
        return;
    }
    if (!v->buffer)
        return;
    float gain = s->volume;
    if (!(s->flags & SND_OWN_VOLUME))
        gain *= st.groupGains[s->volumeGroup & 15];
    // 2D sounds take no distance gain; for the others it replaces the device's falloff, and at the
    // maximum distance or beyond it is 0.
    if (!Is2D(s)) {
        const float d = std::sqrt(ListenerDistanceSq(s));
        gain = d < s->maxDistance ? gain * SndDistanceGain(d, s->maxDistance) : 0.0f;
    }
    const int volume = SndVolumeFromGain(gain);
    if (volume != v->volume) {
        v->buffer->SetVolume(volume);
        v->volume = volume;
    }
    // A frequency of 0 means that the sound asks for no change.
    if (s->frequency != 0 && s->frequency != v->frequency) {
        v->buffer->SetFrequency(uint32_t(s->frequency));
        v->frequency = s->frequency;
        v->sampleRate = s->frequency;
    }
    PlaceVoice(s, v);
    if (s->flags & SND_CONE)
        SendCone(s, v);

    if (!(s->flags & SND_PLAYING)) {
        SndStopVoice(v);
        return;
    }
    const bool loop = (s->flags & SND_LOOP) != 0;
    if (s->flags & SND_STREAM) {
        // The second argument is true when the voice is not running yet.
        SndFillStream(s, !(v->flags & kVoicePlaying));
        // A fill that played the stream out stopped it: its buffer must not start again.
        if (s->voice < 0 || !(s->flags & SND_PLAYING))
            return;
        if (s->flags & SND_2D)
            SndStartVoice(&st.voices[s->voice], loop);
        return;
    }
    if (s->length <= 0.0)
        return;
    const double elapsed = Elapsed(s);
    if (elapsed >= s->length && !loop) {
        StopWithVoice(s);
        return;
    }
    if (v->flags & kVoicePlaying)
        return;
    uint32_t position = 0;
    // A sound that is over 0.1 second late, or had a voice before, joins at its elapsed time.
    // SND_RESTART_LATE makes a late first start begin at the front instead.
    if ((elapsed > 0.1 && !(s->flags & SND_RESTART_LATE)) || s->playedOnVoice) {
        // Rounds to whole frames before turning them into bytes, so that the position falls on the
        // start of a frame. Half a second at 22050 with 4 bytes a frame is 11025 frames, byte
        // 44100.
        const double frames = std::floor(double(s->sampleRate) * elapsed + 0.5);
        const double bytes = frames * double(s->bytesPerFrame);
        const double last = v->bufferLength > 0 ? double(v->bufferLength - 1) : 0.0;
        position = uint32_t(std::clamp(bytes, 0.0, last));
    } else {
        // A start from the front resets the clock, so that the delay before it does not count as
        // time played.
        s->startTime = SndClockTime(s->clockCategory);
        s->playOffset = 0.0;
    }
    s->playedOnVoice = true;
    if (s->flags & SND_COMMIT_ON_START) {
        s->flags &= ~SND_COMMIT_ON_START;
        // Commits before the buffer starts, so that the first samples are not heard with settings
        // still deferred.
        st.device->CommitDeferred();
    }
    SndSetPlayPosition(v, position);
    SndStartVoice(v, loop);
}

// Collects the group's sounds that want a voice, ranks them, finds the slots that may be given
// away, and hands those to the best sounds. It then updates the sounds of every slot, including
// those of other groups.
void SndAllocateGroupVoices(int group) {
    std::lock_guard<std::recursive_mutex> lock(SndEngineLock());
    SoundEngineState& st = SndState();
    if (!st.deviceReady || !(st.flags & SND_ENGINE_DEVICE) || !st.device)
        return;
    if (group < 0 || group >= st.groupCount || !st.groups[group].inUse)
        return;
    VoiceGroup& g = st.groups[group];

    static thread_local std::vector<SoundObject*> candidates;
    // The list keeps its memory between calls, but the old pointers may belong to sounds that are
    // gone.
    candidates.clear();
    LazyList& list = st.categoryLists[g.category];
    for (LazyListNode* node = list.First(); node != nullptr; node = LazyList::Next(node)) {
        SoundObject* s = static_cast<SoundObject*>(node->value);
        if (SndFindVoiceGroup(s) != group)
            continue;
        // Such a sound competes for as long as it has a voice, whether playing or not, and skips
        // the tests below.
        if (s->voice >= 0 && (s->flags & SND_ALWAYS_FIRST)) {
            candidates.push_back(s);
            continue;
        }
        if (!(s->flags & SND_PLAYING))
            continue;
        // Ends a sound whose time ran out even if it never had a voice; SndUpdateVoice sees only
        // those that have one.
        if (!(s->flags & SND_LOOP) && Elapsed(s) >= s->length) {
            StopWithVoice(s);
            continue;
        }
        if (s->flags & SND_AT_LISTENER)
            s->flags &= ~SND_OUT_OF_RANGE;
        if (s->volume == 0.0f)
            continue;
        SndCullByDistance(s);
        if (s->flags & SND_OUT_OF_RANGE)
            continue;
        // A sound whose file does not exist is stopped, or it would come up as a candidate in each
        // update.
        if (!(s->flags & SND_STREAM) && FindFileEntry(s->name) < 0) {
            StopWithVoice(s);
            continue;
        }
        if (int(candidates.size()) < kMaxCandidates)
            candidates.push_back(s);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SoundObject* a, const SoundObject* b) { return SndCompareVoiceCandidates(a, b) < 0; });

    int available[kSoundVoices];
    int availableCount = 0;
    for (int i = 0; i < g.voiceCount; ++i) {
        const int slot = g.slots[i];
        // In group 0 every slot may be taken, so a better candidate can displace a playing sound.
        // Elsewhere a slot is available only when its owner is gone, stopped or inaudible.
        bool free = group == 0;
        if (!free) {
            const SoundObject* owner = st.voices[slot].owner != 0 ? SndFind(st.voices[slot].owner) : nullptr;
            free = owner == nullptr || !(owner->flags & SND_PLAYING) || SndIsInaudible(owner);
        }
        if (free)
            available[availableCount++] = slot;
    }
    // This leaves before the voice updates too. They cover all slots, so a pass of another group
    // makes up for it, and group 0's slots always count as available.
    if (availableCount == 0)
        return;

    const int winnersCount = std::min(int(candidates.size()), availableCount);
    std::vector<SoundObject*> winners(candidates.begin(), candidates.begin() + winnersCount);
    // Winners that already own an available slot keep it.
    for (int slot = 0; slot < kSoundVoices; ++slot) {
        const int owner = st.voices[slot].owner;
        if (owner == 0)
            continue;
        auto w = std::find_if(winners.begin(), winners.end(), [owner](const SoundObject* s) { return s->id == owner; });
        int* a = std::find(available, available + availableCount, slot);
        if (w != winners.end() && a != available + availableCount) {
            // Both the sound and its slot leave the lists; left in, the sound would be given
            // another slot or its own handed to someone else.
            winners.erase(w);
            std::copy(a + 1, available + availableCount, a);
            --availableCount;
        }
    }
    // The slots of the oldest sounds go first (free slots, owner 0, before all).
    std::stable_sort(available, available + availableCount,
                     [&st](int a, int b) { return uint32_t(st.voices[a].owner) < uint32_t(st.voices[b].owner); });

    const double now = SndPreciseNow();
    // Between rounds the slots stay as they are, and only the updates below run.
    if (double(g.lastAllocation) + kAllocationInterval <= now) {
        bool handedOut = false;
        int next = 0;
        for (SoundObject* s : winners) {
            if (next >= availableCount)
                break;
            // The sample is checked before a slot is taken, so a sound that cannot be loaded costs
            // no slot and does not silence its owner.
            if (!(s->flags & SND_STREAM)) {
                SampleCacheLoad(s->name, &st.cache, SndGameNow());
                SampleCacheEntry* entry = SampleCacheFind(s->name, &st.cache, SndGameNow());
                if (entry == nullptr || entry->bytes.size() <= size_t(kAudioFileHeaderSize))
                    continue;
            }
            const int slot = available[next++];
            // Must come before the new owner is entered, since it unlinks the old owner through
            // the slot's owner field.
            SndReleaseVoice(slot);
            SoundVoice* v = &st.voices[slot];
            v->owner = s->id;
            s->voice = slot;
            if (s->flags & SND_STREAM) {
                SndCreateStreamVoice(v, s->flags, s->sampleRate, s->bytesPerFrame);
            } else {
                SndLoadStaticVoice(v, s->name, s->flags);
                s->flags |= SND_COMMIT_ON_START;
            }
            handedOut = true;
        }
        // Only a round that handed out a voice starts the interval, so a fruitless one may be
        // repeated in the next update.
        if (handedOut)
            g.lastAllocation = float(now);
    }

    for (int slot = 0; slot < kSoundVoices; ++slot) {
        const int owner = st.voices[slot].owner;
        if (owner == 0)
            continue;
        SoundObject* s = SndFind(owner);
        // A slot whose owner no longer exists is left as it is here; the search for available
        // slots above treats it as free.
        if (s == nullptr)
            continue;
        // The owner has moved to another voice, so this slot is stale and is given up.
        if (s->voice != slot)
            SndReleaseVoice(slot);
        else
            SndUpdateVoice(s);
    }
    // One commit after the loop applies what the updates above have deferred, for all voices
    // together.
    st.device->CommitDeferred();
}

// The public operations on sound objects.

#include "services/SoundEngineState.h"

#include "platform/Debug.h"
#include "services/FileTable.h"

#include <algorithm>
#include <cstring>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The next free system id from the counter, wrapping from above 127 to 1; 0 when all 127 are
// taken.
int NextSystemId() {
    SoundEngineState& st = SndState();
    int id = st.systemIdCounter;
    // Ids 1 to 127 need 127 tries. The loop ends at the first free one, so the counter moves on
    // from id to id and a just deleted id is not handed out again at once.
    for (int tries = 0; tries < 128; ++tries) {
        if (id > 127 || id < 1)
            id = 1;
        if (SndFind(id) == nullptr) {
            // May store 128; the range check at the top of the loop turns that into 1 on the next
            // call.
            st.systemIdCounter = id + 1;
            return id;
        }
        ++id;
    }
    return 0;
}

// Swaps the extension after the last dot for .phn, so sounds\a.ogg reads sounds\a.phn. Without
// such a file the sound simply keeps no phonemes.
void ReadPhonemes(SoundObject* s) {
    std::string path = s->name;
    const size_t dot = path.rfind('.');
    path = (dot == std::string::npos ? std::string() : path.substr(0, dot)) + ".phn";
    FileStream* stream = OpenStream(path);
    if (stream == nullptr)
        return;
    // Only whole 4-byte words are read: a file of 10 bytes gives 2 words, and its last 2 bytes are
    // left out.
    const uint32_t words = StreamSize(stream) / 4;
    s->phonemes.resize(words);
    ReadStream(stream, s->phonemes.data(), words * 4);
    CloseStream(stream);
}

// Frees a sound and flags its nodes (engine lock held); the bucket node is flagged by the caller.
void DestroySound(SoundObject* s) {
    SoundEngineState& st = SndState();
    if (s->voice >= 0)
        SndReleaseVoice(s->voice);
    st.categoryLists[s->category % kSoundCategories].MarkDeleted(s->categoryNode);
    if (s->listedNode != nullptr)
        st.listedIds.MarkDeleted(s->listedNode);
    // The queued commands and their decoders belong to the sound, so they must go before the
    // object that holds the list.
    SndFreeStreamCommands(s);
    delete s;
}

// Takes ownership of the command: it is either appended to the sound's timeline or destroyed here
// together with its decoder. The caller must not touch it afterwards.
void QueueCommand(int id, StreamCommand* command) {
    Guard lock(SndEngineLock());
    SoundObject* s = SndFind(id);
    if (s == nullptr || !(s->flags & SND_STREAM)) {
        CloseOggMemoryDecoder(command->decoder);
        delete command;
        return;
    }
    s->commands.Append(command);
}

} // namespace

// Takes no lock itself, so the caller must hold the engine lock for as long as it uses the
// returned pointer. Id 0 stands for no sound.
SoundObject* SndFind(int id) {
    if (id == 0)
        return nullptr;
    // The low byte picks the bucket: ids 300 and 556 both land in 44, which is why the whole id is
    // compared below.
    LazyList& bucket = SndState().idLists[uint32_t(id) & 0xFF];
    for (LazyListNode* node = bucket.First(); node != nullptr; node = LazyList::Next(node))
        if (node->id == id)
            return static_cast<SoundObject*>(node->value);
    return nullptr;
}

// Returns the new id, or 0 on failure. The file checks come before the lock and before any id is
// taken, so a missing or bad file leaves the engine state as it was.
int SndCreate(const char* name, uint32_t flags) {
    if (name == nullptr && !(flags & SND_STREAM))
        return 0;
    std::string path;
    AudioHeaderInfo info;
    if (!(flags & SND_STREAM)) {
        path = std::string("sounds\\") + name;
        const int index = FindFileEntry(path);
        if (index < 0)
            return 0;
        FileTableEntry entry;
        if (!GetFileEntry(index, &entry))
            return 0;
        if (entry.size < uint32_t(kAudioFileHeaderSize)) {
            LogBadSoundFileOnce(path, "shorter than its header");
            return 0;
        }
        if (const char* problem = AudioHeaderProblem(entry.audioHeader)) {
            LogBadSoundFileOnce(path, problem);
            return 0;
        }
        info = ParseAudioHeader(entry.audioHeader);
    } else {
        // For a stream the name is only a label; no file is looked up, and its data arrives later
        // through the queue calls.
        path = std::string("STREAM: ") + (name != nullptr ? name : "");
    }

    Guard lock(SndEngineLock());
    SoundEngineState& st = SndState();
    int id = 0;
    // System ids stay within 1 to 127 and the ordinary counter starts at 128, so the two kinds do
    // not collide.
    if (flags & SND_SYSTEM_ID) {
        id = NextSystemId();
        if (id == 0)
            return 0;
    } else {
        id = st.idCounter++;
        if (st.idCounter <= 0)   // after two thousand million sounds the counter starts over
            st.idCounter = 128;
    }
    SoundObject* s = new SoundObject();
    s->id = id;
    s->volume = 1.0f;
    s->voice = -1;
    s->name = path;
    if ((flags & SND_LOAD_PHN) && !(flags & SND_STREAM))
        ReadPhonemes(s);
    // The creation flags that stay on the object. Others are dropped: SND_LOAD_PHN matters only
    // above, while SND_PLAYING is set when the sound is started.
    const uint32_t kept = SND_2D | SND_NOT_SILENCED | SND_STREAM | SND_AT_LISTENER | SND_STEREO |
                          SND_FREQUENCY_CONTROL | SND_OWN_VOLUME | SND_RESTART_LATE | SND_SYSTEM_ID | SND_LISTED_ID;
    s->flags = flags & kept;
    if (info.channels == 2)
        s->flags |= SND_STEREO_FILE;
    if (flags & SND_LISTED_ID)
        s->listedNode = st.listedIds.Append(nullptr, id);
    if (flags & SND_STREAM) {
        s->sampleRate = st.streamRate;
        // With the default 16 bits, a stereo stream has 2 * 16 / 8 = 4 bytes per frame and a mono
        // one 2.
        s->bytesPerFrame = ((flags & SND_STEREO) ? 2 : 1) * st.streamBits / 8;
    } else {
        // Length in seconds: 352800 data bytes at 176400 bytes per second give 2.0.
        s->length = double(info.dataSize) / double(info.byteRate);
        s->sampleRate = int32_t(info.sampleRate);
        s->bytesPerFrame = int32_t(info.byteRate / info.sampleRate);
    }
    // Must come before SndSetMaxDistance below, which finds the sound by its id and would
    // otherwise do nothing.
    s->idNode = st.idLists[uint32_t(id) & 0xFF].Append(s, id);
    s->categoryNode = st.categoryLists[0].Append(s, id);
    if (flags & SND_2D)
        s->maxDistance = 0.0f;
    else
        SndSetMaxDistance(id, 1000.0f);
    return id;
}

// Walking on after a match relies on MarkDeleted leaving the node linked. The value is cleared
// because the sound it pointed to is already freed.
void SndDelete(int id) {
    Guard lock(SndEngineLock());
    LazyList& bucket = SndState().idLists[uint32_t(id) & 0xFF];
    for (LazyListNode* node = bucket.First(); node != nullptr; node = LazyList::Next(node)) {
        if (node->id != id)
            continue;
        DestroySound(static_cast<SoundObject*>(node->value));
        node->value = nullptr;
        bucket.MarkDeleted(node);
    }
}

// Deletes every sound but leaves the id counters running, so an id kept from before does not soon
// name a new sound.
void SndReleaseAll() {
    Guard lock(SndEngineLock());
    SoundEngineState& st = SndState();
    for (LazyList& bucket : st.idLists) {
        for (LazyListNode* node = bucket.First(); node != nullptr; node = LazyList::Next(node)) {
            SoundObject* s = static_cast<SoundObject*>(node->value);
            s->voice = -1;   // every voice is released below
            DestroySound(s);
            node->value = nullptr;
            bucket.MarkDeleted(node);
        }
    }
    for (int i = 0; i < kSoundVoices; ++i)
        SndReleaseVoice(i);
    for (VoiceGroup& g : st.groups)
        g.lastAllocation = 0.0f;
}

namespace {

// Returns true only when a stopped sound was started, which tells the caller to run SndUpdate once
// the lock here is released.
bool StartSound(uint32_t extraFlags, int id, double back) {
    Guard lock(SndEngineLock());
    SoundObject* s = SndFind(id);
    if (s == nullptr)
        return false;
    // A playing sound keeps its start time and only gains flags, so a loop can be added this way
    // but not taken away.
    if (s->flags & SND_PLAYING) {
        s->flags |= extraFlags | SND_PLAYING;
        return false;
    }
    s->playedOnVoice = false;
    // Moving the start into the past makes playback begin further in: at clock 100 with back 5 the
    // start is 95, which puts the sound 5 seconds along.
    s->startTime = SndClockTime(s->clockCategory) - back;
    // A stopped sound starts as asked now: a loop bit from an earlier play does not stay.
    s->flags = (s->flags & ~SND_LOOP) | extraFlags | SND_PLAYING;
    return true;
}

} // namespace

void SndPlay(uint32_t extraFlags, int id) {
    if (StartSound(extraFlags, id, 0.0))
        SndUpdate();
}

void SndPlayFrom(uint32_t extraFlags, int id, double seconds) {
    if (StartSound(extraFlags, id, seconds))
        SndUpdate();
}

void SndStop(int id) {
    Guard lock(SndEngineLock());
    if (SoundObject* s = SndFind(id))
        SndStopSound(s);
}

// Negative volumes become 0, but there is no upper limit here, unlike the group gains.
void SndSetVolume(int id, float volume) {
    Guard lock(SndEngineLock());
    if (SoundObject* s = SndFind(id))
        s->volume = volume < 0.0f ? 0.0f : volume;
}

void SndSetPosition(int id, const SndVector& position) {
    Guard lock(SndEngineLock());
    if (SoundObject* s = SndFind(id))
        s->position = position;
}

void SndSetMaxDistance(int id, float distance) {
    Guard lock(SndEngineLock());
    SoundObject* s = SndFind(id);
    if (s == nullptr)
        return;
    s->maxDistance = distance;
    // A sound without a voice needs only the new field; one that holds a voice has the voices of
    // its group allocated again at once.
    if (s->voice >= 0)
        SndAllocateGroupVoices(SndFindVoiceGroup(s));
}

void SndSetPriority(int id, int priority) {
    Guard lock(SndEngineLock());
    if (SoundObject* s = SndFind(id))
        s->priority = priority;
}

// The mask keeps the index inside the 16 group gains: 17 becomes 1.
void SndSetVolumeGroup(int id, int group) {
    Guard lock(SndEngineLock());
    if (SoundObject* s = SndFind(id))
        s->volumeGroup = uint8_t(group & 15);
}

// Does not convert the start time, which was read from the previous clock, so choose the category
// before the sound is played.
void SndSetClockCategory(int id, int clockCategory) {
    Guard lock(SndEngineLock());
    if (SoundObject* s = SndFind(id))
        s->clockCategory = uint8_t(clockCategory);
}

double SndGetLength(int id) {
    Guard lock(SndEngineLock());
    const SoundObject* s = SndFind(id);
    return s != nullptr ? s->length : 0.0;
}

int SndGetFileChannels(const char* name) {
    if (name == nullptr)
        return 0;
    // The sample cache is shared engine state, so the lock covers both the lookup and the reading
    // of the entry's header.
    Guard lock(SndEngineLock());
    SampleCacheEntry* entry = SampleCacheFind(std::string("sounds\\") + name, &SndState().cache, SndGameNow());
    return entry != nullptr ? ParseAudioHeader(entry->header).channels : 0;
}

void SndQueueRepeatBegin(int id) {
    StreamCommand* c = new StreamCommand();
    c->kind = STREAM_REPEAT_BEGIN;
    // The number of passes through the block: with 2 seconds of sound between begin and end, 32000
    // passes last over 17 hours.
    c->value = 32000;
    QueueCommand(id, c);
}

// Closes the innermost open repeat. With none open, the timeline passes over this command.
void SndQueueRepeatEnd(int id) {
    StreamCommand* c = new StreamCommand();
    c->kind = STREAM_REPEAT_END;
    QueueCommand(id, c);
}

// The lock is held only to read the frame size, not while the header is parsed and the decoder
// opened. The sound may be deleted in between, so QueueCommand looks it up again.
void SndQueueOggBlock(int id, const uint8_t* bytes, uint32_t size) {
    if (bytes == nullptr || size < uint32_t(kAudioFileHeaderSize))
        return;
    int bytesPerFrame = 0;
    {
        Guard lock(SndEngineLock());
        const SoundObject* s = SndFind(id);
        if (s == nullptr || s->bytesPerFrame <= 0)
            return;
        bytesPerFrame = s->bytesPerFrame;
    }
    uint8_t header[kAudioFileHeaderSize];
    FindAudioDataChunk(header, bytes, size);
    if (AudioHeaderProblem(header) != nullptr)
        return;
    StreamCommand* c = new StreamCommand();
    c->kind = STREAM_OGG_BLOCK;
    c->decoder = OpenOggMemoryDecoder(bytes + kAudioFileHeaderSize, size - kAudioFileHeaderSize);
    c->decodedSize = ParseAudioHeader(header).dataSize;
    // Counted in whole frames, not seconds; the stream fill divides by the rate. 176400 bytes at 4
    // per frame are 44100 frames, one second at 44100 Hz.
    c->length = double(c->decodedSize / uint32_t(bytesPerFrame));
    QueueCommand(id, c);
}

float SndGetGroupVolume(int group) {
    Guard lock(SndEngineLock());
    return SndState().groupGains[group & 15];
}

void SndSetGroupVolume(int group, float gain) {
    Guard lock(SndEngineLock());
    SndState().groupGains[group & 15] = std::clamp(gain, 0.0f, 1.0f);
}

void SndSetListener(const SndVector& position, const SndVector& second) {
    (void)position;
    (void)second;
}

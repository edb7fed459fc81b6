// Stream sounds: their queued commands are a timeline decoded into a one-second ring buffer
// that is kept 88200 bytes ahead of the play cursor, refilled at every update.

#include "services/SoundEngineState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct StreamFill {
    SoundObject* sound;
    SoundVoice* voice;
    int rate;
    int frame;
    double bufferSeconds;
    std::vector<uint8_t> scratch;
};

// A byte count for a time: the frames to the nearest whole frame (halves up), times the frame.
uint32_t BytesFor(const StreamFill& f, double seconds) {
    if (seconds <= 0.0)
        return 0;
    return uint32_t(std::floor(double(f.rate) * seconds + 0.5)) * uint32_t(f.frame);
}

void WriteSilence(StreamFill& f, double seconds) {
    const uint8_t fill = f.frame == 1 ? 0x80 : 0x00;
    SndWriteStreamSilence(f.voice, fill, BytesFor(f, seconds));
}

// The command after the repeat block that starts after `begin` (null when its end is missing).
LazyListNode* AfterBlock(LazyListNode* begin) {
    int depth = 0;
    for (LazyListNode* node = LazyList::Next(begin); node != nullptr; node = LazyList::Next(node)) {
        const StreamCommand* c = static_cast<StreamCommand*>(node->value);
        if (c->kind == STREAM_REPEAT_BEGIN)
            ++depth;
        else if (c->kind == STREAM_REPEAT_END && depth-- == 0)
            return LazyList::Next(node);
    }
    return nullptr;
}

// Writes the window [t, t + d) of the timeline that starts at `first`; true when it is filled.
bool RunStreamCommands(StreamFill& f, LazyListNode* first, double* t, double* d, int count, int depth) {
    LazyListNode* node = first;
    while (node != nullptr) {
        StreamCommand* c = static_cast<StreamCommand*>(node->value);
        switch (c->kind) {
        case STREAM_REPEAT_BEGIN:
            if (RunStreamCommands(f, LazyList::Next(node), t, d, c->value, depth + 1))
                return true;
            node = AfterBlock(node);
            continue;
        case STREAM_REPEAT_END:
            if (depth > 0) {
                if (--count < 1)
                    return false;
                node = first;
                continue;
            }
            break;
        case STREAM_SILENCE: {
            const double s = c->length / double(f.rate);
            if (*t < s) {
                if (*d > s - *t) {
                    WriteSilence(f, s - *t);
                    *d -= s - *t;
                    *t = 0.0;
                } else {
                    WriteSilence(f, *d);
                    return true;
                }
            } else {
                *t -= s;
            }
            break;
        }
        case STREAM_OGG_BLOCK: {
            const double s = c->length / double(f.rate);
            if (*t < s) {
                const uint32_t offset = BytesFor(f, *t);
                uint32_t bytes = BytesFor(f, std::min(*d, s - *t));
                bytes = offset >= c->decodedSize ? 0 : std::min(bytes, c->decodedSize - offset);
                if (!c->pcm.empty()) {
                    const uint32_t have = offset < c->pcm.size() ? uint32_t(c->pcm.size()) - offset : 0;
                    SndWriteStreamBytes(f.voice, c->pcm.data() + offset, std::min(bytes, have));
                } else if (bytes > 0) {
                    // The decoder moves only when it is clearly elsewhere: more than 0.1 s
                    // away, or more than half a block shorter than that (a loop's end lies
                    // within 0.1 s of its start, and would be read again as silence).
                    if (std::fabs(OggTimeTell(c->decoder) - *t) > std::min(0.1, s / 2.0))
                        OggTimeSeek(c->decoder, *t);
                    f.scratch.resize(bytes);
                    const uint32_t got = ReadOggPcm(bytes, f.scratch.data(), c->decoder);
                    // What the stream cannot give (it ended early, or failed) is silence.
                    std::fill(f.scratch.begin() + got, f.scratch.end(), uint8_t(0));
                    SndWriteStreamBytes(f.voice, f.scratch.data(), bytes);
                }
                if (*d > s - *t) {
                    *d -= s - *t;
                    *t = 0.0;
                } else {
                    return true;
                }
            } else {
                *t -= s;
            }
            break;
        }
        default:
            break;
        }
        node = LazyList::Next(node);
    }
    if (depth == 0) {
        WriteSilence(f, *d);
        if (*t > f.bufferSeconds + 0.1) {
            // Played out: the window lies wholly past the end of everything queued.
            SndStopSound(f.sound);
            SndStopVoice(f.voice);
        }
    }
    return false;
}

} // namespace

void SndFreeStreamCommands(SoundObject* s) {
    for (LazyListNode* node = s->commands.First(); node != nullptr; node = LazyList::Next(node)) {
        StreamCommand* c = static_cast<StreamCommand*>(node->value);
        CloseOggMemoryDecoder(c->decoder);
        delete c;
        node->value = nullptr;
        s->commands.MarkDeleted(node);
    }
}

void SndFillStream(SoundObject* s, bool first) {
    SoundEngineState& st = SndState();
    SoundVoice* v = s->voice >= 0 ? &st.voices[s->voice] : nullptr;
    if (s->commands.First() == nullptr) {
        SndStopSound(s);
        if (v != nullptr)
            SndStopVoice(v);
        return;
    }
    if (!(s->flags & SND_PLAYING) || v == nullptr || !v->buffer)
        return;
    StreamFill f;
    f.sound = s;
    f.voice = v;
    f.rate = s->frequency != 0 ? s->frequency : s->sampleRate;
    f.frame = s->bytesPerFrame;
    if (f.rate <= 0 || f.frame <= 0)
        return;
    f.bufferSeconds = double(kStreamBufferBytes) / double(f.frame * f.rate);
    const double now = SndClockTime(s->clockCategory);
    if (first && (s->flags & SND_RESTART_LATE) && std::fabs(now - s->startTime) <= 0.2)
        s->startTime = now;
    const double elapsed = now - s->startTime + s->playOffset;
    double amount = 0.0;
    if (elapsed > s->streamTime || first) {
        // Behind (or new): the ring starts again at where the stream should be now.
        SndSetPlayPosition(v, 0);
        v->writeCursor = 0;
        s->streamTime = elapsed;
        amount = 0.4 * f.bufferSeconds;
    } else {
        int64_t ahead = int64_t(v->writeCursor) - int64_t(SndGetPlayPosition(v));
        if (ahead < 0)
            ahead += kStreamBufferBytes;
        const int64_t write = std::max<int64_t>(0, 88200 - ahead);
        amount = double(write) / double(f.frame * f.rate);
    }
    if (amount <= 0.0)
        return;
    const double locked = SndLockStreamRegion(v, amount);
    if (locked <= 0.0)
        return;
    double duration = locked - 1.0 / double(f.rate);
    if (duration < 0.0)
        duration = 0.0;
    double t = s->streamTime, d = duration;
    RunStreamCommands(f, s->commands.First(), &t, &d, 1, 0);
    SndUnlockStreamRegion(v);
    s->streamTime += duration;
}

double SndLockStreamRegion(SoundVoice* v, double seconds) {
    if (!v->buffer || v->sampleRate <= 0 || v->bytesPerFrame <= 0)
        return 0.0;
    double frames = std::floor(double(v->sampleRate) * seconds + 0.5);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const uint32_t bytes = uint32_t(frames) * uint32_t(v->bytesPerFrame);
        Sexy::AudioLockRegions regions;
        if (bytes > 0 && v->buffer->Lock(v->writeCursor, bytes, &regions)) {
            v->locked = regions;
            v->lockedWhole = regions;
            return double(regions.mBytes1 + regions.mBytes2) / double(v->bytesPerFrame * v->sampleRate);
        }
        frames = std::floor(frames * 0.7);
    }
    return 0.0;
}

void SndUnlockStreamRegion(SoundVoice* v) {
    if (v->buffer && v->lockedWhole.mPtr1 != nullptr)
        v->buffer->Unlock(v->lockedWhole);
    v->locked = Sexy::AudioLockRegions();
    v->lockedWhole = Sexy::AudioLockRegions();
}

namespace {

// Copies (or fills) into the locked regions, advancing the write cursor round the ring. A
// count that would not fit is cut to what does, so the fill never drops a whole piece.
template <typename Put>
void WriteRegions(SoundVoice* v, uint32_t count, Put put) {
    if (!v->buffer || v->bufferLength == 0)
        return;
    Sexy::AudioLockRegions& r = v->locked;
    count = std::min(count, r.mBytes1 + r.mBytes2);
    uint32_t done = 0;
    const uint32_t first = std::min(count, r.mBytes1);
    if (first > 0) {
        put(r.mPtr1, done, first);
        r.mPtr1 += first;
        r.mBytes1 -= first;
        done += first;
    }
    const uint32_t second = std::min(count - done, r.mBytes2);
    if (second > 0) {
        put(r.mPtr2, done, second);
        r.mPtr2 += second;
        r.mBytes2 -= second;
        done += second;
    }
    v->writeCursor = (v->writeCursor + done) % v->bufferLength;
}

} // namespace

void SndWriteStreamBytes(SoundVoice* v, const uint8_t* bytes, uint32_t count) {
    WriteRegions(v, count, [bytes](uint8_t* to, uint32_t from, uint32_t n) { std::memcpy(to, bytes + from, n); });
}

void SndWriteStreamSilence(SoundVoice* v, uint8_t fill, uint32_t count) {
    WriteRegions(v, count, [fill](uint8_t* to, uint32_t, uint32_t n) { std::memset(to, fill, n); });
}

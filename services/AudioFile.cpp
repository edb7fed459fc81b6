/*
 * Checks RIFF/WAVE headers, decodes Ogg Vorbis held in memory and keeps whole samples in a cache
 * with a byte budget. SampleCacheLoad ties these together: it reads a file, normalises its header
 * with FindAudioDataChunk, has AudioHeaderProblem judge the result, and then stores the ".wav"
 * bytes or the PCM from DecodeOggToMemory. The decoder feeds vorbisfile through read, seek and
 * tell callbacks that share one position in the caller's block. Lookups refresh an entry's use
 * time, which decides what is evicted first.
 */
#include "services/AudioFile.h"

#include "services/LittleEndian.h"

#include "platform/Debug.h"
#include "services/FileTable.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// The next chunk after one at `chunk` of `size` bytes.
uint64_t NextChunk(uint64_t chunk, uint32_t size) { return chunk + 8 + PaddedChunk(size); }

} // namespace

// Reads fixed offsets and checks nothing. The data size is right only if the data chunk's tag and
// size sit at 36, so a file with chunks in between goes through FindAudioDataChunk first.
AudioHeaderInfo ParseAudioHeader(const uint8_t header[kAudioFileHeaderSize]) {
    AudioHeaderInfo info;
    info.formatTag = ReadLE16(header + 20);
    info.channels = ReadLE16(header + 22);
    info.sampleRate = ReadLE32(header + 24);
    info.byteRate = ReadLE32(header + 28);
    info.blockAlign = ReadLE16(header + 32);
    info.bitsPerSample = ReadLE16(header + 34);
    info.dataSize = ReadLE32(header + 40);
    return info;
}

const char* AudioHeaderProblem(const uint8_t header[kAudioFileHeaderSize]) {
    // A bare Ogg stream (no header in front) lands here: its bytes would read as a rate of
    // hundreds of megahertz.
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return "no sound header";
    const AudioHeaderInfo info = ParseAudioHeader(header);
    if (info.sampleRate == 0 || info.byteRate == 0)
        return "no sample rate in its header";
    if (info.channels < 1 || info.channels > 2 || (info.bitsPerSample != 8 && info.bitsPerSample != 16))
        return "no 8- or 16-bit mono or stereo format in its header";
    if (info.sampleRate < kMinSampleRate || info.sampleRate > kMaxSampleRate)
        return "an implausible sample rate in its header";
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes a frame, so 44100 Hz needs a byte rate of 176400.
    // The rate was bounded above, so the product cannot overflow 32 bits.
    const uint32_t block = uint32_t(info.channels * info.bitsPerSample / 8);
    if (uint32_t(info.blockAlign) != block || info.byteRate != info.sampleRate * block)
        return "a byte rate or frame size in its header that its format does not give";
    // SampleCacheLoad sizes its decode buffer from this field, so the limit also bounds that
    // allocation.
    if (info.dataSize > kMaxSampleDataSize)
        return "decodes to more than 64 MiB";
    return nullptr;
}

void WriteAudioHeader(uint8_t header[kAudioFileHeaderSize], int channels, uint32_t sampleRate, int bitsPerSample,
                      uint32_t dataSize) {
    const int blockAlign = channels * bitsPerSample / 8;
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own 8-byte tag and size: 44 - 8 = 36 header bytes, plus the
    // data.
    PutLE32(header + 4, 36 + dataSize);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLE32(header + 16, 16);
    // Format tag 1 is uncompressed PCM, whose format chunk is the 16 bytes announced above.
    PutLE16(header + 20, 1);
    PutLE16(header + 22, channels);
    PutLE32(header + 24, sampleRate);
    PutLE32(header + 28, sampleRate * uint32_t(blockAlign));
    PutLE16(header + 32, blockAlign);
    PutLE16(header + 34, bitsPerSample);
    std::memcpy(header + 36, "data", 4);
    PutLE32(header + 40, dataSize);
}

void FindAudioDataChunk(uint8_t header[kAudioFileHeaderSize], const uint8_t* bytes, size_t size) {
    std::memset(header, 0, kAudioFileHeaderSize);
    std::memcpy(header, bytes, std::min<size_t>(size, kAudioFileHeaderSize));
    // Bytes 36..43 may belong to some other chunk, so they are cleared; a walk that finds nothing
    // then reports a data size of 0.
    std::memset(header + 36, 0, 8);
    if (size < 20)
        return;
    // The format chunk's content starts at 20. With a size of 16 the next chunk is at 36, with 18
    // at 38.
    uint64_t chunk = 20 + PaddedChunk(ReadLE32(bytes + 16));
    for (int read = 0; read < 4; ++read) {
        if (chunk + 8 > size)
            return;   // the walk left the bytes: no data chunk
        const uint8_t* at = bytes + chunk;
        // After three skipped chunks the fourth is taken whatever its tag.
        if (std::memcmp(at, "data", 4) == 0 || read == 3) {
            std::memcpy(header + 36, at, 8);
            return;
        }
        // A chunk at 36 of size 5 is padded to 6, so the next one starts at 36 + 8 + 6 = 50.
        chunk = NextChunk(chunk, ReadLE32(at + 4));
    }
}

bool FindStaticDataChunk(const uint8_t* bytes, size_t size, size_t* offset, size_t* length) {
    *offset = 0;
    *length = 0;
    if (size < 20)
        return false;
    uint64_t chunk = 20 + PaddedChunk(ReadLE32(bytes + 16));
    // Looks at up to four chunks like the other walks, but here the fourth must be tagged "data"
    // too.
    for (int skipped = 0; skipped <= 3; ++skipped) {
        // Gives up when the chunk would start within the last 4 bytes (or past the end).
        if (chunk + 4 >= size || chunk + 8 > size)
            return false;
        const uint8_t* at = bytes + chunk;
        const uint32_t chunkSize = ReadLE32(at + 4);
        // With "data" at 36 announcing 1000 bytes in a block of 544, the offset is 44 and the
        // length is cut to 500.
        if (std::memcmp(at, "data", 4) == 0) {
            *offset = size_t(chunk + 8);
            *length = size_t(std::min<uint64_t>(chunkSize, size - (chunk + 8)));
            return true;
        }
        chunk = NextChunk(chunk, chunkSize);
    }
    return false;
}

bool WaveDataFitsFile(const uint8_t* bytes, size_t size) {
    if (size < 20)
        return false;
    uint64_t chunk = 20 + PaddedChunk(ReadLE32(bytes + 16));
    for (int read = 0; read < 4; ++read) {
        if (chunk + 8 > size)
            return false;
        const uint32_t chunkSize = ReadLE32(bytes + chunk + 4);
        // Picks the same chunk as FindAudioDataChunk, so the two walks must stay in step. A chunk
        // at 36 of 100 bytes needs 36 + 8 + 100 = 144 bytes; a file of 143 fails.
        if (std::memcmp(bytes + chunk, "data", 4) == 0 || read == 3)
            return chunk + 8 + chunkSize <= size;
        chunk = NextChunk(chunk, chunkSize);
    }
    return false;
}

// ---- Ogg Vorbis from memory ------------------------------------------------------------------

struct OggMemoryDecoder {
    OggVorbis_File file;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    // Next byte to hand to vorbisfile. It stays within 0..size, and OggRead's unsigned subtraction
    // depends on that.
    size_t position = 0;
    // Written by ov_read with the number of the current logical bitstream.
    int section = 0;
    bool errorLogged = false;
};

namespace {

// Follows fread's contract: it returns whole items, not bytes, and 0 at the end of the block.
size_t OggRead(void* buffer, size_t size, size_t count, void* source) {
    OggMemoryDecoder* d = static_cast<OggMemoryDecoder*>(source);
    if (size == 0 || count == 0)
        return 0;
    const size_t wanted = size * count;
    const size_t left = d->size - d->position;
    const size_t n = std::min(wanted, left);
    std::memcpy(buffer, d->bytes + d->position, n);
    d->position += n;
    return n / size;
}

int OggSeek(void* source, ogg_int64_t offset, int origin) {
    OggMemoryDecoder* d = static_cast<OggMemoryDecoder*>(source);
    int64_t target = int64_t(d->position);
    switch (origin) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = int64_t(d->position) + offset; break;
    case SEEK_END: target = int64_t(d->size); break;
    default: return 0;
    }
    // A seek beyond either end stops at that end, so one past the block makes the next read return
    // 0, which is end of file.
    d->position = size_t(std::clamp<int64_t>(target, 0, int64_t(d->size)));
    return 0;
}

long OggTell(void* source) { return long(static_cast<OggMemoryDecoder*>(source)->position); }

} // namespace

OggMemoryDecoder* OpenOggMemoryDecoder(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size == 0)
        return nullptr;
    OggMemoryDecoder* d = new OggMemoryDecoder();
    d->bytes = bytes;
    d->size = size;
    ov_callbacks callbacks;
    callbacks.read_func = &OggRead;
    callbacks.seek_func = &OggSeek;
    // With no close callback, ov_clear leaves the block alone; it belongs to the caller.
    callbacks.close_func = nullptr;
    callbacks.tell_func = &OggTell;
    // The decoder is its own data source, so vorbisfile keeps this pointer and the object must not
    // move while open. After a failed open there is nothing for ov_clear to free.
    if (ov_open_callbacks(d, &d->file, nullptr, 0, callbacks) != 0) {
        delete d;
        return nullptr;
    }
    return d;
}

void CloseOggMemoryDecoder(OggMemoryDecoder* decoder) {
    if (decoder == nullptr)
        return;
    // Frees what vorbisfile allocated inside the struct, so it has to come before the delete.
    ov_clear(&decoder->file);
    delete decoder;
}

uint32_t ReadOggPcm(uint32_t count, uint8_t* buffer, OggMemoryDecoder* decoder) {
    if (decoder == nullptr)
        return 0;
    uint32_t total = 0;
    while (total < count) {
        // ov_read usually returns far less than asked, hence the loop. The cap of 1 MiB keeps the
        // request within an int.
        const int ask = int(std::min<uint32_t>(count - total, 1 << 20));
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples.
        const long got = ov_read(&decoder->file, reinterpret_cast<char*>(buffer + total), ask, 0, 2, 1,
                                 &decoder->section);
        // Zero is the end of the stream. OV_HOLE marks a gap in the data, after which decoding can
        // go on, so the loop retries; other errors stop it, and the bytes decoded so far still
        // count.
        if (got <= 0) {
            if (got < 0 && got != OV_HOLE && !decoder->errorLogged) {
                decoder->errorLogged = true;
                Sexy::OutputDebugFormat("Sound: an Ogg stream failed to decode (%ld); the rest is silence\n", got);
            }
            if (got == OV_HOLE)
                continue;
            break;
        }
        total += uint32_t(got);
    }
    return total;
}

double OggTimeTell(OggMemoryDecoder* decoder) { return decoder == nullptr ? 0.0 : ov_time_tell(&decoder->file); }

// ov_time_seek returns 0 on success.
bool OggTimeSeek(OggMemoryDecoder* decoder, double seconds) {
    return decoder != nullptr && ov_time_seek(&decoder->file, seconds) == 0;
}

void DecodeOggToMemory(uint32_t outSize, uint8_t* out, const uint8_t* file, size_t fileSize) {
    std::memset(out, 0, outSize);
    std::memcpy(out, file, std::min<size_t>({fileSize, size_t(kAudioFileHeaderSize), size_t(outSize)}));
    // Keeps the unsigned subtractions below from wrapping when there is no stream or no room after
    // the header.
    if (fileSize <= size_t(kAudioFileHeaderSize) || outSize <= uint32_t(kAudioFileHeaderSize))
        return;
    // A stream that will not open gives null, which the next two calls accept, so the output stays
    // silent after its header.
    OggMemoryDecoder* decoder = OpenOggMemoryDecoder(file + kAudioFileHeaderSize, fileSize - kAudioFileHeaderSize);
    ReadOggPcm(outSize - kAudioFileHeaderSize, out + kAudioFileHeaderSize, decoder);
    CloseOggMemoryDecoder(decoder);
}

// ---- Decoded-sample cache ----------------------------------------------------------------------

void LogBadSoundFileOnce(const std::string& name, const char* what) {
    // Both statics last for the whole run, and the lock lets several threads report at once. The
    // set holds names only, so a second, different problem with the same file is not logged.
    static std::mutex lock;
    static std::set<std::string> logged;
    std::lock_guard<std::mutex> guard(lock);
    if (logged.insert(name).second)
        Sexy::OutputDebugFormat("Sound: %s: %s\n", what, name.c_str());
}

void SampleCacheLoad(const std::string& name, SampleCache* cache, double now) {
    // The working name: lower case, at most 511 characters, without its extension.
    std::string work = name.substr(0, 511);
    for (char& c : work)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    // Scans from the end and stops at a backslash, so a dot in a folder name is no extension:
    // "sounds\hit.wav" becomes "sounds\hit", but "sounds\v1.2\hit" stays whole.
    for (size_t i = work.size(); i-- > 0;) {
        if (work[i] == '\\')
            break;
        if (work[i] == '.') {
            work.resize(i);
            break;
        }
    }
    // The lookup uses the name as passed, not the working name, so two spellings of one file get
    // separate entries. A hit also refreshes the use time.
    if (SampleCacheFind(name, cache, now) != nullptr)
        return;
    // The new sample is not counted yet, so the cache can end up over budget by that sample until
    // a later load evicts. Erasing an entry invalidates pointers SampleCacheFind gave out for it.
    while (SampleCacheTotalBytes(cache) > kSampleCacheBudget && !cache->entries.empty()) {
        auto oldest = cache->entries.begin();
        for (auto it = cache->entries.begin(); it != cache->entries.end(); ++it)
            if (it->second->lastUse < oldest->second->lastUse)
                oldest = it;
        cache->entries.erase(oldest);
    }

    auto entry = std::make_unique<SampleCacheEntry>();
    entry->name = name;
    std::vector<uint8_t> file;
    // A ".wav" that is found but bad ends the load; the ".ogg" is tried only when no ".wav" can be
    // read.
    if (ReadWholeFile(work + ".wav", &file)) {
        if (file.size() < size_t(kAudioFileHeaderSize)) {
            LogBadSoundFileOnce(work + ".wav", "shorter than its header");
            return;
        }
        uint8_t header[kAudioFileHeaderSize];
        // Normalising first lets the check see the real data size even when other chunks come
        // before "data".
        FindAudioDataChunk(header, file.data(), file.size());
        if (const char* problem = AudioHeaderProblem(header)) {
            LogBadSoundFileOnce(work + ".wav", problem);
            return;
        }
        if (!WaveDataFitsFile(file.data(), file.size())) {
            LogBadSoundFileOnce(work + ".wav", "its data runs past the end of the file");
            return;
        }
        entry->bytes = std::move(file);
    } else if (ReadWholeFile(work + ".ogg", &file)) {
        if (file.size() < size_t(kAudioFileHeaderSize)) {
            LogBadSoundFileOnce(work + ".ogg", "shorter than its header");
            return;
        }
        uint8_t header[kAudioFileHeaderSize];
        FindAudioDataChunk(header, file.data(), file.size());
        if (const char* problem = AudioHeaderProblem(header)) {
            LogBadSoundFileOnce(work + ".ogg", problem);
            return;
        }
        // For an Ogg this is the length of the decoded PCM, not of the stream: 1000000 here gives
        // a buffer of 1000044 bytes.
        const uint32_t dataSize = ParseAudioHeader(header).dataSize;
        entry->bytes.resize(size_t(kAudioFileHeaderSize) + dataSize);
        DecodeOggToMemory(uint32_t(entry->bytes.size()), entry->bytes.data(), file.data(), file.size());
    } else {
        return;
    }
    FindAudioDataChunk(entry->header, entry->bytes.data(), entry->bytes.size());
    entry->lastUse = now;
    // Nothing is inserted before this point, so after any earlier failure SampleCacheFind returns
    // null for the name.
    cache->entries[name] = std::move(entry);
}

// The cache keeps ownership; the pointer holds until the entry is evicted, replaced or freed.
SampleCacheEntry* SampleCacheFind(const std::string& name, SampleCache* cache, double now) {
    auto it = cache->entries.find(name);
    if (it == cache->entries.end())
        return nullptr;
    it->second->lastUse = now;
    return it->second.get();
}

// Counts sample bytes only, not names or the separate headers, and sums them afresh on each call.
uint64_t SampleCacheTotalBytes(const SampleCache* cache) {
    uint64_t total = 0;
    for (const auto& e : cache->entries)
        total += e.second->bytes.size();
    return total;
}

// Destroys the entries, so pointers from SampleCacheFind must no longer be in use.
void SampleCacheFree(SampleCache* cache) { cache->entries.clear(); }

#pragma once
// The game's audio files and the decoded-sample cache.
//
// Every sound, music and ambience file starts with a 44-byte RIFF/WAVE header (little-endian):
//   0 "RIFF", 4 RIFF size (not read), 8 "WAVE", 12 "fmt ", 16 format chunk size n (16),
//   20 format tag, 22 channels, 24 sample rate, 28 byte rate, 32 block alignment,
//   34 bits per sample, 36 "data", 40 data size.
// A game ".ogg" is that header followed by an Ogg Vorbis stream decoding to 16-bit signed
// PCM of the header's format, and its data size is the length of the decoded PCM. A ".wav" is
// a plain RIFF/WAVE PCM file, whose "data" chunk may follow other chunks.
//
// Chunk walks honour RIFF's pad byte (a chunk of odd size is followed by one byte that its
// size does not count) and never read past the bytes they are given.

#include "services/LazyList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int kAudioFileHeaderSize = 44;
constexpr uint32_t kSampleCacheBudget = 0x4000000;   // 64 MiB
// The longest decoded sample the engine takes (longer ones are treated as missing).
constexpr uint32_t kMaxSampleDataSize = 0x4000000;

// The fields of a 44-byte header.
struct AudioHeaderInfo {
    int formatTag = 0;
    int channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    uint32_t dataSize = 0;
};
AudioHeaderInfo ParseAudioHeader(const uint8_t header[kAudioFileHeaderSize]);
// The frame rates a game audio file may have.
constexpr uint32_t kMinSampleRate = 1000;
constexpr uint32_t kMaxSampleRate = 192000;
// Why a (normalised) header names no sound the engine can play, or null when it does: the
// "RIFF" and "WAVE" tags, 1 or 2 channels of 8 or 16 bits, a rate within the bounds above,
// the byte rate and block alignment of that format, and at most kMaxSampleDataSize of data.
// A file whose header fails is treated as missing (the reason logged once by its caller).
const char* AudioHeaderProblem(const uint8_t header[kAudioFileHeaderSize]);
// Writes a 44-byte PCM header of this format and data size.
void WriteAudioHeader(uint8_t header[kAudioFileHeaderSize], int channels, uint32_t sampleRate, int bitsPerSample,
                      uint32_t dataSize);

// The normalised header: the first 44 bytes (zero-filled when fewer) with bytes 36..43 the tag
// and size of the data chunk. The walk starts at 20 + n and skips at most three chunks; the
// fourth chunk read is taken whatever its tag. When the walk would leave the bytes before
// finding one, the tag and size are zero.
void FindAudioDataChunk(uint8_t header[kAudioFileHeaderSize], const uint8_t* bytes, size_t size);

// The walk of a static voice over decoded bytes: the "data" chunk's content (offset and
// length, the length cut to the bytes present), skipping at most three other chunks and
// giving up when a chunk would start within 4 bytes of the end. False when not found.
bool FindStaticDataChunk(const uint8_t* bytes, size_t size, size_t* offset, size_t* length);

// Whether a ".wav"'s data chunk ends inside the file (false when it runs past the end or is
// missing).
bool WaveDataFitsFile(const uint8_t* bytes, size_t size);

// ---- Ogg Vorbis from memory ------------------------------------------------------------------

struct OggMemoryDecoder;
// A decoder over a block that the caller keeps alive; null when it is no Vorbis stream.
OggMemoryDecoder* OpenOggMemoryDecoder(const uint8_t* bytes, size_t size);
void CloseOggMemoryDecoder(OggMemoryDecoder* decoder);
// Decodes up to count bytes of 16-bit signed little-endian PCM; the bytes decoded. A decoder
// error mid-stream ends the read (logged once per decoder); null gives 0.
uint32_t ReadOggPcm(uint32_t count, uint8_t* buffer, OggMemoryDecoder* decoder);
// The decoder's position and seek, in seconds.
double OggTimeTell(OggMemoryDecoder* decoder);
bool OggTimeSeek(OggMemoryDecoder* decoder, double seconds);
// Copies the file's first 44 bytes to out, then decodes the stream after them into the rest of
// out (outSize bytes in all). What the stream does not fill is silence (zero).
void DecodeOggToMemory(uint32_t outSize, uint8_t* out, const uint8_t* file, size_t fileSize);

// ---- Decoded-sample cache ----------------------------------------------------------------------

struct SampleCacheEntry {
    std::string name;
    std::vector<uint8_t> bytes;   // Ogg: the header and the decoded PCM; ".wav": the file
    uint8_t header[kAudioFileHeaderSize] = {};   // normalised
    double lastUse = 0.0;         // game-clock seconds of the last lookup
};

struct SampleCache {
    std::map<std::string, std::unique_ptr<SampleCacheEntry>> entries;   // by the name as passed
};

// Makes sure a sample ("sounds\..." with or without extension) is cached: its ".wav" if the
// file table has one, else its ".ogg". Entries are evicted oldest-first while the cache holds
// more than its budget, before the new one is read. Bad files (shorter than the header, data
// larger than 64 MiB, a ".wav" whose data runs past the file) are not cached and are logged
// once by name. The clock gives the lookup time.
void SampleCacheLoad(const std::string& name, SampleCache* cache, double now);
// The entry, its use time set to now; null when absent.
SampleCacheEntry* SampleCacheFind(const std::string& name, SampleCache* cache, double now);
uint64_t SampleCacheTotalBytes(const SampleCache* cache);
void SampleCacheFree(SampleCache* cache);

// Logs a bad sound file once per name for the run ("Sound: <what>: <name>").
void LogBadSoundFileOnce(const std::string& name, const char* what);

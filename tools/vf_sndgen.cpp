// Placeholder sounds from short manifests, so that no sound files live in the repository.
// Run at build time over every content/**/sounds.txt:
//
//   vf_sndgen MANIFEST OUTPUT_FOLDER [STAMP_FILE]
//
// Each manifest line makes one game audio file, relative to OUTPUT_FOLDER:
//
//   NAME SECONDS [OPTION ...]        # comments and blank lines are skipped
//
// NAME ends in ".ogg". The file is what the game reads: a 44-byte RIFF/WAVE header, then an
// Ogg Vorbis stream of 16-bit PCM; the header's data size is measured by decoding the stream
// back, so it is exactly the decoded length. Options:
//   tone=HZ          a sine of that frequency (without it the file is silence)
//   rate=R           frames per second (default 44100)
//   channels=C       1 or 2 (default 1)
//   amplitude=A      peak level 0..1 (default 0.5)
// Errors name the manifest line and fail the run.

#include "tools/ManifestLines.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vftool::LineError;
using vftool::MakeFolders;

// One parsed manifest line. The initial values double as the option defaults, so ParseLine only
// overwrites what the line names; a tone of 0 stands for silence.
struct SoundEntry {
    std::string name;
    double seconds = 0.0;
    double tone = 0.0;
    int rate = 44100;
    int channels = 1;
    double amplitude = 0.5;
};

// Accepts the text only if strtod consumes all of it, so "1.5x" fails. Empty text needs its own
// test because there the end pointer also sits on the terminator; isfinite rejects "inf", "nan"
// and overflow such as "1e999".
double ParseNumber(const std::string& text) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v))
        throw LineError{"bad number '" + text + "'"};
    return v;
}

SoundEntry ParseLine(const std::string& line) {
    std::istringstream in(line);
    SoundEntry sound;
    std::string seconds;
    if (!(in >> sound.name >> seconds))
        throw LineError{"expected NAME SECONDS"};
    // The minimum of 5 rejects a bare ".ogg" and, tested first, keeps size() - 4 from wrapping on
    // shorter names.
    if (sound.name.size() < 5 || sound.name.compare(sound.name.size() - 4, 4, ".ogg") != 0)
        throw LineError{"the name must end in .ogg"};
    sound.seconds = ParseNumber(seconds);
    if (sound.seconds <= 0.0 || sound.seconds > 600.0)
        throw LineError{"seconds out of range"};
    std::string option;
    while (in >> option) {
        const size_t eq = option.find('=');
        if (eq == std::string::npos)
            throw LineError{"bad option '" + option + "'"};
        const std::string key = option.substr(0, eq);
        // An empty value, as in "tone=", is rejected by ParseNumber. A repeated option overwrites
        // the earlier one.
        const double value = ParseNumber(option.substr(eq + 1));
        if (key == "tone")
            sound.tone = value;
        else if (key == "rate")
            sound.rate = int(value);
        else if (key == "channels")
            sound.channels = int(value);
        else if (key == "amplitude")
            sound.amplitude = value;
        else
            throw LineError{"unknown option '" + key + "'"};
    }
    // Ranges are checked after the loop, on the final values. Channels and rate have been
    // truncated to int by then, so channels=2.9 passes as 2.
    if (sound.channels != 1 && sound.channels != 2)
        throw LineError{"channels must be 1 or 2"};
    if (sound.rate < 8000 || sound.rate > 96000)
        throw LineError{"rate out of range"};
    if (sound.amplitude < 0.0 || sound.amplitude > 1.0)
        throw LineError{"amplitude out of range"};
    return sound;
}

// The Ogg Vorbis stream of one manifest line's tone.
std::vector<uint8_t> Encode(const SoundEntry& sound) {
    vorbis_info info;
    vorbis_info_init(&info);
    // On refusal only info has been set up, so it is the only thing to clear before throwing.
    if (vorbis_encode_init_vbr(&info, sound.channels, sound.rate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        throw LineError{"the encoder refuses this format"};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::vector<uint8_t> out;
    // Copies the page at once, because its header and body point into memory that the Ogg stream
    // reuses.
    auto writePage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out now, so that audio starts on a fresh page as
    // Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    const long frames = long(std::lround(sound.seconds * sound.rate));
    const double pi = 3.14159265358979323846;
    long done = 0;
    bool ended = false;
    // Feeds up to 4096 frames per pass, then makes one extra pass with none left to close the
    // stream. One second at 44100 takes ten full chunks, one of 3140 and the closing pass.
    while (!ended) {
        const long chunk = std::min<long>(4096, frames - done);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (long i = 0; i < chunk; ++i) {
                // Time comes from the absolute frame index, so the sine's phase runs on unbroken
                // from one chunk to the next.
                const double t = double(done + i) / sound.rate;
                const float v = sound.tone > 0.0 ? float(sound.amplitude * std::sin(2.0 * pi * sound.tone * t)) : 0.0f;
                for (int c = 0; c < sound.channels; ++c)
                    buffer[c][i] = v;
            }
            vorbis_analysis_wrote(&dsp, int(chunk));
            done += chunk;
        } else {
            // Writing zero frames tells the encoder that input has ended; it then releases its
            // remaining blocks and marks the last packet as the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is requested here because the bitrate manager, fed on the next line, hands
            // packets out instead.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        // Ends the loop after the closing pass even if no end-of-stream page was seen; the flush
        // below writes whatever is still queued.
        if (chunk <= 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);
    ogg_stream_clear(&stream);
    // The block and the DSP state go before info, which the DSP state refers to.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A read cursor over bytes it does not own; the vector must outlive it. The callbacks keep
// position within 0..size, so the subtraction in ReadCallback cannot wrap.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

// Follows fread: copies what is left at most and returns whole items, so 0 means the end of the
// data.
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
    MemoryReader* r = static_cast<MemoryReader*>(source);
    const size_t n = std::min(size * count, r->bytes->size() - r->position);
    std::memcpy(buffer, r->bytes->data() + r->position, n);
    r->position += n;
    return size == 0 ? 0 : n / size;
}

// Targets outside the data are clamped to its ends, which preserves the reader's position rule; 0
// reports success.
int SeekCallback(void* source, ogg_int64_t offset, int origin) {
    MemoryReader* r = static_cast<MemoryReader*>(source);
    int64_t target = origin == SEEK_SET ? offset : origin == SEEK_CUR ? int64_t(r->position) + offset
                                                                       : int64_t(r->bytes->size()) + offset;
    r->position = size_t(std::clamp<int64_t>(target, 0, int64_t(r->bytes->size())));
    return 0;
}

long TellCallback(void* source) { return long(static_cast<MemoryReader*>(source)->position); }

// The length of the PCM the stream decodes to, in bytes.
uint32_t DecodedSize(const std::vector<uint8_t>& ogg) {
    MemoryReader reader{&ogg, 0};
    OggVorbis_File file;
    // The close callback is null because the reader has nothing to release.
    ov_callbacks callbacks{&ReadCallback, &SeekCallback, nullptr, &TellCallback};
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        throw LineError{"the encoded stream does not decode"};
    std::vector<char> buffer(65536);
    uint64_t total = 0;
    int section = 0;
    for (;;) {
        // The arguments ask for little-endian, 2-byte, signed samples, matching the 16 bits
        // written by GameFile. A call may return less than a full buffer, hence the running total.
        const long got = ov_read(&file, buffer.data(), int(buffer.size()), 0, 2, 1, &section);
        if (got <= 0)
            break;
        total += uint64_t(got);
    }
    ov_clear(&file);
    // ParseLine's limits make this fit: 600 s at 96000 frames of 4 bytes is 230,400,000.
    return uint32_t(total);
}

// Writes the low byte first whatever the host's byte order: 44100 (0xAC44) in 4 bytes becomes 44
// AC 00 00.
void PutLE(std::vector<uint8_t>* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out->push_back(uint8_t(v >> (8 * i)));
}

// Encoding and measuring come first because the header holds the decoded size. Both size fields
// describe PCM, not the Ogg bytes that follow, so they do not match the file's length.
std::vector<uint8_t> GameFile(const SoundEntry& sound) {
    const std::vector<uint8_t> ogg = Encode(sound);
    const uint32_t dataSize = DecodedSize(ogg);
    const int blockAlign = sound.channels * 2;
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, so 44 header bytes count as 36. With 88200
    // bytes of PCM the field holds 88236.
    PutLE(&out, 36 + dataSize, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(&out, 16, 4);
    PutLE(&out, 1, 2);
    PutLE(&out, uint32_t(sound.channels), 2);
    PutLE(&out, uint32_t(sound.rate), 4);
    PutLE(&out, uint32_t(sound.rate * blockAlign), 4);
    PutLE(&out, uint32_t(blockAlign), 2);
    PutLE(&out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(&out, dataSize, 4);
    out.insert(out.end(), ogg.begin(), ogg.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vf_sndgen MANIFEST OUTPUT_FOLDER [STAMP_FILE]\n");
        return 2;
    }
    const std::string folder = argv[2];
    const char* stamp = argc > 3 ? argv[3] : nullptr;
    return vftool::RunManifest("vf_sndgen", argv[1], stamp, "sounds", [&](const std::string& line) {
        const SoundEntry sound = ParseLine(line);
        // The bytes are complete before the file is opened, so a bad line or a refused format
        // leaves no partial output.
        const std::vector<uint8_t> bytes = GameFile(sound);
        const std::string path = folder + "/" + sound.name;
        // The name may contain subfolders, and ofstream does not create them.
        MakeFolders(path);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // A failed open leaves the stream in an error state through the write, so one test catches
        // both failures.
        if (!out)
            throw LineError{"cannot write " + path};
    });
}

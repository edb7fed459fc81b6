// Audio files come from data we did not write: no header, chunk layout or Ogg stream may
// crash the header walk, the static voice's chunk walk or the decoder, read past its bytes,
// or find a data chunk outside them.

#include "services/AudioFile.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so that a read past them is caught.
    std::vector<uint8_t> bytes(data, data + size);
    uint8_t header[kAudioFileHeaderSize];
    FindAudioDataChunk(header, bytes.data(), bytes.size());
    size_t offset = 0, length = 0;
    if (FindStaticDataChunk(bytes.data(), bytes.size(), &offset, &length) && offset + length > size)
        std::abort();
    WaveDataFitsFile(bytes.data(), bytes.size());

    // The decoder, bounded: at most 256 KiB of PCM whatever the header promises.
    const uint32_t promised = ParseAudioHeader(header).dataSize;
    const uint32_t outSize = uint32_t(kAudioFileHeaderSize) + std::min<uint32_t>(promised, 256 * 1024);
    std::vector<uint8_t> out(outSize);
    DecodeOggToMemory(outSize, out.data(), bytes.data(), bytes.size());
    if (OggMemoryDecoder* decoder = OpenOggMemoryDecoder(bytes.data(), bytes.size())) {
        std::vector<uint8_t> pcm(16384);
        ReadOggPcm(uint32_t(pcm.size()), pcm.data(), decoder);
        OggTimeSeek(decoder, 0.0);
        OggTimeTell(decoder);
        ReadOggPcm(uint32_t(pcm.size()), pcm.data(), decoder);
        CloseOggMemoryDecoder(decoder);
    }
    return 0;
}

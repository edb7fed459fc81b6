// The video decoder reads files we did not make: no input may crash it, leak, or hand back
// an image of another size than the one it announced. Seeded at build time with the small
// generated clips (see cmake/Content.cmake).

#include "platform/Debug.h"
#include "platform/Image.h"
#include "services/VideoDecoder.h"

#include <ogg/ogg.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Most mutations break a page's checksum, and such pages are dropped before any packet
// reaches the decoder: mend the checksums, so that mutated packets get through.
void MendPageChecksums(std::vector<uint8_t>* bytes) {
    std::vector<uint8_t>& b = *bytes;
    size_t at = 0;
    while (at + 27 <= b.size()) {
        if (std::memcmp(&b[at], "OggS", 4) != 0) {
            ++at;
            continue;
        }
        const size_t headerLength = 27 + size_t(b[at + 26]);
        if (at + headerLength > b.size())
            return;
        size_t bodyLength = 0;
        for (size_t i = 27; i < headerLength; ++i)
            bodyLength += b[at + i];
        if (at + headerLength + bodyLength > b.size())
            return;
        ogg_page page;
        page.header = &b[at];
        page.header_len = long(headerLength);
        page.body = &b[at + headerLength];
        page.body_len = long(bodyLength);
        ogg_page_checksum_set(&page);
        at += headerLength + bodyLength;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The decoder's diagnostics ("ogg skip = ...") would drown the fuzzer's own report.
    static const bool quiet = (Sexy::SetDebugSink([](const std::string&) {}), true);
    (void)quiet;
    std::vector<uint8_t> bytes(data, data + size);
    // Half the inputs as they are (so that broken pages are met too), half mended.
    if (size > 0 && (data[size - 1] & 1))
        MendPageChecksums(&bytes);
    std::unique_ptr<kvVideoController> video;
    try {
        video = OpenTheoraVideo(std::move(bytes));
    } catch (const char*) {
        return 0;
    }
    kvVideoDecoder* decoder = video->GetDecoder();
    const int width = decoder->GetWidth(), height = decoder->GetHeight();
    if (width <= 0 || height <= 0 || width > kMaxVideoFrameSide || height > kMaxVideoFrameSide)
        std::abort();
    ChromaKeyParams key;
    key.keyR = 0;
    key.keyG = 255;
    key.keyB = 0;
    key.keyA = 255;
    ChromaKeyParams split;
    split.splitAlpha = 1;
    const ChromaKeyParams* records[3] = {nullptr, &key, &split};
    // Large frames cost much per frame: a few are enough to reach every path.
    const int requests = int64_t(width) * height > 256 * 256 ? 3 : 24;
    // Forward, a skip, a rewind, the same frame with another record, no frame.
    const int frames[8] = {0, 1, 2, 15, 3, 3, -4, 40};
    Sexy::MemoryImage image;
    for (int i = 0; i < requests; ++i) {
        const ChromaKeyParams* record = records[i % 3];
        int out = 0;
        const int result = video->GetFrame(frames[i % 8] + 8 * (i / 8), &image, record, &out);
        if (result < -1 || result > 1)
            std::abort();
        if (image.GetWidth() != 0 && image.GetHeight() != height)
            std::abort();
        if (image.GetWidth() != 0 && image.GetWidth() != width && image.GetWidth() != width / 2)
            std::abort();
    }
    return 0;
}

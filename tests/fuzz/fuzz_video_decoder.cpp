// The video decoder reads files we did not make: no input may crash it, leak, or hand back
// an image of another size than the one it announced. Seeded at build time with the small
// generated clips (see cmake/Content.cmake).

#include "platform/Image.h"
#include "services/VideoDecoder.h"

#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<kvVideoController> video;
    try {
        video = OpenTheoraVideo(std::vector<uint8_t>(data, data + size));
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

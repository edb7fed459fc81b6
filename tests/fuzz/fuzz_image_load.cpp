// Pictures are data anyone can replace: loading any bytes as a picture, with or without an
// alpha partner, must not crash, leak, trip a sanitizer or ask for more than the size limit,
// and what loads must be the picture with its partner's alpha.
//
// The first bytes choose how each of the two files is made: taken as they are, or a small
// PNG or JPEG encoded here from the input's pixels whose header then claims a size of the
// input's choosing (PNG with its checksum made right again), so that the header checks and
// the size limit are reached without a binary seed.

#include "platform/FileSource.h"
#include "platform/Debug.h"
#include "platform/Image.h"
#include "platform/ImageLoader.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {


void PutBigEndian32(std::string* bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + size_t(i)] = char(v >> (24 - 8 * i));
}

// A picture file made as the input says; empty when the input asks for none.
std::string MakeFile(FuzzedDataProvider& in) {
    const int kind = in.ConsumeIntegralInRange(0, 3);
    if (kind == 0)
        return in.ConsumeRandomLengthString(4096);
    if (kind == 3)
        return std::string();
    const int w = in.ConsumeIntegralInRange(1, 24);
    const int h = in.ConsumeIntegralInRange(1, 24);
    Sexy::MemoryImage picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixel(x, y, in.ConsumeIntegral<uint32_t>());
    std::string bytes;
    const bool png = kind == 1;
    if (!(png ? Sexy::EncodePNG(picture, &bytes) : Sexy::EncodeJPEG(picture, &bytes, in.ConsumeIntegralInRange(1, 100))))
        return std::string();
    if (in.ConsumeBool()) {
        // Either past the size limit (refused before any allocation) or small; a claim just
        // under the limit would make every such input allocate a quarter of a gigabyte, which
        // the limit allows, and slow the fuzzing down to a crawl.
        uint32_t claimedW = 0, claimedH = 0;
        if (in.ConsumeBool()) {
            claimedW = in.ConsumeIntegralInRange<uint32_t>(1u << 13, png ? 0x7fffffffu : 0xffffu);
            claimedH = in.ConsumeIntegralInRange<uint32_t>((1u << 26) / claimedW + 1, png ? 0x7fffffffu : 0xffffu);
        } else {
            claimedW = in.ConsumeIntegralInRange<uint32_t>(0, 256);
            claimedH = in.ConsumeIntegralInRange<uint32_t>(0, 256);
        }
        if (png && bytes.size() >= 33) {
            // IHDR: length 13, "IHDR", width, height, ...; its CRC covers type and data.
            PutBigEndian32(&bytes, 16, claimedW);
            PutBigEndian32(&bytes, 20, claimedH);
            const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17));
            PutBigEndian32(&bytes, 29, crc);
        } else if (!png) {
            // The frame header (SOF0 or SOF2): marker, length, precision, height, width.
            for (size_t i = 2; i + 9 < bytes.size(); ++i)
                if (uint8_t(bytes[i]) == 0xFF && (uint8_t(bytes[i + 1]) == 0xC0 || uint8_t(bytes[i + 1]) == 0xC2)) {
                    bytes[i + 5] = char(claimedH >> 8);
                    bytes[i + 6] = char(claimedH);
                    bytes[i + 7] = char(claimedW >> 8);
                    bytes[i + 8] = char(claimedW);
                    break;
                }
        }
    }
    // Cut or damage the rest as the input says.
    if (in.ConsumeBool() && !bytes.empty())
        bytes.resize(in.ConsumeIntegralInRange<size_t>(0, bytes.size() - 1));
    return bytes;
}

// The first of name, name + ".png", name + ".jpg" that exists (as the loader probes),
// decoded on its own; null when none exists or it does not decode.
std::unique_ptr<Sexy::MemoryImage> DecodeFirst(const Sexy::MemoryFileSource& files, const std::string& name) {
    for (const char* suffix : {"", ".png", ".jpg"}) {
        const auto it = files.mFiles.find(name + suffix);
        if (it != files.mFiles.end())
            return Sexy::DecodeImage(reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size(), "alone");
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Sexy::SetDebugSink([](const std::string&) {}), true);
    (void)quiet;
    FuzzedDataProvider in(data, size);
    static const char* const kPictureNames[] = {"scene\\pic", "scene\\pic.png", "scene\\pic.jpg"};
    static const char* const kPartnerNames[] = {"scene\\pic_", "scene\\pic_.png", "scene\\pic_.jpg"};
    Sexy::MemoryFileSource files;
    const std::string pictureName = kPictureNames[in.ConsumeIntegralInRange(0, 2)];
    const std::string partnerName = kPartnerNames[in.ConsumeIntegralInRange(0, 2)];
    const std::string asked = in.ConsumeBool() ? "scene\\pic" : pictureName;
    std::string picture = MakeFile(in);
    std::string partner = MakeFile(in);
    if (!picture.empty() || in.ConsumeBool())
        files.mFiles[pictureName] = picture;
    if (!partner.empty())
        files.mFiles[partnerName] = partner;
    // A new source each time: nothing the loader remembers about missing names carries over.
    Sexy::SetFileSource(&files);

    std::unique_ptr<Sexy::MemoryImage> loaded = Sexy::LoadImage(asked);
    if (loaded != nullptr) {
        const uint64_t pixels = uint64_t(loaded->GetWidth()) * uint64_t(loaded->GetHeight());
        if (pixels == 0 || pixels > (uint64_t(1) << 26) || loaded->GetBits() == nullptr)
            std::abort();
        // What loaded is the file that was found, decoded alone, with the partner's alpha
        // when the partner decodes at the same size.
        std::unique_ptr<Sexy::MemoryImage> alone = DecodeFirst(files, asked);
        if (alone == nullptr || alone->GetWidth() != loaded->GetWidth() || alone->GetHeight() != loaded->GetHeight())
            std::abort();
        std::unique_ptr<Sexy::MemoryImage> alpha = DecodeFirst(files, "scene\\pic_");
        const bool merged = alpha != nullptr && alpha->GetWidth() == alone->GetWidth() &&
                            alpha->GetHeight() == alone->GetHeight();
        const uint32_t* got = loaded->GetBits();
        const uint32_t* want = alone->GetBits();
        for (uint64_t i = 0; i < pixels; ++i) {
            const uint32_t a = merged ? (alpha->GetBits()[i] & 0xFFu) << 24 : want[i] & 0xFF000000u;
            if (got[i] != ((want[i] & 0x00FFFFFFu) | a))
                std::abort();
        }
    }
    // The bare decoder on the whole input.
    Sexy::DecodeImage(data, size, "input");
    Sexy::SetFileSource(nullptr);
    return 0;
}

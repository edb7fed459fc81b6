// Video frames into pixels: the three conversions of a 4:2:0 frame and the alpha softening
// that follows a keyed one. All per-pixel work is integer arithmetic; everything that
// depends only on a chroma sample is computed once for the two pixels (and, in the opaque
// conversions, the two rows) that share it.

#include "platform/Image.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Sexy {

namespace {

// The chroma terms of the colour conversion, in 8.8 fixed point.
struct ChromaTerms {
    int red;
    int green;
    int blue;
};

inline ChromaTerms Terms(int u, int v) {
    // 1.402, 0.344, 0.714 and 1.770 times 256, to the nearest integer.
    return ChromaTerms{359 * v, -88 * u - 183 * v, 453 * u};
}

inline uint32_t Clamp8(int value) {
    return uint32_t(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// One pixel without alpha: luma enters unchanged (no offset of 16, no range expansion).
inline uint32_t Rgb(int luma, const ChromaTerms& c) {
    const int y = luma << 8;
    return Clamp8((y + c.red) >> 8) << 16 | Clamp8((y + c.green) >> 8) << 8 | Clamp8((y + c.blue) >> 8);
}

inline const uint8_t* Row(const uint8_t* plane, int stride, int row) {
    return plane + ptrdiff_t(stride) * row;
}

// Converts the colour of w pixels of one or two rows (second row optional) that share a
// chroma row, OR-ing the given alpha bits. An odd last pixel takes the chroma sample it
// lies on.
void ConvertRowPair(uint32_t* out0, uint32_t* out1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                    const uint8_t* v, int w, uint32_t alpha) {
    const int pairs = w / 2;
    for (int k = 0; k < pairs; ++k) {
        const ChromaTerms c = Terms(int(u[k]) - 128, int(v[k]) - 128);
        out0[2 * k] = alpha | Rgb(y0[2 * k], c);
        out0[2 * k + 1] = alpha | Rgb(y0[2 * k + 1], c);
        if (out1) {
            out1[2 * k] = alpha | Rgb(y1[2 * k], c);
            out1[2 * k + 1] = alpha | Rgb(y1[2 * k + 1], c);
        }
    }
    if (w & 1) {
        const ChromaTerms c = Terms(int(u[pairs]) - 128, int(v[pairs]) - 128);
        out0[w - 1] = alpha | Rgb(y0[w - 1], c);
        if (out1)
            out1[w - 1] = alpha | Rgb(y1[w - 1], c);
    }
}

// Luma of the alpha half to alpha: below 40 transparent, 200 and above opaque.
inline uint32_t SplitAlpha(int luma) {
    const int a = luma * 256 / 200;
    return uint32_t(a < 50 ? 0 : (a > 255 ? 255 : a));
}

} // namespace

// Shared by the three conversions: sizes the image and tells whether there is anything to
// convert.
static bool PrepareFrame(MemoryImage* image, int width, int height, const uint8_t* y, const uint8_t* u,
                         const uint8_t* v) {
    if (width != image->GetWidth() || height != image->GetHeight())
        image->Create(width, height);
    return width > 0 && height > 0 && y && u && v;
}

void MemoryImage::LoadFromYuvFrame(int width, int height, const uint8_t* y, int yStride, const uint8_t* u,
                                   int uStride, const uint8_t* v, int vStride) {
    if (PrepareFrame(this, width, height, y, u, v)) {
        uint32_t* bits = mBits.data();
        for (int row = 0; row < height; row += 2) {
            const bool two = row + 1 < height;
            uint32_t* out0 = bits + size_t(row) * size_t(width);
            ConvertRowPair(out0, two ? out0 + width : nullptr, Row(y, yStride, row),
                           two ? Row(y, yStride, row + 1) : nullptr, Row(u, uStride, row / 2),
                           Row(v, vStride, row / 2), width, 0xFF000000u);
        }
    }
    BitsChanged();
}

void MemoryImage::LoadFromYuvFrameSplitAlpha(int width, int height, const uint8_t* y, int yStride,
                                             const uint8_t* u, int uStride, const uint8_t* v, int vStride) {
    if (PrepareFrame(this, width, height, y, u, v)) {
        uint32_t* bits = mBits.data();
        for (int row = 0; row < height; row += 2) {
            const bool two = row + 1 < height;
            uint32_t* out0 = bits + size_t(row) * size_t(width);
            const uint8_t* y0 = Row(y, yStride, row);
            const uint8_t* y1 = two ? Row(y, yStride, row + 1) : nullptr;
            ConvertRowPair(out0, two ? out0 + width : nullptr, y0, y1, Row(u, uStride, row / 2),
                           Row(v, vStride, row / 2), width, 0);
            for (int x = 0; x < width; ++x)
                out0[x] |= SplitAlpha(y0[width + x]) << 24;
            if (two)
                for (int x = 0; x < width; ++x)
                    out0[width + x] |= SplitAlpha(y1[width + x]) << 24;
        }
    }
    BitsChanged();
}

void MemoryImage::LoadFromYuvFrameChromaKey(int width, int height, const uint8_t* y, int yStride,
                                            const uint8_t* u, int uStride, const uint8_t* v, int vStride,
                                            const ChromaKeyParams& record) {
    ChromaKeyParams key = record;
    ComputeChromaKey(&key);
    ForceTransparencyFlags(true, false);
    if (!PrepareFrame(this, width, height, y, u, v) || (width & 1)) {
        BitsChanged();
        return;
    }
    if (key.keyCb == 0 && key.keyCr == 0) {
        // A key without a direction has no cone to test against: nothing is keyed (and no
        // pixel loses its colour to the spill correction).
        LoadFromYuvFrame(width, height, y, yStride, u, uStride, v, vStride);
        SoftenKeyedAlphaEdges(this);
        return;
    }
    uint32_t* bits = mBits.data();
    for (int row = 0; row < height; ++row) {
        const uint8_t* yr = Row(y, yStride, row);
        const uint8_t* ur = Row(u, uStride, row / 2);
        const uint8_t* vr = Row(v, vStride, row / 2);
        uint32_t* out = bits + size_t(row) * size_t(width);
        for (int k = 0; k < width / 2; ++k) {
            const int cu = int(ur[k]) - 128, cv = int(vr[k]) - 128;
            // The chroma's extent along the key direction and across it.
            const int f = (key.keyCb * cu + key.keyCr * cv) >> 7;
            const int g = (key.keyCb * cv - key.keyCr * cu) >> 7;
            const int y0 = yr[2 * k], y1 = yr[2 * k + 1];
            if (std::abs(g) > ((key.tanFactor * f) >> 8)) {
                const ChromaTerms c = Terms(cu, cv);
                out[2 * k] = 0xFF000000u | Rgb(y0, c);
                out[2 * k + 1] = 0xFF000000u | Rgb(y1, c);
                continue;
            }
            // Inside the cone: m is the extent along the key direction at the cone's surface.
            const int m = std::abs((g * key.invTanFactor) >> 8);
            const int excess = std::max(f - m, 0);
            const int o = excess * key.alphaFactor;
            if (o >= 0xFF00) {
                out[2 * k] = 0;
                out[2 * k + 1] = 0;
                continue;
            }
            const uint32_t alpha = uint32_t(std::clamp(255 - (o >> 8), 0, 255)) << 24;
            const int lumaLoss = (excess * key.keyLumaCopy) >> 7;
            const ChromaTerms c =
                Terms((m * key.keyCb - g * key.keyCr) >> 7, (m * key.keyCr + g * key.keyCb) >> 7);
            out[2 * k] = alpha | Rgb(std::max(y0 - lumaLoss, 0), c);
            out[2 * k + 1] = alpha | Rgb(std::max(y1 - lumaLoss, 0), c);
        }
    }
    BitsChanged();
    SoftenKeyedAlphaEdges(this);
}

void SoftenKeyedAlphaEdges(MemoryImage* image) {
    const int w = image->GetWidth(), h = image->GetHeight();
    if ((w & 1) || (h & 1) || w < 4 || h < 4)
        return;
    uint32_t* bits = image->GetBits();
    const auto alphaOf = [](uint32_t p) { return int(p >> 24); };
    const auto lower = [](uint32_t* p, int a) {
        if (a < int(*p >> 24))
            *p = (*p & 0x00FFFFFFu) | uint32_t(a) << 24;
    };
    for (int row = 0; row < h; ++row) {
        uint32_t* line = bits + size_t(row) * size_t(w);
        int before = alphaOf(line[0]);
        for (int x = 1; x < w - 1; ++x) {
            const int own = alphaOf(line[x]);
            lower(&line[x], ((before + own + alphaOf(line[x + 1])) * 85) >> 8);
            before = own;
        }
    }
    std::vector<int> above(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        above[size_t(x)] = alphaOf(bits[x]);
    for (int row = 1; row < h - 1; ++row) {
        uint32_t* line = bits + size_t(row) * size_t(w);
        const uint32_t* below = line + w;
        for (int x = 0; x < w; ++x) {
            const int own = alphaOf(line[x]);
            lower(&line[x], ((above[size_t(x)] + own + alphaOf(below[x])) * 85) >> 8);
            above[size_t(x)] = own;
        }
    }
    image->BitsChanged();
}

} // namespace Sexy

// Video frames into pixels: the three conversions of a 4:2:0 frame and the alpha softening
// that follows a keyed one. All per-pixel work is integer arithmetic; everything that
// depends only on a chroma sample is computed once for the two pixels (and, in the opaque
// conversions, the two rows) that share it.

#include "platform/Image.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The fast path gives exactly what the scalar form above gives. Because luma enters as
// Y x 256, (Y x 256 + t) >> 8 is Y + (t >> 8): each chroma term is shifted once per sample
// and added to the luma, which fits 16-bit lanes.
#if defined(__SSE2__)
// Sixteen pixels of one or two rows: Y + each term, saturated to 0..255, packed as BGRA.
inline void Convert16(uint32_t* out0, uint32_t* out1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                      const uint8_t* v, __m128i alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u));
    const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));
    const __m128i cu = _mm_sub_epi16(_mm_unpacklo_epi8(u8, zero), bias);
    const __m128i cv = _mm_sub_epi16(_mm_unpacklo_epi8(v8, zero), bias);
    // (c x 256) x k >> 16 is c x k >> 8, exactly; c x 256 fits 16 bits for c in -128..127.
    const __m128i red = _mm_mulhi_epi16(_mm_slli_epi16(cv, 8), _mm_set1_epi16(359));
    const __m128i blue = _mm_mulhi_epi16(_mm_slli_epi16(cu, 8), _mm_set1_epi16(453));
    // The green term sums two products before its shift: in 32 bits.
    const __m128i factors = _mm_set1_epi32(int(uint32_t(uint16_t(-88)) | uint32_t(uint16_t(-183)) << 16));
    const __m128i greenLo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(cu, cv), factors), 8);
    const __m128i greenHi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(cu, cv), factors), 8);
    const __m128i green = _mm_packs_epi32(greenLo, greenHi);
    // Each sample serves two neighbouring pixels.
    const __m128i terms[3][2] = {
        {_mm_unpacklo_epi16(red, red), _mm_unpackhi_epi16(red, red)},
        {_mm_unpacklo_epi16(green, green), _mm_unpackhi_epi16(green, green)},
        {_mm_unpacklo_epi16(blue, blue), _mm_unpackhi_epi16(blue, blue)},
    };
    for (int r = 0; r < 2; ++r) {
        const uint8_t* yr = r == 0 ? y0 : y1;
        uint32_t* out = r == 0 ? out0 : out1;
        if (!out)
            break;
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(yr));
        const __m128i lo = _mm_unpacklo_epi8(luma, zero), hi = _mm_unpackhi_epi8(luma, zero);
        const __m128i rr = _mm_packus_epi16(_mm_add_epi16(lo, terms[0][0]), _mm_add_epi16(hi, terms[0][1]));
        const __m128i gg = _mm_packus_epi16(_mm_add_epi16(lo, terms[1][0]), _mm_add_epi16(hi, terms[1][1]));
        const __m128i bb = _mm_packus_epi16(_mm_add_epi16(lo, terms[2][0]), _mm_add_epi16(hi, terms[2][1]));
        const __m128i bgLo = _mm_unpacklo_epi8(bb, gg), bgHi = _mm_unpackhi_epi8(bb, gg);
        const __m128i raLo = _mm_unpacklo_epi8(rr, alpha), raHi = _mm_unpackhi_epi8(rr, alpha);
        __m128i* dst = reinterpret_cast<__m128i*>(out);
        _mm_storeu_si128(dst + 0, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(dst + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(dst + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(dst + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
}
#endif

// Converts the colour of w pixels of one or two rows (second row optional) that share a
// chroma row, with the given alpha (0 or 255). An odd last pixel takes the chroma sample it
// lies on.
void ConvertRowPair(uint32_t* out0, uint32_t* out1, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                    const uint8_t* v, int w, uint32_t alphaByte) {
    const uint32_t alpha = alphaByte << 24;
    int x = 0;
#if defined(__SSE2__)
    const __m128i alphaLanes = _mm_set1_epi8(char(alphaByte));
    for (; x + 16 <= w; x += 16)
        Convert16(out0 + x, out1 ? out1 + x : nullptr, y0 + x, y1 ? y1 + x : nullptr, u + x / 2, v + x / 2,
                  alphaLanes);
#endif
    const int pairs = w / 2;
    for (int k = x / 2; k < pairs; ++k) {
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
    image->AboutToChange();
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
                           Row(v, vStride, row / 2), width, 0xFF);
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
    AboutToChange();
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

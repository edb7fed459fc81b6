#pragma once
// Internal to the drawing code: 8-bit pixel arithmetic shared by our own rasterisers and the
// compositor (pixman) paths, the direct path for small image draws, and the drawing cache
// kept per image. The arithmetic is the compositor's, so that a pixel comes out the same
// whichever path drew it: values are premultiplied, and every product of two 8-bit values is
// divided by 255 and rounded to the nearest integer.

#include "platform/Graphics.h"
#include "platform/Image.h"

#include <pixman.h>

#include <cstdint>
#include <vector>

namespace Sexy {

namespace blit {

// a x b / 255, rounded to nearest (exact for all 8-bit a, b).
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Straight ARGB to premultiplied.
inline uint32_t Premultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255)
        return p;
    if (a == 0)
        return 0;
    return (a << 24) | (Mul255((p >> 16) & 0xFF, a) << 16) | (Mul255((p >> 8) & 0xFF, a) << 8) | Mul255(p & 0xFF, a);
}

// Premultiplied back to straight ARGB, rounded to nearest; alpha 0 gives 0.
inline uint32_t Unpremultiply(uint32_t p) {
    uint32_t a = p >> 24;
    if (a == 255)
        return p;
    if (a == 0)
        return 0;
    auto channel = [a](uint32_t c) {
        uint32_t v = (c * 255 + a / 2) / a;
        return v > 255 ? 255u : v;
    };
    return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) | channel(p & 0xFF);
}

// Each of the four channels of p times the same channel of m, / 255.
inline uint32_t MulPixel(uint32_t p, uint32_t m) {
    return (Mul255(p >> 24, m >> 24) << 24) | (Mul255((p >> 16) & 0xFF, (m >> 16) & 0xFF) << 16) |
           (Mul255((p >> 8) & 0xFF, (m >> 8) & 0xFF) << 8) | Mul255(p & 0xFF, m & 0xFF);
}

// Each of the four channels of p times k, / 255: two channels at a time in 16-bit lanes,
// which cannot carry into each other (255 x 255 + 0x80 + 0xFF < 0x10000).
inline uint32_t MulPixelBy(uint32_t p, uint32_t k) {
    uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Saturating add of premultiplied values, per channel.
inline uint32_t Add(uint32_t d, uint32_t s) {
    uint32_t rb = (d & 0x00FF00FFu) + (s & 0x00FF00FFu);
    uint32_t ag = ((d >> 8) & 0x00FF00FFu) + ((s >> 8) & 0x00FF00FFu);
    // A lane that passed 255 has its bit 8 set: fill it with ones.
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

// Source-over on premultiplied values: s + d x (255 - alpha of s) / 255, per channel,
// saturating like the compositor.
inline uint32_t Over(uint32_t d, uint32_t s) {
    uint32_t ia = 255 - (s >> 24);
    if (ia == 0)
        return s;
    return Add(MulPixelBy(d, ia), s);
}

// Blends the premultiplied source s into one straight-alpha destination pixel. An opaque
// destination pixel is its own premultiplied value; a translucent one is premultiplied,
// blended and converted back, and keeps its exact value when the blend leaves it unchanged.
__attribute__((always_inline)) inline void BlendInto(uint32_t& d, uint32_t s, bool additive) {
    if ((d >> 24) == 0xFF) {
        d = additive ? Add(d, s) : Over(d, s);
        return;
    }
    uint32_t dp = Premultiply(d);
    uint32_t r = additive ? Add(dp, s) : Over(dp, s);
    if (r != dp)
        d = Unpremultiply(r);
}

// Truncates toward zero, holding values far outside any image at +-2^30 (so that sums and
// differences of the results cannot overflow).
inline int TruncToInt(double v) {
    if (!(v > -1073741824.0))  // also NaN
        return v != v ? 0 : -1073741824;
    if (v > 1073741824.0)
        return 1073741824;
    return int(v);
}

// A colour with its channels held to 0..255, as straight ARGB.
inline uint32_t ClampedARGB(const Color& c) {
    auto k = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (k(c.mAlpha) << 24) | (k(c.mRed) << 16) | (k(c.mGreen) << 8) | k(c.mBlue);
}

// The clip of a Graphics held to its destination image (empty without one).
inline Rect DrawableClip(const GraphicsState& g) {
    const MemoryImage* dest = g.mDestImage;
    if (dest == nullptr || dest->GetBits() == nullptr)
        return Rect();
    return g.mClipRect.Intersection(Rect(0, 0, dest->GetWidth(), dest->GetHeight()));
}

} // namespace blit

// Small draws. For a sprite of a few hundred pixels the compositor's set-up per call costs
// far more than the pixels, so small image draws are done here directly, with the
// compositor's own sampling and arithmetic: the same pixels, without the set-up.
namespace blit {

// Draws whose destination rectangle and source region each hold at most this many pixels
// take the direct path; larger ones are faster through the compositor.
constexpr int kSmallDrawPixels = 48 * 48;
// Unscaled draws are cheap in the compositor per pixel, so only smaller ones come here.
constexpr int kSmallBlitPixels = 24 * 24;

// Whether small draws take the direct path (on by default; tests turn it off to compare
// the two paths).
void SetSmallDrawPath(bool on);
bool SmallDrawPath();

// A bilinear draw of a source region through a 16.16 fixed-point map, as the compositor
// samples it.
struct SampledDraw {
    const uint32_t* pixels = nullptr;  // the region's premultiplied top-left pixel
    int stride = 0;                    // pixels per row of the image the region is in
    int width = 0, height = 0;         // size of the region
    uint32_t modulation = 0xFFFFFFFFu; // straight colour the region is multiplied by
    bool holdEdges = false;            // samples past the region repeat its edge, else are transparent
    bool additive = false;
    Rect dest;                         // destination pixels drawn, inside the image
    // The compositor's 16.16 matrix from destination to region pixel coordinates, the
    // destination counted from dest's corner: pixel (dest.mX + i, dest.mY + j) samples at
    // m applied to its centre (i + 1/2, j + 1/2).
    int32_t m[2][3] = {{0, 0, 0}, {0, 0, 0}};
};
// Whether the draw's sample positions stay where the compositor's 16.16 arithmetic holds
// them exactly (else the compositor must draw it).
bool SampledDrawFits(const SampledDraw& d);
// Draws it into the image, as the compositor would (bilinear, then source-over or add).
void DrawSampled(MemoryImage& target, const SampledDraw& d);
// Draws premultiplied pixels unscaled into the rectangle dest of the image (inside it),
// multiplied by the straight colour modulation.
void BlitDirect(MemoryImage& target, const uint32_t* pixels, int stride, const Rect& dest, uint32_t modulation,
                bool additive);

} // namespace blit

// The drawing code's view of an image's pixels, kept with the image (see ImageDrawCacheSlot).
struct ImageDrawCache {
    ImageDrawCache() = default;
    ImageDrawCache(const ImageDrawCache&) = delete;
    ImageDrawCache& operator=(const ImageDrawCache&) = delete;
    ~ImageDrawCache();

    // The compositor's image over the pixels themselves (premultiplied only where opaque).
    pixman_image_t* raw = nullptr;
    const uint32_t* rawBits = nullptr;
    int rawWidth = 0, rawHeight = 0;
    // The premultiplied copy of a translucent image and the change count it was made at.
    std::vector<uint32_t> premul;
    pixman_image_t* premulImage = nullptr;
    uint64_t premulVersion = 0;
    bool premulValid = false;
    // The smallest rectangle holding every pixel whose alpha is not 0, and the change count
    // it was found at.
    Rect visible;
    uint64_t visibleVersion = 0;
    bool visibleValid = false;
};

// Access of the drawing code to an image's pixels and cache.
struct ImageDrawAccess {
    // The pixels, writable, without counting as a change.
    static uint32_t* Bits(MemoryImage& img) { return img.mBits.empty() ? nullptr : img.mBits.data(); }
    // The compositor's image over the pixels.
    static pixman_image_t* RawImage(const MemoryImage& img);
    // Premultiplied pixels of the whole image (the pixels themselves when opaque), and the
    // compositor's image over them.
    static const uint32_t* PremultipliedBits(const MemoryImage& img, pixman_image_t** image);
    // The smallest rectangle of the image outside which every pixel is fully transparent
    // (empty when all are). A pixel of alpha 0 is premultiplied black, which no draw mode
    // lets change the destination.
    static Rect VisibleBounds(const MemoryImage& img);
    // After the drawing code changed pixels: when the image was opaque before, it still is.
    static void Drew(MemoryImage& img, bool wasOpaque) {
        ++img.mBitsVersion;
        if (!wasOpaque)
            img.mScanKnown = false;
    }
};

} // namespace Sexy

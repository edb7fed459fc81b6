#include "platform/Blit.h"

#include <algorithm>

namespace Sexy {

ImageDrawCache::~ImageDrawCache() {
    if (raw != nullptr)
        pixman_image_unref(raw);
    if (premulImage != nullptr)
        pixman_image_unref(premulImage);
}

static ImageDrawCache& CacheOf(const ImageDrawCacheSlot& slot) {
    if (!slot.mCache)
        slot.mCache = std::make_shared<ImageDrawCache>();
    return *slot.mCache;
}

pixman_image_t* ImageDrawAccess::RawImage(const MemoryImage& img) {
    ImageDrawCache& cache = CacheOf(img.mDrawCache);
    const uint32_t* bits = img.mBits.empty() ? nullptr : img.mBits.data();
    if (cache.raw == nullptr || cache.rawBits != bits || cache.rawWidth != img.mWidth ||
        cache.rawHeight != img.mHeight) {
        if (cache.raw != nullptr)
            pixman_image_unref(cache.raw);
        cache.raw = nullptr;
        cache.rawBits = bits;
        cache.rawWidth = img.mWidth;
        cache.rawHeight = img.mHeight;
        if (bits != nullptr)
            cache.raw = pixman_image_create_bits(PIXMAN_a8r8g8b8, img.mWidth, img.mHeight,
                                                 const_cast<uint32_t*>(bits), img.mWidth * 4);
    }
    return cache.raw;
}

const uint32_t* ImageDrawAccess::PremultipliedBits(const MemoryImage& img, pixman_image_t** image) {
    if (img.mBits.empty()) {
        *image = nullptr;
        return nullptr;
    }
    if (img.ScanOpaque()) {
        *image = RawImage(img);
        return img.mBits.data();
    }
    ImageDrawCache& cache = CacheOf(img.mDrawCache);
    if (!cache.premulValid || cache.premulVersion != img.mBitsVersion || cache.premul.size() != img.mBits.size()) {
        cache.premul.resize(img.mBits.size());
        const uint32_t* in = img.mBits.data();
        uint32_t* out = cache.premul.data();
        for (size_t i = 0, n = img.mBits.size(); i < n; ++i)
            out[i] = blit::Premultiply(in[i]);
        if (cache.premulImage == nullptr || pixman_image_get_data(cache.premulImage) != out ||
            pixman_image_get_width(cache.premulImage) != img.mWidth ||
            pixman_image_get_height(cache.premulImage) != img.mHeight) {
            if (cache.premulImage != nullptr)
                pixman_image_unref(cache.premulImage);
            cache.premulImage =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, img.mWidth, img.mHeight, out, img.mWidth * 4);
        }
        cache.premulVersion = img.mBitsVersion;
        cache.premulValid = true;
    }
    *image = cache.premulImage;
    return cache.premul.data();
}

Rect ImageDrawAccess::VisibleBounds(const MemoryImage& img) {
    if (img.mBits.empty())
        return Rect();
    if (img.ScanOpaque())
        return Rect(0, 0, img.mWidth, img.mHeight);
    ImageDrawCache& cache = CacheOf(img.mDrawCache);
    if (!cache.visibleValid || cache.visibleVersion != img.mBitsVersion) {
        const size_t w = size_t(img.mWidth);
        int x0 = img.mWidth, x1 = 0, y0 = img.mHeight, y1 = 0;
        for (int y = 0; y < img.mHeight; ++y) {
            const uint32_t* row = img.mBits.data() + size_t(y) * w;
            int first = 0;
            while (first < img.mWidth && (row[first] >> 24) == 0)
                ++first;
            if (first == img.mWidth)
                continue;
            int last = img.mWidth - 1;
            while ((row[last] >> 24) == 0)
                --last;
            x0 = std::min(x0, first), x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y), y1 = y + 1;
        }
        cache.visible = y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
        cache.visibleVersion = img.mBitsVersion;
        cache.visibleValid = true;
    }
    return cache.visible;
}

} // namespace Sexy

// ---------------------------------------------------------------------------------------------
// Small draws, done directly with the compositor's sampling and arithmetic.
//
// The compositor samples a transformed source at each destination pixel centre mapped through
// its 16.16 matrix (rounded as it rounds), takes the four pixels around the sample with 7-bit
// weights in each direction, sums the four exact products per channel and truncates. Edges
// either repeat (held) or read as transparent. The sample is then multiplied by a solid alpha
// (when the colour only changes the opacity) and blended. A colourised source is multiplied
// by the colour before sampling. Every step below is that, in the same integers.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <type_traits>

namespace Sexy {

namespace blit {

namespace {

std::atomic<bool> gSmallDrawPath{true};

// The region, colourised when it must be, with a one-pixel border around it (the edge
// repeated, or transparent), so that the four pixels around any sample inside
// [-1, width] x [-1, height] can be read without tests.
struct BorderedSource {
    std::vector<uint32_t> pixels;
    int stride = 0;  // width + 2
    // Pixel (x, y) of the region, for x in -1..width and y in -1..height.
    const uint32_t* At(int x, int y) const { return pixels.data() + size_t(y + 1) * size_t(stride) + size_t(x + 1); }
};

// Each channel of n premultiplied pixels times the same channel of the premultiplied colour c.
void TintRow(uint32_t* out, const uint32_t* in, int n, uint32_t c) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(int(c)), zero);
    const __m128i half = _mm_set1_epi16(0x80);
    auto mul = [&](__m128i v) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, colour), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; x + 4 <= n; x += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        __m128i lo = mul(_mm_unpacklo_epi8(p, zero)), hi = mul(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x)
        out[x] = MulPixel(in[x], c);
}

void PrepareBordered(BorderedSource& b, const SampledDraw& d, bool tint) {
    const int w = d.width, h = d.height;
    b.stride = w + 2;
    // Two spare pixels after the end: row reads go two pixels at a time.
    b.pixels.resize(size_t(w + 2) * size_t(h + 2) + 2);
    const uint32_t c = Premultiply(d.modulation);
    uint32_t* first = b.pixels.data() + b.stride + 1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = d.pixels + size_t(y) * size_t(d.stride);
        uint32_t* out = first + size_t(y) * size_t(b.stride);
        if (tint)
            TintRow(out, in, w, c);
        else
            std::copy(in, in + w, out);
        out[-1] = d.holdEdges ? out[0] : 0u;
        out[w] = d.holdEdges ? out[w - 1] : 0u;
    }
    uint32_t* top = b.pixels.data();
    uint32_t* bottom = top + size_t(h + 1) * size_t(b.stride);
    if (d.holdEdges) {
        std::copy_n(top + b.stride, b.stride, top);
        std::copy_n(bottom - b.stride, b.stride, bottom);
    } else {
        std::fill_n(top, b.stride, 0u);
        std::fill_n(bottom, b.stride, 0u);
    }
    bottom[b.stride] = bottom[b.stride + 1] = 0u;
}

// The compositor's 16.16 position of the centre of pixel (i, j): its matrix applied to
// (i + 1/2, j + 1/2), the half products rounded once.
inline int64_t MappedCentre(const int32_t* row, int64_t i, int64_t j) {
    return int64_t(row[0]) * i + int64_t(row[1]) * j + row[2] +
           ((int64_t(row[0]) * 0x8000 + int64_t(row[1]) * 0x8000 + 0x8000) >> 16);
}

// The bilinear sample of the four pixels around (x, y) (16.16, already less half a pixel),
// the corner at p: 7-bit weights, exact sums, truncated.
[[maybe_unused]] inline uint32_t SampleScalar(const uint32_t* p, int stride, uint32_t wx, uint32_t wy) {
    const uint32_t tl = p[0], tr = p[1], bl = p[stride], br = p[stride + 1];
    const uint32_t wtl = (128 - wx) * (128 - wy), wtr = wx * (128 - wy), wbl = (128 - wx) * wy, wbr = wx * wy;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = ((tl >> shift) & 0xFF) * wtl + ((tr >> shift) & 0xFF) * wtr + ((bl >> shift) & 0xFF) * wbl +
                       ((br >> shift) & 0xFF) * wbr;
        out |= (sum >> 14) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// The same sample in 16-bit lanes: each column's two rows mixed with a multiply-add (at
// most 255 x 128 each), then the two columns.
// wx and wy hold the weight pairs (w << 16 | 128 - w) in every 32-bit lane.
inline __m128i SampleWith(const uint32_t* p, int stride, __m128i wx, __m128i wy) {
    const __m128i zero = _mm_setzero_si128();
    __m128i rows = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)));
    __m128i left = _mm_madd_epi16(_mm_unpacklo_epi8(rows, zero), wy);
    __m128i right = _mm_madd_epi16(_mm_unpackhi_epi8(rows, zero), wy);
    __m128i v = _mm_packs_epi32(left, right);
    __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, wx), 14);  // the four channels in 32-bit lanes
}

// Four samples at the 16.16 positions (less half a pixel) in the lanes of X and Y, all
// within the source's border, packed as four premultiplied pixels.
inline __m128i SampleFour(const BorderedSource& source, __m128i X, __m128i Y) {
    const int bs = source.stride;
    // Offsets from the bordered source's pixel (-1, -1): (u + 1) + (v + 1) bs, with one
    // multiply-add of each (u, v) pair against (1, bs).
    __m128i cells = _mm_packs_epi32(_mm_srai_epi32(X, 16), _mm_srai_epi32(Y, 16));
    cells = _mm_unpacklo_epi16(cells, _mm_srli_si128(cells, 8));
    const __m128i strideOne = _mm_set1_epi32(int32_t((uint32_t(bs) << 16) | 1u));
    alignas(16) int32_t offset[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(offset),
                    _mm_add_epi32(_mm_madd_epi16(cells, strideOne), _mm_set1_epi32(1 + bs)));
    // Weight pairs (w << 16 | 128 - w) of each pixel.
    const __m128i low7 = _mm_set1_epi32(127), w128 = _mm_set1_epi32(128);
    __m128i wx = _mm_and_si128(_mm_srli_epi32(X, 9), low7), wy = _mm_and_si128(_mm_srli_epi32(Y, 9), low7);
    wx = _mm_or_si128(_mm_slli_epi32(wx, 16), _mm_sub_epi32(w128, wx));
    wy = _mm_or_si128(_mm_slli_epi32(wy, 16), _mm_sub_epi32(w128, wy));
    const uint32_t* base = source.At(-1, -1);
    __m128i a = SampleWith(base + offset[0], bs, _mm_shuffle_epi32(wx, 0x00), _mm_shuffle_epi32(wy, 0x00));
    __m128i b = SampleWith(base + offset[1], bs, _mm_shuffle_epi32(wx, 0x55), _mm_shuffle_epi32(wy, 0x55));
    __m128i c = SampleWith(base + offset[2], bs, _mm_shuffle_epi32(wx, 0xAA), _mm_shuffle_epi32(wy, 0xAA));
    __m128i d = SampleWith(base + offset[3], bs, _mm_shuffle_epi32(wx, 0xFF), _mm_shuffle_epi32(wy, 0xFF));
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

inline __m128i Sample(const uint32_t* p, int stride, uint32_t wx, uint32_t wy) {
    return SampleWith(p, stride, _mm_set1_epi32(int((wx << 16) | (128 - wx))),
                      _mm_set1_epi32(int((wy << 16) | (128 - wy))));
}

// Each 16-bit lane of v times k, / 255, rounded (v, k at most 255).
inline __m128i Mul255x8(__m128i v, __m128i k) {
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, k), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

#endif

} // namespace

void SetSmallDrawPath(bool on) { gSmallDrawPath.store(on, std::memory_order_relaxed); }
bool SmallDrawPath() { return gSmallDrawPath.load(std::memory_order_relaxed); }

bool SampledDrawFits(const SampledDraw& d) {
    // The compositor keeps positions in 32 bits; far beyond that it would wrap.
    const int64_t limit = int64_t(1) << 30;
    for (int k = 0; k < 4; ++k) {
        const int64_t i = (k & 1) ? d.dest.mWidth : 0, j = (k & 2) ? d.dest.mHeight : 0;
        if (std::llabs(MappedCentre(d.m[0], i, j)) >= limit || std::llabs(MappedCentre(d.m[1], i, j)) >= limit)
            return false;
    }
    return true;
}

namespace {

#if defined(__SSE2__)
// The first n (1..4) pixels at p in one register, each read on its own size (so that a
// load never spans two recent stores, which would stall it), the rest zero.
inline __m128i LoadPixels(const uint32_t* p, int n) {
    if (n == 4)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i v = n >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)) : _mm_cvtsi32_si128(int(p[0]));
    if (n == 3)
        v = _mm_unpacklo_epi64(v, _mm_cvtsi32_si128(int(p[2])));
    return v;
}

inline void StorePixels(uint32_t* p, int n, __m128i v) {
    if (n == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
        return;
    }
    if (n >= 2)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    else
        p[0] = uint32_t(_mm_cvtsi128_si32(v));
    if (n == 3)
        p[2] = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

// How samples go into the destination: times an alpha, then source-over or added.
struct Blender {
    Blender(uint32_t k, bool add, bool opaque)
        : alpha(k), additive(add), destOpaque(opaque), alphaLanes(_mm_set1_epi16(short(k))) {}

    // Blends n (1..4) premultiplied samples, packed in s, into the pixels at row.
    void Blend(uint32_t* row, int n, __m128i s) const {
        if (!destOpaque) {
            alignas(16) uint32_t in[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(in), s);
            for (int i = 0; i < n; ++i) {
                const uint32_t v = alpha != 255 ? MulPixelBy(in[i], alpha) : in[i];
                if (v != 0)
                    BlendInto(row[i], v, additive);
            }
            return;
        }
        const __m128i zero = _mm_setzero_si128(), d = LoadPixels(row, n);
        __m128i lo = Mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = Mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        StorePixels(row, n, _mm_packus_epi16(lo, hi));
    }

    // Two pixels in 16-bit lanes: sample s over (or added to) destination d; the pack
    // afterwards saturates the sums.
    __m128i Mix(__m128i s, __m128i d) const {
        if (alpha != 255)
            s = Mul255x8(s, alphaLanes);
        if (!additive) {
            __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            d = Mul255x8(d, _mm_sub_epi16(_mm_set1_epi16(255), a));
        }
        return _mm_add_epi16(d, s);
    }

    uint32_t alpha;
    bool additive, destOpaque;
    __m128i alphaLanes;
};
#endif

// Blends n premultiplied samples, times the alpha k, into a row of the destination.
void BlendRow(uint32_t* row, const uint32_t* samples, int n, uint32_t k, bool additive, bool destOpaque) {
    int i = 0;
#if defined(__SSE2__)
    const Blender blender(k, additive, destOpaque);
    for (; i < n; i += 4) {
        const int m = std::min(4, n - i);
        blender.Blend(row + i, m, LoadPixels(samples + i, m));
    }
#endif
    for (; i < n; ++i) {
        uint32_t s = k != 255 ? MulPixelBy(samples[i], k) : samples[i];
        if (s != 0)
            BlendInto(row[i], s, additive);
    }
}

} // namespace

void DrawSampled(MemoryImage& target, const SampledDraw& d) {
    if (d.dest.IsEmpty() || d.width <= 0 || d.height <= 0 || (d.modulation >> 24) == 0)
        return;
    // A colour that only changes the opacity multiplies the samples; any other colour
    // multiplies the source before sampling.
    const bool tint = (d.modulation & 0x00FFFFFFu) != 0x00FFFFFFu;
    const uint32_t alpha = tint ? 255u : d.modulation >> 24;
    thread_local BorderedSource source;
    thread_local std::vector<uint32_t> samples;
    PrepareBordered(source, d, tint);
    samples.resize(size_t(d.dest.mWidth));

    const bool wasOpaque = target.ScanOpaque();
    uint32_t* bits = ImageDrawAccess::Bits(target);
    const size_t stride = size_t(target.GetWidth());
    const int w = d.width, h = d.height, bs = source.stride;
    const int64_t ux = d.m[0][0], uy = d.m[1][0];
    // A map that only scales (and moves) samples every row with one vertical weight and
    // every column with one horizontal weight.
    [[maybe_unused]] const bool separable = d.holdEdges && d.m[0][1] == 0 && d.m[1][0] == 0;
#if defined(__SSE2__)
    thread_local std::vector<int32_t> columnAt;
    thread_local std::vector<uint32_t> columnWeight;  // the weight pair of each column, four times
    thread_local std::vector<uint16_t> mixed;  // the two source rows mixed: 4 lanes per pixel
    if (separable) {
        columnAt.resize(size_t(d.dest.mWidth));
        columnWeight.resize(size_t(d.dest.mWidth) * 4);
        int64_t x = MappedCentre(d.m[0], 0, 0) - 0x8000;
        for (int i = 0; i < d.dest.mWidth; ++i, x += ux) {
            const uint32_t wx = uint32_t(x >> 9) & 127;
            columnAt[size_t(i)] = int32_t(std::clamp<int64_t>(x >> 16, -1, w - 1) + 1);
            std::fill_n(columnWeight.data() + 4 * size_t(i), 4, (wx << 16) | (128 - wx));
        }
        mixed.resize(size_t(bs + 2) * 4);
    }
#endif
#if defined(__SSE2__)
    const Blender blender(alpha, d.additive, wasOpaque);
#endif
    const double inverseX = ux != 0 ? 1.0 / double(ux) : 0.0, inverseY = uy != 0 ? 1.0 / double(uy) : 0.0;
#if defined(__SSE2__)
    // Positions of four pixels side by side: the row's first one plus 0..3 steps.
    const __m128i fourX = _mm_set_epi32(int32_t(3 * ux), int32_t(2 * ux), int32_t(ux), 0);
    const __m128i fourY = _mm_set_epi32(int32_t(3 * uy), int32_t(2 * uy), int32_t(uy), 0);
#endif
    int64_t x = MappedCentre(d.m[0], 0, 0) - 0x8000, y = MappedCentre(d.m[1], 0, 0) - 0x8000;
    for (int j = 0; j < d.dest.mHeight; ++j, x += d.m[0][1], y += d.m[1][1]) {
        uint32_t* row = bits + size_t(d.dest.mY + j) * stride + size_t(d.dest.mX);
        int first = 0, last = d.dest.mWidth - 1;
        if (!d.holdEdges) {
            // Past the border every sample is transparent and leaves the pixel alone. The
            // pixels of a row inside it are one run (the region is convex): trim both ends.
            auto inside = [&](int i) {
                const int64_t u = (x + ux * i) >> 16, v = (y + uy * i) >> 16;
                return u >= -1 && u < w && v >= -1 && v < h;
            };
            // The run estimated in floating point (off by at most a pixel at each end), then
            // set exactly by the integer test.
            auto estimate = [&](int64_t start, int64_t step, double inverse, int64_t lo, int64_t hi) {
                const double pLo = double(lo) * 65536.0, pHi = double(hi) * 65536.0 + 65535.0;
                if (step == 0) {
                    if (double(start) < pLo || double(start) > pHi)
                        last = first - 1;
                    return;
                }
                double a = (pLo - double(start)) * inverse, b = (pHi - double(start)) * inverse;
                if (a > b)
                    std::swap(a, b);
                if (a > double(last) || b < double(first)) {
                    last = first - 1;
                    return;
                }
                if (a > double(first))
                    first = int(a);
                if (b < double(last))
                    last = int(b);
            };
            estimate(x, ux, inverseX, -1, w - 1);
            estimate(y, uy, inverseY, -1, h - 1);
            if (first > last)
                continue;
            while (last + 1 < d.dest.mWidth && inside(last + 1))
                ++last;
            while (first <= last && !inside(first))
                ++first;
            while (last >= first && !inside(last))
                --last;
            if (first > last)
                continue;
        }
        [[maybe_unused]] uint32_t* out = samples.data();
#if defined(__SSE2__)
        if (separable) {
            const int64_t sy = std::clamp<int64_t>(y >> 16, -1, h - 1);
            const uint32_t wy = uint32_t(y >> 9) & 127;
            const uint32_t* top = source.At(-1, int(sy));
            const __m128i zero = _mm_setzero_si128();
            const __m128i wt = _mm_set1_epi16(short(128 - wy)), wb = _mm_set1_epi16(short(wy));
            for (int c = 0; c < bs; c += 2) {
                __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + c)), zero);
                __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + bs + c)), zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed.data() + 4 * c),
                                 _mm_add_epi16(_mm_mullo_epi16(t, wt), _mm_mullo_epi16(b, wb)));
            }
            const uint16_t* lanes = mixed.data();
            auto column = [&](int i) {
                const uint16_t* at = lanes + 4 * columnAt[size_t(i)];
                __m128i pairs = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + 4)));
                const __m128i weights =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(columnWeight.data() + 4 * size_t(i)));
                return _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 14);
            };
            const int width = d.dest.mWidth;
            for (int i = 0; i < width; i += 4) {
                const int n = std::min(4, width - i);
                // Past the row's end the last column stands in (its samples are not stored).
                __m128i s = _mm_packus_epi16(_mm_packs_epi32(column(i), column(std::min(i + 1, width - 1))),
                                             _mm_packs_epi32(column(std::min(i + 2, width - 1)),
                                                             column(std::min(i + 3, width - 1))));
                blender.Blend(row + i, n, s);
            }
            continue;
        }
#endif
        // Past the region's border only a held edge needs holding: a transparent border was
        // trimmed above.
        auto sampleRow = [&](auto hold) {
            int64_t px = x + ux * first, py = y + uy * first;
            auto corner = [&](int64_t u, int64_t v) {
                if (hold)
                    return source.At(int(std::clamp<int64_t>(u >> 16, -1, w - 1)),
                                     int(std::clamp<int64_t>(v >> 16, -1, h - 1)));
                return source.At(int(u >> 16), int(v >> 16));
            };
            auto weight = [](int64_t u) { return uint32_t(u >> 9) & 127; };
            int i = first;
#if defined(__SSE2__)
            if (!hold) {
                // Four pixels at a time, their positions, source offsets and weights side by
                // side (positions fit 32 bits: SampledDrawFits).
                __m128i X = _mm_add_epi32(_mm_set1_epi32(int32_t(px)), fourX);
                __m128i Y = _mm_add_epi32(_mm_set1_epi32(int32_t(py)), fourY);
                const __m128i stepX = _mm_set1_epi32(int32_t(4 * ux)), stepY = _mm_set1_epi32(int32_t(4 * uy));
                for (; i + 3 <= last; i += 4, px += 4 * ux, py += 4 * uy) {
                    blender.Blend(row + i, 4, SampleFour(source, X, Y));
                    X = _mm_add_epi32(X, stepX);
                    Y = _mm_add_epi32(Y, stepY);
                }
            }
            for (; i <= last; i += 4, px += 4 * ux, py += 4 * uy) {
                const int n = std::min(4, last - i + 1);
                __m128i v[4];
                for (int k = 0; k < 4; ++k) {
                    const int64_t u = px + ux * k, t = py + uy * k;
                    v[k] = k < n ? Sample(corner(u, t), bs, weight(u), weight(t)) : _mm_setzero_si128();
                }
                blender.Blend(row + i, n, _mm_packus_epi16(_mm_packs_epi32(v[0], v[1]), _mm_packs_epi32(v[2], v[3])));
            }
#else
            for (; i <= last; ++i, px += ux, py += uy)
                out[i - first] = SampleScalar(corner(px, py), bs, weight(px), weight(py));
            BlendRow(row + first, out, last - first + 1, alpha, d.additive, wasOpaque);
#endif
        };
        if (d.holdEdges)
            sampleRow(std::true_type());
        else
            sampleRow(std::false_type());
    }
    ImageDrawAccess::Drew(target, wasOpaque);
}

void BlitDirect(MemoryImage& target, const uint32_t* pixels, int stride, const Rect& dest, uint32_t modulation,
                bool additive) {
    if (dest.IsEmpty() || (modulation >> 24) == 0)
        return;
    const bool tint = (modulation & 0x00FFFFFFu) != 0x00FFFFFFu;
    const uint32_t alpha = tint ? 255u : modulation >> 24;
    const uint32_t c = Premultiply(modulation);
    const bool wasOpaque = target.ScanOpaque();
    uint32_t* bits = ImageDrawAccess::Bits(target);
    const size_t destStride = size_t(target.GetWidth());
    thread_local std::vector<uint32_t> tinted;
    tinted.resize(size_t(dest.mWidth));
    for (int j = 0; j < dest.mHeight; ++j) {
        uint32_t* row = bits + size_t(dest.mY + j) * destStride + size_t(dest.mX);
        const uint32_t* in = pixels + size_t(j) * size_t(stride);
        if (tint) {
            TintRow(tinted.data(), in, dest.mWidth, c);
            in = tinted.data();
        }
        BlendRow(row, in, dest.mWidth, alpha, additive, wasOpaque);
    }
    ImageDrawAccess::Drew(target, wasOpaque);
}

} // namespace blit

} // namespace Sexy

#include "platform/Graphics.h"

#include "platform/Blit.h"
#include "platform/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Image drawing goes through pixman, the compositor, on premultiplied pixels: a translucent
// source is drawn from its premultiplied copy (kept with the image until its pixels change),
// an opaque one from its own pixels. The destination is drawn into directly where it is
// opaque; a translucent part of it is premultiplied into a scratch buffer first and
// converted back afterwards. Small draws (particles, icons) skip the compositor, whose set-up
// per call costs more than their pixels: blit::DrawSampled and blit::BlitDirect draw them
// with the compositor's own sampling and arithmetic, so the pixels are the same either way.

namespace Sexy {

const Color Color::White(255, 255, 255, 255);
const Color Color::Black(0, 0, 0, 255);

Rect Rect::Intersection(const Rect& o) const {
    int64_t x1 = std::max<int64_t>(mX, o.mX);
    int64_t y1 = std::max<int64_t>(mY, o.mY);
    int64_t x2 = std::min<int64_t>(int64_t(mX) + mWidth, int64_t(o.mX) + o.mWidth);
    int64_t y2 = std::min<int64_t>(int64_t(mY) + mHeight, int64_t(o.mY) + o.mHeight);
    return Rect(int(x1), int(y1), int(std::max<int64_t>(0, x2 - x1)), int(std::max<int64_t>(0, y2 - y1)));
}

// ---------------------------------------------------------------------------------------------
// ImageTransform: each call multiplies the matrix from the left.

void ImageTransform::Reset() { *this = ImageTransform(); }

void ImageTransform::ScaleBy(float sx, float sy) {
    m00 *= sx, m01 *= sx, m02 *= sx;
    m10 *= sy, m11 *= sy, m12 *= sy;
}

void ImageTransform::RotateDegrees(float degrees) {
    // Screen y grows downwards, so a turn that looks counter-clockwise takes (1, 0) to
    // (cos, -sin). Quarter turns are exact, so that they move pixels without resampling.
    double c, s;
    double turns = double(degrees) / 90.0;
    if (std::isfinite(turns) && turns == std::floor(turns)) {
        static const double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        int q = int(std::fmod(turns, 4.0));
        if (q < 0)
            q += 4;
        c = kCos[q], s = kSin[q];
    } else {
        double rad = double(degrees) * 3.14159265358979323846 / 180.0;
        c = std::cos(rad), s = std::sin(rad);
    }
    float n00 = float(c * m00 + s * m10), n01 = float(c * m01 + s * m11), n02 = float(c * m02 + s * m12);
    float n10 = float(-s * m00 + c * m10), n11 = float(-s * m01 + c * m11), n12 = float(-s * m02 + c * m12);
    m00 = n00, m01 = n01, m02 = n02;
    m10 = n10, m11 = n11, m12 = n12;
}

void ImageTransform::Offset(float dx, float dy) {
    m02 += dx;
    m12 += dy;
}

bool ImageTransform::IsIdentity() const {
    return m00 == 1 && m01 == 0 && m02 == 0 && m10 == 0 && m11 == 1 && m12 == 0;
}

// ---------------------------------------------------------------------------------------------
// State

void GraphicsState::CopyStateFrom(const GraphicsState* other) {
    if (other != nullptr && other != this)
        *this = *other;
}

Graphics::Graphics(MemoryImage* dest) {
    mDestImage = dest;
    if (dest != nullptr)
        mClipRect = Rect(0, 0, dest->GetWidth(), dest->GetHeight());
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics& Graphics::operator=(const Graphics& other) {
    CopyStateFrom(&other);
    return *this;
}

void Graphics::SetClipRect(int x, int y, int w, int h) {
    Rect r(blit::TruncToInt(double(x) + mTransX), blit::TruncToInt(double(y) + mTransY), w, h);
    Rect bounds;
    if (mDestImage != nullptr)
        bounds = Rect(0, 0, mDestImage->GetWidth(), mDestImage->GetHeight());
    mClipRect = r.Intersection(bounds);
}

void Graphics::ClipRect(int x, int y, int w, int h) {
    Rect r(blit::TruncToInt(double(x) + mTransX), blit::TruncToInt(double(y) + mTransY), w, h);
    mClipRect = mClipRect.Intersection(r);
}

Rect Graphics::GetClipRect() const {
    return Rect(blit::TruncToInt(mClipRect.mX - double(mTransX)), blit::TruncToInt(mClipRect.mY - double(mTransY)),
                mClipRect.mWidth, mClipRect.mHeight);
}

// ---------------------------------------------------------------------------------------------
// Compositing helpers

namespace {

using blit::TruncToInt;

bool RectIsOpaque(const MemoryImage& img, const Rect& r) {
    const uint32_t* bits = img.GetBits();
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        const uint32_t* row = bits + size_t(y) * size_t(img.GetWidth()) + size_t(r.mX);
        for (int x = 0; x < r.mWidth; ++x)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

// Runs draw(target, offsetX, offsetY), which composites into the rectangle r of the
// destination (non-empty, inside the image), pixel (x, y) of the image being pixel
// (x - offsetX, y - offsetY) of target.
// While a frame is drawn inside its damage, the compositor's destination is clipped to it.
// Only the part of the damage inside r, the rectangle the draw composites into, is kept.
class DamageClip {
public:
    DamageClip(pixman_image_t* target, int ox, int oy, const Rect& r) {
        const auto* region = static_cast<const pixman_region32_t*>(damage::ReplayClipRegion());
        if (region == nullptr)
            return;
        mTarget = target;
        pixman_region32_init(&mRegion);
        pixman_region32_intersect_rect(&mRegion, const_cast<pixman_region32_t*>(region), r.mX, r.mY,
                                       unsigned(r.mWidth), unsigned(r.mHeight));
        if (ox != 0 || oy != 0)
            pixman_region32_translate(&mRegion, -ox, -oy);
        pixman_image_set_clip_region32(target, &mRegion);
    }
    ~DamageClip() {
        if (mTarget == nullptr)
            return;
        pixman_image_set_clip_region32(mTarget, nullptr);
        pixman_region32_fini(&mRegion);
    }
    DamageClip(const DamageClip&) = delete;
    DamageClip& operator=(const DamageClip&) = delete;

private:
    pixman_image_t* mTarget = nullptr;
    pixman_region32_t mRegion;
};

template <class Draw>
void CompositeInto(MemoryImage& dest, const Rect& r, Draw&& draw) {
    dest.AboutToChange();
    if (dest.ScanOpaque() || RectIsOpaque(dest, r)) {
        // Opaque pixels are their own premultiplied values, and stay opaque.
        pixman_image_t* raw = ImageDrawAccess::RawImage(dest);
        {
            DamageClip clip(raw, 0, 0, r);
            draw(raw, 0, 0);
        }
        ImageDrawAccess::Drew(dest, true);
        return;
    }
    thread_local std::vector<uint32_t> before, work;
    size_t n = size_t(r.mWidth) * size_t(r.mHeight);
    before.resize(n);
    work.resize(n);
    uint32_t* bits = ImageDrawAccess::Bits(dest);
    const size_t stride = size_t(dest.GetWidth());
    for (int y = 0; y < r.mHeight; ++y) {
        const uint32_t* row = bits + size_t(r.mY + y) * stride + size_t(r.mX);
        uint32_t* out = before.data() + size_t(y) * size_t(r.mWidth);
        for (int x = 0; x < r.mWidth; ++x)
            out[x] = blit::Premultiply(row[x]);
    }
    std::copy(before.begin(), before.end(), work.begin());
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, r.mWidth, r.mHeight, work.data(), r.mWidth * 4);
    {
        DamageClip clip(target, r.mX, r.mY, r);
        draw(target, r.mX, r.mY);
    }
    pixman_image_unref(target);
    // Only what the draw changed is converted back, so untouched pixels keep their exact
    // straight values.
    for (int y = 0; y < r.mHeight; ++y) {
        uint32_t* row = bits + size_t(r.mY + y) * stride + size_t(r.mX);
        const uint32_t* was = before.data() + size_t(y) * size_t(r.mWidth);
        const uint32_t* now = work.data() + size_t(y) * size_t(r.mWidth);
        for (int x = 0; x < r.mWidth; ++x)
            if (now[x] != was[x])
                row[x] = blit::Unpremultiply(now[x]);
    }
    ImageDrawAccess::Drew(dest, false);
}

pixman_color_t PixmanColor(uint32_t premul) {
    pixman_color_t c;
    c.alpha = uint16_t(((premul >> 24) & 0xFF) * 257);
    c.red = uint16_t(((premul >> 16) & 0xFF) * 257);
    c.green = uint16_t(((premul >> 8) & 0xFF) * 257);
    c.blue = uint16_t((premul & 0xFF) * 257);
    return c;
}

// The pixels of a source region as the compositor sees them after colourising.
struct PreparedSource {
    PreparedSource() = default;
    PreparedSource(const PreparedSource&) = delete;
    PreparedSource& operator=(const PreparedSource&) = delete;
    ~PreparedSource() {
        if (owned && image != nullptr)
            pixman_image_unref(image);
        if (mask != nullptr)
            pixman_image_unref(mask);
    }

    pixman_image_t* image = nullptr;
    bool owned = false;            // image was made for this draw
    int originX = 0, originY = 0;  // where the region's top-left pixel is in image
    bool opaque = false;           // every pixel drawn has alpha 255
    pixman_image_t* mask = nullptr;  // a solid alpha that the source is multiplied by
    std::vector<uint32_t> tinted;
};

// Prepares the region src (inside the image) modulated by the straight colour m. With
// ownImage, the image covers exactly the region, so that sampling cannot reach outside it.
void PrepareSource(PreparedSource& out, const MemoryImage& img, const Rect& src, uint32_t m, bool ownImage) {
    pixman_image_t* whole = nullptr;
    const uint32_t* premul = ImageDrawAccess::PremultipliedBits(img, &whole);
    const int stride = img.GetWidth();
    if ((m & 0x00FFFFFFu) == 0x00FFFFFFu) {
        // Only the alpha changes (or nothing): a solid mask does it inside the compositor.
        out.opaque = img.ScanOpaque() && (m >> 24) == 255;
        if ((m >> 24) != 255) {
            pixman_color_t c = PixmanColor(blit::Premultiply(m));
            out.mask = pixman_image_create_solid_fill(&c);
        }
        if (ownImage) {
            const uint32_t* first = premul + size_t(src.mY) * size_t(stride) + size_t(src.mX);
            out.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, src.mWidth, src.mHeight,
                                                 const_cast<uint32_t*>(first), stride * 4);
            out.owned = true;
        } else {
            out.image = whole;
            out.originX = src.mX;
            out.originY = src.mY;
        }
        return;
    }
    // Colourising: every premultiplied channel times the premultiplied colour, which is the
    // straight image and colour multiplied channel by channel, premultiplied. The compositor
    // does it as a component-alpha multiply into a scratch copy of the region.
    pixman_color_t c = PixmanColor(blit::Premultiply(m));
    pixman_image_t* colour = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(colour, 1);
    out.tinted.resize(size_t(src.mWidth) * size_t(src.mHeight));
    out.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, src.mWidth, src.mHeight, out.tinted.data(),
                                         src.mWidth * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, whole, colour, out.image, src.mX, src.mY, 0, 0, 0, 0, src.mWidth,
                             src.mHeight);
    pixman_image_unref(colour);
    out.owned = true;
    out.opaque = img.ScanOpaque() && (m >> 24) == 255;
}

struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // (x, y) -> (a x + b y + tx, c x + d y + ty)
};

} // namespace

// Colour that images are multiplied by: the Graphics colour with colourising on, else white.
static uint32_t ImageModulation(const Graphics& g) {
    return g.mColorizeImages ? blit::ClampedARGB(g.mColor) : 0xFFFFFFFFu;
}

// Draws the region src (inside the image) with its top-left pixel at (dx, dy) of the
// destination, unscaled.
static void BlitRegion(Graphics& g, const MemoryImage& img, int dx, int dy, const Rect& src) {
    Rect clip = blit::DrawableClip(g);
    Rect dest = Rect(dx, dy, src.mWidth, src.mHeight).Intersection(clip);
    if (dest.IsEmpty())
        return;
    uint32_t m = ImageModulation(g);
    if ((m >> 24) == 0)
        return;
    if (damage::Measuring()) {
        // Only where the picture is not wholly transparent can the draw change a pixel.
        Rect shown = ImageDrawAccess::VisibleBounds(img);
        shown.mX += dx - src.mX, shown.mY += dy - src.mY;
        damage::Touch(dest.Intersection(shown));
        return;
    }
    g.mDestImage->AboutToChange();
    Rect visible(src.mX + (dest.mX - dx), src.mY + (dest.mY - dy), dest.mWidth, dest.mHeight);
    bool additive = g.mDrawMode == Graphics::DRAWMODE_ADDITIVE;
    // The compositor has no fast path for a tinted picture nor for one added at an opacity:
    // its general path costs more than the direct one at any size.
    const bool tinted = (m & 0x00FFFFFFu) != 0x00FFFFFFu, fadedAdd = additive && (m >> 24) != 255;
    if (blit::SmallDrawPath() &&
        (tinted || fadedAdd || int64_t(dest.mWidth) * dest.mHeight <= blit::kSmallBlitPixels)) {
        pixman_image_t* unused = nullptr;
        const uint32_t* premul = ImageDrawAccess::PremultipliedBits(img, &unused);
        const int stride = img.GetWidth();
        auto blit = [&](const Rect& part) {
            const size_t sx = size_t(visible.mX + (part.mX - dest.mX)), sy = size_t(visible.mY + (part.mY - dest.mY));
            blit::BlitDirect(*g.mDestImage, premul + sy * size_t(stride) + sx, stride, part, m, additive);
        };
        // While a frame is drawn inside its damage, only the damage is drawn.
        const auto* region = static_cast<const pixman_region32_t*>(damage::ReplayClipRegion());
        if (region == nullptr) {
            blit(dest);
            return;
        }
        int count = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(region), &count);
        for (int i = 0; i < count; ++i) {
            const Rect part =
                dest.Intersection(Rect(boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1));
            if (!part.IsEmpty())
                blit(part);
        }
        return;
    }
    PreparedSource s;
    PrepareSource(s, img, visible, m, false);
    pixman_op_t op = additive ? PIXMAN_OP_ADD : (s.opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER);
    CompositeInto(*g.mDestImage, dest, [&](pixman_image_t* target, int ox, int oy) {
        pixman_image_composite32(op, s.image, s.mask, target, s.originX, s.originY, 0, 0, dest.mX - ox,
                                 dest.mY - oy, dest.mWidth, dest.mHeight);
    });
}

// The bounds of the rectangle r of image pixels mapped into the destination.
struct MappedBounds {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};
static MappedBounds MapBounds(const Affine& map, const Rect& r) {
    MappedBounds b;
    for (int k = 0; k < 4; ++k) {
        double x = r.mX + ((k & 1) ? r.mWidth : 0);
        double y = r.mY + ((k & 2) ? r.mHeight : 0);
        double X = map.a * x + map.b * y + map.tx, Y = map.c * x + map.d * y + map.ty;
        b.minX = std::min(b.minX, X), b.maxX = std::max(b.maxX, X);
        b.minY = std::min(b.minY, Y), b.maxY = std::max(b.maxY, Y);
    }
    return b;
}

// How far, in destination pixels, a soft edge reaches beyond the mapped region: half a
// source pixel, and one more.
static double SoftEdgeReach(const Affine& map) {
    return 0.5 * std::max(std::fabs(map.a) + std::fabs(map.b), std::fabs(map.c) + std::fabs(map.d)) + 1;
}

// The destination pixels that the pixels shown of the region can reach through the map: the
// visible part of the region grown by the one pixel a bilinear sample reads beside it, mapped,
// and grown by the soft edge's reach. Wider than the draw where the region is all visible.
static Rect MappedReach(const Affine& map, const Rect& region, const Rect& shown) {
    Rect v = shown.Intersection(region);
    if (v.IsEmpty())
        return Rect();
    v = Rect(v.mX - 1, v.mY - 1, v.mWidth + 2, v.mHeight + 2).Intersection(region);
    const MappedBounds b = MapBounds(map, v);
    const double reach = SoftEdgeReach(map);
    auto held = [](double v) { return std::max(-5e8, std::min(5e8, v)); };
    const int x0 = int(held(std::floor(b.minX - reach))), x1 = int(held(std::ceil(b.maxX + reach)));
    const int y0 = int(held(std::floor(b.minY - reach))), y1 = int(held(std::ceil(b.maxY + reach)));
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Draws the region src of the image (parts outside the image are left out) through the
// affine map from image pixel coordinates to destination pixel coordinates, sampling
// bilinearly. A map that keeps the axes (scales, flips, quarter turns) fills exactly the
// pixels whose centres fall inside the mapped rectangle, its samples held to the region's
// edge; any other map draws the region's edges soft, fading into transparency.
static void DrawMapped(Graphics& g, const MemoryImage& img, const Rect& src, const Affine& map) {
    Rect valid = src.Intersection(Rect(0, 0, img.GetWidth(), img.GetHeight()));
    Rect clip = blit::DrawableClip(g);
    if (valid.IsEmpty() || clip.IsEmpty())
        return;
    for (double v : {map.a, map.b, map.c, map.d, map.tx, map.ty})
        if (!std::isfinite(v) || std::fabs(v) > 1e9)
            return;
    uint32_t m = ImageModulation(g);
    if ((m >> 24) == 0)
        return;
    if (map.a == 1 && map.b == 0 && map.c == 0 && map.d == 1 && map.tx == std::floor(map.tx) &&
        map.ty == std::floor(map.ty)) {
        BlitRegion(g, img, valid.mX + int(map.tx), valid.mY + int(map.ty), valid);
        return;
    }
    double det = map.a * map.d - map.b * map.c;
    if (!(std::fabs(det) > 1e-12))
        return;

    // Bounds of the mapped region.
    const MappedBounds bounds = MapBounds(map, valid);
    const double minX = bounds.minX, minY = bounds.minY, maxX = bounds.maxX, maxY = bounds.maxY;
    bool keepsAxes = (map.b == 0 && map.c == 0) || (map.a == 0 && map.d == 0);
    auto held = [&](double v, int lo, int hi) { return v < lo ? double(lo) : v > hi ? double(hi) : v; };
    double x0, y0, x1, y1;
    if (keepsAxes) {
        // Pixel i is drawn when its centre i + 0.5 lies in [min, max); float noise below
        // 1/4096 of a pixel is rounded away so that exact sizes stay exact.
        auto snap = [](double v) { return std::round(v * 4096.0) / 4096.0; };
        x0 = std::ceil(snap(minX) - 0.5), x1 = std::ceil(snap(maxX) - 0.5);
        y0 = std::ceil(snap(minY) - 0.5), y1 = std::ceil(snap(maxY) - 0.5);
    } else {
        // The soft edge reaches half a source pixel beyond the region, in destination pixels.
        double reach = SoftEdgeReach(map);
        x0 = std::floor(minX - reach), x1 = std::ceil(maxX + reach);
        y0 = std::floor(minY - reach), y1 = std::ceil(maxY + reach);
    }
    int cx0 = clip.mX, cy0 = clip.mY, cx1 = clip.mX + clip.mWidth, cy1 = clip.mY + clip.mHeight;
    Rect dest(int(held(x0, cx0, cx1)), int(held(y0, cy0, cy1)), 0, 0);
    dest.mWidth = int(held(x1, cx0, cx1)) - dest.mX;
    dest.mHeight = int(held(y1, cy0, cy1)) - dest.mY;
    if (dest.IsEmpty())
        return;
    if (damage::Measuring()) {
        damage::Touch(dest.Intersection(MappedReach(map, valid, ImageDrawAccess::VisibleBounds(img))));
        return;
    }
    g.mDestImage->AboutToChange();

    // The compositor maps destination pixel (dest.mX + i, dest.mY + j), sampled at its
    // centre (i + 0.5, j + 0.5), into the region's own coordinates.
    double ia = map.d / det, ib = -map.b / det, ic = -map.c / det, id = map.a / det;
    double itx = -(ia * map.tx + ib * map.ty), ity = -(ic * map.tx + id * map.ty);
    double m02 = ia * dest.mX + ib * dest.mY + itx - valid.mX;
    double m12 = ic * dest.mX + id * dest.mY + ity - valid.mY;
    // The compositor's matrix is 16.16 fixed point: a picture shrunk so far that its inverse
    // does not fit covers less than a pixel, and is left out.
    for (double v : {ia, ib, ic, id, m02, m12})
        if (!(std::fabs(v) < 32000.0))
            return;
    auto fx = [](double v) { return pixman_fixed_t(std::llround(v * 65536.0)); };
    bool additive = g.mDrawMode == Graphics::DRAWMODE_ADDITIVE;
    if (blit::SmallDrawPath() && int64_t(dest.mWidth) * dest.mHeight <= blit::kSmallDrawPixels &&
        int64_t(valid.mWidth) * valid.mHeight <= blit::kSmallDrawPixels) {
        pixman_image_t* unused = nullptr;
        blit::SampledDraw sd;
        sd.stride = img.GetWidth();
        sd.pixels = ImageDrawAccess::PremultipliedBits(img, &unused) + size_t(valid.mY) * size_t(sd.stride) +
                    size_t(valid.mX);
        sd.width = valid.mWidth, sd.height = valid.mHeight;
        sd.modulation = m;
        sd.holdEdges = keepsAxes;
        sd.additive = additive;
        sd.dest = dest;
        sd.m[0][0] = fx(ia), sd.m[0][1] = fx(ib), sd.m[0][2] = fx(m02);
        sd.m[1][0] = fx(ic), sd.m[1][1] = fx(id), sd.m[1][2] = fx(m12);
        if (blit::SampledDrawFits(sd)) {
            blit::DrawSampled(*g.mDestImage, sd);
            return;
        }
    }
    PreparedSource s;
    PrepareSource(s, img, valid, m, true);
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = fx(ia), t.matrix[0][1] = fx(ib), t.matrix[0][2] = fx(m02);
    t.matrix[1][0] = fx(ic), t.matrix[1][1] = fx(id), t.matrix[1][2] = fx(m12);
    pixman_image_set_transform(s.image, &t);
    pixman_image_set_filter(s.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(s.image, keepsAxes ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);

    pixman_op_t op = additive ? PIXMAN_OP_ADD : ((s.opaque && keepsAxes) ? PIXMAN_OP_SRC : PIXMAN_OP_OVER);
    CompositeInto(*g.mDestImage, dest, [&](pixman_image_t* target, int ox, int oy) {
        pixman_image_composite32(op, s.image, s.mask, target, 0, 0, 0, 0, dest.mX - ox, dest.mY - oy, dest.mWidth,
                                 dest.mHeight);
    });
}

// The image as the drawing code may read it while drawing into mDestImage: a copy when it
// is the destination itself.
static const MemoryImage* DrawableSource(const Graphics& g, const Image* img, MemoryImage& copy) {
    const auto* mem = static_cast<const MemoryImage*>(img);
    if (mem == nullptr || mem->GetBits() == nullptr || g.mDestImage == nullptr)
        return nullptr;
    if (mem == g.mDestImage) {
        damage::ReadsDestination();
        copy = *mem;
        return &copy;
    }
    return mem;
}

// ---------------------------------------------------------------------------------------------
// Fills

static void FillDestRect(Graphics& g, Rect r) {
    r = r.Intersection(blit::DrawableClip(g));
    if (r.IsEmpty())
        return;
    uint32_t c = blit::Premultiply(blit::ClampedARGB(g.mColor));
    bool additive = g.mDrawMode == Graphics::DRAWMODE_ADDITIVE;
    if (c == 0 || (!additive && (c >> 24) == 0))
        return;
    if (damage::Measuring()) {
        damage::Touch(r);
        return;
    }
    pixman_op_t op = additive ? PIXMAN_OP_ADD : ((c >> 24) == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER);
    pixman_color_t color = PixmanColor(c);
    CompositeInto(*g.mDestImage, r, [&](pixman_image_t* target, int ox, int oy) {
        pixman_box32_t box = {r.mX - ox, r.mY - oy, r.mX + r.mWidth - ox, r.mY + r.mHeight - oy};
        pixman_image_fill_boxes(op, target, &color, 1, &box);
    });
}

// A draw into the screen while its frame is recorded is kept for later, not done.
static bool Recorded(const Graphics& g, FrameRecorder::Op op, const Image* img, const int* i, const float* f,
                     const Rect* src, const Rect* dest, const ImageTransform* t) {
    FrameRecorder* recorder = FrameRecorder::For(g.mDestImage);
    if (recorder == nullptr)
        return false;
    FrameRecorder::Args a;
    a.op = op;
    a.image = img;
    for (int k = 0; k < 4; ++k) {
        a.i[k] = i != nullptr ? i[k] : 0;
        a.f[k] = f != nullptr ? f[k] : 0.0f;
    }
    if (src != nullptr)
        a.src = *src;
    if (dest != nullptr)
        a.dest = *dest;
    if (t != nullptr)
        a.transform = *t;
    recorder->Record(g, a);
    return true;
}

void Graphics::FillRectangle(int x, int y, int w, int h) {
    const int args[4] = {x, y, w, h};
    if (Recorded(*this, FrameRecorder::Op::Fill, nullptr, args, nullptr, nullptr, nullptr, nullptr))
        return;
    if (w <= 0 || h <= 0)
        return;
    FillDestRect(*this, Rect(TruncToInt(x + double(mTransX)), TruncToInt(y + double(mTransY)), w, h));
}

void Graphics::DrawRect(int x, int y, int w, int h) {
    const int args[4] = {x, y, w, h};
    if (Recorded(*this, FrameRecorder::Op::Outline, nullptr, args, nullptr, nullptr, nullptr, nullptr))
        return;
    if (w < 0 || h < 0)
        return;
    // Sizes past 2^30 reach beyond any image; holding them there keeps the sums in range.
    w = std::min(w, (1 << 30) - 1), h = std::min(h, (1 << 30) - 1);
    int X = TruncToInt(x + double(mTransX)), Y = TruncToInt(y + double(mTransY));
    // Every pixel of the outline once, so that translucent outlines have even corners.
    FillDestRect(*this, Rect(X, Y, w + 1, 1));
    if (h > 0)
        FillDestRect(*this, Rect(X, Y + h, w + 1, 1));
    if (h > 1) {
        FillDestRect(*this, Rect(X, Y + 1, 1, h - 1));
        if (w > 0)
            FillDestRect(*this, Rect(X + w, Y + 1, 1, h - 1));
    }
}

// ---------------------------------------------------------------------------------------------
// Images

void Graphics::DrawImage(const Image* img, int x, int y) {
    if (img == nullptr)
        return;
    DrawImage(img, x, y, Rect(0, 0, img->GetWidth(), img->GetHeight()));
}

// The region src of the image unscaled at (x, y) relative to the origin.
static void DrawRegionAt(Graphics& g, const Image* img, double x, double y, const Rect& src) {
    MemoryImage copy;
    const MemoryImage* mem = DrawableSource(g, img, copy);
    if (mem == nullptr || src.IsEmpty())
        return;
    Rect valid = src.Intersection(Rect(0, 0, mem->GetWidth(), mem->GetHeight()));
    if (valid.IsEmpty())
        return;
    int X = TruncToInt(x + g.mTransX), Y = TruncToInt(y + g.mTransY);
    BlitRegion(g, *mem, X + (valid.mX - src.mX), Y + (valid.mY - src.mY), valid);
}

void Graphics::DrawImage(const Image* img, int x, int y, const Rect& src) {
    const int args[4] = {x, y, 0, 0};
    if (Recorded(*this, FrameRecorder::Op::Image, img, args, nullptr, &src, nullptr, nullptr))
        return;
    DrawRegionAt(*this, img, x, y, src);
}

void Graphics::DrawImageF(const Image* img, float x, float y) {
    if (img == nullptr)
        return;
    DrawImageRegion(img, x, y, Rect(0, 0, img->GetWidth(), img->GetHeight()));
}

void Graphics::DrawImageRegion(const Image* img, float x, float y, const Rect& src) {
    const float args[4] = {x, y, 0, 0};
    if (Recorded(*this, FrameRecorder::Op::ImageF, img, nullptr, args, &src, nullptr, nullptr))
        return;
    DrawRegionAt(*this, img, x, y, src);
}

void Graphics::DrawImagePieces(const Image* img, const ImagePiece* pieces, int count) {
    if (img == nullptr || pieces == nullptr || count <= 0)
        return;
    if (FrameRecorder* recorder = FrameRecorder::For(mDestImage)) {
        // Kept as one draw: its rectangle is that of all the pieces.
        FrameRecorder::Args a;
        a.op = FrameRecorder::Op::Pieces;
        a.image = img;
        a.pieces = pieces;
        a.pieceCount = count;
        recorder->Record(*this, a);
        return;
    }
    const Color saved = mColor;
    for (int i = 0; i < count; ++i) {
        mColor = pieces[i].color;
        DrawRegionAt(*this, img, pieces[i].x, pieces[i].y, pieces[i].src);
    }
    mColor = saved;
}

void Graphics::DrawImageStretched(const Image* img, const Rect& dest, const Rect& src) {
    if (Recorded(*this, FrameRecorder::Op::Stretched, img, nullptr, nullptr, &src, &dest, nullptr))
        return;
    MemoryImage copy;
    const MemoryImage* mem = DrawableSource(*this, img, copy);
    if (mem == nullptr || dest.IsEmpty() || src.IsEmpty())
        return;
    Affine map;
    map.a = double(dest.mWidth) / src.mWidth;
    map.d = double(dest.mHeight) / src.mHeight;
    map.tx = TruncToInt(dest.mX + double(mTransX)) - src.mX * map.a;
    map.ty = TruncToInt(dest.mY + double(mTransY)) - src.mY * map.d;
    DrawMapped(*this, *mem, src, map);
}

void Graphics::DrawImageTransformed(const Image* img, const ImageTransform& t, const Rect& src, float x, float y) {
    const float args[4] = {x, y, 0, 0};
    if (Recorded(*this, FrameRecorder::Op::Transformed, img, nullptr, args, &src, nullptr, &t))
        return;
    MemoryImage copy;
    const MemoryImage* mem = DrawableSource(*this, img, copy);
    if (mem == nullptr || src.IsEmpty())
        return;
    // The region's centre goes to the transform's origin, then the transform applies, then
    // the result moves to (x, y).
    double cx = src.mX + src.mWidth / 2.0, cy = src.mY + src.mHeight / 2.0;
    Affine map;
    map.a = t.m00, map.b = t.m01, map.c = t.m10, map.d = t.m11;
    map.tx = t.m02 - (t.m00 * cx + double(t.m01) * cy) + TruncToInt(double(x) + mTransX);
    map.ty = t.m12 - (t.m10 * cx + double(t.m11) * cy) + TruncToInt(double(y) + mTransY);
    DrawMapped(*this, *mem, src, map);
}

void Graphics::DrawImageTransformed(const Image* img, const ImageTransform& t, float x, float y) {
    if (img == nullptr)
        return;
    DrawImageTransformed(img, t, Rect(0, 0, img->GetWidth(), img->GetHeight()), x, y);
}

} // namespace Sexy

// Lines and textured triangles: drawn pixel by pixel with the same arithmetic as the
// compositor (see Blit.h).

#include "platform/Blit.h"
#include "platform/FrameDamage.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Sexy {

namespace {

using blit::TruncToInt;

// A line from (x1, y1) to (x2, y2) in destination pixels, both end points included: one
// pixel per step along the longer axis, the other coordinate rounded to the nearest pixel
// (halves away from the start).
void PlotLine(Graphics& g, int x1, int y1, int x2, int y2) {
    Rect clip = blit::DrawableClip(g);
    if (clip.IsEmpty())
        return;
    const uint32_t c = blit::Premultiply(blit::ClampedARGB(g.mColor));
    const bool additive = g.mDrawMode == Graphics::DRAWMODE_ADDITIVE;
    if (c == 0 || (!additive && (c >> 24) == 0))
        return;
    if (damage::Measuring()) {
        const int x0 = std::max(std::min(x1, x2), clip.mX), y0 = std::max(std::min(y1, y2), clip.mY);
        const int64_t xe = std::min<int64_t>(int64_t(std::max(x1, x2)) + 1, int64_t(clip.mX) + clip.mWidth);
        const int64_t ye = std::min<int64_t>(int64_t(std::max(y1, y2)) + 1, int64_t(clip.mY) + clip.mHeight);
        if (xe > x0 && ye > y0)
            damage::Touch(Rect(x0, y0, int(xe - x0), int(ye - y0)));
        return;
    }
    g.mDestImage->AboutToChange();
    MemoryImage& dest = *g.mDestImage;
    const bool wasOpaque = dest.ScanOpaque();
    uint32_t* bits = ImageDrawAccess::Bits(dest);
    const int64_t stride = dest.GetWidth();

    const bool xMajor = std::llabs(int64_t(x2) - x1) >= std::llabs(int64_t(y2) - y1);
    // Coordinates along the major (p) and minor (q) axes.
    const int64_t p1 = xMajor ? x1 : y1, p2 = xMajor ? x2 : y2;
    const int64_t q1 = xMajor ? y1 : x1, q2 = xMajor ? y2 : x2;
    const int64_t pLo = xMajor ? clip.mX : clip.mY, pHi = pLo + (xMajor ? clip.mWidth : clip.mHeight) - 1;
    const int64_t qLo = xMajor ? clip.mY : clip.mX, qHi = qLo + (xMajor ? clip.mHeight : clip.mWidth) - 1;
    const int64_t n = std::llabs(p2 - p1), dq = std::llabs(q2 - q1);
    const int64_t sp = p2 >= p1 ? 1 : -1, sq = q2 >= q1 ? 1 : -1;

    // Only the steps whose major coordinate lies inside the clip.
    int64_t kLo = sp > 0 ? pLo - p1 : p1 - pHi;
    int64_t kHi = sp > 0 ? pHi - p1 : p1 - pLo;
    kLo = std::max<int64_t>(kLo, 0);
    kHi = std::min<int64_t>(kHi, n);
    for (int64_t k = kLo; k <= kHi; ++k) {
        int64_t p = p1 + sp * k;
        int64_t q = q1;
        if (n > 0)
            q += sq * int64_t((__int128(2) * k * dq + n) / (__int128(2) * n));
        if (q < qLo || q > qHi)
            continue;
        int64_t x = xMajor ? p : q, y = xMajor ? q : p;
        blit::BlendInto(bits[y * stride + x], c, additive);
    }
    ImageDrawAccess::Drew(dest, wasOpaque);
}

// Interpolates two premultiplied pixels, w / 256 of the way from a to b (w in 0..256),
// two channels at a time.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t iw = 256 - w;
    uint32_t rb = ((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    uint32_t ag = ((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}

// A premultiplied texel at (u, v), in 16.16 fixed-point pixels of the image, interpolated
// between the four nearest pixel centres and held to the image's edges (unless the caller
// knows that all four lie inside).
template <bool kInside>
inline uint32_t SampleBilinear(const uint32_t* bits, int w, int h, int64_t u, int64_t v) {
    int64_t fx = u - 0x8000, fy = v - 0x8000;
    int64_t x0 = fx >> 16, y0 = fy >> 16;
    uint32_t wx = uint32_t((fx >> 8) & 0xFF), wy = uint32_t((fy >> 8) & 0xFF);
    int xa, xb, ya, yb;
    if (kInside) {
        xa = int(x0), xb = int(x0) + 1, ya = int(y0), yb = int(y0) + 1;
    } else {
        xa = int(std::clamp<int64_t>(x0, 0, w - 1)), xb = int(std::clamp<int64_t>(x0 + 1, 0, w - 1));
        ya = int(std::clamp<int64_t>(y0, 0, h - 1)), yb = int(std::clamp<int64_t>(y0 + 1, 0, h - 1));
    }
    const uint32_t* ra = bits + size_t(ya) * size_t(w);
    const uint32_t* rb = bits + size_t(yb) * size_t(w);
    if (wy == 0)
        return wx == 0 ? ra[xa] : Lerp(ra[xa], ra[xb], wx);
    return Lerp(Lerp(ra[xa], ra[xb], wx), Lerp(rb[xa], rb[xb], wx), wy);
}

struct FixedVertex {
    int64_t x, y;             // position in 1/256 destination pixel
    double u, v;              // texture position in image pixels
    double c[4];              // straight modulation colour: alpha, red, green, blue
};

// Edge function of a -> b at p, in 1/65536 square pixels: positive on the inner side of a
// triangle whose vertices run one way round (the rasteriser orders them so).
inline int64_t Edge(const FixedVertex& a, const FixedVertex& b, int64_t px, int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Whether pixel centres exactly on the edge a -> b belong to this triangle. Of two triangles
// sharing an edge exactly one takes them, so meshes have neither gaps nor doubled pixels.
inline bool OwnsEdge(const FixedVertex& a, const FixedVertex& b) {
    int64_t nx = -(b.y - a.y), ny = b.x - a.x;  // the inward normal
    return ny > 0 || (ny == 0 && nx > 0);
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Narrows [lo, hi] to the pixels px of a row where edge value e(px) = e0 + step x (px - p0)
// is at least `least`.
void NarrowSpan(int64_t e0, int64_t step, int64_t p0, int64_t least, int64_t& lo, int64_t& hi) {
    if (step == 0) {
        if (e0 < least)
            hi = lo - 1;
    } else if (step > 0) {
        lo = std::max(lo, p0 + FloorDiv(least - e0 + step - 1, step));
    } else {
        hi = std::min(hi, p0 + FloorDiv(e0 - least, -step));
    }
}

} // namespace

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    if (FrameRecorder* recorder = FrameRecorder::For(mDestImage)) {
        FrameRecorder::Args a;
        a.op = FrameRecorder::Op::Line;
        a.i[0] = x1, a.i[1] = y1, a.i[2] = x2, a.i[3] = y2;
        recorder->Record(*this, a);
        return;
    }
    PlotLine(*this, TruncToInt(x1 + double(mTransX)), TruncToInt(y1 + double(mTransY)),
             TruncToInt(x2 + double(mTransX)), TruncToInt(y2 + double(mTransY)));
}

void Graphics::DrawLineSegment(float x1, float y1, float x2, float y2) {
    if (FrameRecorder* recorder = FrameRecorder::For(mDestImage)) {
        FrameRecorder::Args a;
        a.op = FrameRecorder::Op::LineF;
        a.f[0] = x1, a.f[1] = y1, a.f[2] = x2, a.f[3] = y2;
        recorder->Record(*this, a);
        return;
    }
    PlotLine(*this, TruncToInt(double(x1) + mTransX), TruncToInt(double(y1) + mTransY),
             TruncToInt(double(x2) + mTransX), TruncToInt(double(y2) + mTransY));
}

void Graphics::DrawTexturedTriangles(const Image* img, const TriVertex* vertices, int triangleCount) {
    const auto* source = static_cast<const MemoryImage*>(img);
    if (source == nullptr || source->GetBits() == nullptr || vertices == nullptr || triangleCount <= 0)
        return;
    if (FrameRecorder* recorder = FrameRecorder::For(mDestImage)) {
        FrameRecorder::Args a;
        a.op = FrameRecorder::Op::Triangles;
        a.image = img;
        a.vertices = vertices;
        a.triangles = triangleCount;
        recorder->Record(*this, a);
        return;
    }
    Rect clip = blit::DrawableClip(*this);
    if (clip.IsEmpty())
        return;
    if (damage::Measuring()) {
        // Every pixel a triangle takes has its centre inside the vertices' bounds.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i < 3 * triangleCount; ++i) {
            const double x = double(vertices[i].x) + mTransX, y = double(vertices[i].y) + mTransY;
            if (!(x == x) || !(y == y)) {
                damage::Touch(clip);
                return;
            }
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        const double cx0 = clip.mX, cy0 = clip.mY, cx1 = clip.mX + clip.mWidth, cy1 = clip.mY + clip.mHeight;
        const double bx0 = std::clamp(std::floor(x0) - 1, cx0, cx1), bx1 = std::clamp(std::ceil(x1) + 1, cx0, cx1);
        const double by0 = std::clamp(std::floor(y0) - 1, cy0, cy1), by1 = std::clamp(std::ceil(y1) + 1, cy0, cy1);
        if (bx1 > bx0 && by1 > by0)
            damage::Touch(Rect(int(bx0), int(by0), int(bx1 - bx0), int(by1 - by0)));
        return;
    }
    mDestImage->AboutToChange();
    MemoryImage copy;
    if (source == mDestImage) {
        copy = *source;
        source = &copy;
    }
    pixman_image_t* unused = nullptr;
    const uint32_t* tex = ImageDrawAccess::PremultipliedBits(*source, &unused);
    const int tw = source->GetWidth(), th = source->GetHeight();
    const bool additive = mDrawMode == DRAWMODE_ADDITIVE;
    const uint32_t fallback = mColorizeImages ? blit::ClampedARGB(mColor) : 0xFFFFFFFFu;
    MemoryImage& dest = *mDestImage;
    const bool wasOpaque = dest.ScanOpaque();
    uint32_t* bits = ImageDrawAccess::Bits(dest);
    const size_t stride = size_t(dest.GetWidth());

    for (int t = 0; t < triangleCount; ++t) {
        FixedVertex fv[3];
        for (int i = 0; i < 3; ++i) {
            const TriVertex& in = vertices[3 * t + i];
            // Everything held to sane ranges (NaN to 0), so that the fixed-point sums below
            // cannot overflow whatever the caller passes.
            auto held = [](double v, double limit) { return v == v ? std::clamp(v, -limit, limit) : 0.0; };
            fv[i].x = std::llround(held(double(in.x) + mTransX, 1e6) * 256.0);
            fv[i].y = std::llround(held(double(in.y) + mTransY, 1e6) * 256.0);
            fv[i].u = held(double(in.u), 1e4) * tw;
            fv[i].v = held(double(in.v), 1e4) * th;
            uint32_t c = in.color != 0 ? in.color : fallback;
            for (int k = 0; k < 4; ++k)
                fv[i].c[k] = double((c >> (24 - 8 * k)) & 0xFF);
        }
        int64_t area = Edge(fv[0], fv[1], fv[2].x, fv[2].y);
        if (area == 0)
            continue;
        if (area < 0) {
            std::swap(fv[1], fv[2]);
            area = -area;
        }
        // Edge k is the one opposite vertex k; its value over the area is vertex k's weight.
        const FixedVertex* ea[3] = {&fv[1], &fv[2], &fv[0]};
        const FixedVertex* eb[3] = {&fv[2], &fv[0], &fv[1]};
        int64_t least[3], stepX[3];
        for (int k = 0; k < 3; ++k) {
            least[k] = OwnsEdge(*ea[k], *eb[k]) ? 0 : 1;
            stepX[k] = -(eb[k]->y - ea[k]->y) * 256;  // change per pixel to the right
        }
        bool sameColour = true;
        for (int k = 0; k < 4; ++k)
            sameColour = sameColour && fv[0].c[k] == fv[1].c[k] && fv[0].c[k] == fv[2].c[k];
        const uint32_t uniform = (uint32_t(fv[0].c[0]) << 24) | (uint32_t(fv[0].c[1]) << 16) |
                                 (uint32_t(fv[0].c[2]) << 8) | uint32_t(fv[0].c[3]);
        const uint32_t uniformPremul = blit::Premultiply(uniform);

        // Texture position and colour are affine in the pixel position: their change per
        // pixel, from the weights' changes.
        const double inv = 1.0 / double(area);
        // A sliver triangle can have huge gradients; holding them to 2^20 pixels per pixel
        // keeps the 16.16 sums within range and changes nothing that could be seen.
        auto gradient = [&](double a0, double a1, double a2, const int64_t* step) {
            return std::clamp((a0 * double(step[0]) + a1 * double(step[1]) + a2 * double(step[2])) * inv, -1048576.0,
                              1048576.0);
        };
        const double duX = gradient(fv[0].u, fv[1].u, fv[2].u, stepX), dvX = gradient(fv[0].v, fv[1].v, fv[2].v, stepX);
        double dcX[4];
        for (int k = 0; k < 4; ++k)
            dcX[k] = gradient(fv[0].c[k], fv[1].c[k], fv[2].c[k], stepX);
        const int64_t fduX = std::llround(duX * 65536.0), fdvX = std::llround(dvX * 65536.0);
        int64_t fdcX[4];
        for (int k = 0; k < 4; ++k)
            fdcX[k] = std::llround(dcX[k] * 65536.0);

        int64_t minX = std::min({fv[0].x, fv[1].x, fv[2].x}), maxX = std::max({fv[0].x, fv[1].x, fv[2].x});
        int64_t minY = std::min({fv[0].y, fv[1].y, fv[2].y}), maxY = std::max({fv[0].y, fv[1].y, fv[2].y});
        const int64_t px0 = std::max<int64_t>(clip.mX, (minX - 128) >> 8);
        const int64_t px1 = std::min<int64_t>(clip.mX + clip.mWidth - 1, (maxX >> 8) + 1);
        const int64_t py0 = std::max<int64_t>(clip.mY, (minY - 128) >> 8);
        const int64_t py1 = std::min<int64_t>(clip.mY + clip.mHeight - 1, (maxY >> 8) + 1);
        if (px0 > px1)
            continue;

        for (int64_t py = py0; py <= py1; ++py) {
            const int64_t cy = py * 256 + 128, cx0 = px0 * 256 + 128;
            int64_t lo = px0, hi = px1;
            int64_t e[3];
            for (int k = 0; k < 3; ++k) {
                e[k] = Edge(*ea[k], *eb[k], cx0, cy);
                NarrowSpan(e[k], stepX[k], px0, least[k], lo, hi);
            }
            if (lo > hi)
                continue;
            // Weights at the span's first pixel, then everything follows by steps.
            const double l0 = double(e[0] + stepX[0] * (lo - px0)) * inv;
            const double l1 = double(e[1] + stepX[1] * (lo - px0)) * inv;
            const double l2 = double(e[2] + stepX[2] * (lo - px0)) * inv;
            int64_t u = std::llround((l0 * fv[0].u + l1 * fv[1].u + l2 * fv[2].u) * 65536.0);
            int64_t v = std::llround((l0 * fv[0].v + l1 * fv[1].v + l2 * fv[2].v) * 65536.0);
            int64_t c[4];
            if (!sameColour)
                for (int k = 0; k < 4; ++k)
                    c[k] = std::llround((l0 * fv[0].c[k] + l1 * fv[1].c[k] + l2 * fv[2].c[k]) * 65536.0);
            uint32_t* row = bits + size_t(py) * stride;
            // When the whole span samples inside the image (its ends do, and it is straight),
            // the edge holding is not needed.
            const int64_t uEnd = u + fduX * (hi - lo), vEnd = v + fdvX * (hi - lo);
            const int64_t uMax = int64_t(tw) * 65536 - 0x8000 - 1, vMax = int64_t(th) * 65536 - 0x8000 - 1;
            const bool inside = tw > 1 && th > 1 && std::min(u, uEnd) >= 0x8000 && std::max(u, uEnd) < uMax &&
                                std::min(v, vEnd) >= 0x8000 && std::max(v, vEnd) < vMax;
            if (inside && sameColour) {
                for (int64_t px = lo; px <= hi; ++px) {
                    uint32_t texel = SampleBilinear<true>(tex, tw, th, u, v);
                    u += fduX, v += fdvX;
                    if (uniformPremul != 0xFFFFFFFFu)
                        texel = blit::MulPixel(texel, uniformPremul);
                    if (texel != 0)
                        blit::BlendInto(row[px], texel, additive);
                }
                continue;
            }
            for (int64_t px = lo; px <= hi; ++px) {
                uint32_t texel = SampleBilinear<false>(tex, tw, th, u, v);
                u += fduX, v += fdvX;
                uint32_t m = uniformPremul;
                if (!sameColour) {
                    uint32_t straight = 0;
                    for (int k = 0; k < 4; ++k) {
                        straight |= uint32_t(std::clamp<int64_t>((c[k] + 0x8000) >> 16, 0, 255)) << (24 - 8 * k);
                        c[k] += fdcX[k];
                    }
                    m = blit::Premultiply(straight);
                }
                if (m != 0xFFFFFFFFu)
                    texel = blit::MulPixel(texel, m);
                if (texel != 0)
                    blit::BlendInto(row[px], texel, additive);
            }
        }
    }
    ImageDrawAccess::Drew(dest, wasOpaque);
}

} // namespace Sexy

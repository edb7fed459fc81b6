// Lines and textured triangles: drawn pixel by pixel with the same arithmetic as the
// compositor (see Blit.h).

#include "platform/Blit.h"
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

// A premultiplied texel at (u, v) in pixels of the image, interpolated between the four
// nearest pixel centres, held to the image's edges.
uint32_t SampleBilinear(const uint32_t* bits, int w, int h, double u, double v) {
    double fx = u - 0.5, fy = v - 0.5;
    double flx = std::floor(fx), fly = std::floor(fy);
    int wx = int((fx - flx) * 256.0 + 0.5), wy = int((fy - fly) * 256.0 + 0.5);
    int x0 = int(std::max(-1.0, std::min(double(w), flx))), y0 = int(std::max(-1.0, std::min(double(h), fly)));
    int xa = std::clamp(x0, 0, w - 1), xb = std::clamp(x0 + 1, 0, w - 1);
    int ya = std::clamp(y0, 0, h - 1), yb = std::clamp(y0 + 1, 0, h - 1);
    uint32_t p00 = bits[size_t(ya) * size_t(w) + size_t(xa)], p10 = bits[size_t(ya) * size_t(w) + size_t(xb)];
    uint32_t p01 = bits[size_t(yb) * size_t(w) + size_t(xa)], p11 = bits[size_t(yb) * size_t(w) + size_t(xb)];
    if (wx == 0 && wy == 0)
        return p00;
    uint32_t w00 = uint32_t((256 - wx) * (256 - wy)), w10 = uint32_t(wx * (256 - wy));
    uint32_t w01 = uint32_t((256 - wx) * wy), w11 = uint32_t(wx * wy);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t c = ((p00 >> shift) & 0xFF) * w00 + ((p10 >> shift) & 0xFF) * w10 + ((p01 >> shift) & 0xFF) * w01 +
                     ((p11 >> shift) & 0xFF) * w11;
        out |= ((c + 32768) >> 16) << shift;
    }
    return out;
}

struct FixedVertex {
    int64_t x, y;             // position in 1/256 destination pixel
    double u, v;              // texture position in image pixels
    double a, r, g, b;        // straight modulation colour
};

// Edge function of a -> b at p, in 1/65536 square pixels: positive on the inner side of a
// counter-clockwise (in these coordinates) triangle.
inline int64_t Edge(const FixedVertex& a, const FixedVertex& b, int64_t px, int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Whether pixel centres exactly on the edge a -> b belong to this triangle. Of two triangles
// sharing an edge exactly one takes them, so meshes have neither gaps nor doubled pixels.
inline bool OwnsEdge(const FixedVertex& a, const FixedVertex& b) {
    int64_t nx = -(b.y - a.y), ny = b.x - a.x;  // the inward normal
    return ny > 0 || (ny == 0 && nx > 0);
}

} // namespace

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    PlotLine(*this, TruncToInt(x1 + double(mTransX)), TruncToInt(y1 + double(mTransY)),
             TruncToInt(x2 + double(mTransX)), TruncToInt(y2 + double(mTransY)));
}

void Graphics::DrawLineSegment(float x1, float y1, float x2, float y2) {
    PlotLine(*this, TruncToInt(double(x1) + mTransX), TruncToInt(double(y1) + mTransY),
             TruncToInt(double(x2) + mTransX), TruncToInt(double(y2) + mTransY));
}

void Graphics::DrawTexturedTriangles(const Image* img, const TriVertex* vertices, int triangleCount) {
    const auto* source = static_cast<const MemoryImage*>(img);
    if (source == nullptr || source->GetBits() == nullptr || vertices == nullptr || triangleCount <= 0)
        return;
    MemoryImage copy;
    if (source == mDestImage) {
        copy = *source;
        source = &copy;
    }
    Rect clip = blit::DrawableClip(*this);
    if (clip.IsEmpty())
        return;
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
            auto fixed = [](double v) { return int64_t(std::llround(std::clamp(v, -1e6, 1e6) * 256.0)); };
            fv[i].x = fixed(double(in.x) + mTransX);
            fv[i].y = fixed(double(in.y) + mTransY);
            fv[i].u = double(in.u) * tw;
            fv[i].v = double(in.v) * th;
            uint32_t c = in.color != 0 ? in.color : fallback;
            fv[i].a = double(c >> 24), fv[i].r = double((c >> 16) & 0xFF);
            fv[i].g = double((c >> 8) & 0xFF), fv[i].b = double(c & 0xFF);
        }
        int64_t area = Edge(fv[0], fv[1], fv[2].x, fv[2].y);
        if (area == 0)
            continue;
        if (area < 0) {
            std::swap(fv[1], fv[2]);
            area = -area;
        }
        const bool own0 = OwnsEdge(fv[1], fv[2]), own1 = OwnsEdge(fv[2], fv[0]), own2 = OwnsEdge(fv[0], fv[1]);
        const bool sameColour = fv[0].a == fv[1].a && fv[0].a == fv[2].a && fv[0].r == fv[1].r &&
                                fv[0].r == fv[2].r && fv[0].g == fv[1].g && fv[0].g == fv[2].g &&
                                fv[0].b == fv[1].b && fv[0].b == fv[2].b;

        // Pixels whose centres can lie inside.
        int64_t minX = std::min({fv[0].x, fv[1].x, fv[2].x}), maxX = std::max({fv[0].x, fv[1].x, fv[2].x});
        int64_t minY = std::min({fv[0].y, fv[1].y, fv[2].y}), maxY = std::max({fv[0].y, fv[1].y, fv[2].y});
        int64_t px0 = std::max<int64_t>(clip.mX, (minX - 128) >> 8), px1 = std::min<int64_t>(clip.mX + clip.mWidth - 1, (maxX >> 8) + 1);
        int64_t py0 = std::max<int64_t>(clip.mY, (minY - 128) >> 8), py1 = std::min<int64_t>(clip.mY + clip.mHeight - 1, (maxY >> 8) + 1);
        const double inv = 1.0 / double(area);

        for (int64_t py = py0; py <= py1; ++py) {
            const int64_t cy = py * 256 + 128;
            uint32_t* row = bits + size_t(py) * stride;
            for (int64_t px = px0; px <= px1; ++px) {
                const int64_t cx = px * 256 + 128;
                int64_t e0 = Edge(fv[1], fv[2], cx, cy), e1 = Edge(fv[2], fv[0], cx, cy), e2 = Edge(fv[0], fv[1], cx, cy);
                if (e0 < 0 || e1 < 0 || e2 < 0 || (e0 == 0 && !own0) || (e1 == 0 && !own1) || (e2 == 0 && !own2))
                    continue;
                double l0 = e0 * inv, l1 = e1 * inv, l2 = 1.0 - l0 - l1;
                uint32_t texel = SampleBilinear(tex, tw, th, l0 * fv[0].u + l1 * fv[1].u + l2 * fv[2].u,
                                                l0 * fv[0].v + l1 * fv[1].v + l2 * fv[2].v);
                uint32_t m;
                if (sameColour) {
                    m = (uint32_t(fv[0].a) << 24) | (uint32_t(fv[0].r) << 16) | (uint32_t(fv[0].g) << 8) |
                        uint32_t(fv[0].b);
                } else {
                    auto ch = [&](double FixedVertex::*f) {
                        double v = l0 * (fv[0].*f) + l1 * (fv[1].*f) + l2 * (fv[2].*f);
                        return uint32_t(std::clamp(int(v + 0.5), 0, 255));
                    };
                    m = (ch(&FixedVertex::a) << 24) | (ch(&FixedVertex::r) << 16) | (ch(&FixedVertex::g) << 8) |
                        ch(&FixedVertex::b);
                }
                if (m != 0xFFFFFFFFu)
                    texel = blit::MulPixel(texel, blit::Premultiply(m));
                if (texel != 0)
                    blit::BlendInto(row[px], texel, additive);
            }
        }
    }
    ImageDrawAccess::Drew(dest, wasOpaque);
}

} // namespace Sexy

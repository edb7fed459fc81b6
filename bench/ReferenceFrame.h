#pragma once
// The reference frame of our software drawing on a 1024 x 768 canvas: an opaque
// full-canvas background, 50 alpha-blended 200 x 200 sprites, 200 additive 32 x 32
// particles, 20 rotated and scaled sprites and 40 colourised sprites, drawn through
// Sexy::Graphics. bench_graphics measures it against pixman; other benchmarks state their
// own frames as multiples of it, timed in the same run.

#include "platform/Graphics.h"
#include "platform/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vfbench {

using Sexy::Color;
using Sexy::Graphics;
using Sexy::ImageTransform;
using Sexy::MemoryImage;

constexpr int kWidth = 1024, kHeight = 768;

// A fixed pseudo-random sequence, so that every run draws the same frame.
struct Lcg {
    uint32_t state = 12345;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }
    float Unit() { return float(Next() % 10000) / 10000.0f; }
};

inline uint32_t Argb(int a, int r, int g, int b) {
    auto k = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return (k(a) << 24) | (k(r) << 16) | (k(g) << 8) | k(b);
}

inline MemoryImage MakeBackground() {
    MemoryImage img(kWidth, kHeight);
    Lcg rng;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            img.SetPixel(x, y, Argb(255, x / 4, y / 3, int(rng.Next() & 63) + 64));
    return img;
}

// A soft disc: opaque in the middle, fading to transparent at the rim.
inline MemoryImage MakeSprite(int size, int r, int g, int b) {
    MemoryImage img(size, size);
    const double c = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / c;
            int a = d >= 1 ? 0 : d < 0.6 ? 255 : int(255 * (1 - d) / 0.4);
            img.SetPixel(x, y, Argb(a, r + x % 32, g + y % 32, b));
        }
    return img;
}

struct Placement {
    Placement(int px, int py) : x(px), y(py) {}  // braces keep the two draws in order
    int x, y;
    float angle = 0, scale = 1;
    Color color;
};

struct Frame {
    MemoryImage background = MakeBackground();
    MemoryImage sprite = MakeSprite(200, 180, 60, 40);
    MemoryImage particle = MakeSprite(32, 200, 160, 60);
    MemoryImage turned = MakeSprite(128, 40, 160, 200);
    MemoryImage tinted = MakeSprite(100, 200, 200, 200);
    std::vector<Placement> sprites, particles, rotated, colourised;

    Frame() {
        Lcg rng;
        rng.state = 777;
        for (int i = 0; i < 50; ++i)
            sprites.push_back({rng.Range(-100, kWidth - 100), rng.Range(-100, kHeight - 100)});
        for (int i = 0; i < 200; ++i)
            particles.push_back({rng.Range(-16, kWidth - 16), rng.Range(-16, kHeight - 16)});
        for (int i = 0; i < 20; ++i) {
            Placement p{rng.Range(0, kWidth), rng.Range(0, kHeight)};
            p.angle = rng.Unit() * 360.0f;
            p.scale = 0.6f + rng.Unit() * 1.0f;
            rotated.push_back(p);
        }
        for (int i = 0; i < 40; ++i) {
            Placement p{rng.Range(-50, kWidth - 50), rng.Range(-50, kHeight - 50)};
            p.color = Color(rng.Range(0, 255), rng.Range(0, 255), rng.Range(0, 255), rng.Range(64, 255));
            colourised.push_back(p);
        }
    }
};

// The five layers of the frame, as bits of a mask.
namespace layers {
enum Layer { kBackground = 1, kSprites = 2, kParticles = 4, kRotated = 8, kColourised = 16, kAll = 31 };
}
using namespace layers;

inline void DrawWithGraphics(const Frame& f, MemoryImage& canvas, int layers = kAll) {
    Graphics g(&canvas);
    if (layers & kBackground)
        g.DrawImage(&f.background, 0, 0);
    for (const Placement& p : f.sprites)
        if (layers & kSprites)
            g.DrawImage(&f.sprite, p.x, p.y);
    g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
    for (const Placement& p : f.particles)
        if (layers & kParticles)
            g.DrawImage(&f.particle, p.x, p.y);
    g.SetDrawMode(Graphics::DRAWMODE_NORMAL);
    for (const Placement& p : f.rotated) {
        if (!(layers & kRotated))
            break;
        ImageTransform t;
        t.ScaleBy(p.scale, p.scale);
        t.RotateDegrees(p.angle);
        g.DrawImageTransformed(&f.turned, t, float(p.x), float(p.y));
    }
    g.SetColorizeImages(true);
    for (const Placement& p : f.colourised) {
        if (!(layers & kColourised))
            break;
        g.SetColor(p.color);
        g.DrawImage(&f.tinted, p.x, p.y);
    }
    g.SetColorizeImages(false);
}

} // namespace vfbench

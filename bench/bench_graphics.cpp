// The reference frame of our software drawing, drawn through Sexy::Graphics and again
// directly with pixman, the state-of-the-art software compositor, on a 1024 x 768 canvas:
// an opaque full-canvas background, 50 alpha-blended 200 x 200 sprites, 200 additive 32 x 32
// particles, 20 rotated and scaled sprites and 40 colourised sprites.
//
// Besides the benchmark figures it checks that both pictures agree within a small tolerance
// and prints, as its last line, "ratio_vs_pixman: R" (our frame time over pixman's), timed
// by itself after the benchmarks: the median over rounds of the two frames timed one after
// the other (bench/BenchTiming.h).

#include "bench/BenchTiming.h"
#include "bench/ReferenceFrame.h"
#include "platform/Graphics.h"
#include "platform/Image.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Sexy::Color;
using Sexy::Graphics;
using Sexy::ImageTransform;
using Sexy::MemoryImage;

namespace {

using vfbench::Argb;
using vfbench::DrawWithGraphics;
using vfbench::Frame;
using vfbench::kHeight;
using vfbench::kWidth;
using vfbench::Placement;
using namespace vfbench::layers;

// ---------------------------------------------------------------------------------------------
// pixman, used as its documentation intends: premultiplied images made once, one composite
// per sprite, colourising as a component-alpha multiply into a scratch image.

uint32_t Premultiplied(uint32_t p) {
    uint32_t a = p >> 24;
    auto mul = [a](uint32_t c) {
        uint32_t t = c * a + 0x80;
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
}

struct PixmanImage {
    std::vector<uint32_t> bits;
    pixman_image_t* image = nullptr;
    int width = 0, height = 0;

    PixmanImage(int w, int h) : bits(size_t(w) * size_t(h)), width(w), height(h) {
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits.data(), w * 4);
    }
    explicit PixmanImage(const MemoryImage& from) : PixmanImage(from.GetWidth(), from.GetHeight()) {
        const uint32_t* in = from.GetBits();
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = Premultiplied(in[i]);
    }
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    ~PixmanImage() { pixman_image_unref(image); }
};

struct PixmanFrame {
    PixmanImage background, sprite, particle, turned, tinted, scratch;
    explicit PixmanFrame(const Frame& f)
        : background(f.background), sprite(f.sprite), particle(f.particle), turned(f.turned), tinted(f.tinted),
          scratch(f.tinted.GetWidth(), f.tinted.GetHeight()) {
        pixman_image_set_filter(turned.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
};

void DrawWithPixman(const Frame& f, PixmanFrame& pf, pixman_image_t* canvas, int layers = kAll) {
    if (layers & kBackground)
        pixman_image_composite32(PIXMAN_OP_SRC, pf.background.image, nullptr, canvas, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
    for (const Placement& p : f.sprites)
        if (layers & kSprites)
            pixman_image_composite32(PIXMAN_OP_OVER, pf.sprite.image, nullptr, canvas, 0, 0, 0, 0, p.x, p.y,
                                     pf.sprite.width, pf.sprite.height);
    for (const Placement& p : f.particles)
        if (layers & kParticles)
            pixman_image_composite32(PIXMAN_OP_ADD, pf.particle.image, nullptr, canvas, 0, 0, 0, 0, p.x, p.y,
                                     pf.particle.width, pf.particle.height);
    for (const Placement& p : f.rotated) {
        if (!(layers & kRotated))
            break;
        // Destination to source: undo the placement, the turn (counter-clockwise on screen)
        // and the scale, then move to the picture's centre.
        const double w = pf.turned.width, h = pf.turned.height;
        const double rad = p.angle * 3.14159265358979323846 / 180.0, c = std::cos(rad), s = std::sin(rad);
        pixman_f_transform ft;
        pixman_f_transform_init_translate(&ft, -p.x, -p.y);
        pixman_f_transform_rotate(&ft, nullptr, c, s);  // (c, -s; s, c), the inverse turn
        pixman_f_transform_scale(&ft, nullptr, 1.0 / p.scale, 1.0 / p.scale);
        pixman_f_transform_translate(&ft, nullptr, w / 2, h / 2);
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &ft);
        pixman_image_set_transform(pf.turned.image, &t);
        // The turned picture's bounding box, one pixel wider for the bilinear edge.
        double ex = (std::fabs(c) * w + std::fabs(s) * h) * p.scale / 2 + 1;
        double ey = (std::fabs(s) * w + std::fabs(c) * h) * p.scale / 2 + 1;
        int x0 = int(std::floor(p.x - ex)), y0 = int(std::floor(p.y - ey));
        int x1 = int(std::ceil(p.x + ex)), y1 = int(std::ceil(p.y + ey));
        pixman_image_composite32(PIXMAN_OP_OVER, pf.turned.image, nullptr, canvas, x0, y0, 0, 0, x0, y0, x1 - x0,
                                 y1 - y0);
    }
    for (const Placement& p : f.colourised) {
        if (!(layers & kColourised))
            break;
        uint32_t pc = Premultiplied(Argb(p.color.mAlpha, p.color.mRed, p.color.mGreen, p.color.mBlue));
        pixman_color_t color = {uint16_t(((pc >> 16) & 0xFF) * 257), uint16_t(((pc >> 8) & 0xFF) * 257),
                                uint16_t((pc & 0xFF) * 257), uint16_t((pc >> 24) * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&color);
        pixman_image_set_component_alpha(mask, 1);
        pixman_image_composite32(PIXMAN_OP_SRC, pf.tinted.image, mask, pf.scratch.image, 0, 0, 0, 0, 0, 0,
                                 pf.tinted.width, pf.tinted.height);
        pixman_image_unref(mask);
        pixman_image_composite32(PIXMAN_OP_OVER, pf.scratch.image, nullptr, canvas, 0, 0, 0, 0, p.x, p.y,
                                 pf.tinted.width, pf.tinted.height);
    }
}

// ---------------------------------------------------------------------------------------------

struct Setup {
    Frame frame;
    PixmanFrame pixmanFrame{frame};
    MemoryImage canvas{kWidth, kHeight};
    PixmanImage pixmanCanvas{kWidth, kHeight};
};

Setup& Shared() {
    static Setup s;
    return s;
}

// The argument is the mask of layers drawn: the whole frame, then each layer alone.
void BM_FrameGraphics(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        DrawWithGraphics(s.frame, s.canvas, int(state.range(0)));
        benchmark::DoNotOptimize(s.canvas.GetPixel(0, 0));
    }
}
BENCHMARK(BM_FrameGraphics)->Unit(benchmark::kMicrosecond)->Arg(kAll)->Arg(kBackground)->Arg(kSprites)
    ->Arg(kParticles)->Arg(kRotated)->Arg(kColourised);

void BM_FramePixman(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        DrawWithPixman(s.frame, s.pixmanFrame, s.pixmanCanvas.image, int(state.range(0)));
        benchmark::DoNotOptimize(s.pixmanCanvas.bits[0]);
    }
}
BENCHMARK(BM_FramePixman)->Unit(benchmark::kMicrosecond)->Arg(kAll)->Arg(kBackground)->Arg(kSprites)
    ->Arg(kParticles)->Arg(kRotated)->Arg(kColourised);

// Our own rasteriser: a distorted 256 x 256 picture as a mesh of 5 x 5 cells (50 textured
// triangles), drawn with colour 0 and colourising on, as a distorted widget draws.
void BM_MeshGraphics(benchmark::State& state) {
    Setup& s = Shared();
    std::vector<Sexy::TriVertex> mesh;
    const int cells = 5;
    auto corner = [](double u, double v, Sexy::TriVertex& t) {
        // A quad whose top edge leans in: each row is narrower than the one below.
        double inset = 40 * (1 - v);
        t.x = float(300 + inset + u * (256 - 2 * inset));
        t.y = float(200 + v * 256);
        t.u = float(u), t.v = float(v);
    };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            double u0 = double(i) / cells, u1 = double(i + 1) / cells, v0 = double(j) / cells, v1 = double(j + 1) / cells;
            Sexy::TriVertex tl, tr, bl, br;
            corner(u0, v0, tl), corner(u1, v0, tr), corner(u0, v1, bl), corner(u1, v1, br);
            mesh.insert(mesh.end(), {tl, tr, br, br, tl, bl});
        }
    for (auto _ : state) {
        Graphics g(&s.canvas);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, int(state.range(0))));
        g.DrawTexturedTriangles(&s.frame.sprite, mesh.data(), int(mesh.size() / 3));
        benchmark::DoNotOptimize(s.canvas.GetPixel(0, 0));
    }
}
BENCHMARK(BM_MeshGraphics)->Unit(benchmark::kMicrosecond)->Arg(200);

// Both pictures, compared per channel: pixman's canvas is premultiplied, but the frame ends
// opaque everywhere, where the two forms are the same. Fills in the summary line.
bool CheckPixels(Setup& s, char* summary, size_t size) {
    DrawWithGraphics(s.frame, s.canvas);
    DrawWithPixman(s.frame, s.pixmanFrame, s.pixmanCanvas.image);
    const uint32_t* ours = static_cast<const MemoryImage&>(s.canvas).GetBits();
    const uint32_t* theirs = s.pixmanCanvas.bits.data();
    int worst = 0;
    size_t over1 = 0, over8 = 0, n = size_t(kWidth) * size_t(kHeight);
    for (size_t i = 0; i < n; ++i) {
        int d = 0;
        for (int shift = 0; shift < 32; shift += 8)
            d = std::max(d, std::abs(int((ours[i] >> shift) & 0xFF) - int((theirs[i] >> shift) & 0xFF)));
        worst = std::max(worst, d);
        over1 += d > 1;
        over8 += d > 8;
    }
    std::snprintf(summary, size, "pixel_check: max_channel_diff=%d pixels_diff_over_1=%zu pixels_diff_over_8=%zu of %zu",
                  worst, over1, over8, n);
    // Only resampled edges may differ by more than rounding, and only a few of them.
    return over1 <= n / 1000 && over8 <= n / 10000;
}


} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Setup& s = Shared();
    char summary[160];
    bool pixelsAgree = CheckPixels(s, summary, sizeof summary);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The ratio from rounds of both, the median of the rounds' ratios (bench/BenchTiming.h),
    // so that a short benchmark pass on a busy machine still gives a steady figure.
    const vfbench::RatioFigure f = vfbench::MedianRatio(
        [&] { return vfbench::TimedRun([&] { DrawWithGraphics(s.frame, s.canvas); }); },
        [&] { return vfbench::TimedRun([&] { DrawWithPixman(s.frame, s.pixmanFrame, s.pixmanCanvas.image); }); },
        21, 3);
    std::printf("%s%s\n", summary, pixelsAgree ? "" : " FAILED: the pictures differ beyond the tolerance");
    std::printf("frame_us: graphics=%.1f pixman=%.1f\n", f.bestA * 1e6, f.bestB * 1e6);
    vfbench::PrintFigure("ratio_vs_pixman", f.ratio, 3, "<= 1.25");
    return pixelsAgree ? 0 : 1;
}

// The bitmap widget layer against raw drawing: a 1024 x 768 layout of 100 bitmap widgets (a
// background, 60 sprites, 20 tile-sheet animations, 10 rotated and 10 distorted pictures)
// painted per frame through the whole widget path (widget manager, screen widget, image
// cache lookups by name, property state, transforms, the distortion mesh), and the same
// picture drawn straight through Sexy::Graphics as the reference frame.
//
// The last line is "widgets_vs_reference: R", the widget frame time over the reference
// frame time: the median over rounds of the two timed one after the other (bench/BenchTiming.h).

#include "bench/BenchMain.h"
#include "bench/BenchTiming.h"
#include "engine/kvBitmapWidget.h"
#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "platform/Clock.h"
#include "platform/FileSource.h"
#include "platform/Graphics.h"
#include "platform/ImageLoader.h"
#include "platform/SexyAppBase.h"
#include "platform/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kWidth = 1024, kHeight = 768;

struct Lcg {
    uint32_t state = 4242;
    int Range(int lo, int hi) {
        state = state * 1664525u + 1013904223u;
        return lo + int((state >> 8) % uint32_t(hi - lo + 1));
    }
};

Sexy::MemoryImage SoftDisc(int size, uint32_t rgb) {
    Sexy::MemoryImage img(size, size);
    const float r = float(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
            const int a = d >= 1.0f ? 0 : int(255.0f * std::min(1.0f, (1.0f - d) * 3.0f));
            img.SetPixel(x, y, uint32_t(a) << 24 | rgb);
        }
    return img;
}

Sexy::MemoryImage Sheet() {
    Sexy::MemoryImage img(256, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            img.SetPixel(x, y, 0xFF000000u | uint32_t((x / 64 + 4 * (y / 64)) * 30) << 16 | uint32_t(x) << 8 | uint32_t(y));
    return img;
}

Sexy::MemoryImage Background() {
    Sexy::MemoryImage img(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            img.SetPixel(x, y, 0xFF000000u | uint32_t(x / 4) << 16 | uint32_t(y / 3) << 8 | 0x60u);
    return img;
}

class MemoryPictures : public Sexy::MemoryFileSource {
public:
    void Put(const std::string& name, const Sexy::MemoryImage& img) { Sexy::EncodePNG(img, &mFiles[name]); }
};

struct Placement {
    const char* image;
    int x, y, w, h;
    float rotate = 0.0f;
    int frames = 1, perRow = 0;
    float frame = 0.0f;
    bool distorted = false;
};

struct Scene {
    Sexy::MemoryImage background = Background();
    Sexy::MemoryImage sprite = SoftDisc(64, 0xC04030u);
    Sexy::MemoryImage sheet = Sheet();
    Sexy::MemoryImage turned = SoftDisc(96, 0x40A0E0u);
    Sexy::MemoryImage poster = SoftDisc(128, 0xE0E040u);
    std::vector<Placement> items;

    Scene() {
        Lcg rng;
        items.push_back({"bg", 0, 0, kWidth, kHeight});
        for (int i = 0; i < 60; ++i)
            items.push_back({"sprite", rng.Range(0, kWidth - 64), rng.Range(0, kHeight - 64), 64, 64});
        for (int i = 0; i < 20; ++i) {
            Placement p{"sheet", rng.Range(0, kWidth - 64), rng.Range(0, kHeight - 64), 64, 64};
            p.frames = 8;
            p.perRow = 4;
            p.frame = float(i % 8);
            items.push_back(p);
        }
        for (int i = 0; i < 10; ++i) {
            Placement p{"turned", rng.Range(0, kWidth - 96), rng.Range(0, kHeight - 96), 96, 96};
            p.rotate = float(rng.Range(0, 359));
            items.push_back(p);
        }
        for (int i = 0; i < 10; ++i) {
            Placement p{"poster", rng.Range(0, kWidth - 128), rng.Range(0, kHeight - 128), 128, 128};
            p.distorted = true;
            items.push_back(p);
        }
    }
    const Sexy::MemoryImage* Image(const std::string& name) const {
        return name == "bg" ? &background : name == "sprite" ? &sprite : name == "sheet" ? &sheet
             : name == "turned" ? &turned : &poster;
    }
};

// The corners every distorted picture uses.
const float kDistortion[8] = {0.2f, 0.0f, 0.0f, 0.1f, 0.1f, 0.0f, 0.0f, 0.15f};

// The same frame drawn straight through Graphics, with the meshes built in advance.
struct Reference {
    const Scene& scene;
    std::vector<std::vector<Sexy::TriVertex>> meshes;

    explicit Reference(const Scene& s) : scene(s) {
        for (const Placement& p : s.items) {
            if (!p.distorted)
                continue;
            const float w = float(p.w), h = float(p.h);
            const kvVec2 c[4] = {kvVec2(w * kDistortion[0], h * kDistortion[1]),
                                 kvVec2(w - w * kDistortion[2], h * kDistortion[3]),
                                 kvVec2(w - w * kDistortion[4], h - h * kDistortion[5]),
                                 kvVec2(w * kDistortion[6], h - h * kDistortion[7])};
            meshes.emplace_back();
            BuildDistortedMesh(Sexy::Rect(0, 0, p.w, p.h), c, Sexy::Rect(0, 0, 128, 128), 128, 128, 64,
                               &meshes.back());
        }
    }
    void Draw(Sexy::MemoryImage& canvas) const {
        Sexy::Graphics g(&canvas);
        g.SetColor(Sexy::Color(0, 0, 0, 255));
        g.FillRectangle(0, 0, kWidth, kHeight);
        size_t mesh = 0;
        for (const Placement& p : scene.items) {
            const Sexy::MemoryImage* img = scene.Image(p.image);
            Sexy::Graphics w(g);
            w.OffsetOrigin(float(p.x), float(p.y));
            if (p.distorted) {
                const auto& m = meshes[mesh++];
                w.DrawTexturedTriangles(img, m.data(), int(m.size() / 3));
            } else if (p.frames > 1) {
                const int cell = int(p.frame);
                Sexy::ImageTransform t;
                t.Offset(32.0f, 32.0f);
                w.DrawImageTransformed(img, t, Sexy::Rect((cell % 4) * 64, (cell / 4) * 64, 64, 64), 0, 0);
            } else if (p.rotate != 0.0f) {
                Sexy::ImageTransform t;
                t.RotateDegrees(p.rotate);
                t.Offset(48.0f, 48.0f);
                w.DrawImageTransformed(img, t, 0, 0);
            } else {
                w.DrawImage(img, 0, 0);
            }
        }
    }
};

// The layout as bitmap widgets on a headless application.
struct WidgetLayout {
    Sexy::FakeClock clock;
    MemoryPictures pictures;
    std::unique_ptr<Sexy::SexyAppBase> app;

    explicit WidgetLayout(const Scene& scene) {
        Sexy::SetClock(&clock);
        StartGameClock();
        for (const char* name : {"bg", "sprite", "sheet", "turned", "poster"})
            pictures.Put(name, *scene.Image(name));
        Sexy::SetFileSource(&pictures);
        app = std::make_unique<Sexy::SexyAppBase>();
        app->mHeadless = true;
        app->Init();
        InitKvEngine(app.get(), false);
        delete gImageCache;
        gImageCache = new kvImageCache(std::string());
        kvWidget* screen = CreateWidget("Screen", "Screen", nullptr, "");
        (void)screen;
        int n = 0;
        for (const Placement& p : scene.items) {
            const std::string name = "w" + std::to_string(n);
            kvWidget* w = CreateWidget("Bitmap", name.c_str(), nullptr, "");
            auto set = [w](const char* row, const std::string& v) { w->SetPropertyTextByName(row, v, 0); };
            set("zOrder", std::to_string(n++));
            set("Image", p.image);
            set("Left", std::to_string(p.x));
            set("Top", std::to_string(p.y));
            set("Width", std::to_string(p.w));
            set("Height", std::to_string(p.h));
            if (p.frames > 1) {
                set("TileAnimFramesCount", std::to_string(p.frames));
                set("TileAnimFramesLineCount", std::to_string(p.perRow));
                set("TileAnimFrameIndex", std::to_string(p.frame));
            }
            if (p.rotate != 0.0f)
                set("Rotate", std::to_string(p.rotate));
            if (p.distorted)
                for (int i = 0; i < 8; ++i)
                    set(("Distortion" + std::to_string(i / 2 + 1) + (i % 2 ? "y" : "x")).c_str(),
                        std::to_string(kDistortion[i]));
        }
    }
    ~WidgetLayout() {
        ShutdownKvEngine();
        app.reset();
        Sexy::SetFileSource(nullptr);
        Sexy::SetClock(nullptr);
    }
    void Draw(Sexy::MemoryImage& canvas) { app->GetWidgetManager()->DrawScreen(&canvas); }
};

struct Setup {
    Scene scene;
    Reference reference{scene};
    WidgetLayout layout{scene};
    Sexy::MemoryImage canvas{kWidth, kHeight};
};

Setup& Shared() {
    static Setup* s = new Setup();
    return *s;
}

void BM_FrameWidgets(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        s.layout.Draw(s.canvas);
        benchmark::DoNotOptimize(s.canvas.GetBits());
    }
}
BENCHMARK(BM_FrameWidgets)->Unit(benchmark::kMicrosecond);

void BM_FrameReference(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        s.reference.Draw(s.canvas);
        benchmark::DoNotOptimize(s.canvas.GetBits());
    }
}
BENCHMARK(BM_FrameReference)->Unit(benchmark::kMicrosecond);


} // namespace

int main(int argc, char** argv) {
    if (!vfbench::RunRegisteredBenchmarks(&argc, argv))
        return 1;
    Setup& s = Shared();
    if (const char* dump = std::getenv("VF_BENCH_DUMP")) {
        s.layout.Draw(s.canvas);
        Sexy::WritePNG(s.canvas, std::string(dump) + "_widgets.png");
        s.reference.Draw(s.canvas);
        Sexy::WritePNG(s.canvas, std::string(dump) + "_reference.png");
    }
    // The median of the rounds' ratios (bench/BenchTiming.h): steady on a busy machine.
    const vfbench::RatioFigure f =
        vfbench::MedianRatio([&] { return vfbench::TimedRun([&] { s.layout.Draw(s.canvas); }); },
                             [&] { return vfbench::TimedRun([&] { s.reference.Draw(s.canvas); }); }, 21, 3);
    std::printf("frame_us: widgets=%.1f reference=%.1f\n", f.bestA * 1e6, f.bestB * 1e6);
    vfbench::PrintFigure("widgets_vs_reference", f.ratio, 3, "<= 1.5");
    return 0;
}

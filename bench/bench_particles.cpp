// The particle emitters against the drawing they must do: 20 emitters with 200 live
// particles each (half of them additive, half of them spinning), simulated and painted per
// frame through the whole widget path (widget manager, screen widget, image cache lookup,
// emission, removal, colour and size keys), and as the reference the same 4000 particle
// pictures drawn with the same Graphics calls, modes and colours from a list made in
// advance.
//
// It prints "particles_frame_ms: T" (the emitters' frame) and, last, "particles_vs_blits: R",
// the emitters' frame time over the reference's, best of interleaved rounds.

#include "bench/BenchMain.h"
#include "bench/BenchTiming.h"
#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvParticleSource.h"
#include "platform/Clock.h"
#include "platform/FileSource.h"
#include "platform/Graphics.h"
#include "platform/ImageLoader.h"
#include "platform/Random.h"
#include "platform/SexyAppBase.h"
#include "platform/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compares two ways of drawing the same particle scene onto one shared canvas. The scene builds a
// small engine on a fake clock and draws one frame while it is being constructed. Setup then reads
// the emitters' particle lists at that instant and turns them into a fixed list of blits. After
// that the two sides part: each emitter frame moves the clock and the particles on, while the
// reference keeps replaying the recorded list. The recording therefore has to follow the
// construction of the scene and come before any measured frame.
const int kWidth = 1024, kHeight = 768;
const int kEmitters = 20;
const int kLive = 200;          // particles per emitter: rate x life
// Also the divisor of the birth rate: 200 / 2.0 gives 100 births per second, and t_min equal to
// t_max keeps lifetimes from varying.
const float kLife = 2.0f;

Sexy::MemoryImage SoftDisc(int size, uint32_t rgb) {
    Sexy::MemoryImage img(size, size);
    const float r = float(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
            // Opaque out to half the radius, then a linear fall to zero at the rim: d = 0.75 gives
            // 0.25 * 2 = 0.5, so alpha 127.
            const int a = d >= 1.0f ? 0 : int(255.0f * std::min(1.0f, (1.0f - d) * 2.0f));
            // The alpha is OR-ed in above the colour, so rgb must arrive with its top byte clear.
            img.SetPixel(x, y, uint32_t(a) << 24 | rgb);
        }
    return img;
}

class MemoryPictures : public Sexy::MemoryFileSource {
public:
    void Put(const std::string& name, const Sexy::MemoryImage& img) { Sexy::EncodePNG(img, &mFiles[name]); }
};

// One particle picture as the emitters draw it.
struct Blit {
    int mode = Sexy::GraphicsState::DRAWMODE_NORMAL;
    Sexy::Color color;
    bool colorize = false;
    bool transformed = false;
    // Only one of dest and t is filled, as the transformed flag tells.
    Sexy::Rect dest;               // the stretched draw
    Sexy::ImageTransform t;        // the transformed draw
    float originX = 0.0f;          // the emitter's framework position
};

// The emitters as widgets on a headless application, the clock moving 10 ms per frame.
struct EmitterScene {
    // The clock and the pictures are installed globally by address, so they are declared before
    // app and outlive it during destruction.
    Sexy::FakeClock clock;
    MemoryPictures pictures;
    std::unique_ptr<Sexy::SexyAppBase> app;
    std::vector<kvParticleSource*> emitters;

    EmitterScene() {
        // The fake clock has to be in place before StartGameClock, so that game time runs on it
        // and not on real time.
        Sexy::SetClock(&clock);
        clock.AdvanceSeconds(5.0);
        StartGameClock();
        clock.AdvanceSeconds(5.0);
        // A fixed seed makes the random draws repeat from run to run.
        Sexy::SRand(77);
        pictures.Put("spark", SoftDisc(16, 0xFFE0A0u));
        Sexy::SetFileSource(&pictures);
        app = std::make_unique<Sexy::SexyAppBase>();
        app->mHeadless = true;
        app->Init();
        InitKvEngine(app.get(), false);
        // Swapped before any widget is created, so that the "spark" lookups of both the emitters
        // and Setup go to this cache.
        delete gImageCache;
        gImageCache = new kvImageCache(std::string());
        kvWidget* screen = CreateWidget("Screen", "Screen", nullptr, "");
        screen->SetPropertyTextByName("Color", "0xff000000", 0);
        // The emitters stand in a grid of five columns and four rows: i = 7 is column 2, row 1, so
        // SourceX is 500 and SourceY 300.
        for (int i = 0; i < kEmitters; ++i) {
            const std::string name = "fx" + std::to_string(i);
            auto* w = dynamic_cast<kvParticleSource*>(CreateWidget("Particle Source", name.c_str(), nullptr, ""));
            auto set = [w](const char* row, const std::string& v) { w->SetPropertyTextByName(row, v, 0); };
            set("Image", "spark");
            set("AdditiveBlending", i % 2 == 0 ? "1" : "0");
            set("SourceX", std::to_string(100 + (i % 5) * 200));
            set("SourceY", std::to_string(130 + (i / 5) * 170));
            set("SourceR", "20");
            set("velocity_min", "10");
            set("velocity_max", "60");
            set("gravity", "20");
            set("size_min", "8");
            set("size_middle", "20");
            set("size_max", "12");
            set("t_min", std::to_string(kLife));
            set("t_max", std::to_string(kLife));
            set("ParticleBirthSpeed", std::to_string(float(kLive) / kLife));
            set("Color000", "0xffffffff");
            set("Color033", "0xffffe0a0");
            set("Color066", "0xc0ffa040");
            set("Color100", "0x00ff6020");
            // Together with the i % 2 test for blending this cycles through all four combinations
            // of additive and spinning, five emitters each.
            if ((i / 2) % 2 == 1) {
                set("angular_min", "-0.5");
                set("angular_max", "0.5");
            }
            set("FillScreen", "1");
            w->UpdatePosition();
            emitters.push_back(w);
        }
        // One frame runs here so that the emitters have been through a draw before their particle
        // lists are recorded.
        Frame(nullptr);
    }
    ~EmitterScene() {
        // The engine goes down while the application still exists, and the globals are cleared
        // before the members they point to die.
        ShutdownKvEngine();
        app.reset();
        Sexy::SetFileSource(nullptr);
        Sexy::SetClock(nullptr);
    }
    // Time moves first, then DrawScreen drives the rest; there is no separate update call. A null
    // canvas allocates a scratch image on every call, so timed callers pass their own.
    void Frame(Sexy::MemoryImage* canvas) {
        clock.AdvanceMs(10);
        if (canvas) {
            app->GetWidgetManager()->DrawScreen(canvas);
            return;
        }
        Sexy::MemoryImage scratch(kWidth, kHeight);
        app->GetWidgetManager()->DrawScreen(&scratch);
    }
    // Counts whole particle lists, including entries whose birth time is still ahead, which
    // RecordBlits skips.
    size_t LiveParticles() const {
        size_t n = 0;
        for (const kvParticleSource* w : emitters)
            n += w->GetParticles().size();
        return n;
    }
};

// What the emitters draw at the current game time, as a list of blits.
std::vector<Blit> RecordBlits(const EmitterScene& scene, const Sexy::Image* image) {
    // The motion and placement are worked out again here; only colour and size come from the
    // emitter's own methods. A change to how emitters move or place particles must be repeated
    // here, or the reference draws different pictures.
    std::vector<Blit> blits;
    const float now = GetGameTime();
    for (const kvParticleSource* w : scene.emitters) {
        const float gy = w->m_fGravity;
        for (const kvParticle& p : w->GetParticles()) {
            const float age = now - p.m_fBirthTime;
            if (age < 0.0f)
                continue;
            // Shared by the acceleration along the path and by gravity. At age 2, h is 2: speed 60
            // without acceleration travels 120, and gravity 20 adds 40 downwards.
            const float h = age * age / 2.0f;
            const float d = p.m_fSpeed * age + p.m_fAccel * h;
            const float x = float(p.m_iX) + d * p.m_fDirX;
            const float y = float(p.m_iY) - d * p.m_fDirY + gy * h;
            Blit b;
            b.mode = w->m_bAdditive ? Sexy::GraphicsState::DRAWMODE_ADDITIVE : Sexy::GraphicsState::DRAWMODE_NORMAL;
            b.color = w->ColorAt(age, p.m_fLifeTime);
            // Opaque white would leave the picture unchanged, so it is drawn without colorizing.
            b.colorize = b.color != Sexy::Color(255, 255, 255, 255);
            b.originX = w->mX;
            const int size = w->SizeAt(age, p.m_fLifeTime);
            // Angular speed is in turns per second: 0.5 at age 0.5 gives 90 degrees.
            const float r = p.m_fAngularSpeed * age * 360.0f;
            // Unrotated particles take the stretched draw, including a spinning one at age zero.
            if (std::fabs(r) < 0.001f) {
                const int half = size / 2;
                // The 168 must match the one in the transformed branch, or still and spinning
                // particles would shift against each other.
                b.dest = Sexy::Rect(int(x) - half + 168, int(y) - half, size, size);
            } else {
                b.transformed = true;
                // The width alone sets the scale, which suits a square picture: size 20 from 16
                // pixels gives 1.25.
                const float q = float(size) / float(image->GetWidth());
                b.t.ScaleBy(q, q);
                b.t.RotateDegrees(r);
                // The move comes last so that it is neither scaled nor rotated.
                b.t.Offset(x + 168.0f, y);
            }
            blits.push_back(b);
        }
    }
    return blits;
}

// Replays the recorded list in order. The image is borrowed and must be set before Draw, which
// dereferences it unchecked.
struct Reference {
    const Sexy::MemoryImage* image = nullptr;
    std::vector<Blit> blits;

    void Draw(Sexy::MemoryImage& canvas) const {
        Sexy::Graphics g(&canvas);
        // The black fill matches the screen widget's colour, so both sides pay for a background.
        g.SetColor(Sexy::Color(0, 0, 0, 255));
        g.FillRectangle(0, 0, kWidth, kHeight);
        const Sexy::Rect src(0, 0, image->GetWidth(), image->GetHeight());
        for (const Blit& b : blits) {
            // Assigned, not added, so one emitter's origin does not carry over to the next blit.
            g.mTransX = b.originX;
            g.SetDrawMode(b.mode);
            g.SetColor(b.color);
            g.SetColorizeImages(b.colorize);
            if (b.transformed)
                g.DrawImageTransformed(image, b.t, 0.0f, 0.0f);
            else
                g.DrawImageStretched(image, b.dest, src);
        }
    }
};

struct Setup {
    EmitterScene scene;
    Reference reference;
    Sexy::MemoryImage canvas{kWidth, kHeight};

    Setup() {
        // The scene member is already constructed here, so the cache exists and the particles are
        // ready to record.
        reference.image = gImageCache->GetImage("spark");
        reference.blits = RecordBlits(scene, reference.image);
    }
};

Setup& Shared() {
    // Built on first use and never deleted, so the benchmarks and main work on the same scene and
    // its teardown does not run at exit.
    static Setup* s = new Setup();
    return *s;
}

void BM_FrameEmitters(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        s.scene.Frame(&s.canvas);
        benchmark::DoNotOptimize(s.canvas.GetBits());
    }
    // Read after the loop, so it is the count at the last frame.
    state.counters["particles"] = double(s.scene.LiveParticles());
}
BENCHMARK(BM_FrameEmitters)->Unit(benchmark::kMicrosecond);

void BM_FrameReference(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) {
        s.reference.Draw(s.canvas);
        benchmark::DoNotOptimize(s.canvas.GetBits());
    }
    state.counters["particles"] = double(s.reference.blits.size());
}
BENCHMARK(BM_FrameReference)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!vfbench::RunRegisteredBenchmarks(&argc, argv))
        return 1;
    Setup& s = Shared();
    // The value is a path prefix: "out" gives out_emitters.png and out_reference.png. The emitter
    // picture is at least one 10 ms step later than the recording, so the two are not expected to
    // match pixel for pixel.
    if (const char* dump = std::getenv("VF_BENCH_DUMP")) {
        s.scene.Frame(&s.canvas);
        Sexy::WritePNG(s.canvas, std::string(dump) + "_emitters.png");
        s.reference.Draw(s.canvas);
        Sexy::WritePNG(s.canvas, std::string(dump) + "_reference.png");
    }
    // The median of the rounds' ratios (bench/BenchTiming.h): steady on a busy machine.
    const vfbench::RatioFigure f =
        vfbench::MedianRatio([&] { return vfbench::TimedRun([&] { s.scene.Frame(&s.canvas); }); },
                             [&] { return vfbench::TimedRun([&] { s.reference.Draw(s.canvas); }); }, 15, 3);
    // A is the first callable, the emitters, and B the reference. The ratio printed last is
    // f.ratio, not the quotient of these two, so it may differ slightly from it.
    const double emitters = f.bestA, reference = f.bestB;
    std::printf("particles: live=%zu reference=%zu\n", s.scene.LiveParticles(), s.reference.blits.size());
    vfbench::PrintFigure("particles_frame_ms", emitters * 1e3, 3, "<= 2");
    std::printf("reference_frame_ms: %.3f\n", reference * 1e3);
    vfbench::PrintFigure("particles_vs_blits", f.ratio, 3, "<= 1.3");
    return 0;
}

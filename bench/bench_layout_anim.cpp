// Layout loading against the bare XML parse, the per-frame cost of many playing animations,
// and creating and deleting many widgets. Prints "create_4000_vs_1000: R", the time to create
// 4000 widgets over that for 1000 (4 when the cost grows linearly; the deletion's ratio is on
// the line before), and ends with
// "layout_vs_parse: R", the fastest cold layout load over the fastest parse alone, timed in
// rounds of their own after the benchmarks.

#include "bench/BenchTiming.h"
#include "tests/support/EngineWorld.h"
#include "engine/kvXmlCache.h"

#include "platform/Debug.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLayoutWidgets = 500;
constexpr int kAnimations = 200;
constexpr int kTracksPerAnimation = 10;
constexpr int kFramesPerRun = 1000;
const char* kLayoutPath = "bench\\layout.xml";

std::string MakeLayout() {
    std::string text = "<?xml version=\"1.0\" ?>\n<WidgetLayout version=\"1\">\n"
                       "<Widget class=\"Screen\" name=\"Screen\"><Color value=\"0xff000000\"/></Widget>\n";
    char buf[512];
    for (int i = 0; i < kLayoutWidgets; ++i) {
        // Every tenth widget is a group parent for the nine after it.
        char parent[32] = "";
        if (i % 10)
            std::snprintf(parent, sizeof parent, " parent=\"w%03d\"", i - i % 10);
        std::snprintf(buf, sizeof buf,
                      "<Widget class=\"TestWidget\" name=\"w%03d\" editorHidden=\"0\" editorFrozen=\"0\"%s>"
                      "<Left value=\"%d.5\"/><Top value=\"%d\"/><Width value=\"64\"/><Height value=\"48\"/>"
                      "<Layer value=\"%d\"/><Visible value=\"1\"/><Value value=\"%d\"/><Tint value=\"0xff%06x\"/>"
                      "<Alpha value=\"0.75\"/><Label value=\"widget %d\"/></Widget>\n",
                      i, parent, i % 1000, i % 700, i % 12, i, i * 4099 % 0xffffff, i);
        text += buf;
    }
    text += "</WidgetLayout>\n";
    return text;
}

struct World {
    vftest::EngineWorld engine;
    std::string layout = MakeLayout();
    World() {
        Sexy::SetDebugSink([](const std::string&) {});
        engine.m_Files.Put(kLayoutPath, layout);
    }
    ~World() { Sexy::SetDebugSink(nullptr); }
};

World& GetWorld() {
    static World* world = new World();
    return *world;
}

// Creates n picture widgets under the screen, then deletes them again, as a scene's layouts
// come and go; every creation and deletion is announced on the bus ("Bitmap", the class of
// nearly every layout widget, does not listen to the announcements). Each round does it for
// 1000 and for 4000 widgets, and each figure is its fastest round: on a machine shared with
// builds the process moves between cores of different speed and the larger case, whose
// widgets no longer fit the caches, swings with the memory traffic of others, so the two
// sizes are measured side by side over the same stretch of time. Registered first: after the
// other benchmarks, the heap they leave would scatter the widgets further.
constexpr int kCreateSizes[2] = {1000, 4000};

void BM_CreateAndDeleteWidgets(benchmark::State& state) {
    GetWorld();
    UnloadAllLayouts();
    if (!FindWidget("Screen"))
        CreateWidget("Screen", "Screen", nullptr, "");
    std::vector<std::string> names;
    for (int i = 0; i < kCreateSizes[1]; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "piece%05d", i);
        names.push_back(name);
    }
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    double bestCreate[2] = {1e30, 1e30}, bestDelete[2] = {1e30, 1e30};
    for (auto _ : state) {
        for (int size = 0; size < 2; ++size) {
            const int n = kCreateSizes[size];
            const auto start = Clock::now();
            for (int i = 0; i < n; ++i)
                if (!CreateWidget("Bitmap", names[size_t(i)].c_str(), nullptr, ""))
                    state.SkipWithError("widget not created");
            const auto created = Clock::now();
            for (int i = 0; i < n; ++i)
                DeleteWidget(names[size_t(i)].c_str());
            bestCreate[size] = std::min(bestCreate[size], Ms(created - start).count());
            bestDelete[size] = std::min(bestDelete[size], Ms(Clock::now() - created).count());
        }
    }
    state.counters["create1000_ms"] = bestCreate[0];
    state.counters["create4000_ms"] = bestCreate[1];
    state.counters["delete1000_ms"] = bestDelete[0];
    state.counters["delete4000_ms"] = bestDelete[1];
    DeleteWidget("Screen");
}
// Enough rounds, even in a short pass, for the fastest ones to be quiet ones.
BENCHMARK(BM_CreateAndDeleteWidgets)->MinTime(0.5)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
    const std::string& text = GetWorld().layout;
    for (auto _ : state) {
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        benchmark::DoNotOptimize(doc.RootElement());
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadLayoutCold(benchmark::State& state) {
    GetWorld();
    for (auto _ : state) {
        state.PauseTiming();
        UnloadAllLayouts();
        delete gXmlCache;
        gXmlCache = new kvXmlCache();
        state.ResumeTiming();
        if (!LoadLayout(kLayoutPath, true))
            state.SkipWithError("layout did not load");
    }
    UnloadAllLayouts();
}
BENCHMARK(BM_LoadLayoutCold)->Unit(benchmark::kMicrosecond);

void BM_LoadLayoutCached(benchmark::State& state) {
    GetWorld();
    LoadLayout(kLayoutPath, true);
    for (auto _ : state) {
        state.PauseTiming();
        UnloadAllLayouts();
        state.ResumeTiming();
        if (!LoadLayout(kLayoutPath, true))
            state.SkipWithError("layout did not load");
    }
    UnloadAllLayouts();
}
BENCHMARK(BM_LoadLayoutCached)->Unit(benchmark::kMicrosecond);

// The playing animations of the frame benchmark, with or without their widgets.
void StartAnimations(bool withWidgets) {
    UnloadAllLayouts();
    static const char* const kProps[kTracksPerAnimation][2] = {
        {"Left", "3"}, {"Top", "3"}, {"Width", "1"}, {"Height", "1"}, {"Layer", "1"},
        {"Visible", "1"}, {"Value", "1"}, {"Tint", "2"}, {"Alpha", "3"}, {"Label", "0"},
    };
    for (int i = 0; i < kAnimations; ++i) {
        const std::string name = "a" + std::to_string(i);
        // Without widgets the frame costs only the animations' own work and the bus lookup.
        if (withWidgets)
            CreateWidget("TestWidget", name.c_str(), nullptr, "");
        AnimationContainer* anim = gAnimationManager->CreateAnimation(name);
        for (int t = 0; t < kTracksPerAnimation; ++t) {
            const int type = kProps[t][1][0] - '0';
            const int controller = t % 2 ? ANIMCTRL_HERMITE : ANIMCTRL_LINEAR;
            for (int k = 0; k <= 4; ++k) {
                const int v = (k * 37 + i + t) % 200;
                const std::string value = type == 2 ? "0x" + std::to_string(10000000 + v * 1111) : std::to_string(v);
                anim->SetKey(name.c_str(), kProps[t][0], type, controller, k * 30, value);
            }
        }
        anim->PlayRange(0, 120, true, nullptr);
    }
}

void StopAnimations() {
    gAnimationManager->ResetAnimations();
    UnloadAllLayouts();
    for (int i = 0; i < kAnimations; ++i)
        DeleteWidget(("a" + std::to_string(i)).c_str());   // not in a layout: ours to delete
}

void BM_AnimationFrame(benchmark::State& state) {
    World& world = GetWorld();
    StartAnimations(state.range(0) != 0);
    for (auto _ : state) {
        for (int f = 0; f < kFramesPerRun; ++f) {
            world.engine.m_Clock.AdvanceMicros(16667);
            gAnimationManager->UpdateAllAnimations();
        }
    }
    state.counters["frame_us"] =
        benchmark::Counter(double(kFramesPerRun) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    StopAnimations();
}
BENCHMARK(BM_AnimationFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Keeps the least value of each counter over the runs, for the creation figures.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            for (const auto& counter : run.counters) {
                const auto kept = m_Best.find(counter.first);
                m_Best[counter.first] = kept == m_Best.end() ? counter.second.value
                                                             : std::min(kept->second, counter.second.value);
            }
        }
    }
    std::map<std::string, double> m_Best;   // counters by name, the least of the runs
};

// The layout and animation figures, timed here rather than taken from the benchmark runs
// above, whose means swing with whatever else the machine does (layout_vs_parse went from
// 0.92 to 2.09 between two runs): many single runs in rounds of each workload, each figure
// the fastest run. For layout_vs_parse the fastest load over the fastest parse holds better
// than the median of the rounds' ratios (bench/BenchTiming.h), which suits the frame
// benchmarks: a parse right after a load finds the caches and the heap as the load left
// them, and the rounds' ratios scatter with that.
struct Figures {
    vfbench::RatioFigure layoutVsParse;
    double cachedSeconds = 0.0;
    double frameSeconds = 0.0, bareFrameSeconds = 0.0;
};

constexpr int kRounds = 31;
constexpr int kRunsPerRound = 5;
constexpr int kFramesPerTiming = 50;

Figures MeasureFigures() {
    World& world = GetWorld();
    Figures f;
    const std::string& text = world.layout;
    auto parse = [&] {
        return vfbench::TimedRun([&] {
            TiXmlDocument doc;
            doc.Parse(text.c_str());
            benchmark::DoNotOptimize(doc.RootElement());
        });
    };
    auto cold = [&] {
        UnloadAllLayouts();
        delete gXmlCache;
        gXmlCache = new kvXmlCache();
        return vfbench::TimedRun([] { LoadLayout(kLayoutPath, true); });
    };
    f.layoutVsParse = vfbench::MedianRatio(cold, parse, kRounds, kRunsPerRound);
    LoadLayout(kLayoutPath, true);
    f.cachedSeconds = vfbench::BestSecondsPrepared([] { UnloadAllLayouts(); }, [] { LoadLayout(kLayoutPath, true); },
                                                   kRounds * kRunsPerRound);
    UnloadAllLayouts();
    for (bool withWidgets : {true, false}) {
        StartAnimations(withWidgets);
        const double best = vfbench::BestSeconds(
            [&] {
                for (int i = 0; i < kFramesPerTiming; ++i) {
                    world.engine.m_Clock.AdvanceMicros(16667);
                    gAnimationManager->UpdateAllAnimations();
                }
            },
            kRounds * kRunsPerRound) / kFramesPerTiming;
        (withWidgets ? f.frameSeconds : f.bareFrameSeconds) = best;
        StopAnimations();
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Figures f = MeasureFigures();
    std::printf("parse %.1f us, layout cold %.1f us, layout cached %.1f us\n", f.layoutVsParse.bestB * 1e6,
                f.layoutVsParse.bestA * 1e6, f.cachedSeconds * 1e6);
    std::printf("animation frame (%d animations x %d tracks): %.1f us, of which %.1f us without the widgets' own "
                "property setting\n",
                kAnimations, kTracksPerAnimation, f.frameSeconds * 1e6, f.bareFrameSeconds * 1e6);
    const double create1000 = reporter.m_Best["create1000_ms"];
    const double create4000 = reporter.m_Best["create4000_ms"];
    const double delete1000 = reporter.m_Best["delete1000_ms"];
    const double delete4000 = reporter.m_Best["delete4000_ms"];
    std::printf("create 1000 widgets %.2f ms, 4000 widgets %.2f ms; delete them %.2f ms, %.2f ms (%.2f times)\n",
                create1000, create4000, delete1000, delete4000, delete1000 > 0.0 ? delete4000 / delete1000 : 0.0);
    vfbench::PrintFigure("create_4000_vs_1000", create1000 > 0.0 ? create4000 / create1000 : 0.0, 2, "<= 5");
    vfbench::PrintFigure("layout_vs_parse", f.layoutVsParse.bestA / f.layoutVsParse.bestB, 2, "<= 3");
    benchmark::Shutdown();
    return 0;
}

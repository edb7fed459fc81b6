// Layout loading against the bare XML parse, the per-frame cost of many playing animations,
// and creating and deleting many widgets. Prints "create_4000_vs_1000: R", the time to create
// and delete 4000 widgets over that for 1000 (4 when the cost grows linearly), and ends with
// "layout_vs_parse: R", the cold layout load over the parse alone.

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

// Creates n picture widgets under the screen and deletes them again, as a scene's layouts
// come and go. Registered first: run after the others, it would also measure how their
// leftover heap scatters 4000 widgets over memory, which is not the engine's growth. Every creation and deletion is announced on the bus; "Bitmap", the class of
// nearly every layout widget, does not listen to the announcements.
void BM_CreateAndDeleteWidgets(benchmark::State& state) {
    GetWorld();
    UnloadAllLayouts();
    if (!FindWidget("Screen"))
        CreateWidget("Screen", "Screen", nullptr, "");
    const int n = int(state.range(0));
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "piece%05d", i);
        names.push_back(name);
    }
    // The ratio is taken from the fastest round: on a machine shared with builds the mean of
    // the larger case swings with the memory traffic of others.
    double best = 1e30;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& name : names)
            if (!CreateWidget("Bitmap", name.c_str(), nullptr, ""))
                state.SkipWithError("widget not created");
        for (const std::string& name : names)
            DeleteWidget(name.c_str());
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    state.counters["best_ms"] = best;
    DeleteWidget("Screen");
}
// Enough rounds, even in a short pass, for the fastest one to be a quiet one.
BENCHMARK(BM_CreateAndDeleteWidgets)->Arg(1000)->Arg(4000)->MinTime(0.5)->Unit(benchmark::kMillisecond);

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

void BM_AnimationFrame(benchmark::State& state) {
    World& world = GetWorld();
    UnloadAllLayouts();
    static const char* const kProps[kTracksPerAnimation][2] = {
        {"Left", "3"}, {"Top", "3"}, {"Width", "1"}, {"Height", "1"}, {"Layer", "1"},
        {"Visible", "1"}, {"Value", "1"}, {"Tint", "2"}, {"Alpha", "3"}, {"Label", "0"},
    };
    for (int i = 0; i < kAnimations; ++i) {
        const std::string name = "a" + std::to_string(i);
        // Without widgets the frame costs only the animations' own work and the bus lookup.
        if (state.range(0))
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
    for (auto _ : state) {
        for (int f = 0; f < kFramesPerRun; ++f) {
            world.engine.m_Clock.AdvanceMicros(16667);
            gAnimationManager->UpdateAllAnimations();
        }
    }
    state.counters["frame_us"] =
        benchmark::Counter(double(kFramesPerRun) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    gAnimationManager->ResetAnimations();
    UnloadAllLayouts();
    for (int i = 0; i < kAnimations; ++i)
        DeleteWidget(("a" + std::to_string(i)).c_str());   // not in a layout: ours to delete
}
BENCHMARK(BM_AnimationFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Keeps each run's real time per iteration so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions only the means count.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                m_Times[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] = run.GetAdjustedRealTime();
        for (const Run& run : runs) {
            const auto best = run.counters.find("best_ms");
            if (best == run.counters.end() || run.run_type != Run::RT_Iteration)
                continue;
            const std::string key = run.run_name.function_name + "/" + run.run_name.args;
            const auto kept = m_Best.find(key);
            m_Best[key] = kept == m_Best.end() ? best->second.value : std::min(kept->second, best->second.value);
        }
    }
    std::map<std::string, double> m_Times;
    std::map<std::string, double> m_Best;   // the fastest round of the runs that keep one
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double parse = reporter.m_Times["BM_ParseOnly"];
    const double cold = reporter.m_Times["BM_LoadLayoutCold"];
    const double cached = reporter.m_Times["BM_LoadLayoutCached"];
    const double frame = reporter.m_Times["BM_AnimationFrame/1"] * 1000.0 / kFramesPerRun;
    const double bare = reporter.m_Times["BM_AnimationFrame/0"] * 1000.0 / kFramesPerRun;
    std::printf("parse %.1f us, layout cold %.1f us, layout cached %.1f us\n", parse, cold, cached);
    std::printf("animation frame (%d animations x %d tracks): %.1f us, of which %.1f us without the widgets' own "
                "property setting\n",
                kAnimations, kTracksPerAnimation, frame, bare);
    const double create1000 = reporter.m_Best["BM_CreateAndDeleteWidgets/1000"];
    const double create4000 = reporter.m_Best["BM_CreateAndDeleteWidgets/4000"];
    std::printf("create and delete: 1000 widgets %.2f ms, 4000 widgets %.2f ms\n", create1000, create4000);
    std::printf("create_4000_vs_1000: %.2f\n", create1000 > 0.0 ? create4000 / create1000 : 0.0);
    std::printf("layout_vs_parse: %.2f\n", parse > 0.0 ? cold / parse : 0.0);
    benchmark::Shutdown();
    return 0;
}

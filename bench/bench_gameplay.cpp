// One whole pass of the game at work, headless, booted through StartGame as the game harness
// boots it: the demo scene with 200 more hidden objects made at run time, the inventory bar
// open with 8 entries (one of them a stack of two), a "found" effect and a fly-in running.
// A pass is one fixed update step, the frame's update and the draw of the whole canvas.
//
// The closing lines give the pass against the reference frame of bench_graphics
// (bench/ReferenceFrame.h), timed in the same run: "busy_frame_vs_reference: R" last, goal
// R <= 2.0; before it the update's share of the pass (the pass drawing its whole frame less
// that draw, over that pass), "busy_pass_vs_frame_copy": the pass over one plain copy of a
// 1024 x 768 frame, the least any shown frame costs (goal <= 25), and the pass with a large
// inventory (1000 and 5000 more items, each with a widget of its own):
// "large_inventory_growth_5000_vs_1000: G", the ratio of the two passes' extra time over the
// plain pass, goal G <= 10 (work that grows with the items gives about 5, work that grows
// with their square 25).

#include "bench/BenchMain.h"
#include "bench/BenchTiming.h"
#include "bench/ReferenceFrame.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "platform/WidgetManager.h"
#include "tests/support/GameHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kExtraHiddenObjects = 200;

class BusyScene {
public:
    BusyScene() {
        m_Game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
            return row.state == STATE_SCREEN_01 ? new TDemoScene() : nullptr;
        });
        if (!m_Game.Boot() || !m_Game.RunUntilState(STATE_MAIN_MENU))
            return;
        m_pApp = m_Game.App();
        m_pApp->SetState(STATE_SCREEN_01);
        m_Game.Step();
        m_pScene = FindScene<TDemoScene>(m_pApp, STATE_SCREEN_01);
        if (m_pScene == nullptr)
            return;
        vfbench::Lcg rng;
        for (int i = 0; i < kExtraHiddenObjects; ++i) {
            const std::string name = "bench_object_" + std::to_string(i);
            kvWidget* widget = CreateWidget("Bitmap", name.c_str(), nullptr, TDemoScene::LAYOUT);
            widget->SetPropertyTextByName("Image", "demo\\scene\\cup", 0);
            widget->SetPropertyTextByName("Left", std::to_string(rng.Range(0, 960)), 0);
            widget->SetPropertyTextByName("Top", std::to_string(rng.Range(0, 600)), 0);
            widget->SetPropertyTextByName("Width", "64", 0);
            widget->SetPropertyTextByName("Height", "64", 0);
            m_pScene->AddHiddenObject("Bench " + std::to_string(i), name, 3, "", true, true, false, false);
        }
        m_pScene->ApplyObjectState();
        // The bar shows the items only while no task list holds the panel.
        m_pApp->m_HOList.ClearItems();
        TInventory& inventory = m_pApp->m_Inventory;
        for (const char* item : {"inventory_coin", "inventory_key", "inventory_rope", "inventory_hammer",
                                 "inventory_candle", "inventory_mirror", "inventory_shell_cnt1",
                                 "inventory_shell_cnt2"})
            inventory.AddItem(item, item, 0, true, 0);
        inventory.OnINVOPENMenuButtonClick();
        m_Game.MoveTo(600, 700);
        m_Game.Step(40);
        m_bReady = true;
    }

    bool Ready() const { return m_bReady; }

    // Keeps the lamp flying in and a "found" effect playing, then runs one pass.
    void Pass() {
        TInventory& inventory = m_pApp->m_Inventory;
        if (!inventory.IsFlyInRunning()) {
            kvWidget* lamp = FindWidget("i_lamp");
            inventory.RemoveItem("inventory_lamp");
            inventory.AddItem("Lamp", "inventory_lamp", 0, true, 0);
            lamp->SetPropertyTextByName("Left", "488", 0);
            lamp->SetPropertyTextByName("Top", "150", 0);
            inventory.FlyIntoInventory(lamp, FindWidget("inventory_lamp"));
        }
        // The "found" burst restarted now and then, as clicks on hidden objects restart it.
        if (++m_iPasses % 30 == 1)
            m_pApp->m_EffectsManager.PlayEffect(TEffectsManager::EFFECT_FOUND, 400, 300, 200, 0);
        m_Game.Step();
    }

    // n more items in the inventory, each with a widget of its own (scrolled out of the bar's
    // window: the bar still walks them every frame); every third one of a stack of three.
    void AddLargeInventory(int n) {
        TInventory& inventory = m_pApp->m_Inventory;
        for (int i = 0; i < n; ++i) {
            const std::string name = i % 3 == 0 ? "bench_stack" + std::to_string(i / 9) + "_cnt" + std::to_string(i % 9)
                                                : "bench_item_" + std::to_string(i);
            if (FindWidget(name.c_str()) == nullptr)
                CreateWidget("Bitmap", name.c_str(), nullptr, "");
            inventory.AddItem(name, name, 0, true, 0);
            m_LargeInventory.push_back(name);
        }
        m_Game.Step();
    }
    // Takes the items AddLargeInventory added (and their widgets) away again.
    void RemoveLargeInventory() {
        TInventory& inventory = m_pApp->m_Inventory;
        for (auto it = m_LargeInventory.rbegin(); it != m_LargeInventory.rend(); ++it) {
            inventory.RemoveItem(*it);
            DeleteWidget(it->c_str());
        }
        m_LargeInventory.clear();
        m_Game.Step();
    }

    // The same pass drawing and presenting its whole frame, as every pass did before passes
    // drew only what changed.
    void FullPass() {
        m_pApp->mForceFullRedraw = true;
        Pass();
        m_pApp->mForceFullRedraw = false;
    }

    // The draw of a pass alone (the whole frame).
    void Draw() {
        m_pApp->GetWidgetManager()->DrawScreen(m_pApp->GetScreenImage());
        const Sexy::Rect whole(0, 0, m_pApp->GetScreenImage()->GetWidth(), m_pApp->GetScreenImage()->GetHeight());
        m_pApp->RepaintScreen(&whole);
    }

private:
    vftest::GameHarness m_Game;
    GameApp* m_pApp = nullptr;
    TDemoScene* m_pScene = nullptr;
    bool m_bReady = false;
    int m_iPasses = 0;
    std::vector<std::string> m_LargeInventory;
};

BusyScene& Shared() {
    static BusyScene scene;
    return scene;
}

struct Reference {
    vfbench::Frame frame;
    Sexy::MemoryImage canvas{vfbench::kWidth, vfbench::kHeight};
    void Draw() { vfbench::DrawWithGraphics(frame, canvas); }
};

Reference& SharedReference() {
    static Reference reference;
    return reference;
}

void BM_BusyPass(benchmark::State& state) {
    BusyScene& scene = Shared();
    for (auto _ : state)
        scene.Pass();
}
BENCHMARK(BM_BusyPass)->Unit(benchmark::kMicrosecond);

void BM_BusyDraw(benchmark::State& state) {
    BusyScene& scene = Shared();
    for (auto _ : state)
        scene.Draw();
}
BENCHMARK(BM_BusyDraw)->Unit(benchmark::kMicrosecond);

void BM_LargeInventoryPass(benchmark::State& state) {
    BusyScene& scene = Shared();
    scene.AddLargeInventory(int(state.range(0)));
    for (auto _ : state)
        scene.Pass();
    scene.RemoveLargeInventory();
}
BENCHMARK(BM_LargeInventoryPass)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFrame(benchmark::State& state) {
    Reference& reference = SharedReference();
    for (auto _ : state) {
        reference.Draw();
        benchmark::DoNotOptimize(reference.canvas.GetPixel(0, 0));
    }
}
BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    BusyScene& scene = Shared();
    if (!scene.Ready()) {
        std::fprintf(stderr, "bench_gameplay: the demo scene did not start\n");
        return 1;
    }
    if (!vfbench::RunRegisteredBenchmarks(&argc, argv))
        return 1;
    Reference& reference = SharedReference();
    const vfbench::RatioFigure busy = vfbench::MedianRatio(
        [&] { return vfbench::TimedRun([&] { scene.Pass(); }); },
        [&] { return vfbench::TimedRun([&] { reference.Draw(); }); }, 21, 5);
    const vfbench::RatioFigure draw = vfbench::MedianRatio(
        [&] { return vfbench::TimedRun([&] { scene.Draw(); }); },
        [&] { return vfbench::TimedRun([&] { scene.FullPass(); }); }, 21, 5);
    // The floor of any pass that shows a frame: one copy of a whole 1024 x 768 canvas.
    std::vector<uint32_t> from(size_t(vfbench::kWidth) * vfbench::kHeight, 0xFF204060u), to(from.size());
    const vfbench::RatioFigure copy = vfbench::MedianRatio(
        [&] { return vfbench::TimedRun([&] { scene.Pass(); }); },
        [&] {
            return vfbench::TimedRun([&] {
                std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
                benchmark::DoNotOptimize(to.data());
            });
        },
        21, 5);
    const double updateShare = draw.ratio > 0 ? 1.0 - draw.ratio : 0.0;
    // The passes with a large inventory, each the best over three rounds, against the plain
    // pass timed in the same rounds: the extra time of 5000 more items over that of 1000.
    double plain = 1e9, large1000 = 1e9, large5000 = 1e9;
    for (int round = 0; round < 3; ++round) {
        plain = std::min(plain, vfbench::BestSeconds([&] { scene.Pass(); }, 15));
        scene.AddLargeInventory(1000);
        large1000 = std::min(large1000, vfbench::BestSeconds([&] { scene.Pass(); }, 15));
        scene.RemoveLargeInventory();
        scene.AddLargeInventory(5000);
        large5000 = std::min(large5000, vfbench::BestSeconds([&] { scene.Pass(); }, 15));
        scene.RemoveLargeInventory();
    }
    const double growth = (large5000 - plain) / std::max(large1000 - plain, 1e-7);
    std::printf("busy_pass_us: pass=%.1f draw=%.1f reference=%.1f\n", busy.bestA * 1e6, draw.bestA * 1e6,
                busy.bestB * 1e6);
    std::printf("update_share_of_pass: %.3f\n", updateShare);
    std::printf("large_inventory_pass_us: plain=%.1f 1000=%.1f 5000=%.1f\n", plain * 1e6, large1000 * 1e6,
                large5000 * 1e6);
    vfbench::PrintFigure("large_inventory_growth_5000_vs_1000", growth, 2, "<= 10");
    vfbench::PrintFigure("busy_pass_vs_frame_copy", copy.ratio, 1, "<= 25");
    vfbench::PrintFigure("busy_frame_vs_reference", busy.ratio, 3, "<= 2");
    return 0;
}

// What a pass costs where little or nothing changes, headless, booted through StartGame as
// the game harness boots it: a pass (one fixed step, the frame's update, the draw and the
// present into the headless backend) against the same pass forced to redraw and present the
// whole frame (SexyAppBase::mForceFullRedraw), timed in turn in the same run.
//
// "menu_pass_vs_full_pass": the main menu after its fade-in, its fog drifting and its bats
// flying (goal <= 0.5). "idle_pass_vs_full_pass", last: the demo scene entered and settled,
// the mouse still (goal <= 0.1).
//
// The figures time the application's pass alone. The sound engine's update (decoding the
// music) runs after it, untimed: the game runs it on its sound thread, beside the pass, and
// only the harness runs it inline.

#include "bench/BenchMain.h"
#include "bench/BenchTiming.h"
#include "engine/kvMath.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "services/TrackManager.h"
#include "tests/support/GameHarness.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

class IdleGame {
public:
    IdleGame() {
        m_Game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
            return row.state == STATE_SCREEN_01 ? new TDemoScene() : nullptr;
        });
        if (!m_Game.Boot() || !m_Game.RunUntilState(STATE_MAIN_MENU))
            return;
        m_pApp = m_Game.App();
        if (!m_Game.RunUntil([&] { return !m_pApp->m_pMenu->IsBusy(); }, "the menu's fade-in"))
            return;
        m_Game.MoveTo(5, 5);
        m_Game.Step(100);
        m_bReady = true;
    }
    bool EnterDemo() {
        m_pApp->SetState(STATE_SCREEN_01);
        m_Game.Step();
        if (FindScene<TDemoScene>(m_pApp, STATE_SCREEN_01) == nullptr)
            return false;
        if (!m_Game.RunUntil([&] { return !IsGamePaused() && !m_Game.HasWidget("LOADING_picture"); }, "the scene"))
            return false;
        m_Game.Step(600);
        return true;
    }

    bool Ready() const { return m_bReady; }
    // The draws a pass does, of those its frame holds, once the passes after a whole redraw
    // have settled (a piece of the damage starts from kept pixels from its third pass on).
    void PrintDraws(const char* what) {
        for (int i = 0; i < 3; ++i)
            Pass();
        const Sexy::FrameRecorder& r = m_pApp->GetFrameRecorder();
        std::printf("%s_draws: %d of %d\n", what, r.GetLastDrawCount(), r.GetLastRecordCount());
    }
    void Pass() { m_Game.Step(); }
    void FullPass() {
        m_pApp->mForceFullRedraw = true;
        m_Game.Step();
        m_pApp->mForceFullRedraw = false;
    }
    // One step of the clock and the pass, whole when full; the seconds the pass took.
    double TimedPass(bool full) {
        m_Game.Clock().AdvanceMs(Sexy::SexyAppBase::kStepMs);
        m_pApp->mForceFullRedraw = full;
        const double seconds = vfbench::TimedRun([&] { m_pApp->RunPass(true); });
        m_pApp->mForceFullRedraw = false;
        RunSoundThreadPass();
        return seconds;
    }

private:
    vftest::GameHarness m_Game;
    GameApp* m_pApp = nullptr;
    bool m_bReady = false;
};

IdleGame& Shared() {
    static IdleGame game;
    return game;
}

void BM_MenuPass(benchmark::State& state) {
    IdleGame& game = Shared();
    for (auto _ : state)
        game.Pass();
}
BENCHMARK(BM_MenuPass)->Unit(benchmark::kMicrosecond);

void BM_MenuFullPass(benchmark::State& state) {
    IdleGame& game = Shared();
    for (auto _ : state)
        game.FullPass();
}
BENCHMARK(BM_MenuFullPass)->Unit(benchmark::kMicrosecond);

vfbench::RatioFigure PassAgainstFull(IdleGame& game) {
    return vfbench::MedianRatio([&] { return game.TimedPass(false); }, [&] { return game.TimedPass(true); }, 21, 5);
}

}   // namespace

int main(int argc, char** argv) {
    IdleGame& game = Shared();
    if (!game.Ready()) {
        std::fprintf(stderr, "bench_idle_pass: the main menu did not come up\n");
        return 1;
    }
    // The menu's figure first, from the same moment of its loops in every run (the fake clock
    // has run the same passes since the boot): its lightning flash, which redraws the whole
    // screen for about 0.7 s of every 10 s, lies beyond the stretch timed.
    const vfbench::RatioFigure menu = PassAgainstFull(game);
    game.PrintDraws("menu_pass");
    if (!vfbench::RunRegisteredBenchmarks(&argc, argv))
        return 1;
    if (!game.EnterDemo()) {
        std::fprintf(stderr, "bench_idle_pass: the demo scene did not start\n");
        return 1;
    }
    const vfbench::RatioFigure idle = PassAgainstFull(game);
    game.PrintDraws("idle_pass");
    std::printf("menu_pass_us: pass=%.1f full=%.1f\n", menu.bestA * 1e6, menu.bestB * 1e6);
    std::printf("idle_pass_us: pass=%.1f full=%.1f\n", idle.bestA * 1e6, idle.bestB * 1e6);
    vfbench::PrintFigure("menu_pass_vs_full_pass", menu.ratio, 3, "<= 0.5");
    vfbench::PrintFigure("idle_pass_vs_full_pass", idle.ratio, 3, "<= 0.1");
    return 0;
}

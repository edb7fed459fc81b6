// Scene 05, the chicken yard, played by clicks on the real game: the first try to leave plays
// the balloon's cut-scene and its end drops the gift, a cut-scene cut off starts again, the
// chicken's place notes its task on every click, net and food catch the chicken once, the kite
// lies in zoom 2 only once scene 04 pulled it down, the solved maze takes its entrance and the
// cock away, the voodoo doll teleports the player to scene 10 (also across a restart), and the
// walkthrough from "-screen 104" down the stairway, through the yard and the maze to scene 10.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/TrackIds.h"
#include "game/gameplay/hud/Hud.h"
#include "game/scenes/Screen_04.h"
#include "game/scenes/Screen_05.h"
#include "game/scenes/Screen_05P1.h"
#include "game/scenes/Screen_14.h"
#include "services/TrackManager.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kUseNet = "screen\\screen_05\\use_net.xml";
const char* const kUseSeed = "screen\\screen_05\\use_seed.xml";
const char* const kGameOk = "screen\\Screen_05\\game_ok.xml";
const char* const kTeleport = "screen\\Screen_05\\teleport.xml";
const char* const kPinOut = "screen\\screen_05\\zoom_2\\pin_out.xml";
const char* const kTrailerSkip = "T1050_skip";

// Scene 04's kite pulled down, in memory only: scene 04 writes it to the save as it is left,
// so what must outlast a restart comes down the stairway by play (ComeDownTheStairway).
void DropKite(TScreen_04& stairway) {
    stairway.m_bKiteClicked = true;
}

// The maze's way from the entrance to the goal in its seven moves.
const char* const kMazePath[] = {"CELL_71", "CELL_74", "CELL_44", "CELL_47", "CELL_67", "CELL_68", "CELL_78"};

using vftest::HasTarget;

class Screen05Test : public ::testing::Test {
protected:
    void SetUp() override { game.SetDrawing(false); }

    // Scene 05 alone ("-screen 105"), with what the scenes before it would have given: the
    // thread of scene 04, the net, the food and the medicine of scenes 09, 09H1 and 07, and,
    // when kiteDropped, scene 04's kite pulled down (it then lies in zoom 2).
    ::testing::AssertionResult EnterScene(int difficulty = 3, bool kiteDropped = true) {
        if (auto menu = game.BootToMenu({"-screen", "105"}); !menu)
            return menu;
        if (auto started = walk.NewGame(difficulty, false); !started)
            return started;
        if (game.State() != STATE_SCREEN_05)
            return ::testing::AssertionFailure() << "in state " << game.State() << ", not in scene 05";
        const struct {
            const char* item;
            const char* name;
            const char* scene;
        } seeds[] = {
            {"inventory_thread", "Thread", "Screen_04"},
            {"inventory_scoop_net", "Scoop Net", "Screen_09"},
            {"inventory_chicken_food", "Chicken Food", "Screen_09H1"},
            {"inventory_vial_with_medicine", "Vial with Medicine", "Screen_07"},
        };
        for (const auto& seed : seeds)
            if (auto seeded = walk.Seed(seed.item, seed.name, seed.scene); !seeded)
                return seeded;
        if (kiteDropped)
            if (auto kite = walk.SeedFlag<TScreen_04>("04's kite pulled down", DropKite);
                !kite)
                return kite;
        return walk.WaitUntilIdle();
    }
    // Down the stairway as the player comes: "-screen 104", a new game (the hen runs off), the
    // nail puller (seeded, from scene 02) on the board, the board laid over the fracture, when
    // pullKite the kite pulled down in zoom 2 and its thread taken, then the way down into 05.
    // Scene 04 writes what was done there to the save as it is left.
    static ::testing::AssertionResult ComeDownTheStairway(vftest::GameHarness& run, vftest::SceneWalk& runWalk,
                                                          int difficulty, bool pullKite) {
        if (auto menu = run.BootToMenu({"-screen", "104"}); !menu)
            return menu;
        if (auto started = runWalk.NewGame(difficulty, false); !started)
            return started;
        if (run.State() != STATE_SCREEN_04)
            return ::testing::AssertionFailure() << "in state " << run.State() << ", not in scene 04";
        if (auto seeded = runWalk.Seed("inventory_nail_puller", "Nail Puller", "Screen_02"); !seeded)
            return seeded;
        std::vector<std::function<::testing::AssertionResult()>> steps = {
            [&] { return runWalk.UseItemOn("inventory_nail_puller", "Target_use_nail_puller"); },
            [&] { return run.Click("u_board1"); },
            [&] { return run.Click("Target_use_board"); },
        };
        if (pullKite) {
            steps.push_back([&] { return runWalk.OpenZoom(2); });
            steps.push_back([&] { return run.Click("z2_kite"); });
            steps.push_back([&] { return run.Click("z2_Target_thread"); });
        }
        steps.push_back([&] { return run.Click("Target_Screen_05"); });
        for (const auto& step : steps) {
            if (auto done = step(); !done)
                return done;
            if (auto idle = runWalk.WaitUntilIdle(); !idle)
                return idle;
        }
        return InScene(run, runWalk, STATE_SCREEN_05);
    }
    // The game went to the state, and the scene there is up and idle.
    static ::testing::AssertionResult InScene(vftest::GameHarness& run, vftest::SceneWalk& runWalk, int state) {
        if (auto arrived = run.RunUntilState(state); !arrived)
            return arrived;
        if (auto up = runWalk.SceneUp(); !up)
            return up;
        return runWalk.WaitUntilIdle();
    }
    // In the maze: a click on the cell, the chicken's walk there (no animation that plays
    // once: the wait watches the chicken), then idle.
    static ::testing::AssertionResult SendTheChickenTo(vftest::GameHarness& run, vftest::SceneWalk& runWalk,
                                                       const std::string& cell) {
        if (auto click = run.Click(cell); !click)
            return click;
        const TScreen_05P1* maze = FindScene<TScreen_05P1>(run.App());
        if (auto walked = run.RunUntil([maze] { return !maze->Maze().m_bMoving; }, "the chicken's walk"); !walked)
            return walked;
        return runWalk.WaitUntilIdle();
    }
    TScreen_05* Scene() const { return FindScene<TScreen_05>(game.App()); }
    std::string Comment() const { return game.App()->m_HintWindow.GetHintBoxText(); }
    const TInventory& Inventory() const { return game.App()->m_Inventory; }
    // The track asked for last (the incoming one while the channel cross-fades).
    static int Track(const TrackManager* channel) { return channel->trackB != 0 ? channel->trackB : channel->trackA; }
    int Music() const { return Track(game.App()->m_pMusicTracks); }
    int Ambience() const { return Track(game.App()->m_pAmbientTracks); }
    // Saved while the HUD is hidden: the scene is left for the main menu (the game saves as
    // it leaves a scene, never on closing with the HUD hidden), the window closed, the game
    // started again and continued from the save.
    static ::testing::AssertionResult LeaveForTheMenuAndRestart(vftest::GameHarness& run) {
        const int saves = run.SaveCount();
        run.App()->SetState(STATE_MAIN_MENU);
        if (run.SaveCount() != saves + 1)
            return ::testing::AssertionFailure() << "leaving the scene saved nothing";
        run.Step(10);
        run.RequestClose();
        return run.RestartAndContinue(STATE_SCREEN_05);
    }
    bool TrailerUp() const { return game.HasWidget(kTrailerSkip); }
    // The hint's first flight ends on the widget.
    ::testing::AssertionResult HintedAt(const std::string& name) const { return HintedAt(game, name); }
    static ::testing::AssertionResult HintedAt(const vftest::GameHarness& run, const std::string& name) {
        kvWidget* widget = FindWidget(name.c_str());
        if (widget == nullptr)
            return ::testing::AssertionFailure() << "no widget " << name;
        const kvVec2 aim = run.App()->m_HintManager.GetFlightTarget(1);
        const float left = widget->GetPropertyFloatByName("Left"), top = widget->GetPropertyFloatByName("Top");
        const float x = aim.x;
        if (x < left || x > left + widget->GetPropertyFloatByName("Width") || aim.y < top ||
            aim.y > top + widget->GetPropertyFloatByName("Height"))
            return ::testing::AssertionFailure() << "the hint flies to (" << aim.x << ", " << aim.y << "), not onto "
                                                 << name;
        return ::testing::AssertionSuccess();
    }

    // A click on the widget, then idle.
    ::testing::AssertionResult ClickAndWait(const std::string& widget) {
        if (auto click = game.Click(widget); !click)
            return click;
        return walk.WaitUntilIdle();
    }
    // The inventory bar slid in as the player does over a close-up, whose frame covers the
    // bar's button: the pointer down at the screen's foot.
    ::testing::AssertionResult OpenBar() {
        if (!Inventory().IsHudOpen())
            game.MoveTo(gKvManager->GetWidescreenOffset() + 512, 750);
        return walk.WaitUntilIdle();
    }
    // The item taken from the bar slid in over a close-up and used on the target, played out.
    ::testing::AssertionResult UseFromBar(const std::string& item, const std::string& target) {
        if (auto bar = OpenBar(); !bar)
            return bar;
        if (auto use = walk.UseItemOn(item, target); !use)
            return use;
        return walk.WaitUntilIdle();
    }
    // The first try to leave and the cut-scene skipped: the gift has fallen.
    ::testing::AssertionResult PlayCutScene() {
        if (auto back = game.Click("Target_Back"); !back)
            return back;
        return walk.SkipTrailer(TScreen_05::kTrailerNumber);
    }
    // The chicken chased off, then both items used on its place, each played out.
    ::testing::AssertionResult CatchChicken() {
        if (auto chicken = ClickAndWait("chicken"); !chicken)
            return chicken;
        for (const char* item : {"inventory_scoop_net", "inventory_chicken_food"}) {
            if (auto use = walk.UseItemOn(item, "Target_use_net_seed"); !use)
                return use;
            if (auto idle = walk.WaitUntilIdle(); !idle)
                return idle;
        }
        return ::testing::AssertionSuccess();
    }
    // Zoom 2: the kite taken, the medicine given, the pin pulled out; the doll then goes to the
    // bar by itself and the teleport starts.
    ::testing::AssertionResult FreeTheDoll() {
        if (auto open = walk.OpenZoom(2); !open)
            return open;
        if (auto kite = ClickAndWait("z2_i_kite"); !kite)
            return kite;
        if (auto vial = UseFromBar("inventory_vial_with_medicine", "z2_Target_use_medicine"); !vial)
            return vial;
        return game.Click("z2_vodoo_doll");
    }

    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
};

TEST_F(Screen05Test, TheFirstTryToLeavePlaysTheCutSceneAndTheSecondLeaves) {
    for (const char* exit : {"Target_Back", "Target_Screen_04"}) {
        SCOPED_TRACE(exit);
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "105"}));
        ASSERT_TRUE(runWalk.NewGame(3, false));
        TScreen_05* scene = FindScene<TScreen_05>(run.App());
        EXPECT_FALSE(HasTarget(scene, "Target_zoom_1")) << "no gift before the balloon";
        ASSERT_TRUE(run.Click(exit));
        run.Step(5);
        EXPECT_EQ(run.State(), STATE_SCREEN_05) << "the first try stays";
        EXPECT_TRUE(run.HasWidget(kTrailerSkip)) << "the cut-scene is up";
        EXPECT_EQ(Track(run.App()->m_pMusicTracks), MUSIC_DIALOG1);
        EXPECT_TRUE(run.App()->m_Inventory.IsHudHidden());
        EXPECT_TRUE(HasTarget(scene, "Target_zoom_1"));
        EXPECT_FALSE(run.App()->HasFoundTask("task_loc_1_8"));
        ASSERT_TRUE(runWalk.SkipTrailer(TScreen_05::kTrailerNumber));
        // Its end: the search music, the task, the balloon in the sky, the HUD back.
        EXPECT_EQ(Track(run.App()->m_pMusicTracks), MUSIC_SEARCH4);
        EXPECT_TRUE(run.App()->HasFoundTask("task_loc_1_8"));
        EXPECT_TRUE(scene->m_bTrailer1Finished);
        EXPECT_FALSE(run.App()->m_Inventory.IsHudHidden());
        run.SetDrawing(true);
        run.Step();
        EXPECT_TRUE(run.Shown("s05_balloon"));
        EXPECT_TRUE(run.NotOneColour()) << "the yard is back after the cut-scene's fade-out";
        ASSERT_TRUE(run.Click(exit));
        ASSERT_TRUE(run.RunUntilState(STATE_SCREEN_04)) << "the second try leaves";
    }
}

TEST_F(Screen05Test, OnArrivalTheYardShowsTheChickenButNoBalloonNetOrSeeds) {
    game.SetDrawing(true);
    ASSERT_TRUE(EnterScene());
    EXPECT_TRUE(game.Shown("chicken"));
    EXPECT_TRUE(game.Shown("cock"));
    for (const char* unseen : {"s05_balloon", "s05_net", "s05_seed", "s05_caught"})
        EXPECT_FALSE(game.Shown(unseen)) << unseen;
    // Nor does zoom 1 show the magnet's line, the magnet on it or the music box before their time.
    ASSERT_TRUE(PlayCutScene());
    ASSERT_TRUE(walk.OpenZoom(1));
    for (const char* unseen : {"z1_line", "z1_i_magnet_on_line", "z1_Target_use_handle", "z1_Target_use_thread"})
        EXPECT_FALSE(game.Shown(unseen)) << unseen;
    ASSERT_TRUE(ClickAndWait("z1_Target_gift_open"));
    EXPECT_TRUE(game.Shown("z1_Target_use_handle")) << "the music box in the open gift";
    ASSERT_TRUE(ClickAndWait("z1_Target_use_handle"));
    EXPECT_TRUE(game.Shown("z1_Target_use_thread")) << "the magnet popped out";
    EXPECT_EQ(Comment(), "Oh, it's a music box.");
}

TEST_F(Screen05Test, ACutSceneCutOffByARestartPlaysAgainAndEndsOnce) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(game.Click("Target_Back"));
    game.Step(5);
    ASSERT_TRUE(TrailerUp());
    ASSERT_TRUE(LeaveForTheMenuAndRestart(game));

    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_05));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(game.RunUntil([&] { return TrailerUp(); }, "the cut-scene again"));
    EXPECT_EQ(Music(), MUSIC_DIALOG1);
    EXPECT_TRUE(Inventory().IsHudHidden());
    EXPECT_FALSE(Scene()->m_bTrailer1Finished);
    ASSERT_TRUE(walk.SkipTrailer(TScreen_05::kTrailerNumber));
    EXPECT_TRUE(Scene()->m_bTrailer1Finished);
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_8"));
    EXPECT_FALSE(Inventory().IsHudHidden());
    // Played to its end, it never comes back.
    ASSERT_TRUE(walk.RestartAndCompare());
    game.Step(10);
    EXPECT_FALSE(TrailerUp());
}

TEST_F(Screen05Test, TheCutSceneEndsByAClickOnItAndNeverShowsItsContinueControl) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntil([&] { return TrailerUp(); }, "the cut-scene"));
    game.Step(50);
    EXPECT_EQ(game.Property("TrailerContinue", "Visible"), "0") << "the shared update steps no phrase here";
    ASSERT_TRUE(game.Click("t05_balloon")) << "the phrase's picture";
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(TrailerUp());
    EXPECT_TRUE(Scene()->m_bTrailer1Finished);
}

TEST_F(Screen05Test, EveryClickOnTheChickensPlaceNotesItsTask) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(ClickAndWait("chicken"));
    EXPECT_TRUE(Scene()->m_bChickenClicked);
    EXPECT_FALSE(HasTarget(Scene(), "chicken")) << "it ran off";
    ASSERT_FALSE(game.App()->HasFoundTask("task_loc_1_10"));
    ASSERT_TRUE(ClickAndWait("Target_use_net_seed"));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_10")) << "an empty hand notes it too";
    EXPECT_EQ(Comment(), "The chicken is too fast. I need to attract it somehow and then catch with a sack...");
    // A wrong item changes nothing there and goes back.
    ASSERT_TRUE(walk.UseItemOn("inventory_thread", "Target_use_net_seed"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(Inventory().HasItem("inventory_thread"));
    EXPECT_FALSE(Scene()->m_bScoopNetUsed || Scene()->m_bChickenFoodUsed);
}

TEST_F(Screen05Test, NetAndFoodCatchTheChickenOnceAfterTheLaterOfTheTwo) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool waitBetween;   // the first animation played out before the second item
    };
    const Case cases[] = {
        {"net, then food", "inventory_scoop_net", "inventory_chicken_food", true},
        {"food, then net", "inventory_chicken_food", "inventory_scoop_net", true},
        {"both at once", "inventory_scoop_net", "inventory_chicken_food", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "105"}));
        ASSERT_TRUE(runWalk.NewGame(3, false));
        ASSERT_TRUE(runWalk.Seed("inventory_scoop_net", "Scoop Net", "Screen_09"));
        ASSERT_TRUE(runWalk.Seed("inventory_chicken_food", "Chicken Food", "Screen_09H1"));
        TScreen_05* scene = FindScene<TScreen_05>(run.App());
        ASSERT_TRUE(run.Click("chicken"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(runWalk.UseItemOn(c.first, "Target_use_net_seed"));
        if (c.waitBetween) {
            ASSERT_TRUE(runWalk.WaitUntilIdle());
            EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kGameOk)) << "one of the two catches nothing";
            EXPECT_TRUE(HasTarget(scene, "Target_use_net_seed"));
        } else {
            run.Step(2);
        }
        ASSERT_TRUE(runWalk.UseItemOn(c.second, "Target_use_net_seed"));
        EXPECT_FALSE(HasTarget(scene, "Target_use_net_seed")) << "both lie there";
        // The first one's end, while the second still plays, catches nothing yet.
        ASSERT_TRUE(run.RunUntil([] {
            return !TSceneSkeleton::IsAnimationRunning(kUseNet) && !TSceneSkeleton::IsAnimationRunning(kUseSeed);
        }, "net and food played out"));
        run.Step();
        EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(kGameOk));
        EXPECT_TRUE(HasTarget(scene, "Target_Screen_05_p1")) << "the maze opens";
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kGameOk)) << "played once";
        EXPECT_FALSE(run.App()->m_Inventory.HasItem("inventory_scoop_net"));
        EXPECT_FALSE(run.App()->m_Inventory.HasItem("inventory_chicken_food"));
        run.SetDrawing(true);
        run.Step();
        EXPECT_TRUE(run.Shown("s05_caught")) << "the chicken in the net";
    }
}

TEST_F(Screen05Test, TheKiteLiesInZoomTwoOnlyOnceSceneFourPulledItDown) {
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "pulled down in 04" : "still on the stairway");
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(true);
        ASSERT_TRUE(ComeDownTheStairway(run, runWalk, 1, dropped));
        // The yard shows it by the pond only once it has fallen, also after a restart.
        EXPECT_EQ(bool(run.Shown("i_kite")), dropped);
        ASSERT_TRUE(runWalk.RestartAndCompare());
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_EQ(bool(run.Shown("i_kite")), dropped);
        ASSERT_TRUE(runWalk.OpenZoom(2));
        run.Step();
        EXPECT_EQ(bool(run.Shown("z2_i_kite")), dropped) << run.Shown("z2_i_kite").message();
        TScreen_05* scene = FindScene<TScreen_05>(run.App());
        // Inside zoom 2 the hint points at the kite, or nowhere while it is not there.
        EXPECT_EQ(scene->MakeHint(), dropped);
        if (dropped) {
            EXPECT_TRUE(HintedAt(run, "z2_i_kite"));
        }
        if (!dropped) {
            EXPECT_EQ(run.Property("z2_Target_info_doll", "Visible"), "0");
            continue;
        }
        ASSERT_TRUE(run.Click("z2_i_kite"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_TRUE(scene->m_bKiteTaken);
        EXPECT_TRUE(run.App()->m_Inventory.HasItem("inventory_kite"));
        EXPECT_TRUE(run.App()->HasFoundTask("task_loc_1_9"));
        EXPECT_TRUE(run.Shown("z2_Target_info_doll")) << "the doll's comment, now that the kite is gone";
        ASSERT_TRUE(run.Click("z2_Target_info_doll"));
        EXPECT_EQ(run.App()->m_HintWindow.GetHintBoxText(),
                  "Jose squeezed in the hands of some kind of doll. I can not get to unclench its fist...");
        ASSERT_TRUE(runWalk.CloseZoom());
        run.Step();
        EXPECT_FALSE(run.Shown("i_kite")) << "taken, it is gone from the yard";
    }
}

TEST_F(Screen05Test, TheSolvedMazeTakesItsEntranceItsSparkleAndTheCockAway) {
    game.SetDrawing(true);
    ASSERT_TRUE(EnterScene(1));
    EXPECT_EQ(game.Property("Target_Screen_05_p1", "Visible"), "1");
    EXPECT_TRUE(game.Shown("Particle_Screen_05_p1"));
    EXPECT_TRUE(game.Shown("cock"));
    // The chicken caught, the maze entered by its place and solved by the skip, its reward taken.
    ASSERT_TRUE(CatchChicken());
    ASSERT_TRUE(game.Click("Target_Screen_05_p1"));
    ASSERT_TRUE(InScene(game, walk, STATE_SCREEN_05P1));
    ASSERT_TRUE(SendTheChickenTo(game, walk, kMazePath[0]));
    ASSERT_TRUE(walk.Skip());
    ASSERT_TRUE(game.RunUntil([&] { return game.HasWidget("sof_ok"); }, "the found window"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    ASSERT_TRUE(InScene(game, walk, STATE_SCREEN_05));
    game.Step();
    for (const char* gone : {"Target_Screen_05_p1", "Particle_Screen_05_p1", "cock"})
        EXPECT_FALSE(game.Shown(gone)) << gone;
    // And so after a restart.
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.NotOneColour());
    EXPECT_EQ(game.Property("Target_Screen_05_p1", "Visible"), "0");
    EXPECT_FALSE(game.Shown("Target_Screen_05_p1"));
    EXPECT_FALSE(game.Shown("Particle_Screen_05_p1"));
    EXPECT_FALSE(game.Shown("cock"));
}

TEST_F(Screen05Test, TheDollTakenClosesZoomTwoAndTeleportsToSceneTenWithTheHudBack) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(FreeTheDoll());
    // The pin: the HUD goes and the wood falls silent.
    EXPECT_TRUE(Scene()->m_bVoodooDollClicked);
    EXPECT_TRUE(Inventory().IsHudHidden());
    EXPECT_EQ(Ambience(), AMB_EMPTY);
    ASSERT_TRUE(game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kTeleport); }, "the teleport"));
    EXPECT_TRUE(Scene()->m_bVoodooDollTaken);
    EXPECT_FALSE(Scene()->IsZoomOpen(1)) << "zoom 2 closed at once";
    EXPECT_TRUE(Inventory().IsHudHidden());
    EXPECT_TRUE(Inventory().HasItem("inventory_vodoo_doll"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_10));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(Inventory().IsHudHidden());
    EXPECT_TRUE(Inventory().HasItem("inventory_vodoo_doll"));
}

TEST_F(Screen05Test, ARestartDuringThePinOrTheTeleportStillEndsInSceneTen) {
    for (const char* cut : {kPinOut, kTeleport}) {
        SCOPED_TRACE(cut);
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "105"}));
        ASSERT_TRUE(runWalk.NewGame(3, false));
        ASSERT_TRUE(runWalk.Seed("inventory_vial_with_medicine", "Vial with Medicine", "Screen_07"));
        ASSERT_TRUE(runWalk.SeedFlag<TScreen_04>("04's kite pulled down", DropKite));
        ASSERT_TRUE(runWalk.OpenZoom(2));
        ASSERT_TRUE(run.Click("z2_i_kite"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(runWalk.UseItemOn("inventory_vial_with_medicine", "z2_Target_use_medicine"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(run.Click("z2_vodoo_doll"));
        ASSERT_TRUE(run.RunUntil([cut] { return TSceneSkeleton::IsAnimationRunning(cut); }, cut));
        run.Step(3);
        ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning(cut));
        ASSERT_TRUE(LeaveForTheMenuAndRestart(run));
        ASSERT_TRUE(run.RunUntilState(STATE_SCREEN_10)) << "the end member came back with the save";
        ASSERT_TRUE(runWalk.SceneUp());
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_FALSE(run.App()->m_Inventory.IsHudHidden());
        EXPECT_TRUE(run.App()->m_Inventory.HasItem("inventory_vodoo_doll"));
    }
}

TEST_F(Screen05Test, TheHintFollowsTheYardsSteps) {
    ASSERT_TRUE(EnterScene());
    TScreen_05* scene = Scene();
    struct Step {
        const char* when;
        std::function<::testing::AssertionResult()> act;
        const char* aim;   // the widget the hint flies to
        bool spent;        // the hint was used up
    };
    const std::vector<Step> steps = {
        {"on arrival", [] { return ::testing::AssertionSuccess(); }, "chicken", true},
        {"the chicken ran off", [&] { return ClickAndWait("chicken"); }, "Target_use_net_seed", true},
        {"net and food used",
         [&] {
             for (const char* item : {"inventory_scoop_net", "inventory_chicken_food"}) {
                 if (auto use = walk.UseItemOn(item, "Target_use_net_seed"); !use)
                     return use;
                 if (auto idle = walk.WaitUntilIdle(); !idle)
                     return idle;
             }
             return ::testing::AssertionSuccess();
         },
         "Target_Screen_04", false},
        {"the cut-scene played", [&] { return PlayCutScene(); }, "Target_zoom_1", false},
        {"zoom 1 opened", [&] { return walk.OpenZoom(1); }, "z1_Target_gift_open", true},
        {"the gift opened", [&] { return ClickAndWait("z1_Target_gift_open"); }, "z1_Target_use_handle", true},
        {"the music box played", [&] { return ClickAndWait("z1_Target_use_handle"); }, "z1_Target_use_thread", true},
        {"the thread tied",
         [&] { return UseFromBar("inventory_thread", "z1_Target_use_thread"); },
         "z1_i_magnet_on_line", true},
        {"the magnet taken", [&] { return ClickAndWait("z1_i_magnet_on_line"); }, "Target_zoom_2", false},
        {"zoom 2 opened", [&] { return walk.OpenZoom(2); }, "z2_i_kite", true},
        {"the kite taken", [&] { return ClickAndWait("z2_i_kite"); }, "z2_Target_use_medicine", true},
        {"the medicine given",
         [&] { return UseFromBar("inventory_vial_with_medicine", "z2_Target_use_medicine"); },
         "z2_vodoo_doll", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.when);
        ASSERT_TRUE(step.act());
        EXPECT_EQ(scene->MakeHint(), step.spent);
        EXPECT_TRUE(HintedAt(step.aim));
    }
    std::vector<int> visited;
    EXPECT_TRUE(scene->HasPendingWork(&visited));
    EXPECT_FALSE(scene->HasPendingWork(&visited)) << "asked once per walk";
}

class Screen04To05WalkthroughTest : public Screen05Test, public ::testing::WithParamInterface<int> {};

TEST_P(Screen04To05WalkthroughTest, FromTheStairwayThroughTheMazeToSceneTen) {
    vftest::TextLookupRecord texts;
    // Scene 04: the hen has run off; the nail puller, the board laid, the kite and its thread.
    ASSERT_TRUE(game.BootToMenu({"-screen", "104"}));
    ASSERT_TRUE(walk.NewGame(GetParam(), false));
    ASSERT_EQ(game.State(), STATE_SCREEN_04);
    TScreen_04* stairway = FindScene<TScreen_04>(game.App());
    EXPECT_EQ(stairway->m_iCurState, 1) << "the hen has run off";
    ASSERT_TRUE(walk.Seed("inventory_nail_puller", "Nail Puller", "Screen_02"));
    ASSERT_TRUE(walk.Seed("inventory_eaglestatue", "Eagle Statue", "Screen_12"));
    ASSERT_TRUE(walk.UseItemOn("inventory_nail_puller", "Target_use_nail_puller"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.Click("u_board1"));
    ASSERT_TRUE(ClickAndWait("Target_use_board"));
    ASSERT_TRUE(walk.OpenZoom(2));
    ASSERT_TRUE(ClickAndWait("z2_kite"));
    ASSERT_TRUE(ClickAndWait("z2_Target_thread"));
    EXPECT_TRUE(Inventory().HasItem("inventory_thread"));
    ASSERT_TRUE(walk.RestartAndCompare());
    // Zoom 1: the dust blown off by an empty click, the statue put in, the doll's trip to 14.
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(ClickAndWait("z1_Target_use_eaglestatue"));
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(walk.CarryIntoZoom("inventory_eaglestatue", 1));
    ASSERT_TRUE(ClickAndWait("z1_Target_use_eaglestatue"));
    EXPECT_FALSE(Inventory().HasItem("inventory_eaglestatue"));
    ASSERT_TRUE(game.Click("z1_u_voodoo_doll"));
    ASSERT_TRUE(InScene(game, walk, STATE_SCREEN_14));
    ASSERT_TRUE(game.Click("StandIn_Exit"));
    ASSERT_TRUE(InScene(game, walk, STATE_SCREEN_04));
    ASSERT_TRUE(game.Click("Target_Screen_05"));
    ASSERT_TRUE(InScene(game, walk, STATE_SCREEN_05));

    // Scene 05: what scenes 09, 09H1 and 07 give.
    ASSERT_TRUE(walk.Seed("inventory_scoop_net", "Scoop Net", "Screen_09"));
    ASSERT_TRUE(walk.Seed("inventory_chicken_food", "Chicken Food", "Screen_09H1"));
    ASSERT_TRUE(walk.Seed("inventory_vial_with_medicine", "Vial with Medicine", "Screen_07"));
    game.SetDrawing(true);
    game.Step();
    EXPECT_TRUE(game.Shown("i_kite")) << "the kite pulled down in 04 lies by the pond";
    game.SetDrawing(false);
    // The way back plays the balloon's cut-scene.
    ASSERT_TRUE(PlayCutScene());
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_8"));
    // The chicken, caught with net and food, opens the maze.
    ASSERT_TRUE(CatchChicken());
    ASSERT_TRUE(game.Click("Target_Screen_05_p1"));
    ASSERT_TRUE(InScene(game, walk, STATE_SCREEN_05P1));
    // The maze by its cells, each walk waited out; a restart half-way.
    for (size_t i = 0; i < std::size(kMazePath); ++i) {
        SCOPED_TRACE(kMazePath[i]);
        ASSERT_TRUE(SendTheChickenTo(game, walk, kMazePath[i]));
        if (i == 3) {
            ASSERT_TRUE(walk.RestartAndCompare());
        }
    }
    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    ASSERT_TRUE(InScene(game, walk, STATE_SCREEN_05));
    EXPECT_TRUE(Inventory().HasItem("inventory_black_chicken"));
    EXPECT_EQ(game.Property("Target_Screen_05_p1", "Visible"), "0");
    // Zoom 1: the gift, its music box, the thread on the magnet, the magnet on its line.
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(ClickAndWait("z1_Target_gift_open"));
    ASSERT_TRUE(ClickAndWait("z1_Target_use_handle"));
    ASSERT_TRUE(OpenBar());
    ASSERT_TRUE(walk.UseItemOn("inventory_thread", "z1_Target_use_thread"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(ClickAndWait("z1_i_magnet_on_line"));
    EXPECT_FALSE(Scene()->IsZoomOpen(0)) << "zoom 1 is done";
    EXPECT_TRUE(Inventory().HasItem("inventory_magnet_on_line"));
    ASSERT_TRUE(walk.RestartAndCompare());
    // Zoom 2: the kite, the medicine, the doll's pin; the doll teleports the player on.
    ASSERT_TRUE(FreeTheDoll());
    ASSERT_TRUE(InScene(game, walk, STATE_SCREEN_10));
    EXPECT_FALSE(Inventory().IsHudHidden()) << "the HUD is back";
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr);
    for (const char* item : {"inventory_black_chicken", "inventory_vodoo_doll", "inventory_kite",
                             "inventory_magnet_on_line"})
        EXPECT_TRUE(Inventory().HasItem(item)) << item;
    for (const char* item : {"inventory_nail_puller", "inventory_eaglestatue", "inventory_thread",
                             "inventory_scoop_net", "inventory_chicken_food", "inventory_vial_with_medicine"})
        EXPECT_FALSE(Inventory().HasItem(item)) << item << " was used up";
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

INSTANTIATE_TEST_SUITE_P(Difficulty, Screen04To05WalkthroughTest, ::testing::Values(1, 3));

}   // namespace

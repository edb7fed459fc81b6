// Scene 06, the landrover trunk and the magical wall, played by clicks on the real game: the
// first visit's cut-scene and a restart during it, the scissors with scene 02 in both orders,
// the wall and the way to scene 11, the balloon's stake cut by three items and shown cut after
// a load, the completions of zooms 3 and 2, the way into 06H1 while it has work, zoom 1 held
// while the mirror plays (and its end after a restart), the wall's flash, the sparkles by
// difficulty, the hints, the developer's items, and the walkthrough from the cut-scene to scene 07.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_02.h"
#include "game/scenes/SceneStandIns.h"
#include "game/scenes/Screen_06.h"
#include "game/scenes/Screen_06H1.h"
#include "services/TrackManager.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"
#include "tests/support/PlainScenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The names are the paths the animations are known by in the running game. Three of them are asked
// through IsAnimationRunning to catch a moment in mid-play; kUseStake is looked up with
// FindAnimation instead, because after a load the question is how it stands, not whether it runs.
const char* const kTrailerEnd = "screen\\screen_06\\trailer_end.xml";
const char* const kUseMirror = "screen\\screen_06\\zoom_1\\use_mirror.xml";
const char* const kUseStake = "screen\\screen_06\\zoom_2\\use_stake.xml";
const char* const kTargetFail = "screen\\screen_06\\target_fail.xml";
// The tests take the existence of this widget as the sign that the cut-scene is up, and its
// absence as the sign that it is over. The press that ends the cut-scene in the first test goes to
// another name, "TrailerSkipBtn1060".
const char* const kSkipButton = "T1060_skip";

// Both texts are compared with the hint box letter for letter, spelling included, so a change to
// the wording in the game has to be made here as well.
const char* const kWallComment = "The magical wall doesn't allow me to go forward...";
const char* const kChalkComment = "This stange chalk has created invisible wall. I need to flush it...";

// The five sparkles of the scene.
const char* const kSparkles[] = {"Particle_Screen_06_h1", "Particle_UseScissors", "Particle_zoom_1", "Particle_zoom_2",
                                 "Particle_zoom_3"};

using vftest::HasTarget;

// GoogleTest builds a new fixture for each test, so no game state passes from one to the next. The
// helpers return AssertionResult rather than asserting themselves: the message of the step that
// failed travels up to the ASSERT_TRUE in the test. Tests that need several games in a loop make a
// local harness for each pass and leave the fixture's own one unbooted.
class Screen06Test : public ::testing::Test {
protected:
    // This reaches only the member harness. A harness made inside a test has to set its own
    // drawing, and a test that wants the fixture's game drawn turns it on again before entering
    // the scene.
    void SetUp() override { game.SetDrawing(false); }

    // A new game in scene 03 ("-screen 103", which lets the test seed), then scene 06 by its way
    // "Target_Screen_06" as the player comes, up to 06's first visit's cut-scene.
    ::testing::AssertionResult EnterScene(int difficulty) {
        // Each step keeps its result in the if statement and returns it on failure, so the later
        // steps never run on a game that is not where they expect it, and the report names the
        // first thing that went wrong.
        if (auto menu = game.BootToMenu({"-screen", "103"}); !menu)
            return menu;
        if (auto started = walk.NewGame(difficulty, false); !started)
            return started;
        // If the start option did not take effect, the click below would fail on a missing widget
        // and hide the cause; this reports the state the game really began in.
        if (game.State() != STATE_SCREEN_03)
            return ::testing::AssertionFailure() << "the game began in state " << game.State();
        if (auto way = game.Click("Target_Screen_06"); !way)
            return way;
        if (auto entered = game.RunUntilState(STATE_SCREEN_06, 400); !entered)
            return entered;
        if (auto up = walk.SceneUp(); !up)
            return up;
        // The wait ends as soon as the skip button exists, so the caller gets the scene with the
        // cut-scene still playing. It has to be skipped before anything in the scene can be used.
        return game.RunUntil([this] { return game.HasWidget(kSkipButton); }, "06's cut-scene", 400);
    }
    // EnterScene, the cut-scene skipped and the scene idle.
    ::testing::AssertionResult EnterAfterCutScene(int difficulty) {
        if (auto entered = EnterScene(difficulty); !entered)
            return entered;
        return walk.SkipTrailer(TScreen_06::TRAILER_NUMBER);
    }
    // The items the scene's walkthrough starts with, as their scenes hand them over.
    ::testing::AssertionResult SeedItems(const std::vector<std::string>& items) {
        for (const std::string& item : items) {
            // The chain gives the display name for each widget name. Whatever is not listed falls
            // through to "Bucket", which is how "inventory_bucket" gets its name; a new item needs
            // its own line here or it is seeded as a bucket.
            const char* name = item == "inventory_scissors"            ? "Scissors"
                               : item == "inventory_rag"               ? "Rag"
                               : item == "inventory_mirror"            ? "Mirror"
                               : item == "inventory_bucket_with_water" ? "Bucket with Water"
                               : item == "inventory_tentpeg"           ? "Tentpeg"
                               : item == "inventory_crampon"           ? "Crampon"
                               : item == "inventory_scissors_part2"    ? "Scissors Part"
                                                                       : "Bucket";
            if (auto seeded = walk.Seed(item, name, "the scenes before 06"); !seeded)
                return seeded;
        }
        // One wait after the last item is enough, since the items are only needed once all of them
        // have arrived.
        return walk.WaitUntilIdle();
    }
    // The inventory bar slid in by the mouse moved down to it, as a player does while a zoom is
    // open (the zoom frame's close field covers the bar's button).
    static ::testing::AssertionResult OpenBar(vftest::GameHarness& run, vftest::SceneWalk& runWalk) {
        (void)runWalk;
        // The move alone changes nothing until the game has run, hence the two steps before the
        // check. Checking the bar here means a bar that stays down is reported as such, and not as
        // an item that could not be picked up.
        run.MoveTo(640, 760);
        run.Step(2);
        if (!run.App()->m_Inventory.IsHudOpen())
            return ::testing::AssertionFailure() << "the bar did not slide in under the mouse";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult OpenBar() { return OpenBar(game, walk); }
    ::testing::AssertionResult ClickAndWait(const std::string& widget) {
        // What a click starts may finish much later, so the wait lets the caller read the settled
        // state. A test that must look while an animation runs calls game.Click directly and steps
        // by hand.
        if (auto click = game.Click(widget); !click)
            return click;
        return walk.WaitUntilIdle();
    }
    ::testing::AssertionResult UseAndWait(const std::string& item, const std::string& target) {
        // The same bargain as ClickAndWait, for an item: tests that interrupt the mirror call
        // walk.UseItemOn themselves, because this would run its animation to the end.
        if (auto use = walk.UseItemOn(item, target); !use)
            return use;
        return walk.WaitUntilIdle();
    }
    // Zoom 3: the leaves moved and the scissors part taken.
    ::testing::AssertionResult ClearZoom3() {
        // The leaves have to go first, since the part beneath them is not visible until then.
        // Taking the part completes the zoom and closes it, so the caller has no zoom to close
        // afterwards.
        if (auto open = walk.OpenZoom(3); !open)
            return open;
        if (auto leaves = ClickAndWait("z3_Target_click_leaves"); !leaves)
            return leaves;
        return ClickAndWait("z3_scissors_part_2");
    }

    // The scene is looked up at every call and not kept, so a test can go on using Scene() after a
    // restart without holding a pointer from the earlier run.
    TScreen_06* Scene() const { return FindScene<TScreen_06>(game.App()); }
    const TInventory& Inventory() const { return game.App()->m_Inventory; }
    // This tells what the box holds, not when it was put there. To prove that a click gave no new
    // comment, the box must first be filled with some other text.
    std::string Comment() const { return game.App()->m_HintWindow.GetHintBoxText(); }
    // The music track playing, or coming in.
    int Music() const {
        // While one track gives way to another both fields are set, and trackB is the newcomer.
        // With trackA at MUSIC_DIALOG1 and trackB at MUSIC_EMPTY the result is MUSIC_EMPTY; with
        // trackB at 0 it is whatever trackA holds.
        const TrackManager* music = game.App()->m_pMusicTracks;
        return music->trackB != 0 ? music->trackB : music->trackA;
    }

    // The walk is built on a reference to the game, so the game has to be declared first: members
    // are constructed in this order and destroyed in the reverse one.
    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
};

// The cut-scene's end comes in two parts, and the test looks at each. The state, the task and the
// inventory bar change as soon as trailer_end.xml runs; the music and the menu button are checked
// only after it has finished.
TEST_F(Screen06Test, TheFirstVisitOpensWithTheCutSceneAndItsEndBringsTheSceneBack) {
    game.SetDrawing(true);
    ASSERT_TRUE(EnterScene(1));
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(game.Shown(kSkipButton));
    EXPECT_TRUE(game.Shown("t06_clown")) << "the first phrase";
    EXPECT_EQ(Music(), MUSIC_DIALOG1);
    EXPECT_TRUE(Inventory().IsHudHidden());
    EXPECT_FALSE(game.Shown("GAMEMENU_menu_button"));
    // m_iCurState stays 0 for as long as the first visit is unfinished and becomes 1 when the
    // cut-scene ends. The restart test below relies on the same two values.
    EXPECT_EQ(Scene()->m_iCurState, 0);
    EXPECT_FALSE(game.App()->HasFoundTask("task_loc_1_11"));

    // SkipTrailer would run on past the closing animation, so the button is clicked directly and
    // the game is stopped at the moment trailer_end.xml begins.
    ASSERT_TRUE(walk.ClickKey("TrailerSkipBtn1060"));
    ASSERT_TRUE(game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kTrailerEnd); }, "trailer_end.xml"));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_11"));
    EXPECT_EQ(Scene()->m_iCurState, 1);
    EXPECT_FALSE(Inventory().IsHudHidden());
    EXPECT_EQ(Music(), MUSIC_DIALOG1) << "the dialog's music lasts to the end of trailer_end.xml";
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Music(), MUSIC_EMPTY);
    EXPECT_TRUE(game.Shown("GAMEMENU_menu_button"));
    EXPECT_TRUE(game.Shown("Target_use_scissors"));
    EXPECT_FALSE(game.HasWidget(kSkipButton));
    EXPECT_TRUE(game.Shown("s06_hero")) << "the player walked in";

    // Every later entry is quiet: no cut-scene, music 1.
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(game.HasWidget(kSkipButton));
    EXPECT_EQ(Music(), MUSIC_EMPTY);
}

TEST_F(Screen06Test, ARestartDuringTheCutScenePlaysItAgainFromItsBeginning) {
    ASSERT_TRUE(EnterScene(3));
    // The game is quit while m_iCurState is still 0 and the task is not yet found. The continued
    // game must therefore treat the visit as new and show the same picture as the first entry: bar
    // hidden, dialog music, skip button.
    game.RequestClose();
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_06));
    ASSERT_TRUE(game.RunUntil([&] { return game.HasWidget(kSkipButton); }, "the cut-scene again"));
    EXPECT_EQ(Scene()->m_iCurState, 0);
    EXPECT_FALSE(game.App()->HasFoundTask("task_loc_1_11"));
    EXPECT_TRUE(Inventory().IsHudHidden());
    EXPECT_EQ(Music(), MUSIC_DIALOG1);
    // The second showing has to end like an uninterrupted one, or a player who quit here would be
    // left with the scene never started.
    ASSERT_TRUE(walk.SkipTrailer(TScreen_06::TRAILER_NUMBER));
    EXPECT_EQ(Scene()->m_iCurState, 1);
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_11"));
}

// Two scenes need the scissors, and each keeps its own flag. The item may leave the inventory only
// when both flags are set, otherwise the scene that comes second could not be finished.
TEST_F(Screen06Test, TheScissorsLeaveOnlyOnceSceneTwoHasUsedThemToo) {
    for (const bool usedInTwo : {false, true}) {
        SCOPED_TRACE(usedInTwo ? "scene 02 used them first" : "scene 02 has not used them");
        // The flags and the inventory outlast a use, so each pass needs a game of its own.
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        // Starting at "106" goes straight into this scene, without the walk from scene 03 that
        // EnterScene makes.
        ASSERT_TRUE(run.BootToMenu({"-screen", "106"}));
        ASSERT_TRUE(runWalk.NewGameIntoCutScene(3, TScreen_06::TRAILER_NUMBER));
        ASSERT_TRUE(runWalk.SkipTrailer(TScreen_06::TRAILER_NUMBER));
        ASSERT_TRUE(runWalk.Seed("inventory_scissors", "Scissors", "Screen_02"));
        // Scene 02 is never played here; its flag is written straight into its scene object, which
        // is all that the use below depends on.
        ASSERT_TRUE(runWalk.SeedFlag<TScreen_02>("02's scissors used",
                                                 [&](TScreen_02& house) { house.m_bScissorsUsed = usedInTwo; }));
        ASSERT_TRUE(runWalk.UseItemOn("inventory_scissors", "Target_use_scissors"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        TScreen_06* scene = FindScene<TScreen_06>(run.App());
        EXPECT_TRUE(scene->m_bScissorsUsed);
        // With usedInTwo false the scissors must still be there, as scene 02 has yet to use them;
        // with it true this was the last use and they must be gone.
        EXPECT_EQ(run.App()->m_Inventory.HasItem("inventory_scissors"), !usedInTwo);
        EXPECT_EQ(run.App()->m_Cursor.GetAttachment(), nullptr) << "nothing left on the cursor";
        // The widget's visibility and the scene's target list are separate matters, so both are
        // checked: a hidden widget that stayed in the list could still be found as a target.
        EXPECT_EQ(run.Property("Target_use_scissors", "Visible"), "0");
        EXPECT_FALSE(HasTarget(scene, "Target_use_scissors"));
        EXPECT_TRUE(HasTarget(scene, "Target_Screen_06_h1")) << "the way in, at the animation's end";
    }
}

TEST_F(Screen06Test, TheWayToElevenOnlyCommentsUntilTheWallIsWashed) {
    ASSERT_TRUE(EnterAfterCutScene(3));
    // HasTarget fills this with the target's kind. The way to scene 11 is the same target before
    // and after the washing; only its kind tells a blocked way, 1, from an open one, 6.
    int kind = 0;
    ASSERT_TRUE(HasTarget(Scene(), "Target_Screen_11", &kind));
    EXPECT_EQ(kind, 1) << "the arrow";
    ASSERT_TRUE(ClickAndWait("Target_Screen_11"));
    EXPECT_EQ(Comment(), kWallComment);
    EXPECT_EQ(game.State(), STATE_SCREEN_06);

    // The empty bucket is not enough.
    ASSERT_TRUE(SeedItems({"inventory_bucket", "inventory_bucket_with_water"}));
    // Both buckets are in the inventory at this point, and the empty one is still refused. As the
    // refusal leaves the flag unset, the full bucket then meets an untouched wall.
    ASSERT_TRUE(UseAndWait("inventory_bucket", "Target_use_bucket_with_water"));
    EXPECT_EQ(Comment(), "I need to fill the bucket first...");
    EXPECT_FALSE(Scene()->m_bBucketWithWaterUsed);
    ASSERT_TRUE(UseAndWait("inventory_bucket_with_water", "Target_use_bucket_with_water"));
    EXPECT_TRUE(Scene()->m_bBucketWithWaterUsed);
    EXPECT_FALSE(Inventory().HasItem("inventory_bucket_with_water"));
    ASSERT_TRUE(HasTarget(Scene(), "Target_Screen_11", &kind));
    EXPECT_EQ(kind, 6) << "the forward cursor";
    ASSERT_TRUE(game.Click("Target_Screen_11"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_11));
}

TEST_F(Screen06Test, TheWallsFlashGuardsItsCommentAndItsSound) {
    ASSERT_TRUE(EnterAfterCutScene(3));
    // The play count is a running total, so it is read before the first click and the checks below
    // look at the growth alone.
    const int hits = walk.GetPlayCount("SE_06MYSTICHIT");
    ASSERT_TRUE(game.Click("Target_use_bucket_with_water"));
    // One step is enough for the flash to begin and leaves it running for the second click.
    game.Step();
    ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning(kTargetFail));
    EXPECT_EQ(Comment(), kChalkComment);
    // Both clicks would give the same sentence, so a repeated comment could not be told from the
    // first one. With "-" in the box, any new comment shows.
    game.App()->m_HintWindow.ShowMessage("-");
    ASSERT_TRUE(game.Click("Target_use_bucket_with_water"));
    // Two clicks have been made and the count has grown by one: during the flash the wall is
    // silent as well as wordless.
    EXPECT_EQ(walk.GetPlayCount("SE_06MYSTICHIT"), hits + 1);
    EXPECT_EQ(Comment(), "-") << "no second comment while the wall flashes";
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.Click("Target_use_bucket_with_water"));
    EXPECT_EQ(walk.GetPlayCount("SE_06MYSTICHIT"), hits + 2) << "once it has settled it answers again";
    EXPECT_EQ(Comment(), kChalkComment);
}

// The stake takes any of three cutters and uses up none of them. Every pass has only its own
// cutter in the inventory, so a success cannot come from one of the others.
TEST_F(Screen06Test, EachOfThreeItemsCutsTheStakeAndStaysAndALoadShowsItCut) {
    struct Case {
        const char* item;
        bool balloonSound;
    };
    // Only the tentpeg is expected to raise the count of SE_06BALLOON. The two scissors entries
    // demand that it stay the same, so a sound played for every cutter would fail.
    const Case cases[] = {
        {"inventory_tentpeg", true},
        {"inventory_scissors_part2", false},
        {"inventory_scissors", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "106"}));
        ASSERT_TRUE(runWalk.NewGameIntoCutScene(3, TScreen_06::TRAILER_NUMBER));
        ASSERT_TRUE(runWalk.SkipTrailer(TScreen_06::TRAILER_NUMBER));
        // The display name has no bearing on the test, since the item is used and looked for by
        // its widget name.
        ASSERT_TRUE(runWalk.Seed(c.item, "Cutter", "the scenes before 06"));
        ASSERT_TRUE(runWalk.OpenZoom(2));
        EXPECT_TRUE(run.Shown("z2_balloon"));
        const int sounds = runWalk.GetPlayCount("SE_06BALLOON");
        ASSERT_TRUE(OpenBar(run, runWalk));
        ASSERT_TRUE(runWalk.UseItemOn(c.item, "z2_Target_use_stake"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        TScreen_06* scene = FindScene<TScreen_06>(run.App());
        EXPECT_TRUE(scene->m_bTentpegUsed);
        EXPECT_EQ(runWalk.GetPlayCount("SE_06BALLOON"), sounds + (c.balloonSound ? 1 : 0));
        EXPECT_TRUE(run.App()->m_Inventory.HasItem(c.item)) << "the item stays";
        EXPECT_EQ(run.App()->m_Cursor.GetAttachment(), nullptr) << "back in its slot";
        EXPECT_FALSE(run.Shown("z2_balloon")) << "the balloon is gone";
        // The gate part can be seen once the balloon is away; it is one of the three things zoom 2
        // needs for its completion.
        EXPECT_TRUE(run.Shown("z2_carnivalgate_part3"));
        // A load poses "use_stake.xml" at its end whichever item cut the stake, so the save written
        // after it is not the one quit when the scissors cut it: restarted, not compared.
        ASSERT_TRUE(runWalk.CloseZoom());
        run.RequestClose();
        ASSERT_TRUE(run.RestartAndContinue(STATE_SCREEN_06));
        ASSERT_TRUE(runWalk.SceneUp());
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(runWalk.OpenZoom(2));
        EXPECT_FALSE(run.Shown("z2_balloon")) << "a load shows the stake cut";
        // An animation that is found but not playing has been set to its end, and not started
        // again by the load. The null check is an ASSERT because the next line reads through the
        // pointer.
        const AnimationContainer* stake = gAnimationManager->FindAnimation(kUseStake);
        ASSERT_NE(stake, nullptr);
        EXPECT_FALSE(stake->IsPlaying());
        EXPECT_TRUE(run.Shown("z2_carnivalgate_part3"));
    }
}

TEST_F(Screen06Test, ZoomThreeCompletesInTheSmallFrameOnTheScissorsPartAlone) {
    // Difficulty 1 is chosen because the sparkles show only there. The sparkle must be seen on at
    // first, or finding it off at the end would prove nothing.
    ASSERT_TRUE(EnterAfterCutScene(1));
    EXPECT_EQ(game.Property("Particle_zoom_3", "Visible"), "1");
    ASSERT_TRUE(walk.OpenZoom(3));
    // Zoom 3 opens in a frame of its own, apart from the one used by zoom 1, so both frames are
    // asked.
    EXPECT_TRUE(game.App()->m_pMiniZoomFrame->IsZoomOpen()) << "the small frame";
    EXPECT_FALSE(game.App()->m_pZoomFrame->IsZoomOpen());
    EXPECT_EQ(game.Property("z3_scissors_part_2", "Visible"), "0") << "under the leaves";
    ASSERT_TRUE(ClickAndWait("z3_Target_click_leaves"));
    EXPECT_EQ(game.Property("z3_scissors_part_2", "Visible"), "1");
    // Read after the leaves are moved, so the one completion counted below belongs to taking the
    // part.
    const int before = walk.Completions();
    ASSERT_TRUE(ClickAndWait("z3_scissors_part_2"));
    EXPECT_EQ(walk.Completions(), before + 1);
    // IsZoomOpen counts from 0 while OpenZoom counts from 1, so zoom 3 is index 2 here, zoom 2 is
    // index 1 and zoom 1 is index 0.
    EXPECT_FALSE(Scene()->IsZoomOpen(2));
    EXPECT_FALSE(game.App()->m_pMiniZoomFrame->IsZoomOpen());
    EXPECT_FALSE(HasTarget(Scene(), "Target_zoom_3"));
    EXPECT_EQ(game.Property("Particle_zoom_3", "Visible"), "0");
    EXPECT_TRUE(Inventory().HasItem("inventory_scissors_part2"));
}

// The small frame's margin after a continue: the mouse moved off the close-up onto the margin
// shows the way back, the game quit and continued with the mouse there shows it again, and a
// click there closes the close-up.
TEST_F(Screen06Test, AContinuedGameShowsTheWayBackOverTheSmallFramesMargin) {
    ASSERT_TRUE(EnterAfterCutScene(1));
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_TRUE(game.App()->m_pMiniZoomFrame->IsZoomOpen());
    // The margin is measured from the widescreen offset so that the point keeps its place in the
    // scene: with an offset of 100 the mouse goes to x 250, with none to x 150.
    const int marginX = GetWidescreenOffset() + 150, marginY = 300;
    game.MoveTo(marginX, marginY);
    game.Step();
    // The whole list of shown pointers is compared, so a second cursor drawn beside the right one
    // fails too.
    const std::vector<std::string> wayBack = {"cursor_goback"};
    ASSERT_EQ(game.ShownPointer(), wayBack) << "left of the small frame";
    // The mouse is not moved between this restart and the pointer check. The continued game has to
    // work out the cursor from where the mouse already lies, without waiting for a movement.
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(Scene()->IsZoomOpen(2));
    EXPECT_TRUE(game.App()->m_pMiniZoomFrame->IsZoomOpen()) << "the continued game's small frame is open";
    EXPECT_EQ(game.ShownPointer(), wayBack) << "the continued game, the mouse where it rested";
    game.ClickAt(marginX, marginY);
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(Scene()->IsZoomOpen(2)) << "the way back closes the close-up";
    EXPECT_EQ(game.ShownPointer(), std::vector<std::string>{"cursor_arrow"}) << "the scene under the mouse again";
}

TEST_F(Screen06Test, ZoomTwoCompletesOnTheLastOfItsThreeInAnyOrder) {
    // The stone and the gate part change places while the ticket stays in the middle, so each of
    // the two is once the first taken and once the last.
    const std::vector<std::vector<std::string>> orders = {
        {"z2_colored_stone_1", "z2_ticket", "z2_carnivalgate_part3"},
        {"z2_carnivalgate_part3", "z2_ticket", "z2_colored_stone_1"},
    };
    for (const std::vector<std::string>& order : orders) {
        SCOPED_TRACE(order.front() + " first");
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "106"}));
        ASSERT_TRUE(runWalk.NewGameIntoCutScene(3, TScreen_06::TRAILER_NUMBER));
        ASSERT_TRUE(runWalk.SkipTrailer(TScreen_06::TRAILER_NUMBER));
        // The crampon frees the ticket and the tentpeg frees the gate part. Both are used before
        // the clicking starts, so that nothing but the order differs between the passes.
        ASSERT_TRUE(runWalk.Seed("inventory_crampon", "Crampon", "Screen_11"));
        ASSERT_TRUE(runWalk.Seed("inventory_tentpeg", "Tentpeg", "Screen_05"));
        ASSERT_TRUE(runWalk.OpenZoom(2));
        EXPECT_TRUE(run.App()->HasFoundTask("task_loc_1_13"));
        EXPECT_EQ(run.Property("z2_ticket", "Visible"), "0") << "behind the bumper cars";
        ASSERT_TRUE(OpenBar(run, runWalk));
        ASSERT_TRUE(runWalk.UseItemOn("inventory_crampon", "z2_Target_use_crampon"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_FALSE(run.App()->m_Inventory.HasItem("inventory_crampon")) << "used up";
        // The bar is brought up anew for each item, since it cannot be counted on to have stayed
        // open through the animation before.
        ASSERT_TRUE(OpenBar(run, runWalk));
        ASSERT_TRUE(runWalk.UseItemOn("inventory_tentpeg", "z2_Target_use_stake"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        TScreen_06* scene = FindScene<TScreen_06>(run.App());
        // A completion plays one of three success sounds. Adding up their counts gives the number
        // of completions whichever of them was played.
        const auto completions = [&] {
            return runWalk.GetPlayCount("SE_SUCCESS1") + runWalk.GetPlayCount("SE_SUCCESS2") +
                   runWalk.GetPlayCount("SE_SUCCESS3");
        };
        const int before = completions();
        for (size_t i = 0; i < order.size(); ++i) {
            ASSERT_TRUE(run.Click(order[i]));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
            // With three things, i at 0 and 1 must leave the count alone and the zoom open; i at 2
            // gives 2 + 1 == 3, so the count rises by one and the zoom is closed.
            const bool last = i + 1 == order.size();
            EXPECT_EQ(completions(), before + (last ? 1 : 0)) << order[i];
            EXPECT_EQ(scene->IsZoomOpen(1), !last) << order[i];
        }
        EXPECT_FALSE(HasTarget(scene, "Target_zoom_2"));
        // What lands in the inventory is not always named after what was clicked:
        // z2_colored_stone_1 arrives as inventory_yellow_jewel.
        for (const char* item : {"inventory_yellow_jewel", "inventory_ticket", "inventory_carnivalgate_part3"})
            EXPECT_TRUE(run.App()->m_Inventory.HasItem(item)) << item;
    }
}

TEST_F(Screen06Test, TheWayIntoTheTrunkShowsOnlyWhileItsSceneHasWork) {
    // For the trunk's row the factory gives a scene whose work the test can switch on and off; for
    // every other row it returns null and the game uses its usual scene. It has to be set before
    // the game boots, as the scenes are made from it.
    game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
        return row.state == STATE_SCREEN_06H1 ? new vftest::TSceneWithWork<TScreen_06H1>(row) : nullptr;
    });
    game.SetDrawing(true);
    ASSERT_TRUE(EnterAfterCutScene(1));
    vftest::TSceneWithWork<TScreen_06H1>* trunk = FindScene<vftest::TSceneWithWork<TScreen_06H1>>(game.App(), STATE_SCREEN_06H1);
    ASSERT_NE(trunk, nullptr);
    // The work is switched on before the first check, so that the tied rope is the only thing left
    // to keep the way in hidden.
    trunk->m_bWork = true;
    EXPECT_FALSE(game.Shown("Target_Screen_06_h1")) << "the trunk is still tied";
    EXPECT_TRUE(game.Shown("Particle_UseScissors"));
    ASSERT_TRUE(SeedItems({"inventory_scissors"}));
    ASSERT_TRUE(UseAndWait("inventory_scissors", "Target_use_scissors"));
    EXPECT_TRUE(game.Shown("Target_Screen_06_h1"));
    EXPECT_TRUE(game.Shown("Particle_Screen_06_h1"));
    EXPECT_FALSE(game.Shown("Particle_UseScissors"));

    // Its list done, the way in goes with the next refresh (a zoom opened and closed).
    trunk->m_bWork = false;
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_TRUE(walk.CloseZoom());
    EXPECT_FALSE(game.Shown("Target_Screen_06_h1"));
    EXPECT_FALSE(game.Shown("Particle_Screen_06_h1"));
    EXPECT_FALSE(game.Shown("Target_use_scissors")) << "the rope stays cut";

    // With work again the way in must come back. This shows that it follows the present state of
    // the trunk and is not shut for good once the list was done.
    trunk->m_bWork = true;
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(game.Click("Target_Screen_06_h1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_06H1));
}

TEST_F(Screen06Test, ZoomOneHoldsWhileTheMirrorPlaysThenTheDoorOpens) {
    game.SetDrawing(true);
    ASSERT_TRUE(EnterAfterCutScene(3));
    ASSERT_TRUE(SeedItems({"inventory_rag", "inventory_mirror"}));
    ASSERT_TRUE(walk.OpenZoom(1));
    // The mirror means nothing before the window is clean: the click goes to the dirty window.
    ASSERT_TRUE(ClickAndWait("z1_Target_use_rag"));
    EXPECT_EQ(Comment(), "It is hard to see something through a dirty window.");
    const int clears = walk.GetPlayCount("SE_06CLEAR");
    ASSERT_TRUE(OpenBar());
    ASSERT_TRUE(UseAndWait("inventory_rag", "z1_Target_use_rag"));
    EXPECT_EQ(walk.GetPlayCount("SE_06CLEAR"), clears + 1);
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_12"));
    EXPECT_FALSE(Inventory().HasItem("inventory_rag"));
    ASSERT_TRUE(OpenBar());
    ASSERT_TRUE(walk.UseItemOn("inventory_mirror", "z1_Target_use_mirror"));
    // A few steps let the mirror's animation start without finishing; the ASSERT below makes sure
    // the close button is pressed during it.
    game.Step(3);
    ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning(kUseMirror));
    ASSERT_TRUE(game.Click("global_zoom_frame_close_button2"));
    game.Step(3);
    EXPECT_TRUE(Scene()->IsZoomOpen(0)) << "the close button waits for the mirror";
    // A close that had only begun might still count as an open zoom, so the frame must not be
    // moving either.
    EXPECT_FALSE(game.App()->m_pZoomFrame->IsAnimating());
    // Taken while the mirror is still playing, so the completion counted next is the one its end
    // brings.
    const int before = walk.Completions();
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(walk.Completions(), before + 1);
    EXPECT_FALSE(Scene()->IsZoomOpen(0)) << "the completion closed it";
    EXPECT_FALSE(game.Shown("Target_zoom_1"));
    EXPECT_TRUE(game.Shown("Target_Screen_07"));
    int kind = 0;
    ASSERT_TRUE(HasTarget(Scene(), "Target_Screen_07", &kind));
    EXPECT_EQ(kind, 10);
    // The door's handle inside the zoom goes out of the target list along with the zoom, leaving
    // the door in the scene as the way on.
    EXPECT_FALSE(HasTarget(Scene(), "z1_Target_click_handle"));
}

TEST_F(Screen06Test, TheMirrorCutOffByARestartStillClosesZoomOneAndOpensTheDoor) {
    ASSERT_TRUE(EnterAfterCutScene(3));
    ASSERT_TRUE(SeedItems({"inventory_rag", "inventory_mirror"}));
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(OpenBar());
    ASSERT_TRUE(UseAndWait("inventory_rag", "z1_Target_use_rag"));
    ASSERT_TRUE(OpenBar());
    ASSERT_TRUE(walk.UseItemOn("inventory_mirror", "z1_Target_use_mirror"));
    game.Step(3);
    ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning(kUseMirror));
    // The game is quit with the zoom open and its completion still to come. Were that step lost
    // with the interrupted animation, the player would continue with the mirror spent and the door
    // to scene 07 shut.
    game.RequestClose();
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_06));
    ASSERT_TRUE(walk.SceneUp());
    // The mirror's end runs in the continued game: the completion closes the zoom, the door opens.
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(Scene()->IsZoomOpen(0)) << "the completion closed it";
    EXPECT_FALSE(game.App()->m_pZoomFrame->IsZoomOpen());
    EXPECT_FALSE(Inventory().HasItem("inventory_mirror"));
    // Going through the door proves more than seeing it: the target must take the click and lead
    // to the right state.
    ASSERT_TRUE(game.Click("Target_Screen_07"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_07));
}

TEST_F(Screen06Test, NoSparkleShowsAtDifficultiesTwoAndThree) {
    // Difficulty 1 runs as the counterpart: without it, sparkles that never showed at all would
    // pass.
    for (const int difficulty : {1, 2, 3}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        ASSERT_TRUE(run.BootToMenu({"-screen", "106"}));
        ASSERT_TRUE(runWalk.NewGameIntoCutScene(difficulty, TScreen_06::TRAILER_NUMBER));
        ASSERT_TRUE(runWalk.SkipTrailer(TScreen_06::TRAILER_NUMBER));
        const bool sparkles = difficulty == 1;
        // The result of Shown carries a message as well, so it is turned into a plain bool to be
        // compared with the expected one.
        EXPECT_EQ(bool(run.Shown("Particle_UseScissors")), sparkles);
        EXPECT_EQ(bool(run.Shown("Particle_zoom_1")), sparkles);
        EXPECT_EQ(bool(run.Shown("Particle_zoom_2")), sparkles);
        EXPECT_EQ(bool(run.Shown("Particle_zoom_3")), sparkles);
        EXPECT_FALSE(run.Shown("Particle_Screen_06_h1")) << "the trunk is still tied";
        // Zoom 3 done: its sparkle is off at every difficulty.
        ASSERT_TRUE(runWalk.OpenZoom(3));
        ASSERT_TRUE(run.Click("z3_Target_click_leaves"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(run.Click("z3_scissors_part_2"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_FALSE(run.Shown("Particle_zoom_3"));
        // All five must have their own Visible property at 0 here, which is stricter than not
        // being seen on the screen.
        if (!sparkles) {
            for (const char* sparkle : kSparkles)
                EXPECT_EQ(run.Property(sparkle, "Visible"), "0") << sparkle;
        }
    }
}

TEST_F(Screen06Test, TheHintPointsAtTheZoomWithWorkAndInsideItAtTheTarget) {
    ASSERT_TRUE(EnterAfterCutScene(1));
    // Nothing held that the scene takes: the stone in zoom 2 comes first, without the charge.
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("Target_zoom_2"));
    EXPECT_TRUE(game.App()->m_HintManager.IsHintAvailable()) << "a zoom's hint keeps the charge";

    // With the rag in hand zoom 1 has something to do, and it goes ahead of the stone in zoom 2.
    ASSERT_TRUE(SeedItems({"inventory_rag"}));
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("Target_zoom_1"));
    EXPECT_TRUE(game.App()->m_HintManager.IsHintAvailable());

    ASSERT_TRUE(walk.OpenZoom(1));
    // The same rag now gives a different hint: with the zoom open it points to the very place of
    // use, and that costs the charge.
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("z1_Target_use_rag"));
    EXPECT_FALSE(game.App()->m_HintManager.IsHintAvailable()) << "the rag's place uses the charge";

    // The window clean and no mirror: the zoom's point, the charge kept.
    ASSERT_TRUE(OpenBar());
    ASSERT_TRUE(UseAndWait("inventory_rag", "z1_Target_use_rag"));
    ASSERT_TRUE(walk.Hint());
    // No widget is the goal this time, so the flight's end is read as a point. The tolerance of 1
    // accepts x from 111 to 113 and y from 272 to 274.
    const kvVec2 at = game.App()->m_HintManager.GetFlightTarget(1);
    EXPECT_NEAR(at.x, 112, 1);
    EXPECT_NEAR(at.y, 273, 1);
    EXPECT_TRUE(game.App()->m_HintManager.IsHintAvailable());
}

TEST_F(Screen06Test, TheDeveloperProfileFindsTheScenesItemsInItsInventory) {
    ASSERT_TRUE(game.BootToMenu({"-screen", "106"}));
    // The profile has to be chosen after the boot and before the new game, since that game is the
    // one to receive the items.
    walk.UseDeveloperProfile();
    ASSERT_TRUE(walk.NewGameIntoCutScene(3, TScreen_06::TRAILER_NUMBER));
    ASSERT_TRUE(walk.SkipTrailer(TScreen_06::TRAILER_NUMBER));
    // The names are gathered in the order of the inventory and compared as a whole, so a missing,
    // extra, repeated or misplaced item fails alike.
    std::vector<std::string> items;
    for (const TInventoryItem& item : Inventory().GetItems())
        items.push_back(item.inventoryWidgetName);
    const std::vector<std::string> given = {"inventory_thread",  "inventory_rag",           "inventory_mirror",
                                            "inventory_bucket_with_water", "inventory_tentpeg",
                                            "inventory_crampon", "inventory_scissors_part2", "inventory_scissors"};
    EXPECT_EQ(items, given) << "in the scene's order, the scissors once";
    // With them the trunk opens at once.
    ASSERT_TRUE(UseAndWait("inventory_scissors", "Target_use_scissors"));
    EXPECT_TRUE(Scene()->m_bScissorsUsed);
}

// The fixture's helpers are kept and a parameter is added to them: the difficulty, which the test
// passes to EnterScene.
class Screen06WalkthroughTest : public Screen06Test, public ::testing::WithParamInterface<int> {};

TEST_P(Screen06WalkthroughTest, FromTheCutSceneThroughTheThreeZoomsToTheSellersDoor) {
    // Declared before the game starts so that it lives through the whole walk; the question about
    // the texts comes as the last check.
    vftest::TextLookupRecord texts;
    ASSERT_TRUE(EnterScene(GetParam()));
    ASSERT_TRUE(walk.SkipTrailer(TScreen_06::TRAILER_NUMBER));
    // The crampon is left out on purpose: the walk has to fetch it from scene 11, behind the wall.
    ASSERT_TRUE(SeedItems({"inventory_scissors", "inventory_rag", "inventory_mirror", "inventory_bucket_with_water",
                           "inventory_tentpeg"}));
    ASSERT_TRUE(UseAndWait("inventory_scissors", "Target_use_scissors"));
    ASSERT_TRUE(ClearZoom3());
    ASSERT_TRUE(walk.OpenZoom(2));
    ASSERT_TRUE(ClickAndWait("z2_colored_stone_1"));
    ASSERT_TRUE(OpenBar());
    // The tentpeg is the cutter here, which lets the restart below compare the saves; after a cut
    // with the scissors they would differ.
    ASSERT_TRUE(UseAndWait("inventory_tentpeg", "z2_Target_use_stake"));
    ASSERT_TRUE(ClickAndWait("z2_carnivalgate_part3"));
    // The ticket is still behind the bumper cars, so zoom 2 is not complete and does not close by
    // itself. The restart that follows thus tests a half-finished zoom.
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(OpenBar());
    ASSERT_TRUE(UseAndWait("inventory_rag", "z1_Target_use_rag"));
    ASSERT_TRUE(OpenBar());
    ASSERT_TRUE(UseAndWait("inventory_mirror", "z1_Target_use_mirror"));
    EXPECT_FALSE(Scene()->IsZoomOpen(0)) << "the door opened";
    // The wall must be washed before the next click, or the way to scene 11 would give only its
    // comment.
    ASSERT_TRUE(UseAndWait("inventory_bucket_with_water", "Target_use_bucket_with_water"));
    // Behind the washed wall, scene 11 hands over the crampon.
    ASSERT_TRUE(game.Click("Target_Screen_11"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_11));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.Click(TSceneStandIn::EXIT));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_06));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(game.HasWidget(kSkipButton)) << "the cut-scene played once";
    ASSERT_TRUE(Inventory().HasItem("inventory_crampon"));
    ASSERT_TRUE(walk.OpenZoom(2));
    ASSERT_TRUE(OpenBar());
    ASSERT_TRUE(UseAndWait("inventory_crampon", "z2_Target_use_crampon"));
    // The stone and the gate part were taken before the restart, so the ticket is the last of the
    // three and completes the zoom. It does so only if the loaded game still remembers the other
    // two.
    ASSERT_TRUE(ClickAndWait("z2_ticket"));
    EXPECT_FALSE(Scene()->IsZoomOpen(1)) << "zoom 2 is done";
    ASSERT_TRUE(game.Click("Target_Screen_07"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_07));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    // The flags are read after the scene has been left for scene 07, so they must outlast the way
    // out.
    const TScreen_06* scene = Scene();
    EXPECT_TRUE(scene->m_bScissorsUsed && scene->m_bRagUsed && scene->m_bMirrorUsed && scene->m_bLeavesClicked &&
                scene->m_bScissorsPart2Taken && scene->m_bBucketWithWaterUsed && scene->m_bCramponUsed &&
                scene->m_bTentpegUsed && scene->m_bColouredStoneTaken && scene->m_bTicketTaken &&
                scene->m_bCarnivalgatePart3Taken);
    EXPECT_TRUE(Inventory().HasItem("inventory_scissors")) << "scene 02 has not used them yet";
    EXPECT_TRUE(Inventory().HasItem("inventory_tentpeg")) << "the stake kept it";
    // These four are spent by their single use, in contrast to the scissors and the tentpeg above.
    for (const char* gone : {"inventory_rag", "inventory_mirror", "inventory_bucket_with_water", "inventory_crampon"})
        EXPECT_FALSE(Inventory().HasItem(gone)) << gone;
    EXPECT_FALSE(Inventory().IsHudHidden());
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr);
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

// One run with the sparkles and one without them: they show at 1 and not at 3.
INSTANTIATE_TEST_SUITE_P(Difficulty, Screen06WalkthroughTest, ::testing::Values(1, 3));

}   // namespace

// Scene 04, the broken stairway, played by clicks on the real game from "-screen 104": the hen
// on the first completed fade-in, the sparkles, the lock of zoom 1, the board held and laid,
// the voodoo doll's trip to scene 14, the late-game hiding, the padre's comment, the hints, and
// the walkthrough down to scene 05.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/Difficulty.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "game/scenes/Screen_04.h"
#include "game/scenes/Screen_05.h"
#include "game/scenes/Screen_14.h"
#include "platform/Random.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;
using vftest::SceneWalk;

// Both paths are handed to TSceneSkeleton::IsAnimationRunning, which tells whether the hen's run
// or the doll's animation is playing at that moment.
const char* const kCockRun = "screen\\Screen_04\\cock_run.xml";
const char* const kVoodooDoll = "screen\\screen_04\\zoom_1\\z1_voodoo_doll.xml";

// Checked against the hint box text by content, since one side of the comparison is a std::string.
// One changed letter here or in the game's text fails the test, so the wording stays exactly as
// the game shows it.
const char* const kSnake = "Snake bites its its own tail... So strange lock. I see a bird's feet prints. Something is "
                           "missing here obviously.";
const char* const kPadreLow = "Jose? Hold on Jose! I'm going down for you.";
const char* const kPadreHigh = "Why does he not moving and is silent?";

// The laid board's place over the fracture (its layout place).
constexpr int kLaidLeft = 320, kLaidTop = 452;

// Google Test builds a new fixture for each test, so no save, inventory or scene state is passed
// on through it. The helpers return an AssertionResult and hand back the first one that failed, so
// ASSERT_TRUE at the call prints the message of the step that broke. They build on each other:
// EnterScene first, then PullNails before LayBoard, then BoardLaid.
class Screen04Test : public ::testing::Test {
protected:
    // The tests read states, widget properties and texts, never pixels, so they run with drawing
    // turned off.
    void SetUp() override { game.SetDrawing(false); }

    // Into scene 04 as the walkthrough enters it: "-screen 104", a new game, the first idle
    // frame (the hen has run off by then).
    ::testing::AssertionResult EnterScene(int difficulty = 1) {
        if (auto menu = game.BootToMenu({"-screen", "104"}); !menu)
            return menu;
        if (auto started = walk.NewGame(difficulty, false); !started)
            return started;
        // Checked here so that a start which ends in another state fails with that state's number,
        // not later with a click on a widget that isn't there.
        if (game.State() != STATE_SCREEN_04)
            return ::testing::AssertionFailure() << "in state " << game.State();
        return ::testing::AssertionSuccess();
    }
    // Up to the scene's first frame after its fade-in has begun, the hen not yet gone: the
    // new game's steps without waiting for idle.
    ::testing::AssertionResult EnterSceneUntilTheHenRuns(int difficulty = 1) {
        if (auto menu = game.BootToMenu({"-screen", "104"}); !menu)
            return menu;
        if (auto play = game.Click("MENU_play"); !play)
            return play;
        // The checkbox is clicked after the dialog's opening animation has stopped.
        if (auto shown = game.RunUntil([] { return !IsAnimationPlaying(DIFFICULTY_BEGIN); },
                                       "the dialog's opening");
            !shown)
            return shown;
        if (auto box = game.Click("difficulty_checkbox_" + std::to_string(difficulty)); !box)
            return box;
        if (auto ok = game.Click("difficulty_OK"); !ok)
            return ok;
        // Waiting for idle would be too late, because idle comes after the hen's run has ended.
        // The wait is on the animation itself, and the caller gets control while it still plays.
        return game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kCockRun); }, "the hen's run", 3000);
    }
    // Looked up again at each call, so a test can go on using it after a restart. The result is
    // dereferenced unchecked: the scene has to exist when this is called.
    TScreen_04& Scene() const { return *FindScene<TScreen_04>(game.App()); }
    TInventory& Inventory() const { return game.App()->m_Inventory; }
    std::string Comment() const { return game.App()->m_HintWindow.GetHintBoxText(); }
    // Looks for an exact name in the scene's list of targets. This is a different question from
    // game.Shown, and the tests ask both, for instance of Target_Screen_05.
    bool IsTarget(const std::string& name) const {
        const std::vector<TargetObject>& targets = Scene().GetTargets();
        return std::any_of(targets.begin(), targets.end(), [&](const TargetObject& t) { return t.widget == name; });
    }
    // The music asked for last (the incoming track while the music cross-fades).
    int Music() const {
        // With trackA 3 and trackB 5 this gives 5, the track fading in; with trackB 0 no fade is
        // under way and it gives 3.
        const TrackManager* music = game.App()->m_pMusicTracks;
        return music->trackB != 0 ? music->trackB : music->trackA;
    }
    // A click on the widget, then idle.
    ::testing::AssertionResult ClickAndWait(const std::string& widget) {
        // Not for a click that leads out of the scene or whose animation is to be caught while it
        // plays: those tests call game.Click and then wait for the state or the animation.
        if (auto click = game.Click(widget); !click)
            return click;
        return walk.WaitUntilIdle();
    }
    // The nail puller seeded and used on the board: the loose board can be taken.
    ::testing::AssertionResult PullNails() {
        // Seeding puts the tool in the inventory directly, so the test needn't play another scene
        // to fetch it.
        if (auto seeded = walk.Seed("inventory_nail_puller", "Nail Puller", "Screen_02"); !seeded)
            return seeded;
        if (auto use = walk.UseItemOn("inventory_nail_puller", "Target_use_nail_puller"); !use)
            return use;
        return walk.WaitUntilIdle();
    }
    // The loose board taken and laid over the fracture, its flight home played out.
    ::testing::AssertionResult LayBoard() {
        // Needs PullNails to have run. The first click takes the board onto the cursor and the
        // second lays it; the wait at the end matters because BoardLaid compares exact
        // coordinates, which a board still in flight would miss.
        if (auto take = game.Click("u_board1"); !take)
            return take;
        if (auto lay = game.Click("Target_use_board"); !lay)
            return lay;
        return walk.WaitUntilIdle();
    }
    // Zoom 1 opened, its dust blown off, the eagle statue (seeded) put in: the doll is free.
    ::testing::AssertionResult OpenTheLock() {
        if (auto seeded = walk.Seed("inventory_eaglestatue", "Eagle Statue", "Screen_12"); !seeded)
            return seeded;
        if (auto open = walk.OpenZoom(1); !open)
            return open;
        // This click has to come with an empty hand and before the statue is carried in, since the
        // lock refuses the statue while the dust is on it. The zoom stays open at the end, so the
        // caller can click the doll at once.
        if (auto dust = ClickAndWait("z1_Target_use_eaglestatue"); !dust)
            return dust;
        if (auto carried = walk.CarryIntoZoom("inventory_eaglestatue", 1); !carried)
            return carried;
        return ClickAndWait("z1_Target_use_eaglestatue");
    }
    // The laid board stands at its place over the fracture and shows.
    ::testing::AssertionResult BoardLaid() {
        // One frame is run before the widgets are read, so that they show the state the last
        // action left.
        game.Step();
        if (auto shown = game.Shown("u_board2"); !shown)
            return shown;
        if (game.Shown("u_board1"))
            return ::testing::AssertionFailure() << "the board on the ground still shows";
        // Properties come as text. Text without a number reads as 0, which differs from 320 and
        // 452 and so fails the check below.
        const int left = std::atoi(game.Property("u_board2", "Left").c_str());
        const int top = std::atoi(game.Property("u_board2", "Top").c_str());
        if (left != kLaidLeft || top != kLaidTop)
            return ::testing::AssertionFailure() << "the laid board is at " << left << ", " << top;
        return ::testing::AssertionSuccess();
    }

    // Declared before walk, which keeps working on it: members are built in the order of
    // declaration and destroyed in reverse, so the harness exists before walk and outlives it.
    GameHarness game;
    SceneWalk walk{game};
};

TEST_F(Screen04Test, TheHenRunsOffOnTheFirstFadeInOnlyWithTheHudHidden) {
    ASSERT_TRUE(EnterSceneUntilTheHenRuns());
    // Stage 0 lasts as long as the hen runs; the end of the run sets 1. The same pair of values is
    // checked around the restart in the next test.
    EXPECT_EQ(Scene().m_iCurState, 0);
    EXPECT_EQ(Music(), MUSIC_EMPTY) << "the hen runs in silence";
    EXPECT_TRUE(Inventory().IsHudHidden());
    EXPECT_EQ(game.Property("Particle_zoom_1", "Visible"), "0") << "no sparkle before the hen has gone";
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Scene().m_iCurState, 1);
    EXPECT_EQ(Music(), MUSIC_SEARCH4);
    EXPECT_FALSE(Inventory().IsHudHidden());
    EXPECT_EQ(walk.GetPlayCount("SE_04HEN"), 1);
    // Entered again: no hen, the search music at once.
    game.App()->SetState(STATE_SCREEN_04);
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    // The count goes on from the first entry, so a total of still 1 shows that the second entry
    // played no hen.
    EXPECT_EQ(walk.GetPlayCount("SE_04HEN"), 1);
    EXPECT_EQ(Music(), MUSIC_SEARCH4);
    EXPECT_FALSE(Inventory().IsHudHidden());
}

TEST_F(Screen04Test, ARestartDuringTheHenRunResumesItAndItsEndSetsStageOne) {
    ASSERT_TRUE(EnterSceneUntilTheHenRuns());
    game.Step(20);
    // Guards the test itself: had the run ended within the 20 steps, the restart would no longer
    // fall into it and the checks below would prove nothing.
    ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning(kCockRun));
    game.RequestClose();
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_04));
    ASSERT_TRUE(walk.SceneUp());
    // The interrupted run left the stage at 0, and this is what the continued game has to start
    // from for the run to come again.
    EXPECT_EQ(Scene().m_iCurState, 0);
    ASSERT_TRUE(game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kCockRun); }, "the hen's run again"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Scene().m_iCurState, 1) << "the run's end came";
    EXPECT_EQ(Music(), MUSIC_SEARCH4);
    EXPECT_FALSE(Inventory().IsHudHidden());
}

TEST_F(Screen04Test, TheSparklesShowAtDifficultyOneOnlyAndFollowTheNailPuller) {
    struct Case {
        int difficulty;
        bool nailsPulled;
        bool zoom1, zoom2, nails;   // which sparkle shows
    };
    // The first zoom's sparkle depends on the difficulty alone. At difficulty 1, pulling the nails
    // trades the nail sparkle for that of zoom 2: rows one and two differ in just those columns.
    // At difficulty 3 nothing sparkles, whether or not the nails are pulled.
    const Case cases[] = {
        {1, false, true, false, true},
        {1, true, true, true, false},
        {3, false, false, false, false},
        {3, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty) + (c.nailsPulled ? ", nails pulled" : ""));
        // Each row boots a game of its own, because the difficulty is chosen at the new game and
        // pulled nails would carry over. The fixture's own game isn't started in this test.
        GameHarness run;
        SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "104"}));
        ASSERT_TRUE(runWalk.NewGame(c.difficulty, false));
        if (c.nailsPulled) {
            ASSERT_TRUE(runWalk.Seed("inventory_nail_puller", "Nail Puller", "Screen_02"));
            ASSERT_TRUE(runWalk.UseItemOn("inventory_nail_puller", "Target_use_nail_puller"));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
        }
        run.Step();
        // Shown returns an AssertionResult, so it is turned into a bool to be compared with the
        // table.
        EXPECT_EQ(bool(run.Shown("Particle_zoom_1")), c.zoom1);
        EXPECT_EQ(bool(run.Shown("Particle_zoom_2")), c.zoom2);
        EXPECT_EQ(bool(run.Shown("Particle_use_nail_puller")), c.nails);
    }
}

TEST_F(Screen04Test, TheLockTakesTheStatueOnlyAfterItsDustIsBlownOff) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(walk.Seed("inventory_eaglestatue", "Eagle Statue", "Screen_12"));
    // The statue before the first empty-handed click: nothing.
    ASSERT_TRUE(walk.CarryIntoZoom("inventory_eaglestatue", 1));
    // The refused statue also leaves the cursor: the next click on the same widget already counts
    // as empty-handed, with no step in between to put the statue away.
    ASSERT_TRUE(ClickAndWait("z1_Target_use_eaglestatue"));
    EXPECT_FALSE(Scene().m_bEagleStatueUsed);
    EXPECT_TRUE(Inventory().HasItem("inventory_eaglestatue"));
    EXPECT_FALSE(game.App()->HasFoundTask("task_loc_1_7"));
    EXPECT_FALSE(game.Shown("z1_u_voodoo_doll")) << "the doll stays locked in";
    // The first empty-handed click blows the dust off and records the task; the next shows the snake.
    ASSERT_TRUE(ClickAndWait("z1_Target_use_eaglestatue"));
    EXPECT_TRUE(Scene().m_bEagleStatueOnceClicked);
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_7"));
    EXPECT_FALSE(game.Shown("z1_dust"));
    // The click that blows off the dust mustn't bring the snake comment yet; that belongs to the
    // second empty-handed click.
    EXPECT_NE(Comment(), kSnake);
    ASSERT_TRUE(ClickAndWait("z1_Target_use_eaglestatue"));
    EXPECT_EQ(Comment(), kSnake);
    // Now the statue fits and the doll comes free.
    ASSERT_TRUE(walk.CarryIntoZoom("inventory_eaglestatue", 1));
    ASSERT_TRUE(ClickAndWait("z1_Target_use_eaglestatue"));
    EXPECT_TRUE(Scene().m_bEagleStatueUsed);
    EXPECT_FALSE(Inventory().HasItem("inventory_eaglestatue"));
    EXPECT_TRUE(game.Shown("z1_eaglestatue"));
    EXPECT_TRUE(game.Shown("z1_u_voodoo_doll"));
}

TEST_F(Screen04Test, TheBoardOnTheGroundSwapsWithItsCopyWhileHeld) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(PullNails());
    game.Step();
    EXPECT_TRUE(game.Shown("u_board1"));
    EXPECT_FALSE(game.Shown("u_board2"));
    ASSERT_TRUE(game.Click("u_board1"));
    // The scene is shifted sideways on a wide screen, so the offset is added to x to meet the same
    // spot of the picture; y needs none. The click that lets go uses the same point.
    game.MoveTo(600 + gKvManager->GetWidescreenOffset(), 330);
    game.Step(2);
    EXPECT_FALSE(game.Shown("u_board1")) << "taken up";
    EXPECT_TRUE(game.Shown("u_board2")) << "on the cursor";
    // Let go on the sky, where nothing takes it: it flies home unseen and the ground board is back.
    game.ClickAt(600 + gKvManager->GetWidescreenOffset(), 330);
    // The flight home has to be over before the check, as the ground board comes back at its end.
    ASSERT_TRUE(walk.WaitUntilIdle());
    game.Step();
    EXPECT_TRUE(game.Shown("u_board1"));
    EXPECT_FALSE(game.Shown("u_board2"));
    EXPECT_FALSE(Scene().m_bBoardUsed);
}

TEST_F(Screen04Test, TheLaidBoardGlidesIntoItsPlaceAndStaysAlsoAfterARestart) {
    ASSERT_TRUE(EnterScene());
    game.Step();
    EXPECT_FALSE(game.Shown("Target_Screen_05")) << "no way down over the fracture";
    ASSERT_TRUE(PullNails());
    ASSERT_TRUE(LayBoard());
    EXPECT_TRUE(Scene().m_bBoardUsed);
    // The board has left the cursor, so what BoardLaid finds below is the board lying in the
    // scene, not one still held.
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr);
    EXPECT_TRUE(IsTarget("Target_Screen_05"));
    EXPECT_FALSE(IsTarget("u_board1"));
    EXPECT_FALSE(IsTarget("Target_use_board"));
    EXPECT_TRUE(BoardLaid());
    EXPECT_TRUE(game.Shown("Target_Screen_05"));
    // The board's place is checked three times, since it is reached in three ways: by the flight,
    // from the save, and by entering the scene again.
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(BoardLaid()) << "after the restart";
    game.App()->SetState(STATE_SCREEN_04);
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(BoardLaid()) << "after entering again";
    ASSERT_TRUE(game.Click("Target_Screen_05"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_05));
}

// The parameter says whether the game is closed and continued while the doll's animation plays.
class Screen04DollTest : public Screen04Test, public ::testing::WithParamInterface<bool> {};

TEST_P(Screen04DollTest, TheDollCarriesThePlayerToSceneFourteenAlsoAfterARestartDuringIt) {
    const bool restart = GetParam();
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(OpenTheLock());
    // A plain click, because waiting for idle here would run past the animation that the test
    // wants to interrupt.
    ASSERT_TRUE(game.Click("z1_u_voodoo_doll"));
    // The game saves on quitting only once the close-up's completion effect is over; the doll
    // still plays then.
    ASSERT_TRUE(game.RunUntil([&] { return !game.App()->m_pMiniZoomFrame->IsCompletionEffectPlaying(); },
                              "the completion effect"));
    ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning(kVoodooDoll));
    EXPECT_EQ(game.State(), STATE_SCREEN_04) << "the doll's animation first";
    if (restart) {
        game.RequestClose();
        const std::string saved = walk.SavedElements({"Screen_04State"})[0];
        // The blank after the name keeps a longer element name from matching. The search for
        // bPaused starts at this position, so the attribute of an earlier element can't be taken
        // for the doll's.
        const size_t doll = saved.find("<z1_voodoo_doll ");
        ASSERT_NE(doll, std::string::npos) << saved;
        EXPECT_NE(saved.find("bPaused=\"0\"", doll), std::string::npos) << "saved as playing: " << saved;
        // The continued game resumes it, and its end carries the player off with no click.
        ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_04));
    }
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_14));
    EXPECT_TRUE(Scene().m_bVoodooDollClicked);
    // IsZoomOpen counts from 0, so this is zoom 1, while OpenZoom and CarryIntoZoom on the walk
    // take 1 for the same close-up.
    EXPECT_FALSE(Scene().IsZoomOpen(0));
    // Back by the stand-in's exit: the doll is gone, and with it the way into the close-up.
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.Click("StandIn_Exit"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_04));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(IsTarget("Target_zoom_1"));
    EXPECT_FALSE(IsTarget("z1_u_voodoo_doll"));
}

INSTANTIATE_TEST_SUITE_P(Restart, Screen04DollTest, ::testing::Bool());

TEST_F(Screen04Test, TheLateGameTaskHidesThePadreTheLaidBoardAndTheWayDown) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(PullNails());
    ASSERT_TRUE(LayBoard());
    // The board and the padre are seen to show first; otherwise their absence at the end would
    // prove nothing.
    ASSERT_TRUE(BoardLaid());
    EXPECT_TRUE(game.Shown("padre"));
    AddFoundTask("task_loc_1_22");
    // The task is added while the scene is up, and the scene is then entered again before the
    // hiding is checked.
    game.App()->SetState(STATE_SCREEN_04);
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    game.Step();
    for (const char* name : {"padre", "u_board2", "Target_Screen_05"})
        EXPECT_FALSE(game.Shown(name)) << name;
}

TEST_F(Screen04Test, ThePadresCommentFallsOnEitherSideOfOneHalf) {
    ASSERT_TRUE(EnterScene());
    bool low = false, high = false;
    // Tries seeds from 1 to 59 and stops as soon as both comments have come; which seed gives
    // which isn't fixed here.
    for (unsigned seed = 1; seed < 60 && !(low && high); ++seed) {
        // The generator is seeded, one number is drawn to foretell the comment, and the same seed
        // is set again so that the game draws that number too. A draw of 0.3 foretells the low
        // comment, 0.5 already the high one. This holds as long as the game draws nothing else
        // between the second seeding and its choice.
        Sexy::SRand(seed);
        const bool below = RandomFloat() < 0.5f;
        Sexy::SRand(seed);
        ASSERT_TRUE(game.Click("padre"));
        EXPECT_EQ(Comment(), below ? kPadreLow : kPadreHigh) << "seed " << seed;
        (below ? low : high) = true;
    }
    EXPECT_TRUE(low && high) << "both comments came";
}

TEST_F(Screen04Test, TheHintsLeadThroughTheStairway) {
    ASSERT_TRUE(EnterScene());
    const THintManager& hints = game.App()->m_HintManager;
    // The flight's target is the widget's centre on the canvas.
    const auto aimsAt = [&](const std::string& name) -> ::testing::AssertionResult {
        const kvVec2 target = hints.GetFlightTarget(1);
        kvWidget* widget = FindWidget(name);
        if (widget == nullptr)
            return ::testing::AssertionFailure() << "no widget " << name;
        const float x = widget->GetPropertyFloatByName("Left"), y = widget->GetPropertyFloatByName("Top");
        const float w = widget->GetPropertyFloatByName("Width"), h = widget->GetPropertyFloatByName("Height");
        // Any point within the widget counts, edges included: with Left 320 and Width 100, an x
        // from 320 to 420 passes. The check thus doesn't depend on how the centre is rounded.
        if (target.x < x || target.x > x + w || target.y < y || target.y > y + h)
            return ::testing::AssertionFailure() << "the hint flies to " << target.x << ", " << target.y << ", not "
                                                 << name;
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(walk.Seed("inventory_nail_puller", "Nail Puller", "Screen_02"));
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(aimsAt("Target_use_nail_puller"));
    EXPECT_FALSE(hints.IsHintAvailable()) << "a hint at the work to do is used up";
    // The hint's flight is played out before the next action, here and after the later hints.
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(walk.UseItemOn("inventory_nail_puller", "Target_use_nail_puller"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    // With the nails out, the hint moves on to the next work in the scene, the loose board, and
    // once that is laid to the close-up with the kite.
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(aimsAt("u_board1"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(LayBoard());
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(aimsAt("Target_zoom_2")) << "the kite is left";
    EXPECT_TRUE(hints.IsHintAvailable()) << "a hint at a close-up keeps the charge";
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(walk.OpenZoom(2));
    // Inside the open close-up the hint points at the kite itself, no longer at the way in.
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(aimsAt("z2_kite"));
}

TEST_F(Screen04Test, WalkthroughFromTheHenDownToSceneFive) {
    // Declared before the game boots and kept to the end of the test, where ExportCoversTexts is
    // asked while it still exists.
    vftest::TextLookupRecord texts;
    ASSERT_TRUE(EnterScene());
    EXPECT_EQ(Scene().m_iCurState, 1) << "the hen has run off";
    ASSERT_TRUE(walk.Seed("inventory_nail_puller", "Nail Puller", "Screen_02"));
    ASSERT_TRUE(walk.Seed("inventory_eaglestatue", "Eagle Statue", "Screen_12"));
    ASSERT_TRUE(walk.UseItemOn("inventory_nail_puller", "Target_use_nail_puller"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(LayBoard());
    ASSERT_TRUE(BoardLaid());
    ASSERT_TRUE(walk.OpenZoom(2));
    ASSERT_TRUE(ClickAndWait("z2_kite"));
    // The kite is clicked first and the thread after it; with the thread taken, the close-up
    // closes by itself.
    ASSERT_TRUE(ClickAndWait("z2_Target_thread"));
    EXPECT_TRUE(Inventory().HasItem("inventory_thread"));
    EXPECT_FALSE(Scene().IsZoomOpen(1)) << "zoom 2 is done";
    game.Step();
    EXPECT_FALSE(game.Shown("kite"));
    EXPECT_FALSE(game.Shown("rope"));
    EXPECT_TRUE(game.Shown("kite_on_flor")) << "it lies below, in scene 05";
    // The restart falls in the middle of the walkthrough, with the board laid, the kite done and
    // the statue still in the inventory, so all that follows is played on a continued game.
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(ClickAndWait("z1_Target_use_eaglestatue"));
    ASSERT_TRUE(walk.CarryIntoZoom("inventory_eaglestatue", 1));
    ASSERT_TRUE(ClickAndWait("z1_Target_use_eaglestatue"));
    // Not followed by a wait for idle, since the animation ends in scene 14 and that state is what
    // has to be waited for.
    ASSERT_TRUE(game.Click("z1_u_voodoo_doll"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_14));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.Click("StandIn_Exit"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_04));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.Click("Target_Screen_05"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_05));
    ASSERT_TRUE(walk.SceneUp());
    // Scene 04's object can still be read while scene 05 is up, so its flags are checked after
    // leaving it.
    TScreen_04& scene = *FindScene<TScreen_04>(game.App());
    EXPECT_TRUE(scene.m_bKiteClicked && scene.m_bThreadClicked && scene.m_bBoardUsed && scene.m_bVoodooDollClicked);
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_7"));
    EXPECT_TRUE(Inventory().HasItem("inventory_thread"));
    // The puller and the statue are used up by their work, while the thread has to be carried on.
    EXPECT_FALSE(Inventory().HasItem("inventory_nail_puller"));
    EXPECT_FALSE(Inventory().HasItem("inventory_eaglestatue"));
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

TEST_F(Screen04Test, TheCircusPieceOfSceneFourteenAddsItsTask) {
    ASSERT_TRUE(EnterScene());
    EXPECT_FALSE(game.App()->HasFoundTask("task_loc_1_28"));
    // The flag is set straight on scene 14's object, which spares the test the playing of that
    // scene. The check before it shows that the task wasn't there from the start, so it must come
    // from entering scene 04 with the piece taken.
    ASSERT_TRUE(walk.SeedFlag<TScreen_14>("the circus piece taken",
                                          [](TScreen_14& shelter) { shelter.m_bCircusPuzzlePartTaken = true; }));
    game.App()->SetState(STATE_SCREEN_04);
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_28"));
}

}   // namespace

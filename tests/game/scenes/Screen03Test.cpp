// Scene 03, the carnival gate, played by clicks on the real game: the gate parts in every
// order, the trunk and zoom 2's completion on its last pickup, the screwed mirror, the left
// gate after 03P1, the star over the booth after 03H1's first list, the sparkles by
// difficulty, the hints, a slot number the lock has not, the walk of pending work, and the
// walkthrough from the leaves to the way into scene 08.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_02.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_03H1.h"
#include "game/scenes/Screen_03P1.h"
#include "game/scenes/Screen_06.h"
#include "game/scenes/Screen_08.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"
#include "tests/support/PlainScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Animations are looked up by the path of their file, so a mistyped path would let an expectation
// that one is not running pass for nothing. The tests therefore also see each of these three
// running at some point, which proves the path.
const char* const kStar2 = "screen\\Screen_03\\loop_after_star2.xml";
const char* const kGateLeftOpen = "screen\\Screen_03\\gate_left_open.xml";
const char* const kMirrorWobble = "screen\\Screen_03\\zoom_2\\z2_mirror.xml";
// Three of these belong to the scene's own close-ups and two to the neighbours 03H1 and 03P1. The
// latter depend on work left in the neighbour, so a test that wants all five lit must first give
// both neighbours work.
const char* const kSparkles[] = {"Particle_zoom_1", "Particle_zoom_2", "Particle_zoom_3", "Particle_Screen_03_h1",
                                 "Particle_03_p1"};

THiddenObjectGame* NeighboursWithWork(const TSceneTableRow& row) {
    switch (row.state) {
    case STATE_SCREEN_03H1: return new vftest::TSceneWithWork<TScreen_03H1>(row);
    case STATE_SCREEN_03P1: return new vftest::TSceneWithWork<TScreen_03P1>(row);
    case STATE_SCREEN_06: return new vftest::TSceneWithWork<TScreen_06>(row);
    case STATE_SCREEN_08: return new vftest::TSceneWithWork<TScreen_08>(row);
    default: return nullptr;
    }
}

// A completion may sound as any of the three successes, so their counts are added up. The sum
// covers the whole run; callers take it before the step under test and compare the difference,
// such as before + 1 for exactly one completion.
int Completions(vftest::SceneWalk& walk) {
    return walk.GetPlayCount("SE_SUCCESS1") + walk.GetPlayCount("SE_SUCCESS2") + walk.GetPlayCount("SE_SUCCESS3");
}

// The inventory bar slides in as the player moves the mouse down to it, then the item is taken
// from it (and used on the target): inside a close-up the frame lies over the bar's button.
::testing::AssertionResult BarSlidIn(vftest::GameHarness& game, vftest::SceneWalk& walk) {
    // The mouse stays over the bar: the bar slides out only a second after the mouse left it.
    game.MoveTo(512 + gKvManager->GetWidescreenOffset(), 750);
    // This step lets the game see the mouse at its new place before the wait begins. Asked
    // straight away, the wait could find the game idle while the bar has not yet started to move.
    game.Step();
    return walk.WaitUntilIdle();
}
::testing::AssertionResult HoldFromBar(vftest::GameHarness& game, vftest::SceneWalk& walk, const std::string& item) {
    // A failed step is handed up unchanged, here and in the other helpers, so the ASSERT_TRUE in
    // the test prints the message of the step that really failed and not just that a helper
    // returned false.
    if (auto bar = BarSlidIn(game, walk); !bar)
        return bar;
    return walk.HoldItem(item);
}
::testing::AssertionResult UseFromBar(vftest::GameHarness& game, vftest::SceneWalk& walk, const std::string& item,
                                      const std::string& target) {
    if (auto bar = BarSlidIn(game, walk); !bar)
        return bar;
    // Returns as soon as the item is used and does not wait for the animation this starts. Tests
    // that cut into a running animation rely on that; the others go through UseAndWait or wait by
    // themselves.
    return walk.UseItemOn(item, target);
}

// One harness and one walk per test. Tests that loop over cases leave this harness unbooted and
// build their own for each round, so that no flag, item or played sound carries over from one case
// to the next.
class Screen03Test : public ::testing::Test {
protected:
    // Nothing is drawn because the tests read widget properties, flags, texts and sounds, not
    // pixels. Tests with a harness of their own have to switch drawing off themselves.
    void SetUp() override { game.SetDrawing(false); }

    // A new game in scene 03 alone ("-screen 103", which lets the test seed).
    ::testing::AssertionResult EnterScene(int difficulty = 1) {
        if (auto menu = game.BootToMenu({"-screen", "103"}); !menu)
            return menu;
        return walk.NewGame(difficulty, false);
    }
    // Looked up at every call and not kept, since some tests restart the game in the middle. A
    // pointer taken before the restart must not be used after it.
    TScreen_03* Scene() const { return FindScene<TScreen_03>(game.App()); }
    const TInventory& Inventory() const { return game.App()->m_Inventory; }
    std::string Comment() const { return game.App()->m_HintWindow.GetHintBoxText(); }
    // Asks the scene's own target list, which is a different thing from a widget's "Visible"
    // property: a spot can be checked for having left the list as well as for being hidden on
    // screen.
    bool HasTarget(const std::string& name) const {
        for (const TargetObject& target : Scene()->GetTargets())
            if (target.widget == name)
                return true;
        return false;
    }
    ::testing::AssertionResult ClickAndWait(const std::string& widget) {
        if (auto click = game.Click(widget); !click)
            return click;
        return walk.WaitUntilIdle();
    }
    ::testing::AssertionResult UseAndWait(const std::string& item, const std::string& target) {
        if (auto use = UseFromBar(game, walk, item, target); !use)
            return use;
        return walk.WaitUntilIdle();
    }
    ::testing::AssertionResult SeedGateParts() {
        // The parts share one display name and differ by item name alone. The last argument merely
        // tells where the item would come from; other tests pass free text there. Seeding stops at
        // the first part that fails.
        for (auto part : {std::pair<const char*, const char*>{"inventory_carnivalgate_part1", "Scene_02"},
                          {"inventory_carnivalgate_part2", "Scene_07"},
                          {"inventory_carnivalgate_part3", "Scene_06"}})
            if (auto seeded = walk.Seed(part.first, "Carnivalgate Fragment", part.second); !seeded)
                return seeded;
        return ::testing::AssertionSuccess();
    }
    // Through an exit into a neighbour and back by its way to scene 03 (scene 02's
    // "Target_Screen_03", scene 06's "Target_Back"): the scene is entered anew. Scene 06's first
    // visit opens with its cut-scene, which the player skips.
    ::testing::AssertionResult OutAndBack(const std::string& exit, int state) {
        if (auto click = game.Click(exit); !click)
            return click;
        if (auto entered = game.RunUntilState(state); !entered)
            return entered;
        if (auto up = walk.SceneUp(); !up)
            return up;
        // State 0 is scene 06 before its first cut-scene has been passed, so the skip happens on
        // the first visit alone. The star test goes to 06 twice: the first trip takes this branch,
        // the second goes straight to the wait.
        if (state == STATE_SCREEN_06 && FindScene<TScreen_06>(game.App())->m_iCurState == 0)
            if (auto skipped = SkipTheSquaresCutScene(); !skipped)
                return skipped;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        // Every state other than scene 02 is taken to lead back by "Target_Back". A trip to a
        // further neighbour works only if its way to scene 03 has that name; otherwise this choice
        // needs another case.
        return walk.Enter(state == STATE_SCREEN_02 ? "Target_Screen_03" : "Target_Back", STATE_SCREEN_03);
    }
    // Scene 06's first cut-scene, once its skip button is up.
    ::testing::AssertionResult SkipTheSquaresCutScene() {
        // The skip button is recognised by its click callback, built from the trailer's number,
        // and not by a widget name. The search goes through the manager's whole widget map and
        // passes over null entries.
        const std::string key = "TrailerSkipBtn" + std::to_string(TScreen_06::TRAILER_NUMBER);
        const auto skipShown = [&key] {
            for (const auto& entry : gKvManager->GetWidgets())
                if (entry.second != nullptr && entry.second->GetPropertyTextByName("OnClickCallback") == key)
                    return true;
            return false;
        };
        // The button is not there at once when the scene comes up, so the game runs until it
        // appears. Skipping earlier would have nothing to click.
        if (auto up = game.RunUntil(skipShown, "scene 06's cut-scene"); !up)
            return up;
        return walk.SkipTrailer(TScreen_06::TRAILER_NUMBER);
    }
    // Into 03H1 by its way in, its first list played by clicks (the three interactions, the
    // twelve objects), the umbrella taken from the found window, and back in scene 03 a second
    // later.
    ::testing::AssertionResult PlayTheFirstList() {
        if (auto in = game.Click("Target_Screen_03_h1"); !in)
            return in;
        if (auto entered = game.RunUntilState(STATE_SCREEN_03H1); !entered)
            return entered;
        if (auto up = walk.SceneUp(); !up)
            return up;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        // The first name is clicked to take or move something, the second is where it is then
        // used. Null means that the first click does the whole job, as with the cover.
        const std::vector<std::pair<const char*, const char*>> uses = {
            {"u_cover2", nullptr}, {"u_bow", "hat"}, {"u_metalbutterfly_left", "Target_use_metalbutterfly_right"}};
        for (const auto& use : uses) {
            if (auto take = game.Click(use.first); !take)
                return take;
            // The step between the two clicks gives the game a frame to put the taken thing in
            // hand before it is used on its target.
            game.Step();
            if (use.second != nullptr)
                if (auto on = game.Click(use.second); !on)
                    return on;
            if (auto idle = walk.WaitUntilIdle(); !idle)
                return idle;
        }
        for (const char* object : {"i_ball", "i_yo-yo", "i_cogwheel", "i_curtain_truss", "i_two", "i_shell",
                                   "i_clown", "i_chess_queen", "i_umbrella", "i_hat_with_bow", "i_toothbrush",
                                   "i_metalbutterfly"}) {
            if (auto found = game.Click(object); !found)
                return found;
            // Waiting after every object keeps the next click from falling into the animation of
            // the previous find.
            if (auto idle = walk.WaitUntilIdle(); !idle)
                return idle;
        }
        // The found window holds the scene until it is confirmed. After that the game goes back to
        // scene 03 without a click on any exit, which is why the next line just waits for the
        // state.
        if (auto ok = walk.ClickKey("SOF_OK"); !ok)
            return ok;
        if (auto back = game.RunUntilState(STATE_SCREEN_03); !back)
            return back;
        if (auto up = walk.SceneUp(); !up)
            return up;
        return walk.WaitUntilIdle();
    }
    // The harness must stay declared before the walk: members are initialised in the order of
    // declaration, and the walk is given the harness. They are destroyed in reverse, so the walk
    // never outlives it.
    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
};

TEST_F(Screen03Test, TheGatePartsGoInInAnyOrderAndOnlyTheThirdOpensTheGate) {
    // Has to start sorted: next_permutation steps upwards and returns false once it wraps round.
    // From 1, 2, 3 to 3, 2, 1 that makes six rounds; starting at 3, 2, 1 there would be only one.
    std::vector<int> order = {1, 2, 3};
    do {
        SCOPED_TRACE(::testing::PrintToString(order));
        // A fresh game for each order, since an opened gate cannot be closed again and used parts
        // are gone from the inventory.
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "103"}));
        ASSERT_TRUE(runWalk.NewGame(1, false));
        for (const char* item :
             {"inventory_carnivalgate_part1", "inventory_carnivalgate_part2", "inventory_carnivalgate_part3"})
            ASSERT_TRUE(runWalk.Seed(item, "Carnivalgate Fragment", "Scenes 02, 07 and 06"));
        // Close-ups are counted from 1 when a walk opens them and from 0 when the scene is asked:
        // OpenZoom(3) is the one that IsZoomOpen(2) reports. The same shift holds throughout the
        // tests.
        ASSERT_TRUE(runWalk.OpenZoom(3));
        TScreen_03* scene = FindScene<TScreen_03>(run.App());
        EXPECT_TRUE(run.App()->HasFoundTask("task_loc_1_5")) << "the lock's page comes with the close-up";
        // Taken once before the loop, so the comparison below also catches a completion that plays
        // too early: after the first and second part the count must still be this one.
        const int before = Completions(runWalk);
        for (size_t i = 0; i < order.size(); ++i) {
            const std::string n = std::to_string(order[i]);
            ASSERT_TRUE(
                UseFromBar(run, runWalk, "inventory_carnivalgate_part" + n, "z3_Target_use_carnivalgate_part" + n));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
            EXPECT_FALSE(run.App()->m_Inventory.HasItem("inventory_carnivalgate_part" + n));
            // An empty place has the colour 0x00ffffff, as the slot number test checks. Only the
            // leading two digits change when the part goes in, from fully transparent to fully
            // opaque.
            EXPECT_EQ(run.Property("z3_part" + n + "_in", "Color"), "0xffffffff")
                << "part " << n << " sits in the head";
            // With three parts this is true at i = 2. Everything that depends on it must change
            // together in that round and not before: the close-up shuts, one completion sounds,
            // the way to scene 08 appears and the way into the close-up goes.
            const bool last = i + 1 == order.size();
            EXPECT_EQ(scene->IsZoomOpen(2), !last);
            EXPECT_EQ(Completions(runWalk), before + (last ? 1 : 0));
            // "Tagret" is the widget's actual name. Spelled any other way it would not be found.
            EXPECT_EQ(run.Property("Tagret_Screen_08", "Visible"), last ? "1" : "0");
            EXPECT_EQ(run.Property("Target_zoom_3", "Visible"), last ? "0" : "1");
        }
        EXPECT_TRUE(run.Shown("Tagret_Screen_08")) << "the way through the right gate";
        EXPECT_EQ(run.Property("s03_gate_right", "Left"), "740.000000") << "the right gate stands open";
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Screen03Test, APartPutInWhileAnotherSettlesOpensTheGateOnce) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedGateParts());
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_TRUE(UseAndWait("inventory_carnivalgate_part1", "z3_Target_use_carnivalgate_part1"));
    const int before = Completions(walk);
    // The nose is still settling into the head when the collar goes in, taken from the bar at
    // once: both animations end with the lock whole.
    ASSERT_TRUE(UseFromBar(game, walk, "inventory_carnivalgate_part2", "z3_Target_use_carnivalgate_part2"));
    // Clicked directly and not through UseFromBar, which would first wait until the game is idle.
    // By then part 2 would have settled and the two animations would no longer overlap. The bar is
    // still out because the mouse has just been there.
    ASSERT_TRUE(game.Click("inventory_carnivalgate_part3"));
    ASSERT_TRUE(game.Click("z3_Target_use_carnivalgate_part3"));
    // Guards the point of the test: if part 2 had already settled, one completion would be no
    // surprise. The overlap must really exist before the result below says anything.
    ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning("screen\\Screen_03\\zoom_3\\z3_use_carnivalgate_part2.xml"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    // The count was taken with part 1 settled. Parts 2 and 3 both end with three flags set, so a
    // gate check that ran its opening at each end would give before + 2.
    EXPECT_EQ(Completions(walk), before + 1) << "one completion, one opening";
    EXPECT_FALSE(Scene()->IsZoomOpen(2));
    EXPECT_TRUE(game.Shown("Tagret_Screen_08"));
}

TEST_F(Screen03Test, TheLastPartCutOffByARestartStillOpensTheGate) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedGateParts());
    ASSERT_TRUE(walk.OpenZoom(3));
    for (const char* n : {"1", "2"})
        ASSERT_TRUE(UseAndWait(std::string("inventory_carnivalgate_part") + n,
                               std::string("z3_Target_use_carnivalgate_part") + n));
    ASSERT_TRUE(UseFromBar(game, walk, "inventory_carnivalgate_part3", "z3_Target_use_carnivalgate_part3"));
    // Three steps are enough to start the last animation and too few to finish it, which the next
    // line confirms. The quit must fall in between, with the part used and the gate not yet
    // opened.
    game.Step(3);
    ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning("screen\\Screen_03\\zoom_3\\z3_use_carnivalgate_part3.xml"));
    // The save the quit writes holds the flags in their order after the zoom flags, the collar
    // already in.
    const char* const order[] = {"version",
                                 "m_bZoom1",
                                 "m_bZoom2",
                                 "m_bZoom3",
                                 "m_bIvyBrushUsed",
                                 "m_bRopeLadderUsed",
                                 "m_bPanicleUsed",
                                 "m_bCarnivalgateUsed0",
                                 "m_bCarnivalgateUsed1",
                                 "m_bCarnivalgateUsed2",
                                 "m_bKeyUsed",
                                 "m_bWardrobeTrunkClicked",
                                 "m_bScrewdriverUsed",
                                 "m_bHandleTaken",
                                 "m_bRagTaken",
                                 "m_bMirrorTaken",
                                 "m_bGardenprunerTaken",
                                 "m_bGameLeftOpenPlayed"};
    // The state is read from what the closing game has saved, so the close has to be asked for
    // before the saved element is looked at.
    game.RequestClose();
    const std::string quit = walk.SavedElements({"Screen_03State"})[0];
    size_t at = 0;
    for (const char* attribute : order) {
        // Each search starts where the last attribute was found, so a name that stands too early
        // in the text is not found and the test fails. The space in front and the equals sign
        // behind make it match whole names. Attributes standing between two listed ones would go
        // unnoticed.
        const size_t next = quit.find(std::string(" ") + attribute + "=", at);
        ASSERT_NE(next, std::string::npos) << attribute << " in its place: " << quit;
        at = next;
    }
    // The flag is already set while the animation still runs. This is what allows the restarted
    // game to know that the lock is whole, although the part never finished settling.
    EXPECT_NE(quit.find("m_bCarnivalgateUsed2=\"1\""), std::string::npos);
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_03));
    ASSERT_TRUE(walk.WaitUntilIdle());
    // After the restart nobody touches the lock again. The shut close-up and the open way must
    // therefore follow from the saved flags alone, and the real click into scene 08 proves that
    // the way works.
    EXPECT_FALSE(Scene()->IsZoomOpen(2)) << "the gate check ran at the animation's end";
    EXPECT_EQ(game.Property("Tagret_Screen_08", "Visible"), "1");
    EXPECT_FALSE(HasTarget("Target_zoom_3"));
    ASSERT_TRUE(game.Click("Tagret_Screen_08"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_08));
}

TEST_F(Screen03Test, ZoomTwoCompletesOnTheLastOfHandleRagAndMirror) {
    // Three of the six possible orders are enough, because each of the three things stands last
    // exactly once: mirror, then rag, then handle. What matters is which pickup completes the
    // close-up.
    const std::vector<std::vector<const char*>> orders = {
        {"z2_i_handle", "z2_i_rag", "z2_i_mirror"},
        {"z2_i_mirror", "z2_i_handle", "z2_i_rag"},
        {"z2_i_rag", "z2_i_mirror", "z2_i_handle"},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.back() + std::string(" last"));
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "103"}));
        ASSERT_TRUE(runWalk.NewGame(1, false));
        ASSERT_TRUE(runWalk.Seed("inventory_key", "Key", "Scene_02"));
        ASSERT_TRUE(runWalk.Seed("inventory_screwdriver", "Screwdriver", "Scene_06H1"));
        ASSERT_TRUE(runWalk.OpenZoom(2));
        // The click helper returns a failure for a widget that takes no click, so the lid's
        // refusal can be expected directly. Once the key has been used, the same click must
        // succeed.
        EXPECT_FALSE(run.Click("z2_Target_wardrobetrunk")) << "the lid takes no click while locked";
        ASSERT_TRUE(UseFromBar(run, runWalk, "inventory_key", "z2_Target_use_key"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(run.Click("z2_Target_wardrobetrunk"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(UseFromBar(run, runWalk, "inventory_screwdriver", "z2_Target_use_screwdriver"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        // Unlike the key, which is used up, the screwdriver remains in the inventory. The cursor
        // is checked as well, so that it is really back in the bar and not still hanging in the
        // player's hand.
        EXPECT_TRUE(run.App()->m_Inventory.HasItem("inventory_screwdriver")) << "the screwdriver stays";
        EXPECT_EQ(run.App()->m_Cursor.GetAttachment(), nullptr);
        TScreen_03* scene = FindScene<TScreen_03>(run.App());
        // Counted after the key, the lid and the screwdriver, so that any sound these made stays
        // out of the comparison for the three pickups.
        const int before = Completions(runWalk);
        for (size_t i = 0; i < order.size(); ++i) {
            ASSERT_TRUE(run.Click(order[i]));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
            const bool last = i + 1 == order.size();
            EXPECT_EQ(Completions(runWalk), before + (last ? 1 : 0));
            EXPECT_EQ(scene->IsZoomOpen(1), !last);
        }
        for (const char* item : {"inventory_handle", "inventory_rag", "inventory_mirror", "inventory_screwdriver"})
            EXPECT_TRUE(run.App()->m_Inventory.HasItem(item)) << item;
        EXPECT_FALSE(run.App()->m_Inventory.HasItem("inventory_key"));
        // These are the widgets of the main view, which show the open trunk from afar. They are
        // separate from the close-up's "z2_i_" widgets and have to disappear along with them.
        for (const char* seen : {"handle", "rag", "mirror"})
            EXPECT_EQ(run.Property(seen, "Visible"), "0") << seen << " is taken out of the trunk";
        EXPECT_EQ(run.Property("Particle_zoom_2", "Visible"), "0");
        // The click itself still has to succeed here; what must not happen is that the close-up
        // opens again.
        ASSERT_TRUE(run.Click("Target_zoom_2"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_FALSE(scene->IsZoomOpen(1)) << "the trunk has nothing more to show";
    }
}

TEST_F(Screen03Test, TheScrewedMirrorCommentsAndWobblesOnEveryEmptyClick) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(walk.Seed("inventory_key", "Key", "Scene_02"));
    ASSERT_TRUE(walk.OpenZoom(2));
    const char* const text = "Not so easy to take off. I need to find something to unscrew this mirror.";
    // Three clicks show that the answer is not given once and then dropped.
    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        // The hint box keeps its last text. Overwriting it with a dash before every click makes
        // sure that the comment comes from this click and not from the one before.
        game.App()->m_HintWindow.ShowMessage("-");
        ASSERT_TRUE(game.Click("z2_Target_use_screwdriver"));
        EXPECT_EQ(Comment(), text);
        // The animation is looked for one frame after the click, and before the wait, which would
        // let it run out.
        game.Step();
        EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(kMirrorWobble));
        ASSERT_TRUE(walk.WaitUntilIdle());
    }
    // Another item does nothing here; the cursor takes it back.
    game.App()->m_HintWindow.ShowMessage("-");
    // The key stands for any item that does not fit. The untouched dash proves that a click with
    // something in hand does not fall through to the answer for an empty hand.
    ASSERT_TRUE(UseFromBar(game, walk, "inventory_key", "z2_Target_use_screwdriver"));
    EXPECT_EQ(Comment(), "-");
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kMirrorWobble));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(Scene()->m_bScrewdriverUsed);
    EXPECT_TRUE(Inventory().HasItem("inventory_key"));
    EXPECT_TRUE(HasTarget("z2_Target_use_screwdriver"));
}

TEST_F(Screen03Test, AfterTheSlidingTilesAreSolvedTheLeftGateOpensOnceAndItsWayInGoes) {
    ASSERT_TRUE(EnterScene());
    EXPECT_EQ(game.Property("Target_Screen_03_p1", "Visible"), "1");
    ASSERT_TRUE(game.Click("Target_Screen_03_p1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_03P1));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    // The piece of scene 02 put in and the tiles solved by the skip: two seconds later the
    // player is back here.
    ASSERT_TRUE(walk.Seed("inventory_pazzle", "Puzzle", "Scene_02"));
    ASSERT_TRUE(walk.UseItemOn("inventory_pazzle", "Target_use_pazzle"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(walk.Skip());
    ASSERT_EQ(FindScene<TScreen_03P1>(game.App())->m_iCurState, TScreen_03P1::STATE_SOLVED);
    // Solving the tiles does not open the gate by itself. The flag belongs to scene 03 and is set
    // when the player comes back and the gate swings, so it must still be false at this point.
    EXPECT_FALSE(Scene()->m_bGameLeftOpenPlayed);
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_03));
    // Waiting for the swing to be seen running matters: the end position alone would also be
    // reached if the gate were simply placed open.
    ASSERT_TRUE(game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kGateLeftOpen); }, "the left gate"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(Scene()->m_bGameLeftOpenPlayed);
    EXPECT_EQ(game.Property("s03_gate_left", "Left"), "300.000000") << "the left gate stands open";
    EXPECT_EQ(game.Property("Target_Screen_03_p1", "Visible"), "0");
    EXPECT_FALSE(game.Shown("Target_Screen_03_p1"));
    // Later arrivals find it open and do not swing it again.
    ASSERT_TRUE(OutAndBack("Target_Screen_06", STATE_SCREEN_06));
    // Checked again after a trip to scene 06 and after a restart. m_bGameLeftOpenPlayed is among
    // the saved attributes, so the gate has to stand open at once on both, without swinging.
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kGateLeftOpen));
    EXPECT_EQ(game.Property("s03_gate_left", "Left"), "300.000000");
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kGateLeftOpen));
    EXPECT_EQ(game.Property("Target_Screen_03_p1", "Visible"), "0");
}

TEST_F(Screen03Test, TheStarOverTheBoothRestsAtEveryFadeInOnceTheFirstListIsDone) {
    ASSERT_TRUE(EnterScene());
    EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(kStar2)) << "03H1 has its first list to search";
    // A trip out and back with the list still undone. It shows that entering the scene anew does
    // not stop the star by itself, so the later stop must come from the finished list.
    ASSERT_TRUE(OutAndBack("Target_Screen_06", STATE_SCREEN_06));
    EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(kStar2));
    ASSERT_TRUE(PlayTheFirstList());
    // Makes sure that the list was really completed. Without this, a star that stopped for another
    // reason would pass as the right result.
    ASSERT_EQ(FindScene<TScreen_03H1>(game.App())->m_iCurState, TScreen_03H1::STAGE_FIRST_DONE);
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kStar2)) << "stopped at the fade-in";
    ASSERT_TRUE(OutAndBack("Target_Back", STATE_SCREEN_02));
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kStar2)) << "and at the next one";
    ASSERT_TRUE(OutAndBack("Target_Screen_06", STATE_SCREEN_06));
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kStar2)) << "and the one after";
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kStar2)) << "and after a restart";
    // The other star must still be running, which rules out that the checks above pass merely
    // because no animation of the scene runs at all.
    EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning("screen\\Screen_03\\loop_after_star1.xml"))
        << "the other star twinkles on";
}

TEST_F(Screen03Test, NoSparkleShowsAtDifficultiesTwoAndThree) {
    for (int difficulty : {1, 2, 3}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        // Has to be set before the boot, because the neighbours must be created through it.
        // Otherwise the scenes would lack m_bWork and the seeding below would find no scene of
        // that type.
        run.SetSceneFactory(NeighboursWithWork);
        ASSERT_TRUE(run.BootToMenu({"-screen", "103"}));
        ASSERT_TRUE(runWalk.NewGame(difficulty, false));
        ASSERT_TRUE(runWalk.SeedFlag<vftest::TSceneWithWork<TScreen_03H1>>(
            "work left in 03H1", [](vftest::TSceneWithWork<TScreen_03H1>& h1) { h1.m_bWork = true; }));
        ASSERT_TRUE(runWalk.SeedFlag<vftest::TSceneWithWork<TScreen_03P1>>(
            "work left in 03P1", [](vftest::TSceneWithWork<TScreen_03P1>& p1) { p1.m_bWork = true; }));
        // A close-up opened and closed: the scene looks at its neighbours again.
        ASSERT_TRUE(runWalk.OpenZoom(1));
        ASSERT_TRUE(runWalk.CloseZoom());
        for (const char* sparkle : kSparkles) {
            // The property and the actual showing are checked separately, since a widget can have
            // "Visible" set and still not be on screen. At difficulty 1 both must hold for all
            // five, at 2 and 3 neither.
            EXPECT_EQ(run.Property(sparkle, "Visible"), difficulty == 1 ? "1" : "0") << sparkle;
            EXPECT_EQ(bool(run.Shown(sparkle)), difficulty == 1) << sparkle;
        }
        // The ways and close-ups are the same at every difficulty.
        EXPECT_EQ(run.Property("Target_Screen_03_h1", "Visible"), "1");
        EXPECT_EQ(run.Property("Target_Screen_03_p1", "Visible"), "1");
        ASSERT_TRUE(runWalk.OpenZoom(3));
        EXPECT_TRUE(FindScene<TScreen_03>(run.App())->IsZoomOpen(2));
        ASSERT_TRUE(runWalk.CloseZoom());
        ASSERT_TRUE(run.Click("Target_Screen_03_h1"));
        ASSERT_TRUE(run.RunUntilState(STATE_SCREEN_03H1));
    }
}

// One hint asked in a state of the scene: where it flies, and whether it was spent.
struct HintCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> items;   // seeded: item, display name
    std::vector<int> neighboursWithWork;                      // states whose walk answers yes
    int zoom;                                                 // 1 to 3 open, 0 none
    // Runs after the close-up is open and the items are seeded, right before the hint is asked. It
    // brings the scene to a state that seeding alone cannot give.
    std::function<::testing::AssertionResult(vftest::SceneWalk&, vftest::GameHarness&)> before;
    const char* widget;   // the flight's target widget; null: the point below
    int x, y;
    bool spent;
};

TEST_F(Screen03Test, TheHintPointsAtTheNextStepAndIsSpentOnlyInsideACloseUp) {
    const auto none = [](vftest::SceneWalk&, vftest::GameHarness&) { return ::testing::AssertionSuccess(); };
    const auto keyTurned = [](vftest::SceneWalk& w, vftest::GameHarness& g) {
        if (auto use = UseFromBar(g, w, "inventory_key", "z2_Target_use_key"); !use)
            return use;
        return w.WaitUntilIdle();
    };
    // The last part shuts the close-up, so the hint that follows is asked in the main view. That
    // is why its case opens zoom 3 and still expects the hint to remain unspent.
    const auto gateWhole = [](vftest::SceneWalk& w, vftest::GameHarness& g) {
        for (const char* n : {"1", "2", "3"})
            if (auto use = UseFromBar(g, w, std::string("inventory_carnivalgate_part") + n,
                                      std::string("z3_Target_use_carnivalgate_part") + n);
                !use)
                return use;
        return w.WaitUntilIdle();
    };
    const std::pair<const char*, const char*> panicle{"inventory_panicle", "Panicle"};
    const std::pair<const char*, const char*> key{"inventory_key", "Key"};
    const std::pair<const char*, const char*> screwdriver{"inventory_screwdriver", "Screwdriver"};
    const std::pair<const char*, const char*> part1{"inventory_carnivalgate_part1", "Carnivalgate Fragment"};
    const std::pair<const char*, const char*> part2{"inventory_carnivalgate_part2", "Carnivalgate Fragment"};
    const std::pair<const char*, const char*> part3{"inventory_carnivalgate_part3", "Carnivalgate Fragment"};
    // Several cases hold more than one possible step, to fix which comes first: the leaves before
    // the trunk, the trunk before the lock, the lock before 03H1, and 03H1 before 03P1. In zoom 3
    // part 3 is seeded ahead of part 2 and the hint still chooses 2, so the number decides and not
    // the order in the inventory.
    const HintCase cases[] = {
        {"zoom 1, the panicle held", {panicle}, {}, 1, none, "z1_Target_use_panicle", 0, 0, true},
        {"zoom 1, nothing to use", {}, {}, 1, none, nullptr, 112, 273, false},
        {"zoom 2, the screwdriver before the key",
         {key, screwdriver},
         {},
         2,
         none,
         "z2_Target_use_screwdriver",
         0,
         0,
         true},
        {"zoom 2, the key", {key}, {}, 2, none, "z2_Target_use_key", 0, 0, true},
        {"zoom 2, the key turned", {key}, {}, 2, keyTurned, "z2_Target_wardrobetrunk", 0, 0, true},
        {"zoom 2, nothing to use", {}, {}, 2, none, nullptr, 112, 273, false},
        {"zoom 3, the lowest part held", {part3, part2}, {}, 3, none, "z3_Target_use_carnivalgate_part2", 0, 0, true},
        {"zoom 3, nothing to use", {}, {}, 3, none, nullptr, 112, 273, false},
        {"the leaves", {panicle, key, part1}, {}, 0, none, "Target_zoom_1", 0, 0, false},
        {"the trunk", {key, part1}, {STATE_SCREEN_03H1}, 0, none, "Target_zoom_2", 0, 0, false},
        {"the lock", {part3}, {STATE_SCREEN_03H1}, 0, none, "Target_zoom_3", 0, 0, false},
        {"03H1 before 03P1", {}, {STATE_SCREEN_03H1, STATE_SCREEN_03P1}, 0, none, "Target_Screen_03_h1", 0, 0, false},
        {"03P1", {}, {STATE_SCREEN_03P1, STATE_SCREEN_06}, 0, none, "Target_Screen_03_p1", 0, 0, false},
        {"06 only after 03P1 is solved: nothing", {}, {STATE_SCREEN_06}, 0, none, nullptr, 509, 631, false},
        {"08 once the gate is open",
         {part1, part2, part3},
         {STATE_SCREEN_08},
         3,
         gateWhole,
         "Tagret_Screen_08",
         0,
         0,
         false},
        {"nothing anywhere", {}, {}, 0, none, nullptr, 509, 631, false},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        run.SetSceneFactory(NeighboursWithWork);
        ASSERT_TRUE(run.BootToMenu({"-screen", "103"}));
        ASSERT_TRUE(runWalk.NewGame(1, false));
        for (const auto& item : c.items)
            ASSERT_TRUE(runWalk.Seed(item.first, item.second, "the scene that gives it"));
        for (int state : c.neighboursWithWork) {
            auto* scene = dynamic_cast<TSceneSkeleton*>(FindSceneObject(run.App(), state));
            ASSERT_NE(scene, nullptr);
            if (auto* h1 = dynamic_cast<vftest::TSceneWithWork<TScreen_03H1>*>(scene))
                h1->m_bWork = true;
            if (auto* p1 = dynamic_cast<vftest::TSceneWithWork<TScreen_03P1>*>(scene))
                p1->m_bWork = true;
            if (auto* s06 = dynamic_cast<vftest::TSceneWithWork<TScreen_06>*>(scene))
                s06->m_bWork = true;
            if (auto* s08 = dynamic_cast<vftest::TSceneWithWork<TScreen_08>*>(scene))
                s08->m_bWork = true;
        }
        if (c.zoom != 0) {
            ASSERT_TRUE(runWalk.OpenZoom(c.zoom));
        }
        ASSERT_TRUE(c.before(runWalk, run));
        ASSERT_TRUE(runWalk.Hint());
        kvVec2 expected;
        if (c.widget != nullptr) {
            kvWidget* w = gKvManager->FindWidget(c.widget);
            ASSERT_NE(w, nullptr);
            // The flight aims at the widget's centre cut to whole pixels. With a left edge of 100
            // and a width of 25 the x is 112, not 112.5; without the cut the comparison would fail
            // on odd sizes.
            expected.Set(float(int(w->GetLeft() + w->GetWidth() / 2)), float(int(w->GetTop() + w->GetHeight() / 2)));
        } else {
            expected.Set(float(c.x), float(c.y));
        }
        const THintManager& hints = run.App()->m_HintManager;
        EXPECT_TRUE(hints.IsFlightStarted(1));
        EXPECT_FLOAT_EQ(hints.GetFlightTarget(1).x, expected.x);
        EXPECT_FLOAT_EQ(hints.GetFlightTarget(1).y, expected.y);
        // Spent means that the hint is no longer available. A step in the main view, or a hint
        // with nothing to show, leaves it ready for use.
        EXPECT_EQ(!hints.IsHintAvailable(), c.spent) << "spent only at a use inside a close-up";
        // An x of 509 marks the two cases with nothing to do in the main view, and they must also
        // say so in the hint box. The close-ups' own "nothing" point has x 112 and its text is not
        // checked.
        if (c.x == 509) {
            EXPECT_EQ(run.App()->m_HintWindow.GetHintBoxText(), "Nothing to do here now...");
        }
    }
}

TEST_F(Screen03Test, ASlotNumberTheLockHasNotDoesNothing) {
    // The slot under its other name, clicked where it lies.
    const auto ClickSlot = [&](kvWidget* slot) {
        // Clicked by position because the slot is renamed during the test. Widget coordinates do
        // not contain the widescreen offset while mouse coordinates do, so it is added to x and
        // not to y.
        game.ClickAt(int(slot->GetLeft() + slot->GetWidth() / 2) + gKvManager->GetWidescreenOffset(),
                     int(slot->GetTop() + slot->GetHeight() / 2));
    };
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedGateParts());
    ASSERT_TRUE(walk.OpenZoom(3));
    kvWidget* slot = gKvManager->FindWidget("z3_Target_use_carnivalgate_part1");
    ASSERT_NE(slot, nullptr);
    // The valid numbers are 1 to 3. The names cover one above, one below, and two that begin with
    // a valid digit: code that read just the first character would take 12 and 1x for part 1.
    for (const char* name : {"z3_Target_use_carnivalgate_part7", "z3_Target_use_carnivalgate_part0",
                             "z3_Target_use_carnivalgate_part12", "z3_Target_use_carnivalgate_part1x"}) {
        SCOPED_TRACE(name);
        slot->SetRegisteredName(name);
        game.App()->m_HintWindow.ShowMessage("-");
        ClickSlot(slot);
        ASSERT_TRUE(walk.WaitUntilIdle());
        EXPECT_EQ(Comment(), "-") << "no comment without an item";
        // The first click came with an empty hand, this one comes with the real part 1. Neither
        // may set a flag, use up the item or show the part in the head.
        ASSERT_TRUE(HoldFromBar(game, walk, "inventory_carnivalgate_part1"));
        ClickSlot(slot);
        ASSERT_TRUE(walk.WaitUntilIdle());
        // The proper name is put back before the round ends, so the slot is itself again for the
        // next name and for the final click, which finds it by name.
        slot->SetRegisteredName("z3_Target_use_carnivalgate_part1");
        EXPECT_FALSE(Scene()->m_bCarnivalgateUsed0 || Scene()->m_bCarnivalgateUsed1 || Scene()->m_bCarnivalgateUsed2);
        EXPECT_TRUE(Inventory().HasItem("inventory_carnivalgate_part1"));
        EXPECT_TRUE(HasTarget("z3_Target_use_carnivalgate_part1"));
        EXPECT_EQ(game.Property("z3_part1_in", "Color"), "0x00ffffff");
    }
    // The box still holds the dash from the last round, so this text can only come from this
    // click. It proves that the renaming has left the slot working.
    ASSERT_TRUE(game.Click("z3_Target_use_carnivalgate_part1"));
    EXPECT_EQ(Comment(), "It seems the clown is missing a headwear...") << "the slot itself still speaks";
}

TEST_F(Screen03Test, ThePendingWorkWalkAsksEachNeighbourOnceAndEnds) {
    ASSERT_TRUE(EnterScene());
    TScreen_03* scene = Scene();
    // The neighbours without work of their own, so that every answer comes from the walk: 03H1's
    // first list done (scene 07's cut-scene not played), 02's ladder taken with nothing in hand.
    ASSERT_TRUE(walk.SeedFlag<TScreen_03H1>("03H1's first list done",
                                            [](TScreen_03H1& h1) { h1.m_iCurState = TScreen_03H1::STAGE_FIRST_DONE; }));
    ASSERT_TRUE(walk.SeedFlag<TScreen_02>("02's ladder taken", [](TScreen_02& house) { house.m_bRopeladderTaken = true; }));
    // The list goes in with the scenes already asked and comes back with those asked on the way,
    // in order. Its numbers are not the STATE_ values: scene 08 is 108 here, while the walkthrough
    // finds its state to be 20.
    std::vector<int> visited = {102};
    EXPECT_FALSE(scene->HasPendingWork(&visited));
    EXPECT_EQ(visited, (std::vector<int>{102, 103, 1031, 1032})) << "02 asked already: not again";
    visited.clear();
    EXPECT_FALSE(scene->HasPendingWork(&visited));
    // With an empty list scene 03 enters itself first, then its two puzzles, and asks scene 02
    // last. Scenes 06 and 08 do not appear as long as the tiles are unsolved and the gate is shut.
    EXPECT_EQ(visited, (std::vector<int>{103, 1031, 1032, 102}));
    // The list is deliberately not cleared. Scene 03 is now on it, so it must answer no and add
    // nothing; without that rule two neighbours would ask each other without end.
    EXPECT_FALSE(scene->HasPendingWork(&visited)) << "asked twice on one walk";
    EXPECT_EQ(visited.size(), 4u);
    // 06 after 03P1 is solved, 08 once the gate is open; 02, 04, 06 and 08 asked
    // in a cycle from 04 answer once each.
    ASSERT_TRUE(walk.SeedFlag<TScreen_03P1>("03P1 solved", [](TScreen_03P1& tiles) { tiles.m_iCurState = 2; }));
    ASSERT_TRUE(walk.SeedFlag<TScreen_06>("06's own finds made", [](TScreen_06& square) {
        square.m_bColouredStoneTaken = square.m_bLeavesClicked = square.m_bScissorsPart2Taken = true;
    }));
    ASSERT_TRUE(walk.SeedFlag<TScreen_08>("08's own finds made", [](TScreen_08& entrance) {
        entrance.m_bRedJewelTaken = entrance.m_bPaperPieceTaken = true;
    }));
    // The three flags are set directly and nothing is played, which is enough to make the walk go
    // on to scene 08.
    ASSERT_TRUE(walk.SeedFlag<TScreen_03>("the gate open", [](TScreen_03& s) {
        s.m_bCarnivalgateUsed0 = s.m_bCarnivalgateUsed1 = s.m_bCarnivalgateUsed2 = true;
    }));
    visited.clear();
    EXPECT_FALSE(SceneHasPendingWork(104, scene));
    visited = {104};
    EXPECT_FALSE(scene->HasPendingWork(&visited));
    // Now 106 and 108 are on the list, since the tiles are solved and the gate is open. 109 stands
    // before 102 because scene 08 follows its own neighbours to the end before scene 03 goes on to
    // its next one.
    EXPECT_EQ(visited, (std::vector<int>{104, 103, 1031, 1032, 106, 108, 109, 102})) << "08 asks 09 before 03";
    for (int state : {STATE_SCREEN_02, STATE_SCREEN_04, STATE_SCREEN_06, STATE_SCREEN_08}) {
        SCOPED_TRACE(state);
        // A new copy for each scene, so that anything one of them added would not hide a repeat by
        // the next. All four are already on the list and have to leave it unchanged.
        std::vector<int> walkFrom = visited;
        EXPECT_FALSE(FindSceneObject(game.App(), state)->HasPendingWork(&walkFrom));
        EXPECT_EQ(walkFrom, visited) << "each is asked once";
    }
    // With the panicle in hand the leaves are work here.
    ASSERT_TRUE(walk.Seed("inventory_panicle", "Panicle", "Scene_01"));
    // The neighbours are still without work, so the yes can come only from the panicle just
    // seeded, which turns the leaves into something to do.
    EXPECT_TRUE(SceneHasPendingWork(102, scene));
}

TEST_F(Screen03Test, ItsOwnStepNeverShowsAndAStepLeftOnScreenStays) {
    ASSERT_TRUE(EnterScene(1));
    TTutorialWindow& tutorial = game.App()->m_TutorialWindow;
    EXPECT_FALSE(tutorial.m_bTutorialVisible) << "\"target_hood\" is never shown";
    // The step exists in the scene with its target, although the window never shows it. Both
    // halves are checked, so a step that had merely been removed would not pass.
    EXPECT_EQ(Scene()->m_HoodStep.first, "target_hood");
    // A step another scene left on screen: scene 02's diary, over the HUD's book, shown as its
    // close-up 3 opens with scene 01's tutorial accepted; the player walks on to 03 with it.
    tutorial.SetEnabled(true);
    // Scene 02 shows its diary step only if the tutorial was accepted in scene 01. The flag is
    // seeded there because this game starts in scene 03 and never passes through 01.
    ASSERT_TRUE(walk.SeedFlag<TScreen_01>("the tutorial accepted in 01",
                                          [](TScreen_01& swamp) { swamp.m_bTutorialAccepted = true; }));
    // Three things must agree: the window's state with the step's target, the text widget being on
    // screen, and the text itself. It is used both before and after the visit to scene 03, so the
    // two moments are held to the same measure.
    const auto diaryShown = [&]() -> ::testing::AssertionResult {
        if (!tutorial.m_bTutorialVisible || tutorial.m_strTarget != "GAMEMENU_book")
            return ::testing::AssertionFailure() << "the window's step points at \"" << tutorial.m_strTarget << "\"";
        if (auto shown = game.Shown("tut_text"); !shown)
            return shown;
        // rfind with position 0 can match only at the very start, so this tests how the text
        // begins without needing the whole of it.
        if (game.Property("tut_text", "Text").rfind("When you discover something interesting", 0) != 0)
            return ::testing::AssertionFailure() << "the step reads " << game.Property("tut_text", "Text");
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_02));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(diaryShown()) << "scene 02's diary step";
    ASSERT_TRUE(game.Click("Target_Screen_03"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_03));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    // Here no step shows, and the window keeps 02's: back there, the diary step is on screen again.
    EXPECT_FALSE(game.HasWidget("tut_text")) << "scene 03 shows no step of its own";
    EXPECT_TRUE(tutorial.m_bTutorialVisible) << "scene 03 closes no step of another scene";
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_02));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(diaryShown()) << "the step left on screen, back in 02";
}

// Adds nothing to the fixture. Its separate name makes the long walkthrough a suite of its own,
// which can be run or left out by a filter.
class Screen03WalkthroughTest : public Screen03Test {};

TEST_F(Screen03WalkthroughTest, FromTheLeavesThroughTheTrunkAndTheLockToSceneEight) {
    // Made before the game starts and kept until the end of the test, so that it lives through
    // every text the walkthrough brings up before the final check.
    vftest::TextLookupRecord texts;
    ASSERT_TRUE(EnterScene());
    ASSERT_EQ(game.State(), STATE_SCREEN_03);
    // Zoom 1: the leaves swept with the panicle of scene 01, the pruner under them.
    ASSERT_TRUE(walk.Seed("inventory_panicle", "Panicle", "Scene_01"));
    ASSERT_TRUE(walk.OpenZoom(1));
    // An empty click first, to get the comment, and the item afterwards. The order cannot be
    // turned round, because the spot is finished once the panicle has been used.
    ASSERT_TRUE(game.Click("z1_Target_use_panicle"));
    EXPECT_EQ(Comment(),
              "There is something under these dried leaves. It is necessary to remove them to see what exactly.");
    ASSERT_TRUE(UseAndWait("inventory_panicle", "z1_Target_use_panicle"));
    EXPECT_EQ(game.Property("z1_i_gardenpruner", "Visible"), "1") << "the pruner lies bare";
    ASSERT_TRUE(ClickAndWait("z1_i_gardenpruner"));
    EXPECT_FALSE(Scene()->IsZoomOpen(0)) << "zoom 1 is done";
    EXPECT_TRUE(Inventory().HasItem("inventory_gardenpruner"));
    EXPECT_FALSE(Inventory().HasItem("inventory_panicle"));
    // Back to scene 02 and here again.
    ASSERT_TRUE(OutAndBack("Target_Back", STATE_SCREEN_02));
    // Zoom 2: the key of scene 02, the lid, the handle and the rag, the screwdriver of 06H1, the mirror.
    ASSERT_TRUE(walk.Seed("inventory_key", "Key", "Scene_02"));
    ASSERT_TRUE(walk.Seed("inventory_screwdriver", "Screwdriver", "Scene_06H1"));
    ASSERT_TRUE(walk.OpenZoom(2));
    ASSERT_TRUE(game.Click("z2_Target_use_key"));
    EXPECT_EQ(Comment(), "It's locked. I have to find the key to open it.");
    ASSERT_TRUE(UseAndWait("inventory_key", "z2_Target_use_key"));
    // The lid opens only after the key, and the things inside can be taken only after the lid. The
    // mirror needs the screwdriver as well and is taken last, so it is the pickup that shuts the
    // close-up.
    ASSERT_TRUE(ClickAndWait("z2_Target_wardrobetrunk"));
    EXPECT_EQ(game.Property("handle", "Visible"), "1") << "the trunk's contents in the main view";
    ASSERT_TRUE(ClickAndWait("z2_i_handle"));
    ASSERT_TRUE(ClickAndWait("z2_i_rag"));
    ASSERT_TRUE(UseAndWait("inventory_screwdriver", "z2_Target_use_screwdriver"));
    ASSERT_TRUE(ClickAndWait("z2_i_mirror"));
    EXPECT_FALSE(Scene()->IsZoomOpen(1)) << "zoom 2 is done";
    // Zoom 3: the headwear of scene 02, the nose of 07, the collar of 06.
    ASSERT_TRUE(SeedGateParts());
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_TRUE(game.Click("z3_Target_info_gate"));
    EXPECT_EQ(Comment(), "The lock on the gates look like clown head with some details missing...");
    for (const char* n : {"1", "2", "3"})
        ASSERT_TRUE(UseAndWait(std::string("inventory_carnivalgate_part") + n,
                               std::string("z3_Target_use_carnivalgate_part") + n));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_5"));
    // Restarted with the gate already open. The inventory, the hidden way into zoom 3 and the
    // click into scene 08 below are thus checked on the loaded game, not on the one that was
    // played.
    ASSERT_TRUE(walk.RestartAndCompare());
    for (const char* item :
         {"inventory_gardenpruner", "inventory_handle", "inventory_rag", "inventory_mirror", "inventory_screwdriver"})
        EXPECT_TRUE(Inventory().HasItem(item)) << item;
    // Everything used up on the way has to stay gone after the restart. The screwdriver is in the
    // list above because its use does not consume it.
    for (const char* item : {"inventory_panicle", "inventory_key", "inventory_carnivalgate_part1",
                             "inventory_carnivalgate_part2", "inventory_carnivalgate_part3"})
        EXPECT_FALSE(Inventory().HasItem(item)) << item;
    EXPECT_FALSE(game.Shown("Target_zoom_3"));
    ASSERT_TRUE(game.Click("Tagret_Screen_08"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_08));
    EXPECT_EQ(game.State(), 20);
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

}   // namespace

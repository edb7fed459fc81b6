// Scene 02, the house with the broken rope ladder, played by clicks on the real game from
// "-screen 102": the way back that only comments, the ladder and the ivy bush in both orders and
// the way to scene 04 they open, the water's two comments, the bucket's place, the close-ups'
// completions, the scissors shared with scene 06, the priest and his cut-scene across a restart,
// the diary step, the hints, the pending work asked around the exits, and the walkthrough.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_02.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_03H1.h"
#include "game/scenes/Screen_03P1.h"
#include "game/scenes/Screen_04.h"
#include "game/scenes/Screen_06.h"
#include "game/scenes/Screen_08.h"
#include "game/scenes/Screen_10P1.h"
#include "platform/WidgetManager.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"
#include "tests/support/PlainScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The tests pass these strings to the animation manager as they stand. A path that no container
// answers to makes Played report false, so an expectation that something has not played would then
// pass without testing anything.
const char* const kLoopAfterStart1 = "screen\\screen_02\\loop_after_start1.xml";
const char* const kLoopAfterStaircase = "screen\\screen_02\\loop_after_staircase.xml";
const char* const kLoopAfterIvyBush = "screen\\screen_02\\loop_after_ivi_bush.xml";
const char* const kLoopAfterStart2 = "screen\\screen_02\\loop_after_start2.xml";
const char* const kUseRopeLadder = "screen\\screen_02\\zoom_3\\z3_use_ropeladder.xml";
const char* const kUseIvyBush = "screen\\screen_02\\zoom_3\\z3_use_ivy_bush.xml";
const char* const kCrossbars = "screen\\screen_02\\zoom_3\\z3_crossbars.xml";
const char* const kDuckweed = "screen\\screen_02\\zoom_1\\z1_duckweed.xml";
const char* const kHouseEscape = "screen\\Screen_02\\house_escape.xml";

// The tests compare this with the whole text of the hint box, so a change in wording or
// punctuation has to be made here too.
const char* const kBackComment =
    "No way. I'm not going to come back to alligators. I think I should search for my missing friends instead.";

// This tells the state at the moment of the call. To catch a short animation a test has to ask
// right after the click and a Step, as after a wait for idle it may have ended already.
bool Running(const char* path) { return TSceneSkeleton::IsAnimationRunning(path); }

// How often an animation was started: its container exists and has left frame 0 or runs.
bool Played(const char* path) {
    // A missing container counts as not played. An animation that has ended is recognised by the
    // later frame it rests on, so one stopped and rewound to frame 0 would read as never started.
    const AnimationContainer* animation = gAnimationManager->FindAnimation(path);
    return animation != nullptr && (animation->IsPlaying() || animation->currentFrame > 0);
}

// One run of the game in scene 02, with the walk's steps the tests share.
class Screen02Run {
public:
    // Runs begin with drawing off. A test that wants frames drawn calls SetDrawing(true) itself,
    // before Start or in the middle of the run.
    Screen02Run() { game.SetDrawing(false); }

    // A new game in scene 02 alone ("-screen 102"), which lets the test seed.
    ::testing::AssertionResult Start(int difficulty = 1, bool tutorial = false) {
        // The menu must be up before a new game can be asked for. Here and in the helpers below,
        // the first step that fails is handed back as it is, so the ASSERT_TRUE in the test prints
        // that step's own message.
        if (auto menu = game.BootToMenu({"-screen", "102"}); !menu)
            return menu;
        return walk.NewGame(difficulty, tutorial);
    }
    // The scene is looked up afresh at each call because a restart makes the scenes again. A
    // pointer kept from before a restart must not be used after it; call this again instead.
    TScreen_02* Scene() const { return FindScene<TScreen_02>(game.App()); }
    TInventory& Inventory() const { return game.App()->m_Inventory; }
    std::string Comment() const { return game.App()->m_HintWindow.GetHintBoxText(); }
    TTutorialWindow& Tutorial() const { return game.App()->m_TutorialWindow; }
    // The target's name counts only while the tutorial window is visible. With the window hidden
    // the answer is empty, whatever m_strTarget still holds.
    std::string Anchor() const { return Tutorial().m_bTutorialVisible ? Tutorial().m_strTarget : std::string(); }

    ::testing::AssertionResult ClickAndWait(const std::string& widget) {
        // This returns after the effects of the click have come to rest. A test that wants to see
        // an animation in mid-course uses game.Click and Step instead.
        if (auto click = game.Click(widget); !click)
            return click;
        return walk.WaitUntilIdle();
    }
    // The bar slid in as a player brings it: the mouse down over it (its button lies under a
    // close-up's closing margin).
    ::testing::AssertionResult OpenBar() {
        // The x is counted from the widescreen offset: with an offset of 100 the mouse goes to
        // 612, with none to 512. The Step after it gives the game a turn with the mouse there
        // before the wait for the open bar begins.
        game.MoveTo(gKvManager->GetWidescreenOffset() + 512, 745);
        game.Step();
        if (auto open = game.RunUntil([&] { return game.App()->m_Inventory.IsHudOpen(); }, "the bar"); !open)
            return open;
        return walk.WaitUntilIdle();
    }
    // The item taken from the bar and used on the target.
    ::testing::AssertionResult Use(const std::string& item, const std::string& target) {
        // The item can be picked only from an open bar, so the bar comes first. There is no wait
        // after the use, which lets a caller watch the animation that the use starts.
        if (auto bar = OpenBar(); !bar)
            return bar;
        return walk.UseItemOn(item, target);
    }
    ::testing::AssertionResult UseAndWait(const std::string& item, const std::string& target) {
        if (auto use = Use(item, target); !use)
            return use;
        return walk.WaitUntilIdle();
    }
    // Into a neighbour by its exit, up and idle there.
    ::testing::AssertionResult GoTo(const std::string& exit, int state) { return walk.Enter(exit, state); }
    // Back from scene 03 or 04 by its way back, into scene 02 again.
    ::testing::AssertionResult BackTo02() { return GoTo("Target_Back", STATE_SCREEN_02); }
    // The ladder hung and the bush on it, in that order or the other, in zoom 3 (opened here).
    ::testing::AssertionResult MendLadder(bool ladderFirst) {
        // Both items must be in the inventory already. Zoom 3 is left open at the end, so a caller
        // can go straight on to z3_Target_Screen_04.
        if (auto open = walk.OpenZoom(3); !open)
            return open;
        // Both items go on the same target, which stays until the second one is used. The vector
        // type is written out in both branches because the conditional operator does not accept
        // bare braced lists.
        for (const char* item : ladderFirst ? std::vector<const char*>{"inventory_ropeladder", "inventory_ivy_bush"}
                                            : std::vector<const char*>{"inventory_ivy_bush", "inventory_ropeladder"})
            if (auto use = UseAndWait(item, "z3_Target_use_ropeladder"); !use)
                return use;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult SeedLadderItems() {
        if (auto ladder = walk.Seed("inventory_ropeladder", "Ropeladder", "Screen_02"); !ladder)
            return ladder;
        return walk.Seed("inventory_ivy_bush", "Ivy Bush", "Screen_02");
    }
    // 10P1 has left its first stage, as the kite puzzle will once it is built.
    ::testing::AssertionResult SeedPriestStage() {
        // The stage is written straight into 10P1 without a visit to it. Without this seed a
        // return to scene 02 shows no escape.
        return walk.SeedFlag<TScreen_10P1>("10P1 stage 1", [](TScreen_10P1& kites) { kites.m_iCurState = 1; });
    }
    // The priest's escape seeded and seen: out to 03 and back, the escape played.
    ::testing::AssertionResult LetPriestEscape() {
        // The order matters: the stage is seeded first, then scene 02 is left and entered again,
        // as the escape belongs to the return. The call has to be made from scene 02, and since
        // the return waits for idle, the escape is over when this ends.
        if (auto seeded = SeedPriestStage(); !seeded)
            return seeded;
        if (auto out = GoTo("Target_Screen_03", STATE_SCREEN_03); !out)
            return out;
        return BackTo02();
    }
    // A hint's point lies on the widget (its centre, or a drawn pixel of a pickable near it).
    bool Inside(const std::string& widget, const kvVec2& point) const {
        // The right and bottom edges are outside: with Left 100 and Width 50, an x of 100 is
        // inside and 150 is not. The properties come as text, and std::stoi throws if one of them
        // does not begin with a number.
        const int left = std::stoi(game.Property(widget, "Left")), top = std::stoi(game.Property(widget, "Top"));
        const int width = std::stoi(game.Property(widget, "Width")), height = std::stoi(game.Property(widget, "Height"));
        return point.x >= left && point.x < left + width && point.y >= top && point.y < top + height;
    }

    // The walk is built from the game, so the game has to stay declared before it: members are
    // constructed in the order of declaration and destroyed in the reverse order.
    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
};

// The fixture is itself a run, so a test calls Start, walk and game directly. Tests that go
// through several cases from a new game make a local Screen02Run for each case and leave the
// fixture's own game unstarted.
class Screen02Test : public ::testing::Test, public Screen02Run {};

TEST_F(Screen02Test, TheWayBackOnlyComments) {
    ASSERT_TRUE(Start());
    // The second click shows that the comment is repeated and that the way back does not open
    // after a first refusal.
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(ClickAndWait("Target_Back"));
        EXPECT_EQ(game.State(), STATE_SCREEN_02);
        EXPECT_EQ(Comment(), kBackComment);
        // The state alone would not prove that the player stays, since it could still be 02 while
        // a change is already under way.
        EXPECT_FALSE(Scene()->IsScreenChangePending());
    }
}

TEST_F(Screen02Test, OnlyZoomThreeSparklesAndOnlyAtTheEasiestDifficulty) {
    for (const int difficulty : {1, 2, 3}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        // The run is local to the loop body, so each difficulty gets its own game and nothing
        // carries over from the one before.
        Screen02Run r;
        r.game.SetDrawing(true);
        ASSERT_TRUE(r.Start(difficulty));
        // Expected true in the first pass and false for difficulties 2 and 3, while the particles
        // of zooms 1 and 2 are expected hidden in all three passes.
        EXPECT_EQ(r.game.Shown("Particle_zoom_3"), difficulty == 1);
        EXPECT_FALSE(r.game.Shown("Particle_zoom_1"));
        EXPECT_FALSE(r.game.Shown("Particle_zoom_2"));
    }
}

TEST_F(Screen02Test, TheSaveHoldsTheScenesMembersInTheElementsOrder) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ClickAndWait("Target_Back"));
    // The save is written now, without leaving the scene, so that the element can be read back
    // while the game is still running.
    game.App()->SaveIfInScene();
    const std::string saved = walk.SavedElements({"Screen_02State"})[0];
    // The order in this list is what the test holds fast. A member added to the save or moved
    // within it goes to the matching place here.
    const char* const order[] = {
        "version", "m_bZoom1", "m_bZoom2", "m_bZoom3", "m_bZoom4", "m_bIvyBrushUsed", "m_bRopeLadderUsed",
        "m_bPuzzleTaken", "m_bUmbrellaUsed", "m_bMagnetOnLineUsed", "m_bKeyTaken", "m_bGardenprunerUsed",
        "m_bIvyBushTaken", "m_bCarnivalgatePart1Taken", "m_bScissorsPart2Used", "m_bScissorsUsed",
        "m_bScissorsTaken", "m_bSeineTaken", "m_bRopeladderTaken", "m_bHandleUsed", "m_bNailPullerTaken",
        "m_bFirstClickMagnet", "m_bZ3S04OnceUsed", "m_iRopeLadderClick", "m_bBucketUsed",
        "m_bBucketWithWaterTaken", "m_bTrapezeBarTaken", "m_bTrailer1Playing", "m_bTrailer1Played",
        "m_bPriestAvailable", "m_bZ4DoorClicked", "HiddenObjectGame"};
    // The search for a name starts where the one before it was found, so a name that stands too
    // early in the text is not found and the test fails.
    size_t at = 0;
    for (const char* name : order) {
        // A name is sought first as an attribute, such as " m_bZoom1=", and the space and the
        // equals sign make it match as a whole name. If it is no attribute anywhere in the text,
        // it is sought as the start of an element, such as "<HiddenObjectGame". The first find has
        // no starting point on purpose: an attribute in the wrong place must fail, not fall
        // through to the element form.
        const size_t found = saved.find(std::string(" ") + name + "=") != std::string::npos
                                 ? saved.find(std::string(" ") + name + "=", at)
                                 : saved.find(std::string("<") + name, at);
        ASSERT_NE(found, std::string::npos) << name << " after the one before it in " << saved;
        at = found;
    }
    EXPECT_NE(saved.find(" m_iRopeLadderClick=\"7\""), std::string::npos) << "nothing changes it";
}

TEST_F(Screen02Test, LadderAndIvyBushInEitherOrderOpenTheWayUp) {
    for (const bool ladderFirst : {true, false}) {
        SCOPED_TRACE(ladderFirst ? "ladder first" : "bush first");
        Screen02Run r;
        vftest::GameHarness& run = r.game;
        vftest::SceneWalk& runWalk = r.walk;
        ASSERT_TRUE(run.BootToMenu({"-screen", "102"}));
        ASSERT_TRUE(runWalk.NewGame(1, false));
        ASSERT_TRUE(runWalk.Seed("inventory_ropeladder", "Ropeladder", "Screen_02"));
        ASSERT_TRUE(runWalk.Seed("inventory_ivy_bush", "Ivy Bush", "Screen_02"));
        TScreen_02* scene = FindScene<TScreen_02>(run.App());
        // With neither item used the first loop runs. From here on exactly which of the four loops
        // runs tells how far the ladder is mended.
        ASSERT_TRUE(Running(kLoopAfterStart1));
        ASSERT_TRUE(runWalk.OpenZoom(3));
        // A click with nothing on the cursor leaves the ladder as it is and only brings the
        // comment.
        ASSERT_TRUE(run.Click("z3_Target_use_ropeladder"));
        EXPECT_EQ(run.App()->m_HintWindow.GetHintBoxText(), "Rope ladder to the second floor is broken...");
        ASSERT_TRUE(r.Use(ladderFirst ? "inventory_ropeladder" : "inventory_ivy_bush",
                                      "z3_Target_use_ropeladder"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_FALSE(Running(kLoopAfterStart1));
        EXPECT_TRUE(Running(ladderFirst ? kLoopAfterStaircase : kLoopAfterIvyBush));
        // Played is asked and not Running, because the wait for idle would have let wrongly
        // started crossbars run to their end unseen.
        EXPECT_FALSE(Played(kCrossbars)) << "one of the two is not enough";
        EXPECT_TRUE(run.Shown("z3_Target_use_ropeladder"));
        EXPECT_FALSE(run.Shown("z3_Target_Screen_04"));
        // A restart keeps the first loop off: the used one runs in its place.
        ASSERT_TRUE(runWalk.CloseZoom());
        ASSERT_TRUE(runWalk.RestartAndCompare());
        EXPECT_FALSE(Running(kLoopAfterStart1));
        EXPECT_TRUE(Running(ladderFirst ? kLoopAfterStaircase : kLoopAfterIvyBush));
        // The restart made the scenes again, so the pointer taken before it is replaced before its
        // flags are read below.
        scene = FindScene<TScreen_02>(run.App());
        ASSERT_TRUE(r.OpenBar());
        ASSERT_TRUE(runWalk.OpenZoom(3));

        // This is the animation of the item still to come: with the ladder used first it is the
        // bush's, otherwise the ladder's.
        const char* second = ladderFirst ? kUseIvyBush : kUseRopeLadder;
        // Use and not UseAndWait, since the next lines need the game while the second animation is
        // still running.
        ASSERT_TRUE(r.Use(ladderFirst ? "inventory_ivy_bush" : "inventory_ropeladder",
                                      "z3_Target_use_ropeladder"));
        run.Step();
        EXPECT_TRUE(Running(second));
        EXPECT_FALSE(Played(kCrossbars)) << "the crossbars wait for the end of the second animation";
        // The second animation is followed to its end, and one further Step gives the scene its
        // turn to start the crossbars. Waiting for idle here would skip over the moment being
        // tested.
        ASSERT_TRUE(run.RunUntil([&] { return !Running(second); }, "the second use's end"));
        run.Step();
        EXPECT_TRUE(Running(kCrossbars));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        // After the crossbars the last loop must be the one left running. A loop from an earlier
        // stage still running beside it would show the old ladder together with the mended one.
        EXPECT_TRUE(Running(kLoopAfterStart2));
        EXPECT_FALSE(Running(kLoopAfterStaircase));
        EXPECT_FALSE(Running(kLoopAfterIvyBush));
        EXPECT_FALSE(Running(kLoopAfterStart1));
        EXPECT_TRUE(scene->m_bRopeLadderUsed && scene->m_bIvyBrushUsed);
        EXPECT_FALSE(run.App()->m_Inventory.HasItem("inventory_ropeladder"));
        EXPECT_FALSE(run.App()->m_Inventory.HasItem("inventory_ivy_bush"));
        EXPECT_TRUE(run.Shown("z3_Target_Screen_04")) << "the way up replaces the use target";
        EXPECT_FALSE(run.Shown("z3_Target_use_ropeladder"));
    }
}

TEST_F(Screen02Test, TakingTheWayUpOnceHidesZoomThreeAndShowsTheExit) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(SeedLadderItems());
    ASSERT_TRUE(MendLadder(true));
    // The ladder is mended at this point but not climbed, and it is the climb that takes the
    // close-up away.
    EXPECT_EQ(game.Property("Target_zoom_3", "Visible"), "1") << "before the climb the close-up stays";
    ASSERT_TRUE(GoTo("z3_Target_Screen_04", STATE_SCREEN_04));
    EXPECT_TRUE(Scene()->m_bZ3S04OnceUsed);
    // IsZoomOpen counts from 0 while OpenZoom counts from 1, so 2 means zoom 3 here. The same
    // shift holds wherever the two appear together in these tests.
    EXPECT_FALSE(Scene()->IsZoomOpen(2)) << "left with the close-up closed";
    ASSERT_TRUE(BackTo02());
    // Drawing was off for the steps up to here. It is switched on and one Step made before the
    // test asks what is shown.
    game.SetDrawing(true);
    game.Step();
    EXPECT_FALSE(game.Shown("Target_zoom_3"));
    EXPECT_TRUE(game.Shown("Target_Screen_04"));
    // The hidden close-up has to follow from the saved progress, not just from the visit that has
    // just ended.
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_FALSE(game.Shown("Target_zoom_3"));
    // This exit lies in the main view and is another widget than z3_Target_Screen_04 inside the
    // close-up, which can no longer be reached.
    ASSERT_TRUE(GoTo("Target_Screen_04", STATE_SCREEN_04)) << "the main view's way to 04";
}

TEST_F(Screen02Test, TheWaterNeedsTwoEmptyClicksAndOnlyTheFirstStirsTheDuckweed) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(walk.OpenZoom(1));
    // A plain click and a single Step, as the duckweed's animation must be caught while it runs.
    ASSERT_TRUE(game.Click("z1_Target_use_magnet_on_line"));
    game.Step();
    EXPECT_EQ(Comment(), "There is something in there. It seems something metallic.");
    EXPECT_TRUE(Running(kDuckweed));
    // The duckweed has to come to rest first. Otherwise its first run could still be going when
    // the later clicks are checked for not starting it.
    ASSERT_TRUE(walk.WaitUntilIdle());
    // Two more clicks show that the second comment stays for good and does not take turns with the
    // first.
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(game.Click("z1_Target_use_magnet_on_line"));
        game.Step();
        EXPECT_EQ(Comment(), "It's very deep. Can't get it with my bare hands.");
        EXPECT_FALSE(Running(kDuckweed));
    }
    // The first click is remembered in its own flag, apart from the one for the magnet, which
    // clicks with an empty hand must leave false.
    EXPECT_TRUE(Scene()->m_bFirstClickMagnet);
    EXPECT_FALSE(Scene()->m_bMagnetOnLineUsed);
}

TEST_F(Screen02Test, TheBucketsPlaceShowsOnlyInZoomOneOnceTheKeyIsTaken) {
    game.SetDrawing(true);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(walk.Seed("inventory_umbrella", "Umbrella", "Screen_03H1"));
    ASSERT_TRUE(walk.OpenZoom(1));
    // The place for the bucket depends on two things, the open close-up and the taken key. The
    // test changes them one at a time: open without the key, open with it, closed with it, and
    // open again.
    EXPECT_FALSE(game.Shown("z1_Target_use_bucket"));
    EXPECT_FALSE(game.Shown("z1_i_key")) << "out of reach until the umbrella pulls it";
    ASSERT_TRUE(UseAndWait("inventory_umbrella", "z1_Target_use_umbrella"));
    EXPECT_TRUE(game.Shown("z1_i_key"));
    EXPECT_FALSE(game.Shown("z1_Target_use_bucket")) << "the key is still there";
    ASSERT_TRUE(ClickAndWait("z1_i_key"));
    EXPECT_TRUE(Inventory().HasItem("inventory_key"));
    EXPECT_TRUE(game.Shown("z1_Target_use_bucket"));
    ASSERT_TRUE(walk.CloseZoom());
    // The target's own Visible property is read here, so the target itself has to be switched off
    // and not merely be out of view with its close-up.
    EXPECT_EQ(game.Property("z1_Target_use_bucket", "Visible"), "0") << "not with the close-up closed";
    ASSERT_TRUE(walk.OpenZoom(1));
    EXPECT_TRUE(game.Shown("z1_Target_use_bucket"));
}

TEST_F(Screen02Test, TheScissorsLeaveTheInventoryAtTheSecondOfTheTwoScenes) {
    for (const bool usedInSix : {false, true}) {
        SCOPED_TRACE(usedInSix ? "used in 06 before" : "used here first");
        Screen02Run r;
        vftest::GameHarness& run = r.game;
        vftest::SceneWalk& runWalk = r.walk;
        ASSERT_TRUE(run.BootToMenu({"-screen", "102"}));
        ASSERT_TRUE(runWalk.NewGame(1, false));
        ASSERT_TRUE(runWalk.Seed("inventory_scissors", "Scissors", "Screen_02"));
        // Scene 06's use of the scissors is written as a flag, so the case needs no play there.
        // Without it scene 06 still has need of them.
        if (usedInSix) {
            ASSERT_TRUE(runWalk.SeedFlag<TScreen_06>("06's scissors used",
                                                     [](TScreen_06& trunk) { trunk.m_bScissorsUsed = true; }));
        }
        ASSERT_TRUE(runWalk.OpenZoom(2));
        ASSERT_TRUE(r.Use("inventory_scissors", "z2_Target_use_scissors"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_TRUE(FindScene<TScreen_02>(run.App())->m_bScissorsUsed);
        // Used here first, the scissors stay in the inventory for scene 06; with scene 06 already
        // served, this use is the last and they go.
        EXPECT_EQ(run.App()->m_Inventory.HasItem("inventory_scissors"), !usedInSix);
        EXPECT_EQ(run.App()->m_Cursor.GetAttachment(), nullptr) << "off the cursor in both cases";
        // A kept item could also be on its way back to the bar. The empty list shows that it is
        // there at once, without the flight.
        EXPECT_TRUE(run.App()->m_Inventory.GetFlyBackList().empty()) << "no flight back to the bar";
        EXPECT_TRUE(run.Shown("z2_i_seine"));
    }
}

TEST_F(Screen02Test, TheCloseUpsCompleteOnTheirLastItemAndZoomThreeNever) {
    ASSERT_TRUE(Start());
    // These are the items that scene 02 does not give itself. The scissors, the ivy bush and the
    // rope ladder are left out, as the steps below take them from the close-ups.
    ASSERT_TRUE(walk.Seed("inventory_umbrella", "Umbrella", "Screen_03H1"));
    ASSERT_TRUE(walk.Seed("inventory_magnet_on_line", "Magnet on Line", "Screen_05"));
    ASSERT_TRUE(walk.Seed("inventory_bucket", "Bucket", "Screen_06H1"));
    ASSERT_TRUE(walk.Seed("inventory_gardenpruner", "Gardenpruner", "Screen_03"));
    ASSERT_TRUE(walk.Seed("inventory_scissors_part2", "Scissors Fragment", "Screen_06"));
    ASSERT_TRUE(walk.Seed("inventory_handle", "Handle", "Screen_03"));
    struct Step {
        const char* what;
        std::function<::testing::AssertionResult()> act;
        // The number is a running total and not the gain of the single step, so a step that
        // completes nothing repeats the number before it.
        int completions;   // since the start
    };
    // The steps depend on their order, each working on what the earlier ones left. The total goes
    // to 1 with the bucket of water, after the key and the puzzle piece; to 2 with the seine,
    // after the bush, the gate part and the scissors; and to 3 with the nail puller, after the
    // rope ladder. A completed close-up closes by itself, which is why the next one is opened
    // without a CloseZoom.
    const std::vector<Step> steps = {
        {"zoom 1 opened", [&] { return walk.OpenZoom(1); }, 0},
        {"umbrella", [&] { return UseAndWait("inventory_umbrella", "z1_Target_use_umbrella"); }, 0},
        {"key", [&] { return ClickAndWait("z1_i_key"); }, 0},
        {"magnet", [&] { return UseAndWait("inventory_magnet_on_line", "z1_Target_use_magnet_on_line"); }, 0},
        {"puzzle piece", [&] { return ClickAndWait("z1_Target_pazzle"); }, 0},
        {"bucket", [&] { return UseAndWait("inventory_bucket", "z1_Target_use_bucket"); }, 0},
        {"bucket with water, the third item", [&] { return ClickAndWait("z1_bucket_with_water"); }, 1},
        {"zoom 2 opened", [&] { return walk.OpenZoom(2); }, 1},
        {"pruner", [&] { return UseAndWait("inventory_gardenpruner", "z2_Target_use_gardenpruner"); }, 1},
        {"ivy bush", [&] { return ClickAndWait("z2_i_ivy_bush"); }, 1},
        {"gate part 1", [&] { return ClickAndWait("z2_i_carnivalgate_part1"); }, 1},
        {"scissors fragment", [&] { return UseAndWait("inventory_scissors_part2", "z2_Target_use_scissors_part2"); }, 1},
        {"scissors", [&] { return ClickAndWait("z2_i_scissors"); }, 1},
        {"scissors used", [&] { return UseAndWait("inventory_scissors", "z2_Target_use_scissors"); }, 1},
        {"seine, the fourth item", [&] { return ClickAndWait("z2_i_seine"); }, 2},
        {"zoom 3 mended",
         [&] {
             // The bush goes on first because the rope ladder is still in zoom 4 at this point.
             // Zoom 3 does not complete, so it has to be closed by hand before zoom 4 can be
             // opened.
             if (auto open = walk.OpenZoom(3); !open)
                 return open;
             if (auto ladder = UseAndWait("inventory_ivy_bush", "z3_Target_use_ropeladder"); !ladder)
                 return ladder;
             return walk.CloseZoom();
         },
         2},
        {"zoom 4 opened", [&] { return walk.OpenZoom(4); }, 2},
        {"rope ladder", [&] { return ClickAndWait("z4_i_ropeladder"); }, 2},
        {"handle", [&] { return UseAndWait("inventory_handle", "z4_Target_use_handle"); }, 2},
        {"nail puller, the second item", [&] { return ClickAndWait("z4_nail_puller2"); }, 3},
        {"zoom 3 mended to the end",
         [&] {
             // The second item finishes the ladder, and yet the total stays at 3: mending it does
             // not count as completing the close-up.
             if (auto open = walk.OpenZoom(3); !open)
                 return open;
             return UseAndWait("inventory_ropeladder", "z3_Target_use_ropeladder");
         },
         3},
    };
    // The count before the first step is subtracted, so the table does not depend on what the
    // counter held when the test began.
    const int before = walk.Completions();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(s.act());
        EXPECT_EQ(walk.Completions() - before, s.completions);
    }
    TScreen_02* scene = Scene();
    // The scene's own list of targets is searched by widget name, which tells whether a target has
    // been removed and not just whether it can be seen.
    const auto hasTarget = [scene](const std::string& name) {
        const auto& targets = scene->GetTargets();
        return std::any_of(targets.begin(), targets.end(), [&](const TargetObject& t) { return t.widget == name; });
    };
    EXPECT_FALSE(hasTarget("Target_zoom_1") || hasTarget("Target_zoom_2") || hasTarget("Target_zoom_4"));
    EXPECT_TRUE(hasTarget("Target_zoom_3")) << "zoom 3 goes only with the climb to 04";
    EXPECT_TRUE(Inventory().HasItem("inventory_scissors")) << "scene 06 has not used them yet";
}

TEST_F(Screen02Test, ThePriestEscapesOnlyAfterTheKitePuzzleMovedOn) {
    game.SetDrawing(true);
    ASSERT_TRUE(Start());
    // The first round trip is made without the seed. It shows that coming back alone does not
    // bring the priest out, so the later escape is due to 10P1.
    ASSERT_TRUE(GoTo("Target_Screen_03", STATE_SCREEN_03));
    ASSERT_TRUE(BackTo02());
    EXPECT_FALSE(Played(kHouseEscape));
    EXPECT_FALSE(game.Shown("priest"));
    EXPECT_EQ(Scene()->m_iCurState, 0);
    ASSERT_TRUE(LetPriestEscape());
    EXPECT_EQ(Scene()->m_iCurState, 1);
    EXPECT_TRUE(Scene()->m_bPriestAvailable);
    EXPECT_TRUE(game.Shown("priest"));
    // The bar must not be there yet; it appears after the priest's cut-scene.
    EXPECT_FALSE(game.Shown("trapeze_bar"));
    // Once only: the next visit shows him standing there.
    ASSERT_TRUE(GoTo("Target_Screen_03", STATE_SCREEN_03));
    // The return is made by hand because BackTo02 waits for idle, and a second escape would then
    // have ended before it could be noticed.
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_02));
    ASSERT_TRUE(walk.SceneUp());
    // A few steps give a wrongly repeated escape time to start. Running is the right question
    // after them, as Played could still be true from the first visit.
    game.Step(5);
    EXPECT_FALSE(Running(kHouseEscape));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(game.Shown("priest"));
}

TEST_F(Screen02Test, ThePriestsCutSceneHidesTheHudResumesAfterARestartAndLeavesTheTrapezeBar) {
    game.SetDrawing(true);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(LetPriestEscape());
    // No wait for idle follows, since the cut-scene has to be caught while it plays. The steps
    // after the click give it time to hide the HUD and put up its skip button.
    ASSERT_TRUE(game.Click("priest"));
    game.Step(20);
    EXPECT_TRUE(Inventory().IsHudHidden());
    EXPECT_TRUE(Scene()->m_bTrailer1Playing);
    ASSERT_TRUE(game.HasWidget("T1020_skip"));
    EXPECT_EQ(game.Property("T1020_skip", "OnClickCallback"), "TrailerSkipBtn1020");
    // Saved while the priest speaks, and quit (the close itself saves nothing with the HUD
    // away), the cut-scene starts again from its beginning when the player comes back.
    game.App()->SaveIfInScene();
    game.RequestClose();
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_02));
    // The skip button serves as the sign that the cut-scene is up again, and no click on the
    // priest is needed for it.
    ASSERT_TRUE(game.RunUntil([&] { return game.HasWidget("T1020_skip"); }, "the cut-scene again"));
    EXPECT_TRUE(game.App()->m_Inventory.IsHudHidden());
    // An interrupted cut-scene must not count as played, or the restart would drop it and the
    // trapeze bar with it.
    EXPECT_FALSE(FindScene<TScreen_02>(game.App())->m_bTrailer1Played);
    ASSERT_TRUE(walk.SkipTrailer(TScreen_02::TRAILER1_NUMBER));
    // The pointer is fetched after the restart, and this scene object serves until the next
    // restart at the end of the test.
    TScreen_02* scene = FindScene<TScreen_02>(game.App());
    EXPECT_TRUE(scene->m_bTrailer1Played);
    EXPECT_FALSE(game.App()->m_Inventory.IsHudHidden());
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_23"));
    EXPECT_TRUE(game.NotOneColour()) << "the scene is back, not a black screen";
    EXPECT_TRUE(game.Shown("trapeze_bar"));
    ASSERT_TRUE(ClickAndWait("trapeze_bar"));
    EXPECT_TRUE(scene->m_bTrapezeBarTaken);
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_trapeze_bar"));
    // The played flag has to come through the save. If it did not, the continued game would start
    // the cut-scene over again.
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_FALSE(game.HasWidget("T1020_skip")) << "played to its end: never again";
}

class Screen02DiaryTest : public Screen02Test {
protected:
    // Scene 01's tutorial accepted in this run, as its question would have it.
    ::testing::AssertionResult StartAccepted() {
        // The tutorial is switched on in the new game and then accepted in scene 01. Both are
        // needed: switched on alone, zoom 3 starts no step, as one of the tests below shows.
        if (auto start = Start(1, true); !start)
            return start;
        return walk.SeedFlag<TScreen_01>("the tutorial accepted",
                                        [](TScreen_01& swamp) { swamp.m_bTutorialAccepted = true; });
    }
};

TEST_F(Screen02DiaryTest, ZoomThreePointsAtTheBookAndTheDiaryEndsTheStep) {
    game.SetDrawing(true);
    ASSERT_TRUE(StartAccepted());
    ASSERT_TRUE(walk.OpenZoom(1));
    // The step counts from -1, not started, to 0 with the arrow on the book, 1 with the diary open
    // and 2 with it closed again.
    EXPECT_EQ(Scene()->m_iTutorialStep, -1) << "only zoom 3 starts it";
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(walk.OpenZoom(3));
    EXPECT_EQ(Scene()->m_iTutorialStep, 0);
    EXPECT_EQ(Anchor(), "GAMEMENU_book");
    // The text on the screen is compared with the scene's own table, so a change of wording there
    // needs no change here.
    EXPECT_EQ(game.Property("tut_text", "Text"), Scene()->m_TutorialSteps[0].second);
    EXPECT_TRUE(game.Shown("tut_text"));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_4"));
    // The arrow points at the book: the anchor lies over the book button.
    EXPECT_EQ(game.Property("GAMEMENU_book", "Left"), game.Property("GAMEMENU_book_button", "Left"));
    EXPECT_EQ(game.Property("GAMEMENU_book", "Top"), game.Property("GAMEMENU_book_button", "Top"));
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(walk.OpenZoom(3));
    EXPECT_EQ(Scene()->m_iTutorialStep, 0) << "opened again: the same step";
    // Opening the diary already hides the arrow and its text; closing it afterwards moves the step
    // on to its end.
    ASSERT_TRUE(ClickAndWait("GAMEMENU_book_button"));
    ASSERT_TRUE(game.App()->m_InGameMenu.IsJournalOpen());
    EXPECT_EQ(Scene()->m_iTutorialStep, 1);
    EXPECT_FALSE(Tutorial().m_bTutorialVisible);
    EXPECT_FALSE(game.Shown("tut_text"));
    ASSERT_TRUE(walk.ClickKey("OnMenuBookButtonCloseClick"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(game.App()->m_InGameMenu.IsJournalOpen());
    EXPECT_EQ(Scene()->m_iTutorialStep, 2);
    EXPECT_FALSE(Tutorial().m_bTutorialVisible);
}

TEST_F(Screen02DiaryTest, TheDiaryOpenedInAnotherSceneMovesTheStepOn) {
    ASSERT_TRUE(StartAccepted());
    // The step is started here in scene 02, and the diary is left unopened so that scene 03 can be
    // the place where it is opened.
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_EQ(Anchor(), "GAMEMENU_book");
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(GoTo("Target_Screen_03", STATE_SCREEN_03));
    ASSERT_TRUE(ClickAndWait("GAMEMENU_book_button"));
    // Scene 02 is not on the screen now, but it still exists and its step can be read through
    // Scene().
    EXPECT_EQ(Scene()->m_iTutorialStep, 1) << "scene 02 hears of the diary from scene 03";
    EXPECT_FALSE(Tutorial().m_bTutorialVisible);
    ASSERT_TRUE(walk.ClickKey("OnMenuBookButtonCloseClick"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Scene()->m_iTutorialStep, 2);
    ASSERT_TRUE(BackTo02());
    // With the step at 2, opening the same close-up that started it must not bring the arrow back.
    ASSERT_TRUE(walk.OpenZoom(3));
    EXPECT_FALSE(Tutorial().m_bTutorialVisible) << "the step is over";
}

TEST_F(Screen02DiaryTest, WithoutTheTutorialAcceptedZoomThreeShowsNoStep) {
    // The tutorial is on, but scene 01's acceptance is not seeded. This separates the two
    // conditions that StartAccepted fulfils together.
    ASSERT_TRUE(Start(1, true));
    ASSERT_TRUE(walk.OpenZoom(3));
    EXPECT_EQ(Scene()->m_iTutorialStep, -1);
    EXPECT_FALSE(Tutorial().m_bTutorialVisible);
}

TEST_F(Screen02DiaryTest, TheObserverIsTheSceneOfTheRunningGame) {
    ASSERT_TRUE(Start());
    // The scene is cast to the observer type because the menu keeps a pointer to that base, whose
    // address may differ from that of the whole scene.
    EXPECT_EQ(game.App()->m_InGameMenu.GetJournalObserver(), static_cast<TJournalObserver*>(Scene()));
    // A restart makes the scenes again; the new scene 02 observes the journal.
    ASSERT_TRUE(walk.RestartAndCompare());
    // Scene() looks up the new scene here. A menu still holding the observer from before the
    // restart would fail the comparison.
    EXPECT_EQ(game.App()->m_InGameMenu.GetJournalObserver(), static_cast<TJournalObserver*>(Scene()));
}

// The hint's rules, each from a state the player reaches by clicks and seeds.
TEST_F(Screen02Test, TheHintFollowsTheScenesRules) {
    struct Case {
        const char* name;
        std::function<::testing::AssertionResult(Screen02Run&)> setUp;
        const char* widget;   // where the hint flies; "" for the point (112, 273); nullptr for none
        bool spent;           // the hint is used up
    };
    using T = Screen02Run;
    // The third argument names the place an item comes from; the rules tested here do not turn on
    // it, so all the seeds share one text.
    const auto seed = [](T& t, const char* item, const char* name) { return t.walk.Seed(item, name, "a test"); };
    const auto flags = [](T& t, const std::function<void(TScreen_02&)>& set) {
        return t.walk.SeedFlag<TScreen_02>("scene 02's progress", set);
    };
    // The number before the colon is the rule the case belongs to. The cases with an open close-up
    // use up the hint if it finds something to do there and leave it charged at the fixed point if
    // not. In the main view the priest uses it up, while pointing at a close-up does not.
    const std::vector<Case> cases = {
        {"1: a pickable in the open close-up", [](T& t) { return t.walk.OpenZoom(4); }, "z4_i_ropeladder", true},
        {"2: the umbrella in zoom 1",
         [&](T& t) {
             if (auto s = seed(t, "inventory_umbrella", "Umbrella"); !s)
                 return s;
             return t.walk.OpenZoom(1);
         },
         "z1_Target_use_umbrella", true},
        {"2: nothing to do in zoom 1", [](T& t) { return t.walk.OpenZoom(1); }, "", false},
        {"3: the pruner in zoom 2",
         [&](T& t) {
             if (auto s = seed(t, "inventory_gardenpruner", "Gardenpruner"); !s)
                 return s;
             return t.walk.OpenZoom(2);
         },
         "z2_Target_use_gardenpruner", true},
        {"4: the ladder in zoom 3",
         [&](T& t) {
             if (auto s = seed(t, "inventory_ropeladder", "Ropeladder"); !s)
                 return s;
             return t.walk.OpenZoom(3);
         },
         "z3_Target_use_ropeladder", true},
        {"4: the way up in zoom 3",
         [](T& t) {
             if (auto s = t.SeedLadderItems(); !s)
                 return s;
             return t.MendLadder(false);
         },
         "z3_Target_Screen_04", true},
        {"5: zoom 4 with its ladder taken and nothing else",
         [](T& t) {
             if (auto open = t.walk.OpenZoom(4); !open)
                 return open;
             return t.ClickAndWait("z4_i_ropeladder");
         },
         "", false},
        {"6: the priest", [](T& t) { return t.LetPriestEscape(); }, "priest", true},
        {"7: zoom 1 with the magnet",
         [&](T& t) {
             if (auto s = seed(t, "inventory_magnet_on_line", "Magnet on Line"); !s)
                 return s;
             // On an untouched new game the hint goes to zoom 4 for its ladder. Marking that
             // ladder as taken leaves the seeded magnet as the work to be found; the cases for
             // zooms 2 and 3 do the same.
             return flags(t, [](TScreen_02& s) { s.m_bRopeladderTaken = true; });
         },
         "Target_zoom_1", false},
        {"8: zoom 2 with the scissors fragment after the pruner",
         [&](T& t) {
             if (auto s = seed(t, "inventory_scissors_part2", "Scissors Fragment"); !s)
                 return s;
             return flags(t, [](TScreen_02& s) {
                 s.m_bRopeladderTaken = true;
                 // The earlier work in zoom 2 is marked as done, the pruner used and both of its
                 // finds taken, so the scissors fragment is the reason left for pointing there.
                 s.m_bGardenprunerUsed = s.m_bIvyBushTaken = s.m_bCarnivalgatePart1Taken = true;
             });
         },
         "Target_zoom_2", false},
        {"9: zoom 3 with the ivy bush",
         [&](T& t) {
             if (auto s = seed(t, "inventory_ivy_bush", "Ivy Bush"); !s)
                 return s;
             return flags(t, [](TScreen_02& s) { s.m_bRopeladderTaken = true; });
         },
         "Target_zoom_3", false},
        {"10: zoom 4 with its ladder still there", [](T&) { return ::testing::AssertionSuccess(); }, "Target_zoom_4",
         false},
        {"13: nothing anywhere",
         [&](T& t) {
             // Scene 03's only work on a new game is 03H1's first list.
             if (auto booth = t.walk.SeedFlag<TScreen_03H1>(
                     "03H1's first list done",
                     [](TScreen_03H1& s) { s.m_iCurState = TScreen_03H1::STAGE_FIRST_DONE; });
                 !booth)
                 return booth;
             return flags(t, [](TScreen_02& s) { s.m_bRopeladderTaken = true; });
         },
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a game of its own, so neither a spent hint nor a seeded flag reaches the
        // next one.
        Screen02Run t;
        ASSERT_TRUE(t.Start());
        ASSERT_TRUE(c.setUp(t));
        // The hint is asked for only when the set-up has come to rest, since some cases end with
        // an animation such as the escape.
        ASSERT_TRUE(t.walk.WaitUntilIdle());
        THintManager& hints = t.game.App()->m_HintManager;
        // The state before the request is kept so that the case without a hint can show that the
        // request changed nothing.
        const bool flownBefore = hints.IsFlightStarted(1);
        ASSERT_TRUE(t.walk.Hint());
        t.game.Step();
        EXPECT_EQ(hints.IsHintAvailable(), !c.spent) << (c.spent ? "used up" : "left charged");
        // The pointer is tested before its first character is read below. The two mean different
        // things: null expects no flight, and an empty name expects a flight to the fixed point.
        if (c.widget == nullptr) {
            EXPECT_EQ(hints.IsFlightStarted(1), flownBefore) << "no hint at all";
            continue;
        }
        ASSERT_TRUE(hints.IsFlightStarted(1));
        const kvVec2 target = hints.GetFlightTarget(1);
        if (*c.widget == 0) {
            EXPECT_FLOAT_EQ(target.x, 112);
            EXPECT_FLOAT_EQ(target.y, 273);
        } else {
            EXPECT_TRUE(t.Inside(c.widget, target)) << target.x << ", " << target.y;
        }
    }
}

// Rules 11 and 12: the exit of the first neighbour with work, scene 04 only once the way up is open.
TEST_F(Screen02Test, TheExitsHintAtTheNeighboursWithWork) {
    // The factory has to be set before Start, because the scenes are made with the game. It
    // replaces scenes 03 and 04 by versions whose answer about work the test can set, and returns
    // null for the other rows.
    game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
        if (row.state == STATE_SCREEN_03)
            return MakeScene<vftest::TSceneWithWork<TScreen_03>>(row);
        if (row.state == STATE_SCREEN_04)
            return MakeScene<vftest::TSceneWithWork<TScreen_04>>(row);
        return nullptr;
    });
    ASSERT_TRUE(Start());
    ASSERT_TRUE(walk.SeedFlag<TScreen_02>("nothing left in 02", [](TScreen_02& s) { s.m_bRopeladderTaken = true; }));
    // These casts hold only because the factory above made both scenes with exactly these types.
    // Without the factory they would be undefined behaviour.
    auto* gate = static_cast<vftest::TSceneWithWork<TScreen_03>*>(FindScene<TScreen_03>(game.App()));
    auto* stairway = static_cast<vftest::TSceneWithWork<TScreen_04>*>(FindScene<TScreen_04>(game.App()));
    THintManager& hints = game.App()->m_HintManager;
    struct Case {
        const char* name;
        bool work03, work04, ladderMended;
        const char* exit;   // nullptr: no hint
    };
    // Scene 04's work counts only with the ladder mended, and scene 03 comes first when both have
    // work.
    const Case cases[] = {
        {"11: work in 03", true, false, false, "Target_Screen_03"},
        {"12: work in 04 with the ladder broken", false, true, false, nullptr},
        {"12: work in 04 up the mended ladder", false, true, true, "Target_Screen_04"},
        {"11 before 12", true, true, true, "Target_Screen_03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gate->m_bWork = c.work03;
        stairway->m_bWork = c.work04;
        // The cases share one game, so all the flags are written anew for each, also back to
        // false. The climb is set along with the mended ladder, as the main view's exit to 04
        // comes with it.
        Scene()->m_bRopeLadderUsed = Scene()->m_bIvyBrushUsed = c.ladderMended;
        Scene()->m_bZ3S04OnceUsed = c.ladderMended;
        game.App()->m_HintManager.ShowMessage("");
        // A flight from an earlier case has already been started, so IsFlightStarted could not
        // tell a new one. The target is copied before the request and compared afterwards: in the
        // second case it must still be the point from the first.
        const kvVec2 before = hints.GetFlightTarget(1);
        ASSERT_TRUE(walk.Hint());
        game.Step();
        EXPECT_TRUE(hints.IsHintAvailable()) << "an exit leaves the hint charged";
        if (c.exit == nullptr) {
            EXPECT_FLOAT_EQ(hints.GetFlightTarget(1).x, before.x) << "no new flight";
            EXPECT_FLOAT_EQ(hints.GetFlightTarget(1).y, before.y) << "no new flight";
        } else {
            EXPECT_TRUE(Inside(c.exit, hints.GetFlightTarget(1)));
        }
        // The flight has to end before the next case changes the flags and asks again.
        ASSERT_TRUE(walk.WaitUntilIdle());
    }
}

TEST_F(Screen02Test, PendingWorkAskedAroundTheExitsAnswersOnceEachAndEnds) {
    ASSERT_TRUE(Start());
    // This and the seeds that follow take away the work of all the scenes the question can reach,
    // so that no early yes cuts the walk short. The ladder is mended as well, which opens the way
    // from 02 to 04.
    ASSERT_TRUE(walk.SeedFlag<TScreen_02>("the ladder mended, nothing left", [](TScreen_02& s) {
        s.m_bRopeladderTaken = s.m_bRopeLadderUsed = s.m_bIvyBrushUsed = true;
    }));
    ASSERT_TRUE(walk.SeedFlag<TScreen_06>("the stone and the scissors part taken, nothing left", [](TScreen_06& s) {
        s.m_bColouredStoneTaken = s.m_bLeavesClicked = s.m_bScissorsPart2Taken = true;
    }));
    // Scene 03 with its gate open and its sliding tiles solved, so the walk goes on through all of
    // its ways (03H1, 03P1, 06 and 08); 03H1 done with its first list, 04 with its kite and thread.
    ASSERT_TRUE(walk.SeedFlag<TScreen_03>("the gate open", [](TScreen_03& s) {
        s.m_bCarnivalgateUsed0 = s.m_bCarnivalgateUsed1 = s.m_bCarnivalgateUsed2 = true;
    }));
    ASSERT_TRUE(walk.SeedFlag<TScreen_03P1>("03P1 solved", [](TScreen_03P1& tiles) { tiles.m_iCurState = 2; }));
    ASSERT_TRUE(walk.SeedFlag<TScreen_03H1>("03H1's first list done", [](TScreen_03H1& booth) {
        booth.m_iCurState = TScreen_03H1::STAGE_FIRST_DONE;
    }));
    ASSERT_TRUE(walk.SeedFlag<TScreen_04>("04's kite and thread taken", [](TScreen_04& s) {
        s.m_bKiteClicked = s.m_bThreadClicked = true;
    }));
    ASSERT_TRUE(walk.SeedFlag<TScreen_08>("08's own finds made", [](TScreen_08& entrance) {
        entrance.m_bRedJewelTaken = entrance.m_bPaperPieceTaken = true;
    }));
    GameApp* app = game.App();
    THiddenObjectGame* const scenes[] = {FindScene<TScreen_02>(app), FindScene<TScreen_03>(app),
                                         FindScene<TScreen_04>(app), FindScene<TScreen_06>(app),
                                         FindScene<TScreen_08>(app)};
    const size_t count = sizeof(scenes) / sizeof(scenes[0]);
    // Every scene has its turn at being asked first. With start 1 the order is 03, 04, 06, 08 and
    // then 02, the index wrapping round at the end of the array.
    for (size_t start = 0; start < count; ++start) {
        THiddenObjectGame* first = scenes[start];
        // One list serves all the questions of a start. A scene enters its number when it is asked
        // and is passed over when its number is already there, which is what ends the walk
        // although the exits lead round in circles.
        std::vector<int> visited;
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < count; ++i)
                EXPECT_FALSE(scenes[(start + i) % count]->HasPendingWork(&visited));
        // Ten questions have been put by now, five scenes in two rounds, and still each number
        // stands in the list once. 1031 and 1032 are not asked directly; they get in by way of the
        // other scenes.
        for (int id : {102, 103, 1031, 1032, 104, 106, 108})
            EXPECT_EQ(std::count(visited.begin(), visited.end(), id), 1) << id << " asked first by " << visited[0];
        const size_t size = visited.size();
        // The answer is no and the list does not grow, so the repeated question has not walked on
        // to any neighbour.
        EXPECT_FALSE(first->HasPendingWork(&visited));
        EXPECT_EQ(visited.size(), size) << "a second question ends at once";
    }
    // Work in 02 answers for it, and 02 is still asked once.
    ASSERT_TRUE(walk.Seed("inventory_handle", "Handle", "Screen_03"));
    // The list begins with 103, as if the question had come from scene 03. Scene 02 adds itself
    // and answers for itself, so 104 is not asked and the list ends as 103, 102.
    std::vector<int> visited = {103};
    EXPECT_TRUE(Scene()->HasPendingWork(&visited));
    EXPECT_EQ(visited, (std::vector<int>{103, 102}));
    // The work is still there, but 102 is in the list by now, and a scene already asked answers
    // no. A caller therefore needs a new list for each new question.
    EXPECT_FALSE(Scene()->HasPendingWork(&visited));
}

// An item left in closed zoom 2: the hint points at the close-up, never into the closed frame.
TEST_F(Screen02Test, AZoomTwoItemLeftBehindIsHintedByItsCloseUp) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(walk.Seed("inventory_gardenpruner", "Gardenpruner", "Screen_03"));
    // Zoom 4's ladder is marked as taken, so it cannot draw the hint away from zoom 2.
    ASSERT_TRUE(walk.SeedFlag<TScreen_02>("zoom 4 done", [](TScreen_02& s) { s.m_bRopeladderTaken = true; }));
    ASSERT_TRUE(walk.OpenZoom(2));
    // The pruner uncovers the ivy bush, and the close-up is then closed with the bush still in it.
    ASSERT_TRUE(UseAndWait("inventory_gardenpruner", "z2_Target_use_gardenpruner"));
    ASSERT_TRUE(walk.CloseZoom());
    THintManager& hints = game.App()->m_HintManager;
    ASSERT_TRUE(walk.Hint());
    game.Step();
    ASSERT_TRUE(hints.IsFlightStarted(1));
    EXPECT_TRUE(Inside("Target_zoom_2", hints.GetFlightTarget(1)));
    // The flight must end on the close-up's target in the main view. A point on the bush would
    // send the player to something that cannot be clicked while the close-up is closed.
    EXPECT_FALSE(Inside("z2_i_ivy_bush", hints.GetFlightTarget(1)));
    EXPECT_TRUE(hints.IsHintAvailable()) << "a pointer to the close-up leaves the hint charged";
    ASSERT_TRUE(walk.OpenZoom(2));
    EXPECT_TRUE(game.Shown("z2_i_ivy_bush")) << "back with its close-up";
}

// The walkthrough of scenes 02 and 03 from "-screen 102", seeding what scenes 01, 03H1, 05, 06,
// 06H1 and 07 give: through 03's close-ups to the open gate and scene 08, then back for the
// priest and the trapeze bar.
TEST_F(Screen02Test, WalkthroughFromTheLadderThroughTheGateToTheTrapezeBar) {
    // The record is declared before the game starts and lives to the end of the test, where
    // ExportCoversTexts is asked about the texts of the whole walkthrough.
    vftest::TextLookupRecord texts;
    ASSERT_TRUE(Start(1, false));
    // The items from other scenes are all seeded at the start. What scenes 02 and 03 give
    // themselves is picked up along the way, so a find that fails to appear stops the walkthrough.
    ASSERT_TRUE(walk.Seed("inventory_panicle", "Panicle", "Screen_01"));
    ASSERT_TRUE(walk.Seed("inventory_umbrella", "Umbrella", "Screen_03H1"));
    ASSERT_TRUE(walk.Seed("inventory_magnet_on_line", "Magnet on Line", "Screen_05"));
    ASSERT_TRUE(walk.Seed("inventory_scissors_part2", "Scissors Fragment", "Screen_06"));
    ASSERT_TRUE(walk.Seed("inventory_bucket", "Bucket", "Screen_06H1"));
    ASSERT_TRUE(walk.Seed("inventory_screwdriver", "Screwdriver", "Screen_06H1"));
    ASSERT_TRUE(walk.Seed("inventory_carnivalgate_part2", "Carnivalgate Fragment", "Screen_07"));
    ASSERT_TRUE(walk.Seed("inventory_carnivalgate_part3", "Carnivalgate Fragment", "Screen_06"));
    // Zoom 4: the rope ladder.
    ASSERT_TRUE(walk.OpenZoom(4));
    ASSERT_TRUE(ClickAndWait("z4_i_ropeladder"));
    ASSERT_TRUE(ClickAndWait("z4_Target_info_friend"));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_3"));
    ASSERT_TRUE(ClickAndWait("z4_Target_click_door"));
    // The door is clicked twice, and the comment checked is the one that stands after the second
    // click.
    ASSERT_TRUE(ClickAndWait("z4_Target_click_door"));
    EXPECT_EQ(Comment(), "Passage is blocked. We must find another way inside...");
    ASSERT_TRUE(walk.CloseZoom());
    // Scene 03's zoom 1: the panicle on the leaves uncovers the pruner.
    ASSERT_TRUE(GoTo("Target_Screen_03", STATE_SCREEN_03));
    TScreen_03* gate = FindScene<TScreen_03>(game.App());
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(UseAndWait("inventory_panicle", "z1_Target_use_panicle"));
    ASSERT_TRUE(ClickAndWait("z1_i_gardenpruner"));
    // Taking the pruner ends this close-up, which closes by itself. That is why the way back can
    // be taken without a CloseZoom.
    EXPECT_FALSE(gate->IsZoomOpen(0)) << "03's zoom 1 completed";
    EXPECT_TRUE(Inventory().HasItem("inventory_gardenpruner"));
    EXPECT_FALSE(Inventory().HasItem("inventory_panicle"));
    ASSERT_TRUE(BackTo02());
    // Zoom 1: umbrella, key, magnet, the puzzle piece, bucket, bucket with water.
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(UseAndWait("inventory_umbrella", "z1_Target_use_umbrella"));
    ASSERT_TRUE(ClickAndWait("z1_i_key"));
    ASSERT_TRUE(UseAndWait("inventory_magnet_on_line", "z1_Target_use_magnet_on_line"));
    ASSERT_TRUE(ClickAndWait("z1_Target_pazzle"));
    EXPECT_TRUE(Inventory().HasItem("inventory_pazzle"));
    ASSERT_TRUE(UseAndWait("inventory_bucket", "z1_Target_use_bucket"));
    ASSERT_TRUE(ClickAndWait("z1_bucket_with_water"));
    EXPECT_FALSE(Scene()->IsZoomOpen(0)) << "zoom 1 completed";
    // The restart comes between two close-ups, with the first completed and the others untouched,
    // so a half-finished scene has to come through the save.
    ASSERT_TRUE(walk.RestartAndCompare());
    // Zoom 2: pruner, ivy bush, gate part 1, scissors fragment, scissors, seine.
    ASSERT_TRUE(walk.OpenZoom(2));
    ASSERT_TRUE(UseAndWait("inventory_gardenpruner", "z2_Target_use_gardenpruner"));
    ASSERT_TRUE(ClickAndWait("z2_i_ivy_bush"));
    ASSERT_TRUE(ClickAndWait("z2_i_carnivalgate_part1"));
    ASSERT_TRUE(UseAndWait("inventory_scissors_part2", "z2_Target_use_scissors_part2"));
    ASSERT_TRUE(ClickAndWait("z2_i_scissors"));
    ASSERT_TRUE(UseAndWait("inventory_scissors", "z2_Target_use_scissors"));
    ASSERT_TRUE(ClickAndWait("z2_i_seine"));
    EXPECT_FALSE(Scene()->IsZoomOpen(1)) << "zoom 2 completed";
    EXPECT_TRUE(Inventory().HasItem("inventory_scissors")) << "kept for scene 06";
    EXPECT_TRUE(Inventory().HasItem("inventory_carnivalgate_part1"));
    EXPECT_TRUE(Inventory().HasItem("inventory_seine"));
    // Zoom 3: the ladder and the bush, then up to scene 04 and back.
    ASSERT_TRUE(MendLadder(true));
    ASSERT_TRUE(GoTo("z3_Target_Screen_04", STATE_SCREEN_04));
    ASSERT_TRUE(BackTo02());
    EXPECT_TRUE(game.Shown("Target_Screen_04"));
    // Scene 03's zoom 2: the key opens the trunk; the handle, the rag, the screwed mirror.
    ASSERT_TRUE(GoTo("Target_Screen_03", STATE_SCREEN_03));
    // The restart in scene 02 made scene 03 again too, so the pointer from the first visit is
    // fetched anew.
    gate = FindScene<TScreen_03>(game.App());
    ASSERT_TRUE(walk.OpenZoom(2));
    ASSERT_TRUE(UseAndWait("inventory_key", "z2_Target_use_key"));
    ASSERT_TRUE(ClickAndWait("z2_Target_wardrobetrunk"));
    ASSERT_TRUE(ClickAndWait("z2_i_handle"));
    ASSERT_TRUE(ClickAndWait("z2_i_rag"));
    ASSERT_TRUE(UseAndWait("inventory_screwdriver", "z2_Target_use_screwdriver"));
    ASSERT_TRUE(ClickAndWait("z2_i_mirror"));
    EXPECT_FALSE(gate->IsZoomOpen(1)) << "03's zoom 2 completed";
    EXPECT_FALSE(Inventory().HasItem("inventory_key"));
    ASSERT_TRUE(BackTo02());
    // Zoom 4: the handle on the nail puller.
    ASSERT_TRUE(walk.OpenZoom(4));
    // The handle comes from scene 03's trunk, which the key from scene 02's zoom 1 opened. This is
    // why zoom 4 is visited a second time, after its ladder was taken at the start.
    ASSERT_TRUE(UseAndWait("inventory_handle", "z4_Target_use_handle"));
    ASSERT_TRUE(ClickAndWait("z4_nail_puller2"));
    EXPECT_FALSE(Scene()->IsZoomOpen(3)) << "zoom 4 completed";
    EXPECT_TRUE(Inventory().HasItem("inventory_nail_puller"));
    // Scene 03's zoom 3: the three gate parts open the gate to scene 08.
    ASSERT_TRUE(GoTo("Target_Screen_03", STATE_SCREEN_03));
    ASSERT_TRUE(walk.OpenZoom(3));
    // Each part has a target with the same number. The first was found here in zoom 2, and the
    // other two were seeded.
    for (const char* n : {"1", "2", "3"})
        ASSERT_TRUE(UseAndWait(std::string("inventory_carnivalgate_part") + n,
                               std::string("z3_Target_use_carnivalgate_part") + n));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_5"));
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_EQ(game.State(), STATE_SCREEN_03);
    EXPECT_FALSE(game.Shown("Target_zoom_3"));
    // The comparison on the right is true just for the screwdriver, so the three gate parts must
    // be gone and the screwdriver must still be there.
    for (const char* item : {"inventory_carnivalgate_part1", "inventory_carnivalgate_part2",
                             "inventory_carnivalgate_part3", "inventory_screwdriver"})
        EXPECT_EQ(Inventory().HasItem(item), std::string(item) == "inventory_screwdriver") << item;
    // The widget's name is spelled like this in the game's data, and the click finds it by the
    // exact string.
    ASSERT_TRUE(GoTo("Tagret_Screen_08", STATE_SCREEN_08));
    EXPECT_EQ(game.State(), 20);
    // The priest escapes once 10P1 has moved on: back through 03 to the house.
    ASSERT_TRUE(SeedPriestStage());
    ASSERT_TRUE(GoTo("Target_Back", STATE_SCREEN_03));
    // The return is made step by step because BackTo02 waits for idle, and the escape would be
    // over before it could be seen running.
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_02));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(game.RunUntil([] { return Running(kHouseEscape); }, "the priest's escape"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(Scene()->m_bPriestAvailable);
    ASSERT_TRUE(game.Click("priest"));
    ASSERT_TRUE(walk.SkipTrailer(TScreen_02::TRAILER1_NUMBER));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_23"));
    ASSERT_TRUE(ClickAndWait("trapeze_bar"));
    EXPECT_TRUE(Inventory().HasItem("inventory_trapeze_bar"));
    EXPECT_EQ(game.State(), STATE_SCREEN_02);
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr);
    // The last restart is made with the cut-scene played and the bar taken, and the bar has to be
    // in the inventory afterwards.
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_TRUE(Inventory().HasItem("inventory_trapeze_bar"));
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

}   // namespace

// Zoom 4's target lies right of where its frame opens, so the opening click leaves the mouse
// resting on the frame's margin: the way back shows there, before the quit and after the continue,
// and a click where the mouse rests takes the player back out of the close-up.
TEST_F(Screen02Test, AContinuedGameShowsTheWayBackOverAnOpenCloseUpsMargin) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(walk.OpenZoom(4));
    // The pointer is compared as a whole list, so a second cursor picture shown beside this one
    // would fail the test as well.
    const std::vector<std::string> wayBack = {"cursor_goback"};
    ASSERT_EQ(game.ShownPointer(), wayBack) << "the margin of the open close-up";
    ASSERT_TRUE(walk.RestartAndCompare());
    // Zoom 4 is index 3 here. The close-up was open at the quit, and the continued game must open
    // with it, or the pointer checked next would prove nothing.
    ASSERT_TRUE(Scene()->IsZoomOpen(3));
    EXPECT_EQ(game.ShownPointer(), wayBack) << "the continued game, the mouse where it rested";
    // The widget manager is taken after the restart and gives the place where the mouse was last
    // seen. Clicking exactly there tests the spot the player's hand is resting on.
    const Sexy::WidgetManager* mouse = game.App()->GetWidgetManager();
    game.ClickAt(mouse->mLastMouseX, mouse->mLastMouseY);
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(Scene()->IsZoomOpen(3)) << "the way back closes the close-up";
    // The mouse has not moved. With the frame gone, the same point lies over the target that
    // opened the close-up, so the pointer has to change without a move.
    EXPECT_EQ(game.ShownPointer(), std::vector<std::string>{"cursor_zoom"}) << "back over zoom 4's target";
}

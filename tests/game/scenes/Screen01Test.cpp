// Scene 01, the swamp, played by clicks on the real game: the tutorial question by difficulty
// and answer, the tutorial chain, the twigs in any order and the broom, the horn and the bird,
// the save and load of its animations, the crocodiles after 01P1, the twig numbers that are
// no twig, and the walkthrough from the opening to scene 02.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/MessageBoxes.h"
#include "game/gameplay/hud/Hud.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_01P1.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The tests pass these paths to IsAnimationRunning and FindAnimation. A doubled backslash in the
// source is a single one in the string.
const char* const kPelClick = "screen\\screen_01\\zoom_2\\pel_click.xml";
const char* const kPanicle = "screen\\screen_01\\zoom_1\\z1_panicle.xml";
const char* const kAlligators = "screen\\screen_01\\alligators.xml";
const char* const kUseFish = "screen\\screen_01\\use_fish.xml";

// The comment shown when the tutorial is declined or never asked.
const char* const kWelcome = "Where am I? This is a swamp near the city. But how did I... Wait a second! A clown! What "
                             "did he do with my friends? I must find them. As soon as it possible.";

// Whether the scene still has the target.
using vftest::HasTarget;

// Adds up the play counts of the three success sounds, so a caller need not know which of them
// plays. The sum covers everything played before as well: take it before and after an action and
// compare, so one completion reads as before + 1 whichever sound it was.
int Completions(vftest::SceneWalk& walk) {
    return walk.GetPlayCount("SE_SUCCESS1") + walk.GetPlayCount("SE_SUCCESS2") + walk.GetPlayCount("SE_SUCCESS3");
}

// The helpers return AssertionResult instead of asserting, because ASSERT_* contains a plain
// return and compiles only in void functions. Each one hands back the first failed step unchanged,
// so the caller's ASSERT_TRUE prints what that step reported. The later steps are skipped then,
// since they build on the earlier ones.
class Screen01Test : public ::testing::Test {
protected:
    // Reaches the fixture's own game only. A test that makes a local harness has to switch drawing
    // off on that one itself, and a test that needs drawn frames switches it on again before
    // Start.
    void SetUp() override { game.SetDrawing(false); }

    // A new game from the main menu, in the story or in scene 01 alone ("-screen 101", which
    // lets the test seed).
    ::testing::AssertionResult Start(int difficulty, bool yes, bool screen = false) {
        // Both branches spell out the vector type because the two sides of ?: must agree on one.
        // The empty list boots the ordinary story.
        const std::vector<std::string> args =
            screen ? std::vector<std::string>{"-screen", "101"} : std::vector<std::string>{};
        if (auto menu = game.BootToMenu(args); !menu)
            return menu;
        // The answer matters only where the question is asked, which is at difficulty 1. At 2 and
        // 3 the argument yes has no effect on the scene.
        return walk.NewGame(difficulty, yes);
    }
    // Looked up on every call rather than kept, so that after a restart a test gets the scene of
    // the game now running. A pointer taken before a restart must not be used after it.
    TScreen_01* Scene() const { return FindScene<TScreen_01>(game.App()); }
    TTutorialWindow& Tutorial() const { return game.App()->m_TutorialWindow; }
    std::string Comment() const { return game.App()->m_HintWindow.GetHintBoxText(); }
    // The step on screen: its anchor, "" when the window shows none.
    std::string Anchor() const { return Tutorial().m_bTutorialVisible ? Tutorial().m_strTarget : std::string(); }

    // A click on zoom 1's floor, where nothing lies: the twig on the cursor flies back.
    void DropOnBackdrop() { game.ClickAt(220 + gKvManager->GetWidescreenOffset(), 560); }
    // A click on the widget, then idle.
    ::testing::AssertionResult ClickAndWait(const std::string& widget) {
        if (auto click = game.Click(widget); !click)
            return click;
        return walk.WaitUntilIdle();
    }
    // Twig n taken from zoom 1 (open) and put on the handle, its animation played out.
    ::testing::AssertionResult PlaceTwig(int n) {
        // Zoom 1 has to be open already. The first click puts the twig on the cursor and the
        // second uses it on the handle. Twigs count from 1 to 5 while the scene's flags count from
        // 0, so twig 1 belongs to m_bTwigSet0 and twig 5 to m_bTwigSet4.
        if (auto take = game.Click("z1_u_twig" + std::to_string(n)); !take)
            return take;
        if (auto put = game.Click("z1_Target_use_twigs"); !put)
            return put;
        return walk.WaitUntilIdle();
    }
    // Zoom 1 opened, the five twigs on the handle in that order.
    ::testing::AssertionResult BuildBroom(const std::vector<int>& order) {
        if (auto open = walk.OpenZoom(1); !open)
            return open;
        // Each twig is waited out before the next one is taken, so the cursor is free and the
        // handle's animation has ended when the next click comes.
        for (int n : order)
            if (auto placed = PlaceTwig(n); !placed)
                return placed;
        return ::testing::AssertionSuccess();
    }
    // The broom and the horn taken from zoom 1 (it closes itself), then zoom 2's bird scared
    // off with the horn and the fish taken.
    ::testing::AssertionResult TakeFish() {
        // Needs the finished broom, because the horn and the broom become visible only after the
        // fifth twig. The horn is the widget "z1_i_stone" here, but in the inventory it is
        // "inventory_horn".
        if (auto horn = game.Click("z1_i_stone"); !horn)
            return horn;
        if (auto broom = game.Click("z1_i_panicle"); !broom)
            return broom;
        // Taking the second of the two pieces closes zoom 1. That has to be over before zoom 2 is
        // opened.
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        return ScareBirdAndTakeFish();
    }
    // Zoom 2 opened, its bird scared off with the horn and the fish taken.
    ::testing::AssertionResult ScareBirdAndTakeFish() {
        // Kept apart from TakeFish for the tutorial chain, which takes the horn and the broom in
        // steps of its own and goes on from here. "inventory_horn" must be in the inventory by
        // now.
        if (auto open = walk.OpenZoom(2); !open)
            return open;
        if (auto use = walk.UseItemOn("inventory_horn", "z2_Target_use_stone"); !use)
            return use;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        if (auto fish = game.Click("z2_i_fish"); !fish)
            return fish;
        return walk.WaitUntilIdle();
    }

    // Into the crocodile search, solved there by a seed (a "-screen" walk), and back.
    ::testing::AssertionResult SolveSearchBySeed() {
        if (auto exit = game.Click("Target_Screen_01_p1"); !exit)
            return exit;
        if (auto entered = game.RunUntilState(STATE_SCREEN_01P1); !entered)
            return entered;
        if (auto up = walk.SceneUp(); !up)
            return up;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        // Sets the solved state directly instead of finding six crocodiles, so the game must have
        // been started with screen set to true. The scene is then left by a click on
        // "Target_Back".
        if (auto seeded = walk.SeedFlag<TScreen_01P1>(
                "01P1 solved", [](TScreen_01P1& search) { search.m_iCurState = TScreen_01P1::STATE_SOLVED; });
            !seeded)
            return seeded;
        if (auto back = game.Click("Target_Back"); !back)
            return back;
        if (auto left = game.RunUntilState(STATE_SCREEN_01); !left)
            return left;
        // Returns as soon as scene 01 is up, without waiting until idle, so that a caller can
        // still catch the crocodiles' animation while it runs. A caller that wants to click next
        // has to wait first.
        return walk.SceneUp();
    }

    // The walk is built on the game, so the game must stay declared first: members are constructed
    // in the order of declaration and destroyed in reverse.
    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
};

TEST_F(Screen01Test, TheTutorialQuestionIsAskedAtDifficultyOneOnly) {
    struct Case {
        int difficulty;
        bool yes;
        bool accepted;        // the answer Yes reached the scene
        const char* anchor;   // the step on screen afterwards
        bool tutorials;       // tutorials on afterwards
        bool barOpen;         // the inventory bar slid in
    };
    const Case cases[] = {
        {1, true, true, "Target_zoom_1", true, true},
        {1, false, false, "", false, false},
        // Never asked: the walk would answer Yes to a question that showed.
        {2, true, false, "", false, false},
        {3, true, false, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty) + (c.yes ? " yes" : " no"));
        // A fresh game for each row, so that the answer given in one row, which switches the
        // tutorials on or off, cannot carry over into the next. The fixture's own game is not
        // booted in this test.
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu());
        ASSERT_TRUE(runWalk.NewGame(c.difficulty, c.yes));
        TScreen_01* scene = FindScene<TScreen_01>(run.App());
        ASSERT_NE(scene, nullptr);
        const TTutorialWindow& tutorial = run.App()->m_TutorialWindow;
        EXPECT_EQ(scene->m_bTutorialAccepted, c.accepted);
        EXPECT_EQ(tutorial.m_bTutorialVisible ? tutorial.m_strTarget : std::string(), c.anchor);
        EXPECT_EQ(tutorial.IsEnabled(), c.tutorials);
        EXPECT_EQ(run.App()->m_Inventory.IsHudOpen(), c.barOpen);
        EXPECT_FALSE(run.App()->m_DlgYN.IsShown());
        // With the tutorial accepted, step 0 is on screen with its own text and the welcome
        // comment is held back. In the other three rows the welcome comment appears and there is
        // no step.
        if (c.accepted) {
            EXPECT_EQ(run.Property("tut_text", "Text"), scene->m_TutorialSteps[0].second) << "the step's text shows";
            EXPECT_NE(run.App()->m_HintWindow.GetHintBoxText(), kWelcome);
        } else {
            EXPECT_EQ(run.App()->m_HintWindow.GetHintBoxText(), kWelcome);
        }
    }
}

TEST_F(Screen01Test, TheTutorialChainFollowsThePlayer) {
    // One continuous play in which each row starts from what the row before left. The step goes
    // from 0 to 1 and 2, back to 1 when the twig is dropped, then through 2, 3, 4, 5 and 6 to 7.
    // Rows cannot be reordered or removed on their own.
    ASSERT_TRUE(Start(1, true, true));
    struct Step {
        const char* event;
        std::function<::testing::AssertionResult()> act;
        int step;
        const char* anchor;
    };
    // The step and the anchor are those expected after the action. An empty anchor means that no
    // tutorial window is on screen, although the step number still counts.
    const std::vector<Step> chain = {
        {"zoom 1 opened", [&] { return walk.OpenZoom(1); }, 1, "z1_u_twig5"},
        {"twig 3 taken", [&] { return game.Click("z1_u_twig3"); }, 2, "z1_Target_use_twigs"},
        {"twig 3 dropped",
         [&] {
             DropOnBackdrop();
             return walk.WaitUntilIdle();
         },
         1, "z1_u_twig5"},
        {"twig 5 taken", [&] { return game.Click("z1_u_twig5"); }, 2, "z1_Target_use_twigs"},
        {"twig 5 applied", [&] { return ClickAndWait("z1_Target_use_twigs"); }, 3, ""},
        {"twigs 1 to 3 applied",
         [&] {
             // With twig 5 already on, these make four on the handle, so the step stays at 3. Twig
             // 4 in the next row is the fifth, and only the end of its animation brings step 4.
             for (int n : {1, 2, 3})
                 if (auto placed = PlaceTwig(n); !placed)
                     return placed;
             return ::testing::AssertionSuccess();
         },
         3, ""},
        {"the fifth animation ended", [&] { return PlaceTwig(4); }, 4, "z1_i_panicle"},
        {"the horn taken", [&] { return ClickAndWait("z1_i_stone"); }, 4, "z1_i_panicle"},
        {"the broom taken", [&] { return ClickAndWait("z1_i_panicle"); }, 5, ""},
        {"the bird scared off, the fish taken", [&] { return ScareBirdAndTakeFish(); }, 5, ""},
        {"\"use_fish.xml\" ended",
         [&] {
             if (auto use = walk.UseItemOn("inventory_fish", "Target_use_fish"); !use)
                 return use;
             return walk.WaitUntilIdle();
         },
         6, "Target_Screen_02"},
        {"the exit clicked", [&] { return game.Click("Target_Screen_02"); }, 7, ""},
    };
    // The last row reads step 7 right after the click on the exit, while scene 01 is still the one
    // to ask. The change to scene 02 is awaited after the loop.
    for (const Step& s : chain) {
        SCOPED_TRACE(s.event);
        ASSERT_TRUE(s.act());
        EXPECT_EQ(Scene()->m_iTutorialStep, s.step);
        EXPECT_EQ(Anchor(), s.anchor);
    }
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_02));
}

TEST_F(Screen01Test, TheTwigDroppedAtStepTwoClosesAndShowsStepOneInOneFrame) {
    // Undoes the SetUp setting before the game boots, since this test is about the layout on
    // screen from one frame to the next.
    game.SetDrawing(true);
    ASSERT_TRUE(Start(1, true, true));
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(game.Click("z1_u_twig2"));
    game.Step();
    // Makes sure that step 2 and its text are really up before the drop. Otherwise the checks
    // below could pass without any change of step.
    ASSERT_EQ(Scene()->m_iTutorialStep, 2);
    ASSERT_EQ(game.Property("tut_text", "Text"), Scene()->m_TutorialSteps[2].second);
    DropOnBackdrop();
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Scene()->m_iTutorialStep, 1);
    EXPECT_TRUE(Tutorial().m_bTutorialVisible);
    // The anchor is twig 5 again although twig 2 was the one dropped: step 1 has a fixed anchor
    // and does not follow the player's choice.
    EXPECT_EQ(Tutorial().m_strTarget, "z1_u_twig5");
    // The reloaded layout shows step 1's text, not the closed step's, and stays on screen.
    ASSERT_TRUE(game.HasWidget("tut_text"));
    EXPECT_EQ(game.Property("tut_text", "Text"), Scene()->m_TutorialSteps[1].second);
    EXPECT_EQ(game.Property("tut_text", "Visible"), "1");
}

TEST_F(Screen01Test, TheTwigsGoOnInAnyOrderAndTheBroomShowsAfterTheFifth) {
    // The second order begins with the last twig and mixes the rest, so a scene that relied on
    // ascending numbers would fail here.
    for (const std::vector<int>& order : {std::vector<int>{1, 2, 3, 4, 5}, std::vector<int>{5, 3, 1, 4, 2}}) {
        SCOPED_TRACE(::testing::PrintToString(order));
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu());
        ASSERT_TRUE(runWalk.NewGame(3, false));
        ASSERT_TRUE(runWalk.OpenZoom(1));
        TScreen_01* scene = FindScene<TScreen_01>(run.App());
        for (size_t i = 0; i < order.size(); ++i) {
            const std::string twig = "z1_u_twig" + std::to_string(order[i]);
            ASSERT_TRUE(run.Click(twig));
            ASSERT_TRUE(run.Click("z1_Target_use_twigs"));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
            EXPECT_EQ(run.Property(twig, "Visible"), "0") << twig << " is on the handle";
            // True only in the round with i = 4, where 4 + 1 equals the five twigs. In the four
            // rounds before it the horn and the broom must both still be hidden.
            const bool last = i + 1 == order.size();
            EXPECT_EQ(run.Property("z1_i_stone", "Visible"), last ? "1" : "0");
            EXPECT_EQ(run.Property("z1_i_panicle", "Visible"), last ? "1" : "0");
        }
        EXPECT_TRUE(scene->m_bTwigSet0 && scene->m_bTwigSet1 && scene->m_bTwigSet2 && scene->m_bTwigSet3 &&
                    scene->m_bTwigSet4);
        const AnimationContainer* panicle = gAnimationManager->FindAnimation(kPanicle);
        ASSERT_NE(panicle, nullptr);
        EXPECT_FLOAT_EQ(panicle->m_fPlaySpeed, 3.0f) << "the broom grows at three times the speed";
        EXPECT_FALSE(HasTarget(scene, "z1_Target_use_twigs")) << "the broom is done";
    }
}

TEST_F(Screen01Test, ZoomOneCompletesOnceOnTheSecondOfHornAndBroom) {
    for (const bool hornFirst : {true, false}) {
        SCOPED_TRACE(hornFirst ? "horn first" : "broom first");
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu());
        ASSERT_TRUE(runWalk.NewGame(3, false));
        ASSERT_TRUE(runWalk.OpenZoom(1));
        for (int n = 1; n <= 5; ++n) {
            ASSERT_TRUE(run.Click("z1_u_twig" + std::to_string(n)));
            ASSERT_TRUE(run.Click("z1_Target_use_twigs"));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
        }
        TScreen_01* scene = FindScene<TScreen_01>(run.App());
        // Taken after the five twigs are on, so a success sound played while the broom was built
        // does not enter the comparison.
        const int before = Completions(runWalk);
        ASSERT_TRUE(run.Click(hornFirst ? "z1_i_stone" : "z1_i_panicle"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_EQ(Completions(runWalk), before) << "the first of the two completes nothing";
        // IsZoomOpen counts from 0 while OpenZoom and the widget names count from 1: index 0 here
        // is the close-up opened with OpenZoom(1).
        EXPECT_TRUE(scene->IsZoomOpen(0));
        ASSERT_TRUE(run.Click(hornFirst ? "z1_i_panicle" : "z1_i_stone"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        EXPECT_EQ(Completions(runWalk), before + 1);
        EXPECT_FALSE(scene->IsZoomOpen(0)) << "the completion closes the close-up";
        EXPECT_FALSE(HasTarget(scene, "Target_zoom_1"));
        EXPECT_TRUE(run.App()->m_Inventory.HasItem("inventory_horn"));
        EXPECT_TRUE(run.App()->m_Inventory.HasItem("inventory_panicle"));
    }
}

TEST_F(Screen01Test, TheBirdClickedTwiceWhileItFlapsCriesOnce) {
    ASSERT_TRUE(Start(3, false));
    ASSERT_TRUE(walk.OpenZoom(2));
    const int cries = walk.GetPlayCount("SE_01DUCK");
    ASSERT_TRUE(game.Click("z2_Target_use_stone"));
    // One frame lets the flapping start. The check after it is a precondition: if the animation
    // were not running, the second click would be an ordinary first one and prove nothing.
    game.Step();
    ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning(kPelClick));
    // A marker in place of the bird's comment. A second click that spoke again would show the same
    // sentence as the first, and only the overwritten text makes that visible.
    game.App()->m_HintWindow.ShowMessage("-");
    ASSERT_TRUE(game.Click("z2_Target_use_stone"));
    EXPECT_EQ(walk.GetPlayCount("SE_01DUCK"), cries + 1);
    EXPECT_EQ(Comment(), "-") << "no second comment while the bird flaps";
    // Once the animation has ended a click counts again. From a starting count of 4, two clicks
    // during one flap give 5 and this third one gives 6.
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.Click("z2_Target_use_stone"));
    EXPECT_EQ(walk.GetPlayCount("SE_01DUCK"), cries + 2) << "once it has settled it cries again";
    EXPECT_EQ(Comment(), "Oh, what a spiteful one. He has to get rid of something.");
}

TEST_F(Screen01Test, UseFishCutOffByARestartResumesAndItsEndRuns) {
    ASSERT_TRUE(Start(3, false, true));
    // Puts the fish straight into the inventory, which spares the broom and the bird. Seeding is
    // possible because Start was called with screen set to true.
    ASSERT_TRUE(walk.Seed("inventory_fish", "Fish", "Screen_01"));
    ASSERT_TRUE(walk.UseItemOn("inventory_fish", "Target_use_fish"));
    // Three frames are enough for the animation to be running and too few for it to end, so
    // closing the game now cuts it off in the middle.
    game.Step(3);
    ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning(kUseFish));
    EXPECT_NE(game.Property("Target_Screen_02", "IgnoreMouseClicks"), "0") << "inert until the fish is eaten";
    game.RequestClose();
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_01));
    // After the restart the animation plays to its end, and the comment and the open way checked
    // below come from that end. The scene is fetched only now because the game was restarted in
    // between.
    ASSERT_TRUE(walk.WaitUntilIdle());
    TScreen_01* scene = Scene();
    EXPECT_TRUE(scene->m_bFishUsed);
    EXPECT_EQ(Comment(), "What luck! They lined the track. Now I can go through it to the other side. The main "
                         "thing is to do it quickly.");
    EXPECT_FALSE(game.App()->m_Inventory.HasItem("inventory_fish"));
    ASSERT_TRUE(game.Click("Target_Screen_02")) << "the way to scene 02 is free";
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_02));
}

TEST_F(Screen01Test, AfterTheCrocodileSearchTheCrocodilesComeOnceAndTheWayInGoes) {
    ASSERT_TRUE(Start(1, false, true));
    EXPECT_EQ(game.Property("Particle_01_p1", "Visible"), "1");
    ASSERT_TRUE(SolveSearchBySeed());
    // This must come before any idle wait: by the time the scene is idle the animation is over and
    // could no longer be seen running.
    ASSERT_TRUE(game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kAlligators); }, "the crocodiles"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(Scene()->m_bScr102Opened);
    EXPECT_EQ(game.Property("Target_Screen_01_p1", "Visible"), "0");
    EXPECT_EQ(game.Property("Particle_01_p1", "Visible"), "0");
    // The second start loads a save in which the crocodiles have already come. The animation must
    // not run again, and the way into the search must stay hidden.
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kAlligators)) << "played once";
    EXPECT_EQ(game.Property("Target_Screen_01_p1", "Visible"), "0");
}

TEST_F(Screen01Test, ATwigNumberBeyondTheFiveDoesNothingOnTheHandle) {
    ASSERT_TRUE(Start(1, true, true));
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(game.Click("z1_u_twig1"));
    kvWidget* twig = game.App()->m_Cursor.GetAttachment();
    ASSERT_NE(twig, nullptr);
    // Renames the twig held by the cursor so that the handle is offered a number outside 1 to 5.
    // The real name is put back once the game is idle, before the results are read.
    twig->SetRegisteredName("z1_u_twig9");
    ASSERT_TRUE(game.Click("z1_Target_use_twigs"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    twig->SetRegisteredName("z1_u_twig1");
    TScreen_01* scene = Scene();
    EXPECT_FALSE(scene->m_bTwigSet0 || scene->m_bTwigSet1 || scene->m_bTwigSet2 || scene->m_bTwigSet3 ||
                 scene->m_bTwigSet4);
    // In the chain, a twig that goes on the handle brings step 3. A lower number therefore shows
    // that this one was not taken for an applied twig.
    EXPECT_LT(scene->m_iTutorialStep, 3) << "no step for a twig that is none";
    EXPECT_TRUE(HasTarget(scene, "z1_Target_use_twigs"));
}

TEST_F(Screen01Test, AStepWithoutAnchorClosesTheWindowOnEntryInsteadOfShowingAnEmptyStep) {
    ASSERT_TRUE(Start(1, true, true));
    ASSERT_EQ(Anchor(), "Target_zoom_1");
    // The step between the twigs and the broom has no anchor: it shows nothing. The scene
    // saves it as it is left, with step 0 still on screen, and is entered again (the crocodile
    // search closes the window on its own entry, so the scene is entered anew from itself).
    ASSERT_TRUE(walk.SeedFlag<TScreen_01>("step 3", [](TScreen_01& scene) { scene.m_iTutorialStep = 3; }));
    ASSERT_TRUE(Tutorial().m_bTutorialVisible) << "step 0 is on screen as the scene is left";
    // The game is already in this state, so there is no change of state to wait for. SceneUp does
    // the waiting instead.
    game.App()->SetState(STATE_SCREEN_01);
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(Tutorial().m_bTutorialVisible);
    EXPECT_FALSE(game.HasWidget("tut_text")) << "no empty step frame on screen";
}

// Adds the difficulty as a test parameter to the fixture above, so the walkthrough has the same
// helpers and runs once for each value given to INSTANTIATE_TEST_SUITE_P.
class Screen01WalkthroughTest : public Screen01Test, public ::testing::WithParamInterface<int> {};

TEST_P(Screen01WalkthroughTest, FromTheOpeningThroughTheCrocodileSearchToSceneTwo) {
    const int difficulty = GetParam();
    // Made before the game boots and kept until the end of the test, so that the check in the last
    // line covers the texts of the whole walk.
    vftest::TextLookupRecord texts;
    // Started as the story, without "-screen", so nothing is seeded and the crocodile search is
    // really played. Yes is passed at both difficulties, but only difficulty 1 asks.
    ASSERT_TRUE(Start(difficulty, true));
    ASSERT_EQ(game.State(), STATE_SCREEN_01);
    EXPECT_EQ(Scene()->m_bTutorialAccepted, difficulty == 1);
    ASSERT_TRUE(BuildBroom({1, 2, 3, 4, 5}));
    ASSERT_TRUE(TakeFish());
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_fish"));
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(game.Click("Target_Screen_01_p1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    // Six crocodiles, one miss on the water between them, a restart after the third.
    const auto find = [&](int n) {
        if (auto click = game.Click("alligator_hide" + std::to_string(n)); !click)
            return click;
        return walk.WaitUntilIdle();
    };
    ASSERT_TRUE(find(1));
    ASSERT_TRUE(find(12));
    // The first counted miss. A crocodile is taken back only at the third, so 1, 12, 2, 4, 5 and 6
    // still add up to the six finds needed.
    ASSERT_TRUE(game.Click("Target_Blocker"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(find(2));
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_EQ(game.State(), STATE_SCREEN_01P1);
    ASSERT_TRUE(find(4));
    ASSERT_TRUE(find(5));
    // The sixth find is clicked without an idle wait, because the search then returns to scene 01
    // by itself after two seconds of game clock.
    ASSERT_TRUE(game.Click("alligator_hide6"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 400));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    // The crocodiles line up once the fish is theirs, and the way over them is free.
    ASSERT_TRUE(walk.UseItemOn("inventory_fish", "Target_use_fish"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.Click("Target_Screen_02"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_02));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    const TInventory& inventory = game.App()->m_Inventory;
    EXPECT_FALSE(inventory.IsHudHidden()) << "the HUD is back";
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr) << "no consumed item over the bar";
    EXPECT_FALSE(inventory.HasItem("inventory_fish"));
    EXPECT_FALSE(inventory.IsFlyInRunning());
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

// Difficulty 1 runs with the tutorial accepted and 3 without the question. By default the test
// names end in the index of the value, so /0 is difficulty 1 and /1 is difficulty 3.
INSTANTIATE_TEST_SUITE_P(Difficulty, Screen01WalkthroughTest, ::testing::Values(1, 3));

// The same way to scene 02 with the search seeded as solved instead of played, which is why it
// starts with screen set to true.
TEST_F(Screen01Test, WalkthroughWithTheSearchSolvedReachesSceneTwo) {
    vftest::TextLookupRecord texts;
    ASSERT_TRUE(Start(1, true, true));
    ASSERT_TRUE(BuildBroom({1, 2, 3, 4, 5}));
    ASSERT_TRUE(TakeFish());
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(SolveSearchBySeed());
    // SolveSearchBySeed does not wait at its end. The crocodiles' animation has to finish here
    // before the fish is used.
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(walk.UseItemOn("inventory_fish", "Target_use_fish"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    // The flag was true after Start and is false since RestartAndCompare, so the tutorial steps
    // checked in the chain test cannot be expected after a restart.
    EXPECT_FALSE(Scene()->m_bTutorialAccepted) << "a continued game shows its step but never advances it";
    ASSERT_TRUE(game.Click("Target_Screen_02"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_02));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    const TInventory& inventory = game.App()->m_Inventory;
    EXPECT_FALSE(inventory.IsHudHidden()) << "the HUD is back";
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr) << "no consumed item over the bar";
    EXPECT_FALSE(inventory.HasItem("inventory_fish"));
    // The horn was used up on the bird and the fish on the crocodiles, and the restart in between
    // must not bring either of them back.
    EXPECT_FALSE(inventory.HasItem("inventory_horn"));
    EXPECT_FALSE(inventory.IsFlyInRunning());
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

}   // namespace

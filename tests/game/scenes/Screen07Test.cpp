// Scene 07, the seller's stall, played by clicks on the real game: the three cut-scenes with
// the seller (music and HUD around each, a cut-scene cut off by a restart plays again, the
// chicken's and the doll's animations cut off still lead on), the seller's comments, the locked
// door once she has gone, the close-ups (zoom 1 done on catmint and jewel in either order, zoom
// 2 never), the hints, the door opening once after the masks are solved and the way to scene
// 12, and the walkthrough from "-screen 107" to the mask door.

#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/TrackIds.h"
#include "game/gameplay/hud/Hud.h"
#include "game/scenes/Screen_07.h"
#include "game/scenes/Screen_07P1.h"
#include "services/TrackManager.h"
#include "tests/game/scenes/Screen07Steps.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Animation files as the scene names them; IsAnimationRunning takes these strings to tell whether
// the door, the chicken or the doll is playing right now.
const char* const kDoorOpen = "screen\\Screen_07\\door_open.xml";
const char* const kUseBlackChicken = "screen\\screen_07\\use_black_chicken.xml";
const char* const kUseVoodooDoll = "screen\\screen_07\\use_voodoo_doll.xml";

using vftest::HasTarget;

// Fixture for the tests below: one game, the general walk over it, and the scene's own steps over
// both. The members forward to Scene07Steps so that the tests read as a list of player actions.
// Tests that loop over cases leave the fixture's game unbooted and build a harness of their own
// for each case, which is why several helpers are static.
class Screen07Test : public ::testing::Test {
protected:
    // Drawing is off by default. A test that asks Shown() or NotOneColour() turns it on again
    // before EnterScene.
    void SetUp() override { game.SetDrawing(false); }

    // The way into the scene ("-screen 107") and the player's steps there: Screen07Steps.h.
    ::testing::AssertionResult EnterScene(int difficulty = 3, bool seedDoll = true) {
        // By default this plays at difficulty 3 with the voodoo doll already in the inventory, so
        // the whole trade can be done without leaving the scene.
        return steps.EnterScene(difficulty, seedDoll);
    }

    // Looked up afresh at each call. A test that restarts the game or walks to another scene must
    // not keep the pointer across that; those that store it in a local stay in one running scene.
    TScreen_07* Scene() const { return FindScene<TScreen_07>(game.App()); }
    // This is only the text of the hint box. Whether the box is on screen is a separate question,
    // asked with IsHintBoxVisible() where it matters.
    std::string Comment() const { return game.App()->m_HintWindow.GetHintBoxText(); }
    const TInventory& Inventory() const { return game.App()->m_Inventory; }
    // Track B wins whenever it is set, and A counts only while B is 0: with A = 5 and B = 0 the
    // answer is 5, with A = 5 and B = 7 it is 7.
    static int Track(const TrackManager* channel) { return channel->trackB != 0 ? channel->trackB : channel->trackA; }
    int Music() const { return Track(game.App()->m_pMusicTracks); }
    static std::string SkipButton(int number) { return vftest::Scene07Steps::SkipButton(number); }
    bool TrailerUp(int number) const { return steps.TrailerUp(number); }
    ::testing::AssertionResult WaitForTrailer(int number) { return steps.WaitForTrailer(number); }
    ::testing::AssertionResult ClickAndWait(const std::string& widget) { return steps.ClickAndWait(widget); }
    ::testing::AssertionResult FirstTalk() { return steps.FirstTalk(); }
    ::testing::AssertionResult TradeTheChicken() { return steps.TradeTheChicken(); }
    ::testing::AssertionResult DriveTheSellerAway() { return steps.DriveTheSellerAway(); }
    ::testing::AssertionResult Trade() { return steps.Trade(); }
    ::testing::AssertionResult WorkZoom1(bool jewelFirst) { return steps.WorkZoom1(jewelFirst); }
    ::testing::AssertionResult WorkZoom2() { return steps.WorkZoom2(); }
    // Saved while the HUD is hidden: the scene left for the main menu (which saves), the
    // window closed, the game started again and continued from the save.
    static ::testing::AssertionResult LeaveForTheMenuAndRestart(vftest::GameHarness& run) {
        // The count is taken before the state changes, because the check below wants exactly one
        // more save, not just some save made earlier in the run.
        const int saves = run.SaveCount();
        run.App()->SetState(STATE_MAIN_MENU);
        // Checked with no frame stepped in between, so the save has to be written within SetState
        // itself. Without it the restart would continue from an older save and the caller would
        // test the wrong moment.
        if (run.SaveCount() != saves + 1)
            return ::testing::AssertionFailure() << "leaving the scene saved nothing";
        // A few frames run in the menu before the window is asked to close, so the game is shut
        // from the main menu and not from the middle of the scene.
        run.Step(10);
        run.RequestClose();
        return run.RestartAndContinue(STATE_SCREEN_07);
    }
    // The hint's first flight ends on the widget.
    ::testing::AssertionResult HintedAt(const std::string& name) const {
        // Call this straight after MakeHint(): it reads the flight target as it stands at that
        // moment and triggers no hint itself. An unknown widget name is reported as a failure and
        // not dereferenced.
        kvWidget* widget = FindWidget(name.c_str());
        if (widget == nullptr)
            return ::testing::AssertionFailure() << "no widget " << name;
        const kvVec2 aim = game.App()->m_HintManager.GetFlightTarget(1);
        const float left = widget->GetPropertyFloatByName("Left"), top = widget->GetPropertyFloatByName("Top");
        // The edges count as inside. A widget with Left 100 and Width 50 accepts an aim.x from 100
        // to 150, and Top and Height work the same way for aim.y.
        if (aim.x < left || aim.x > left + widget->GetPropertyFloatByName("Width") || aim.y < top ||
            aim.y > top + widget->GetPropertyFloatByName("Height"))
            return ::testing::AssertionFailure() << "the hint flies to (" << aim.x << ", " << aim.y << "), not onto "
                                                 << name;
        return ::testing::AssertionSuccess();
    }

    // The order of these three matters: members are built in the order they are declared, walk
    // takes a reference to game, and steps takes references to both. They are destroyed in
    // reverse, so neither reference outlives its object.
    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
    vftest::Scene07Steps steps{game, walk};
};

// Walks the three cut-scenes in one loop and checks the same things around each: music and HUD
// during it, the task entered only once it has ended, and the gift shown and then taken.
TEST_F(Screen07Test, EachCutScenePlaysTheDialogMusicWithoutTheHudAndHandsOverItsGift) {
    game.SetDrawing(true);
    ASSERT_TRUE(EnterScene());
    EXPECT_EQ(Music(), MUSIC_EMPTY);
    EXPECT_FALSE(game.Shown("carnivalgate_part2")) << "nothing held out before the talk";
    EXPECT_FALSE(HasTarget(Scene(), "Target_zoom_1"));
    struct Trailer {
        int number;
        const char* task;
        std::function<::testing::AssertionResult()> start;
        std::function<::testing::AssertionResult()> end;
        const char* gift;   // what the seller holds out after it ("" for none)
    };
    // The rows must stay in this order, since each start relies on the state the row before left
    // behind: the chicken is traded only after the first talk and its gift, the doll only after
    // the chicken and the vial.
    const std::vector<Trailer> trailers = {
        {TScreen_07::kTrailer1Number, "task_loc_1_14", [&] { return game.Click("Seller"); },
         [&] { return walk.SkipTrailer(TScreen_07::kTrailer1Number); }, "carnivalgate_part2"},
        {TScreen_07::kTrailer2Number, "task_loc_1_15",
         [&] { return walk.UseItemOn("inventory_black_chicken", "Seller"); },
         [&] { return walk.SkipTrailer(TScreen_07::kTrailer2Number); }, "vial_with_medicine"},
        {TScreen_07::kTrailer3Number, "task_loc_1_16", [&] { return walk.UseItemOn("inventory_vodoo_doll", "Seller"); },
         [&] { return walk.SkipTrailer(TScreen_07::kTrailer3Number); }, ""},
    };
    for (const Trailer& trailer : trailers) {
        SCOPED_TRACE(trailer.number);
        ASSERT_TRUE(trailer.start());
        ASSERT_TRUE(WaitForTrailer(trailer.number));
        EXPECT_EQ(Music(), MUSIC_DIALOG2);
        EXPECT_TRUE(Inventory().IsHudHidden());
        // Checked while the cut-scene is still up, and again after its end with the opposite
        // result, which pins the task to the end of the cut-scene and not to its start.
        EXPECT_FALSE(game.App()->HasFoundTask(trailer.task));
        ASSERT_TRUE(trailer.end());
        EXPECT_EQ(Music(), MUSIC_EMPTY);
        EXPECT_FALSE(Inventory().IsHudHidden());
        EXPECT_TRUE(game.App()->HasFoundTask(trailer.task));
        // One more frame is run so that NotOneColour() judges a picture made after the cut-scene
        // was skipped.
        game.Step();
        EXPECT_TRUE(game.NotOneColour()) << "the stall is back after the cut-scene";
        if (*trailer.gift != '\0') {
            EXPECT_TRUE(game.Shown(trailer.gift));
            ASSERT_TRUE(ClickAndWait(trailer.gift));
            EXPECT_FALSE(game.Shown(trailer.gift)) << "taken";
        }
    }
    // The seller has gone: the close-ups, the mask door and the locked door, but no seller.
    EXPECT_EQ(Scene()->m_iCurState, 1);
    // Both are asked because they are separate things: the widget must no longer be seen, and the
    // scene must no longer list it as a target for clicks and items.
    EXPECT_FALSE(game.Shown("Seller"));
    EXPECT_FALSE(HasTarget(Scene(), "Seller"));
    for (const char* target : {"Target_zoom_1", "Target_zoom_2", "Target_Screen_07_p1", "door_closed"})
        EXPECT_TRUE(HasTarget(Scene(), target)) << target;
    for (const char* item : {"inventory_carnivalgate_part2", "inventory_vial_with_medicine"})
        EXPECT_TRUE(Inventory().HasItem(item)) << item;
    for (const char* item : {"inventory_black_chicken", "inventory_vodoo_doll"})
        EXPECT_FALSE(Inventory().HasItem(item)) << item << " went to the seller";
    EXPECT_FALSE(game.Shown("Target_Screen_12")) << "the door stays shut until the masks are solved";
    ASSERT_TRUE(game.Click("door_closed"));
    EXPECT_EQ(Comment(), "Seems like she locked the door behind her. But how can I open it? I wonder if these masks "
                         "have something to do with it?");
}

// The chicken is used on the seller before she has talked. The use must start cut-scene 1 and not
// the trade, so afterwards the chicken is neither marked as used nor lost, and nothing hangs on
// the cursor.
TEST_F(Screen07Test, TheFirstTalkStartsWhateverThePlayerHoldsAndTheItemGoesBack) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(walk.UseItemOn("inventory_black_chicken", "Seller"));
    ASSERT_TRUE(WaitForTrailer(TScreen_07::kTrailer1Number));
    ASSERT_TRUE(walk.SkipTrailer(TScreen_07::kTrailer1Number));
    EXPECT_FALSE(Scene()->m_bBlackChickenUsed);
    EXPECT_TRUE(Inventory().HasItem("inventory_black_chicken"));
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr);
    // Another item than the two she takes does nothing, and goes back too.
    ASSERT_TRUE(ClickAndWait("carnivalgate_part2"));
    ASSERT_TRUE(walk.UseItemOn("inventory_rear_sight", "Seller"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    // Asked only after the scene has gone idle, so a cut-scene that merely starts late would not
    // slip past the check.
    EXPECT_FALSE(TrailerUp(TScreen_07::kTrailer2Number));
    EXPECT_TRUE(Inventory().HasItem("inventory_rear_sight"));
}

TEST_F(Screen07Test, TheSellersCommentsFollowTheTrade) {
    struct Case {
        const char* name;
        bool doll;            // the voodoo doll is in the inventory
        bool vialTaken;       // the vial was picked up before the click
        const char* comment;  // "" for none
    };
    // The doll column goes to EnterScene as seedDoll. The cases differ in two facts only, doll
    // held and vial taken, and the walk up to the end of cut-scene 2 is the same for each.
    const Case cases[] = {
        {"the vial lies there, the doll in the bar", true, false,
         "Oh... is it voodoo doll in your hands? Give it to me - looks like we run against evil magic."},
        {"the vial lies there, no doll", false, false,
         "Drip remedy that i gaved you on your friend eyes. It should help."},
        {"the vial taken", true, true, ""},
    };
    // Each case gets its own harness and a new game, because the trade can't be undone within one.
    // A failed ASSERT leaves the whole test, so the cases after it don't run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(vftest::Scene07Steps(run, runWalk).EnterScene(3, c.doll));
        TScreen_07* scene = FindScene<TScreen_07>(run.App());
        ASSERT_TRUE(run.Click("Seller"));
        ASSERT_TRUE(run.RunUntil([&] { return run.HasWidget(SkipButton(TScreen_07::kTrailer1Number)); }, "trailer 1"));
        ASSERT_TRUE(runWalk.SkipTrailer(TScreen_07::kTrailer1Number));
        ASSERT_TRUE(run.Click("carnivalgate_part2"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        // Clicked with the gate part taken and the chicken not yet given: the seller asks for the
        // chicken, whatever the case.
        ASSERT_TRUE(run.Click("Seller"));
        EXPECT_EQ(run.App()->m_HintWindow.GetHintBoxText(),
                  "Bring me a nice chicken and i will give you remedy for your friend.");
        ASSERT_TRUE(runWalk.UseItemOn("inventory_black_chicken", "Seller"));
        ASSERT_TRUE(run.RunUntil([&] { return run.HasWidget(SkipButton(TScreen_07::kTrailer2Number)); }, "trailer 2"));
        ASSERT_TRUE(runWalk.SkipTrailer(TScreen_07::kTrailer2Number));
        if (c.vialTaken) {
            ASSERT_TRUE(run.Click("vial_with_medicine"));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
        }
        // The earlier comment has to vanish first. If it were still up, the case that expects no
        // comment would fail on it, and the others could be looking at an old box.
        ASSERT_TRUE(run.RunUntil([&] { return !run.App()->m_HintWindow.IsHintBoxVisible(); }, "the last comment gone"));
        ASSERT_TRUE(run.Click("Seller"));
        run.Step(3);
        if (*c.comment == '\0') {
            EXPECT_FALSE(run.App()->m_HintWindow.IsHintBoxVisible());
        } else {
            EXPECT_TRUE(run.App()->m_HintWindow.IsHintBoxVisible());
            EXPECT_EQ(run.App()->m_HintWindow.GetHintBoxText(), c.comment);
        }
        // Clicking the seller while holding the doll only brings her comment; the doll counts as
        // used only when it is given to her.
        EXPECT_FALSE(scene->m_bVoodooDollUsed);
    }
}

// The parameter is passed to WorkZoom1 as jewelFirst: true takes the blue jewel before package 1
// is opened, false takes it after the catmint, as the last thing.
class Screen07ZoomOrderTest : public Screen07Test, public ::testing::WithParamInterface<bool> {};

TEST_P(Screen07ZoomOrderTest, ZoomOneIsDoneOnCatmintAndJewelInEitherOrderZoomTwoNever) {
    game.SetDrawing(true);
    // Difficulty 1, because the sparkles over the close-ups are checked here and in the last line
    // of the test.
    ASSERT_TRUE(EnterScene(1));
    ASSERT_TRUE(Trade());
    TScreen_07* scene = Scene();
    game.Step();
    EXPECT_TRUE(game.Shown("Particle_zoom_1"));
    EXPECT_TRUE(game.Shown("Particle_zoom_2"));
    // Zoom 1 shows what it holds step by step: the scoops and package 2's catmint not before
    // their time.
    ASSERT_TRUE(walk.OpenZoom(1));
    for (const char* unseen : {"z1_u_scoop", "z1_u_scoop2", "z1_i_catmint"})
        EXPECT_FALSE(game.Shown(unseen)) << unseen;
    EXPECT_TRUE(game.Shown("z1_i_jewel1"));
    // Clicked too early, with no scoop in hand: the catmint only gives a comment, and the
    // close-up's work has not moved on.
    ASSERT_TRUE(ClickAndWait("z1_Target_catmint"));
    EXPECT_EQ(Comment(), "Valerian is a true treasure for cats...");
    // WorkZoom1 begins by opening the close-up itself, so it has to be closed first. The same goes
    // for zoom 2 and WorkZoom2 further down.
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(WorkZoom1(GetParam()));
    // IsZoomOpen counts from 0 while OpenZoom and the widget names count from 1: zoom 1 is index 0
    // here, and zoom 2 is index 1 below.
    EXPECT_FALSE(scene->IsZoomOpen(0)) << "done, it closed by itself";
    EXPECT_FALSE(HasTarget(scene, "Target_zoom_1"));
    for (const char* item : {"inventory_blue_jewel", "inventory_dried_valerian"})
        EXPECT_TRUE(Inventory().HasItem(item)) << item;
    game.Step();
    EXPECT_FALSE(game.Shown("Particle_zoom_1"));
    // Zoom 2: the padlock's comment, then the crossbow breaks it; the booze taken, it stays open.
    ASSERT_TRUE(walk.OpenZoom(2));
    EXPECT_FALSE(game.Shown("z2_cream"));
    ASSERT_TRUE(game.Click("z2_Target_info_lock"));
    EXPECT_EQ(Comment(), "The chest is locked with reliable padlock...");
    // The same target that WorkZoom2 uses the rear sight on. Clicked with an empty hand it only
    // comments, so the crossbow isn't made ready by a bare click.
    ASSERT_TRUE(game.Click("z2_Target_use_bolt"));
    EXPECT_EQ(Comment(), "You should always be cautioun with weapons. In any case the crossbow is not charged...");
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(WorkZoom2());
    EXPECT_TRUE(scene->IsZoomOpen(1)) << "zoom 2 never completes";
    EXPECT_TRUE(Inventory().HasItem("inventory_booze"));
    EXPECT_FALSE(Inventory().HasItem("inventory_rear_sight"));
    ASSERT_TRUE(walk.CloseZoom());
    // Unlike zoom 1, whose target disappears when its work is done, zoom 2 can be opened again
    // even with the booze taken.
    EXPECT_TRUE(HasTarget(scene, "Target_zoom_2"));
    game.Step();
    EXPECT_TRUE(game.Shown("Particle_zoom_2")) << "its sparkle stays at difficulty 1";
}

// Bool() yields false and then true, so the run ending in /0 takes the jewel last and the run
// ending in /1 takes it first.
INSTANTIATE_TEST_SUITE_P(JewelFirst, Screen07ZoomOrderTest, ::testing::Bool());

// Follows m_bDoorOpenPlayed through four entries into the stall: from the unsolved puzzle, from
// the solved one, back from scene 12, and after a restart. The door's animation may run only on
// the second.
TEST_F(Screen07Test, TheDoorOpensOnceOnTheFirstEntryAfterTheMasksAreSolved) {
    game.SetDrawing(true);
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(Trade());
    ASSERT_TRUE(walk.Enter("Target_Screen_07_p1", STATE_SCREEN_07P1));
    // Left unsolved, the stall comes back with the door shut and the mask door still a way.
    ASSERT_TRUE(walk.Enter("Target_Back", STATE_SCREEN_07));
    EXPECT_FALSE(Scene()->m_bDoorOpenPlayed);
    EXPECT_TRUE(game.Shown("door_closed"));
    EXPECT_FALSE(game.Shown("Target_Screen_12"));
    // The jewels set in and the masks dragged into their order: the puzzle goes back by itself.
    ASSERT_TRUE(walk.Enter("Target_Screen_07_p1", STATE_SCREEN_07P1));
    // Zoom 1 was not worked here, so the blue jewel is seeded along with the green and the red.
    // The yellow one is already held from EnterScene.
    ASSERT_TRUE(steps.IntoTheMaskPhase());
    ASSERT_TRUE(steps.SolveTheMasks());
    // SolveTheMasks does not wait after its last drag, so the change of scene is caught here, and
    // the door can be watched from the moment the stall is back.
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_07, 400));
    // This must come before SceneUp and WaitUntilIdle: once the scene is idle the animation is
    // over, and there would be nothing left to see running.
    ASSERT_TRUE(game.RunUntil([] { return TSceneSkeleton::IsAnimationRunning(kDoorOpen); }, "the door opening"));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(Scene()->m_bDoorOpenPlayed);
    EXPECT_FALSE(HasTarget(Scene(), "door_closed"));
    EXPECT_FALSE(game.Shown("door_closed"));
    EXPECT_FALSE(game.Shown("Target_Screen_07_p1")) << "the mask door's way is hidden from now on";
    EXPECT_TRUE(game.Shown("Target_Screen_12"));
    // On to scene 12 and back: the door stands open and does not open again.
    ASSERT_TRUE(walk.Enter("Target_Screen_12", STATE_SCREEN_12));
    ASSERT_TRUE(game.Click("StandIn_Exit"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_07));
    // The check comes before the step, so the very first moment back in the stall is covered too,
    // and then the frames after it, in case the animation started late.
    for (int pass = 0; pass < 30; ++pass) {
        EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kDoorOpen)) << "played once";
        game.Step();
    }
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(game.Shown("door_closed"));
    EXPECT_TRUE(game.Shown("Target_Screen_12"));
    // The opened door has to survive the save as well: after the restart the checks below expect
    // it open at once, without the animation.
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kDoorOpen));
    EXPECT_FALSE(game.Shown("door_closed"));
    EXPECT_TRUE(game.Shown("Target_Screen_12"));
}

// Cut-scene 2 is broken off while it is up. Its played flag is set only at its end, so the
// continued game must show it again, with the dialog music and the hidden HUD set up anew.
TEST_F(Screen07Test, ACutSceneCutOffByARestartPlaysAgainFromItsBeginning) {
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(FirstTalk());
    ASSERT_TRUE(ClickAndWait("carnivalgate_part2"));
    ASSERT_TRUE(walk.UseItemOn("inventory_black_chicken", "Seller"));
    ASSERT_TRUE(WaitForTrailer(TScreen_07::kTrailer2Number));
    ASSERT_TRUE(LeaveForTheMenuAndRestart(game));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(WaitForTrailer(TScreen_07::kTrailer2Number));
    EXPECT_EQ(Music(), MUSIC_DIALOG2);
    EXPECT_TRUE(Inventory().IsHudHidden());
    // Still false although the cut-scene has now come up twice: starting it is not enough to count
    // as played.
    EXPECT_FALSE(Scene()->m_bTrailer2Played);
    ASSERT_TRUE(walk.SkipTrailer(TScreen_07::kTrailer2Number));
    EXPECT_TRUE(Scene()->m_bTrailer2Played);
    EXPECT_EQ(Music(), MUSIC_EMPTY);
    EXPECT_FALSE(Inventory().IsHudHidden());
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_15"));
    // Played to its end, it never comes back.
    ASSERT_TRUE(walk.RestartAndCompare());
    // Some frames are given to the cut-scene to come up if it were going to; a check right after
    // the restart could pass too soon.
    game.Step(10);
    EXPECT_FALSE(TrailerUp(TScreen_07::kTrailer2Number));
}

// The restart falls earlier than in the test above: the item has been given, but its animation is
// still running and the cut-scene that follows has not begun. The continued game must still get to
// that cut-scene, or the trade would be stuck with the item gone.
TEST_F(Screen07Test, ARestartDuringTheChickenOrTheDollStillStartsTheNextCutScene) {
    struct Case {
        const char* animation;
        int trailer;
    };
    for (const Case c : {Case{kUseBlackChicken, TScreen_07::kTrailer2Number},
                         Case{kUseVoodooDoll, TScreen_07::kTrailer3Number}}) {
        SCOPED_TRACE(c.animation);
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(vftest::Scene07Steps(run, runWalk).EnterScene(3));
        ASSERT_TRUE(run.Click("Seller"));
        ASSERT_TRUE(run.RunUntil([&] { return run.HasWidget(SkipButton(TScreen_07::kTrailer1Number)); }, "trailer 1"));
        ASSERT_TRUE(runWalk.SkipTrailer(TScreen_07::kTrailer1Number));
        ASSERT_TRUE(run.Click("carnivalgate_part2"));
        ASSERT_TRUE(runWalk.WaitUntilIdle());
        ASSERT_TRUE(runWalk.UseItemOn("inventory_black_chicken", "Seller"));
        // The doll can only be given after the chicken's trade, so this case first plays cut-scene
        // 2 and takes the vial. The chicken's case stops with the chicken just used.
        if (c.trailer == TScreen_07::kTrailer3Number) {
            ASSERT_TRUE(run.RunUntil([&] { return run.HasWidget(SkipButton(TScreen_07::kTrailer2Number)); }, "trailer 2"));
            ASSERT_TRUE(runWalk.SkipTrailer(TScreen_07::kTrailer2Number));
            ASSERT_TRUE(run.Click("vial_with_medicine"));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
            ASSERT_TRUE(runWalk.UseItemOn("inventory_vodoo_doll", "Seller"));
        }
        // Three frames let the animation begin. The assertion after them makes sure the restart
        // really cuts it off; otherwise the case would pass without testing anything.
        run.Step(3);
        ASSERT_TRUE(TSceneSkeleton::IsAnimationRunning(c.animation));
        ASSERT_TRUE(LeaveForTheMenuAndRestart(run));
        ASSERT_TRUE(runWalk.SceneUp());
        ASSERT_TRUE(run.RunUntil([&] { return run.HasWidget(SkipButton(c.trailer)); }, "the next cut-scene"));
        EXPECT_EQ(Track(run.App()->m_pMusicTracks), MUSIC_DIALOG2);
        ASSERT_TRUE(runWalk.SkipTrailer(c.trailer));
        EXPECT_FALSE(run.App()->m_Inventory.IsHudHidden());
    }
}

// MakeHint() returns true when the hint is spent and false when it stays charged. In both cases it
// sends the hint flying, so each call is followed by a look at where it went.
TEST_F(Screen07Test, TheHintSpendsItselfOnTheFirstTalkButNotOnTheTrades) {
    ASSERT_TRUE(EnterScene());
    TScreen_07* scene = Scene();
    EXPECT_TRUE(scene->MakeHint());
    EXPECT_TRUE(HintedAt("Seller"));
    ASSERT_TRUE(FirstTalk());
    EXPECT_TRUE(scene->MakeHint()) << "the gate part held out";
    EXPECT_TRUE(HintedAt("carnivalgate_part2"));
    ASSERT_TRUE(ClickAndWait("carnivalgate_part2"));
    EXPECT_FALSE(scene->MakeHint()) << "the chicken's trade keeps the hint charged";
    EXPECT_TRUE(HintedAt("Seller"));
    ASSERT_TRUE(TradeTheChicken());
    ASSERT_TRUE(ClickAndWait("vial_with_medicine"));
    EXPECT_FALSE(scene->MakeHint()) << "the doll's trade keeps the hint charged";
    EXPECT_TRUE(HintedAt("Seller"));
    ASSERT_TRUE(DriveTheSellerAway());
    // The way to a close-up is shown without spending the hint, while the steps inside it, asked
    // for below, do spend it.
    EXPECT_FALSE(scene->MakeHint());
    EXPECT_TRUE(HintedAt("Target_zoom_1"));
    // In zoom 1 a pickable comes first, then the close-up's next step.
    ASSERT_TRUE(walk.OpenZoom(1));
    // With the jewel still lying there the hint goes to it first. Once it is taken, the next call
    // points at package 1, the first step of the close-up's own work.
    EXPECT_TRUE(scene->MakeHint());
    EXPECT_TRUE(HintedAt("z1_i_jewel1"));
    ASSERT_TRUE(ClickAndWait("z1_i_jewel1"));
    EXPECT_TRUE(scene->MakeHint());
    EXPECT_TRUE(HintedAt("z1_Target_click_package1"));
    // The list carries the scenes already asked. The first call answers true and the second, with
    // the same list, false, so a search going from scene to scene can't count this one twice or
    // circle back to it for ever.
    std::vector<int> visited;
    EXPECT_TRUE(scene->HasPendingWork(&visited));
    EXPECT_FALSE(scene->HasPendingWork(&visited)) << "asked once per walk";
}

class Screen07WalkthroughTest : public Screen07Test, public ::testing::WithParamInterface<int> {};

// The steps of Trade() are written out one by one here so that a restart can be put between the
// vial and the doll. Another follows zoom 1, so the save is compared in mid-trade and again with
// one close-up done.
TEST_P(Screen07WalkthroughTest, FromTheStallThroughTheTradesAndTheCloseUpsToTheMaskDoor) {
    // Declared before the game is booted, so that it lives through the whole walk; the check of
    // the texts comes last, when the walk is over.
    vftest::TextLookupRecord texts;
    ASSERT_TRUE(EnterScene(GetParam()));
    // The first talk, skipped; the gate part taken.
    ASSERT_TRUE(FirstTalk());
    ASSERT_TRUE(ClickAndWait("carnivalgate_part2"));
    // The chicken, its cut-scene ended by its clicks; the vial taken.
    ASSERT_TRUE(TradeTheChicken());
    ASSERT_TRUE(ClickAndWait("vial_with_medicine"));
    ASSERT_TRUE(walk.RestartAndCompare());
    // The doll drives the seller away.
    ASSERT_TRUE(DriveTheSellerAway());
    EXPECT_EQ(Scene()->m_iCurState, 1);
    // Zoom 1: the jewel, package 1, both scoops, package 2, the catmint.
    ASSERT_TRUE(WorkZoom1(true));
    EXPECT_FALSE(Scene()->IsZoomOpen(0));
    ASSERT_TRUE(walk.RestartAndCompare());
    // Zoom 2: the rear sight, the crossbow, the chest, the booze.
    ASSERT_TRUE(WorkZoom2());
    // WorkZoom2 leaves its close-up open, and the mask door lies in the scene behind it, so it
    // must be closed before Enter.
    ASSERT_TRUE(walk.CloseZoom());
    // The yellow jewel was seeded at the start and nothing in this scene takes it; it must still
    // be held on arrival at the mask door, where it is set in.
    for (const char* item : {"inventory_carnivalgate_part2", "inventory_vial_with_medicine", "inventory_blue_jewel",
                             "inventory_dried_valerian", "inventory_booze", "inventory_yellow_jewel"})
        EXPECT_TRUE(Inventory().HasItem(item)) << item;
    for (const char* item : {"inventory_black_chicken", "inventory_vodoo_doll", "inventory_rear_sight"})
        EXPECT_FALSE(Inventory().HasItem(item)) << item << " was used up";
    for (const char* task : {"task_loc_1_14", "task_loc_1_15", "task_loc_1_16"})
        EXPECT_TRUE(game.App()->HasFoundTask(task)) << task;
    // The scene's edge: the mask door leads to 07P1.
    ASSERT_TRUE(walk.Enter("Target_Screen_07_p1", STATE_SCREEN_07P1));
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

// The same walk at difficulties 1 and 3, since the way through must not depend on the difficulty
// chosen.
INSTANTIATE_TEST_SUITE_P(Difficulty, Screen07WalkthroughTest, ::testing::Values(1, 3));

}   // namespace

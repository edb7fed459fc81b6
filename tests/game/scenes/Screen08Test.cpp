// Scene 08, the circus entrance with the tiger, played by clicks on the real game from its
// "-screen" start: the rope's end a plain target before the hammer and a usable after it, the
// tiger's sound and comment until the decoction, zoom 2 completed in either order, the journal
// pages on every opening (the reopening on entry included), the wheel's loop while scene 09 turns
// it, the hints and the pending-work walk with the stand-ins 09 and 13, and the walkthrough to
// the way into scene 13.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/SceneStandIns.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_08.h"
#include "game/scenes/Screen_09.h"
#include "game/scenes/Screen_13.h"
#include "services/XmlFile.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"
#include "tests/support/PlainScenes.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// IsAnimationRunning is asked for the loop by this path. It is expected to run on a fresh entry
// and to stand still once scene 09's m_bWheepStopped is set.
const char* const kLoopAfterStart = "screen\\Screen_08\\loop_after_start.xml";
// The comment texts are compared whole with what the hint window shows, so a change of one letter
// or mark in the game's wording fails the tests.
const char* const kTentpegComment = "If I had a tent peg, I could use that and release the lever.";
const char* const kTigerComment = "It's too dangerous to touch waking tiger?";

// The display names the giving scenes hand the seeded items over with.
const std::vector<std::pair<std::string, std::string>> kSeeds = {
    {"inventory_water_pistol", "Water Pistol"},
    {"inventory_hammer", "Hammer"},
    {"inventory_decoction_of_valerian", "Decoction of Valerian"},
    {"inventory_comb", "Comb"},
    {"inventory_tentpeg", "Tentpeg"},
    {"inventory_ticket", "Ticket"},
};

using vftest::HasTarget;

// Scenes 09 and 13 as stand-ins and 03 as built, each with the pending work the test sets.
THiddenObjectGame* NeighboursWithWork(const TSceneTableRow& row) {
    // The caller receives a new object through a raw pointer; nothing here frees it. Null stands
    // for every other state, 08 included, and the tests that install this still find 08 as a
    // TScreen_08.
    switch (row.state) {
    case STATE_SCREEN_03: return new vftest::TSceneWithWork<TScreen_03>(row);
    case STATE_SCREEN_09: return new vftest::TSceneWithWork<TScreen_09>(row);
    case STATE_SCREEN_13: return new vftest::TSceneWithWork<TScreen_13>(row);
    default: return nullptr;
    }
}

// googletest builds a new fixture for each test, so no progress passes from one test to the next.
// The helpers return an AssertionResult, so a failure deep in a chain of steps reaches the test's
// ASSERT_TRUE with its own message.
class Screen08Test : public ::testing::Test {
protected:
    // A test that wants drawing switches it on before EnterScene. Those that call
    // RestartAndCompare all do so here.
    void SetUp() override { game.SetDrawing(false); }

    // A new game started in scene 08 ("-screen 108", which lets the test seed), up to its first
    // idle frame.
    ::testing::AssertionResult EnterScene(int difficulty = 3) {
        // Each step needs the one before it, and the first failure is handed back at once, so the
        // later steps never run on a game that did not start.
        if (auto menu = game.BootToMenu({"-screen", "108"}); !menu)
            return menu;
        if (auto started = walk.NewGame(difficulty, false); !started)
            return started;
        // Checked before the wait, so that a start in the wrong scene is reported with its state
        // number and not as some later failure.
        if (game.State() != STATE_SCREEN_08)
            return ::testing::AssertionFailure() << "the game began in state " << game.State();
        return walk.WaitUntilIdle();
    }
    // The items, as the scenes that give them hand them over (those given by later scenes included).
    ::testing::AssertionResult SeedItems(const std::vector<std::string>& items) {
        // The display name is looked up in kSeeds by the widget name: "inventory_comb" gives
        // "Comb". An item without a row there would be seeded with an empty name, so a new item
        // needs its row first.
        for (const std::string& item : items) {
            std::string name;
            for (const auto& seed : kSeeds)
                if (seed.first == item)
                    name = seed.second;
            if (auto seeded = walk.Seed(item, name, "the scenes around 08"); !seeded)
                return seeded;
        }
        // One wait after the last item is enough for all of them; the loop itself does not wait
        // between items.
        return walk.WaitUntilIdle();
    }
    ::testing::AssertionResult SeedAll() {
        // Takes the order of kSeeds, so the water pistol is seeded first and the ticket last.
        std::vector<std::string> items;
        for (const auto& seed : kSeeds)
            items.push_back(seed.first);
        return SeedItems(items);
    }
    // The inventory bar slid in by the mouse moved down to it, as a player does while a big
    // close-up is open (its frame's close field covers the bar's button).
    ::testing::AssertionResult OpenBar() {
        // The bar reacts to the mouse only while the game runs, hence the two steps between the
        // move and the check.
        game.MoveTo(640, 760);
        game.Step(2);
        // Checked here so that a bar that stayed shut is named as the cause, before UseInZoom goes
        // on to use an item from it.
        if (!game.App()->m_Inventory.IsHudOpen())
            return ::testing::AssertionFailure() << "the bar did not slide in under the mouse";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ClickAndWait(const std::string& widget) {
        // The wait lets the click's consequences play out before the caller checks anything. Where
        // an object has to stay on the cursor for a second click, the tests use game.Click without
        // it.
        if (auto click = game.Click(widget); !click)
            return click;
        return walk.WaitUntilIdle();
    }
    // An item used on a target of the open big close-up.
    ::testing::AssertionResult UseInZoom(const std::string& item, const std::string& target) {
        // The bar has to be open before the item can be picked from it, so this order is fixed.
        // Targets in the scene itself go through UseAndWait, which leaves this step out.
        if (auto bar = OpenBar(); !bar)
            return bar;
        if (auto use = walk.UseItemOn(item, target); !use)
            return use;
        return walk.WaitUntilIdle();
    }
    ::testing::AssertionResult UseAndWait(const std::string& item, const std::string& target) {
        if (auto use = walk.UseItemOn(item, target); !use)
            return use;
        return walk.WaitUntilIdle();
    }
    // Zoom 1 up to the rope: the tent peg set and driven in.
    ::testing::AssertionResult DriveThePegIn() {
        // Needs the tent peg and the hammer in the inventory. Zoom 1 is left open on success, and
        // DragTheRope counts on that. The peg comes first, as the hammer is what drives it in.
        if (auto open = walk.OpenZoom(1); !open)
            return open;
        if (auto peg = UseInZoom("inventory_tentpeg", "z1_Target_use_tentpeg"); !peg)
            return peg;
        return UseInZoom("inventory_hammer", "z1_Target_use_hammer");
    }
    // The rope's end taken onto the cursor and put on the peg.
    ::testing::AssertionResult DragTheRope() {
        // Two clicks, not a held button: the first puts the rope's end on the cursor, the second
        // lays it on the target. It works only after the hammer, since before that the click just
        // brings the tent peg comment.
        if (auto take = game.Click("z1_rope_end"); !take)
            return take;
        if (auto put = game.Click("z1_Target_use_rope"); !put)
            return put;
        return walk.WaitUntilIdle();
    }

    // Looked up anew on each call, so no test has to carry a scene pointer across a restart. The
    // scene counts its zooms from 0 while the walk counts from 1: walk.OpenZoom(3) is answered by
    // IsZoomOpen(2).
    TScreen_08* Scene() const { return FindScene<TScreen_08>(game.App()); }
    const TInventory& Inventory() const { return game.App()->m_Inventory; }
    std::string Comment() const { return game.App()->m_HintWindow.GetHintBoxText(); }

    // Must stay declared before walk, which is built with a reference to it: members are
    // initialised in the order of their declaration.
    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
};

TEST_F(Screen08Test, TheRopesEndIsAPlainTargetBeforeTheHammerAndAfterItFreesTheLever) {
    game.SetDrawing(true);
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedItems({"inventory_tentpeg", "inventory_hammer"}));
    ASSERT_TRUE(walk.OpenZoom(1));
    EXPECT_TRUE(game.Shown("z1_rope_end"));
    EXPECT_FALSE(game.Shown("z1_lever")) << "tied to its post";
    ASSERT_TRUE(ClickAndWait("z1_rope_end"));
    EXPECT_EQ(Comment(), kTentpegComment);
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr) << "nothing to take yet";
    // A name can be known to the scene as a target or as a usable. Here it is not yet a usable,
    // and after the hammer the two checks turn round: FindUsable finds it and HasTarget does not.
    EXPECT_EQ(Scene()->FindUsable("z1_rope_end"), nullptr);

    // The peg set: still a plain target.
    ASSERT_TRUE(UseInZoom("inventory_tentpeg", "z1_Target_use_tentpeg"));
    // A marker in the hint window: without it the comment left by the first click would satisfy
    // the next check even if the second click said nothing.
    game.App()->m_HintWindow.ShowMessage("-");
    ASSERT_TRUE(ClickAndWait("z1_rope_end"));
    EXPECT_EQ(Comment(), kTentpegComment);
    ASSERT_TRUE(UseInZoom("inventory_hammer", "z1_Target_use_hammer"));
    EXPECT_TRUE(Scene()->m_bHammerUsed);
    ASSERT_NE(Scene()->FindUsable("z1_rope_end"), nullptr) << "a usable now";
    EXPECT_FALSE(HasTarget(Scene(), "z1_rope_end"));
    EXPECT_TRUE(game.Shown("z1_Target_use_rope"));

    game.App()->m_HintWindow.ShowMessage("-");
    ASSERT_TRUE(game.Click("z1_rope_end"));
    // An ASSERT, because the next line calls GetName through this pointer.
    ASSERT_NE(game.App()->m_Cursor.GetAttachment(), nullptr);
    EXPECT_EQ(std::string(game.App()->m_Cursor.GetAttachment()->GetName()), "z1_rope_end") << "the rope in hand";
    EXPECT_EQ(Comment(), "-") << "no comment any more";
    ASSERT_TRUE(game.Click("z1_Target_use_rope"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(Scene()->m_bRopeUsed);
    EXPECT_EQ(Scene()->FindUsable("z1_rope_end"), nullptr) << "the record is gone";
    EXPECT_FALSE(HasTarget(Scene(), "z1_Target_use_rope"));
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr) << "the cursor let the rope go";
    EXPECT_FALSE(game.Shown("z1_rope_end"));
    EXPECT_FALSE(game.Shown("z1_Target_use_rope"));
    EXPECT_TRUE(game.Shown("z1_lever")) << "the lever is free";
    ASSERT_TRUE(ClickAndWait("z1_lever"));
    EXPECT_TRUE(Inventory().HasItem("inventory_lever"));
    EXPECT_TRUE(Scene()->IsZoomOpen(0)) << "the control scheme is still to be made";
    ASSERT_TRUE(walk.RestartAndCompare());
    // Asked again on the loaded game: the used rope must not come back as a usable when the scene
    // is rebuilt from the save.
    EXPECT_EQ(Scene()->FindUsable("z1_rope_end"), nullptr);
}

TEST_F(Screen08Test, TheTigerGrowlsAndWarnsUntilTheDecoctionThenItsInfoGoes) {
    vftest::TextLookupRecord texts;
    game.SetDrawing(true);
    ASSERT_TRUE(EnterScene());
    ASSERT_TRUE(SeedItems({"inventory_decoction_of_valerian", "inventory_comb"}));
    ASSERT_TRUE(walk.OpenZoom(3));
    // Growls are counted from here, after the zoom has opened, so a sound made on opening does not
    // matter. The two clicks must then give growls + 1 and growls + 2.
    const int growls = walk.GetPlayCount("SE_08TIGER");
    for (int click = 1; click <= 2; ++click) {
        // Reset in each round, so the second click has to bring the comment by itself.
        game.App()->m_HintWindow.ShowMessage("-");
        ASSERT_TRUE(ClickAndWait("z3_Target_info_tiger"));
        EXPECT_EQ(walk.GetPlayCount("SE_08TIGER"), growls + click);
        EXPECT_EQ(Comment(), kTigerComment);
    }
    // The comb means nothing to an awake tiger: its target is not there yet.
    EXPECT_FALSE(game.Shown("z3_Target_use_comb"));
    ASSERT_TRUE(UseInZoom("inventory_decoction_of_valerian", "z3_Target_use_decoction_of_valerian"));
    EXPECT_TRUE(Scene()->m_bDecoctionOfValerianUsed);
    EXPECT_FALSE(Inventory().HasItem("inventory_decoction_of_valerian"));
    // The widget's own property is read besides Shown, so the info target has to be switched off
    // itself and not merely be out of sight with something around it.
    EXPECT_EQ(game.Property("z3_Target_info_tiger", "Visible"), "0");
    EXPECT_FALSE(game.Shown("z3_Target_info_tiger"));
    EXPECT_TRUE(game.Shown("z3_Target_use_comb"));
    EXPECT_TRUE(game.Shown("z3_pendant"));
    // A click on the tiger now is the comb's question, without a growl.
    ASSERT_TRUE(ClickAndWait("z3_Target_use_comb"));
    // Still the count after the two clicks on the waking tiger: neither the decoction nor this
    // click may add a growl.
    EXPECT_EQ(walk.GetPlayCount("SE_08TIGER"), growls + 2);
    EXPECT_EQ(Comment(), "I think the tiger will not mind if I am going to clean it fur. How can I do this?");
    ASSERT_TRUE(UseInZoom("inventory_comb", "z3_Target_use_comb"));
    EXPECT_TRUE(game.Shown("z3_tiger_wool"));
    for (const char* find : {"z3_pendant", "z3_tiger_wool", "z3_paper_piece"})
        ASSERT_TRUE(ClickAndWait(find));
    EXPECT_TRUE(Scene()->IsZoomOpen(2)) << "zoom 3 never completes";
    EXPECT_TRUE(HasTarget(Scene(), "Target_zoom_3"));
    ASSERT_TRUE(walk.CloseZoom());
    EXPECT_TRUE(game.Shown("Target_zoom_3"));
    ASSERT_TRUE(walk.RestartAndCompare());
    // The zoom was closed before the restart, so it is opened again to look at the tiger as the
    // save restored it.
    ASSERT_TRUE(walk.OpenZoom(3));
    EXPECT_FALSE(game.Shown("z3_Target_info_tiger")) << "after a load too";
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

TEST_F(Screen08Test, ZoomTwoCompletesOnTicketAndJewelInEitherOrderAndTheSmallFrameCloses) {
    for (const bool ticketFirst : {true, false}) {
        SCOPED_TRACE(ticketFirst ? "the ticket first" : "the jewel first");
        // Each order needs a game of its own, because completing zoom 2 takes its target out of
        // the scene. The fixture's own game is not used in this test.
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "108"}));
        ASSERT_TRUE(runWalk.NewGame(3, false));
        ASSERT_TRUE(runWalk.Seed("inventory_ticket", "Ticket", "Screen_06"));
        // The completion may be heard as one of three sounds. The sum rises by one whichever is
        // played, so the test does not depend on which it is.
        const auto completions = [&] {
            return runWalk.GetPlayCount("SE_SUCCESS1") + runWalk.GetPlayCount("SE_SUCCESS2") +
                   runWalk.GetPlayCount("SE_SUCCESS3");
        };
        const int before = completions();
        TScreen_08* scene = FindScene<TScreen_08>(run.App());
        // These lambdas return nothing, as ASSERT_ requires. A failed ASSERT_ leaves only the
        // lambda it stands in, with the failure recorded.
        const auto handInTicket = [&] {
            ASSERT_TRUE(runWalk.CarryIntoZoom("inventory_ticket", 2));
            ASSERT_TRUE(run.Click("z2_Target_use_ticket"));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
            EXPECT_TRUE(scene->m_bTicketUsed);
            EXPECT_FALSE(run.App()->m_Inventory.HasItem("inventory_ticket"));
        };
        const auto takeJewel = [&] {
            // With the ticket first, the zoom is still open from handInTicket and must not be
            // opened twice; with the jewel first, this is the step that opens it.
            if (!scene->IsZoomOpen(1)) {
                ASSERT_TRUE(runWalk.OpenZoom(2));
            }
            ASSERT_TRUE(run.Click("z2_yellow_jewel"));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
            EXPECT_TRUE(run.App()->m_Inventory.HasItem("inventory_red_jewel")) << "the yellow-looking jewel is red";
        };
        if (ticketFirst)
            handInTicket();
        else
            takeJewel();
        EXPECT_EQ(completions(), before) << "one of the two is not enough";
        EXPECT_TRUE(scene->IsZoomOpen(1));
        if (ticketFirst)
            takeJewel();
        else
            handInTicket();
        // Exactly one more than before the first step: the completion has to sound once, neither
        // on the first of the two steps nor twice on the second.
        EXPECT_EQ(completions(), before + 1);
        EXPECT_FALSE(scene->IsZoomOpen(1)) << "the completion closed it";
        EXPECT_FALSE(run.App()->m_pMiniZoomFrame->IsZoomOpen());
        EXPECT_FALSE(HasTarget(scene, "Target_zoom_2"));
        // The way into scene 13 is a target that exists only after the ticket is handed in. It is
        // checked as a record of the scene and then as something on the screen.
        EXPECT_TRUE(HasTarget(scene, "Target_Screen_13"));
        EXPECT_TRUE(run.Shown("Target_Screen_13")) << "the circus is open";
    }
}

TEST_F(Screen08Test, ZoomsOneAndThreeAddTheirPagesOnEveryOpeningTheReopeningOnEntryToo) {
    ASSERT_TRUE(EnterScene());
    EXPECT_FALSE(game.App()->HasFoundTask("task_loc_1_17"));
    EXPECT_FALSE(game.App()->HasFoundTask("task_loc_1_18"));
    ASSERT_TRUE(walk.OpenZoom(2));
    EXPECT_FALSE(game.App()->HasFoundTask("task_loc_1_17")) << "the cash desk adds none";
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(walk.OpenZoom(1));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_17"));
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(walk.OpenZoom(3));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_18"));

    // Saved with zoom 3 open and the page taken out of the journal on the disk: the zoom that
    // reopens on entry adds it again.
    game.RequestClose();
    // The game is closed first, so the file is complete and no running game writes over the edit.
    const std::string save = game.ProfileFile("Player.xml");
    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlDocument(document, save));
    int removed = 0;
    // Every list under the root is searched, so the test does not depend on the name of the one
    // that holds the journal pages.
    for (TiXmlElement* list = document.RootElement()->FirstChildElement(); list != nullptr;
         list = list->NextSiblingElement())
        for (TiXmlElement* task = list->FirstChildElement("task"); task != nullptr;) {
            // Fetched before the removal: RemoveChild deletes the element, and its link to the
            // next one goes with it.
            TiXmlElement* next = task->NextSiblingElement("task");
            if (task->Attribute("name") != nullptr && std::string(task->Attribute("name")) == "task_loc_1_18") {
                list->RemoveChild(task);
                ++removed;
            }
            task = next;
        }
    // With none removed, the page would simply be loaded from the save and the last checks would
    // prove nothing about the reopening.
    ASSERT_EQ(removed, 1);
    ASSERT_TRUE(SaveXmlDocument(document, save));
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_08));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(Scene()->IsZoomOpen(2));
    // This page was cut out of the save, so it can only have come from the zoom's reopening. The
    // page of zoom 1 was left in the file and shows that the rest of the journal survived the
    // edit.
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_18"));
    EXPECT_TRUE(game.App()->HasFoundTask("task_loc_1_17"));
}

TEST_F(Screen08Test, TheWheelTurnsBeyondTheEntranceOnEveryEntryUntilSceneNineStopsIt) {
    ASSERT_TRUE(EnterScene());
    EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning(kLoopAfterStart));
    ASSERT_TRUE(walk.Enter("Target_Screen_09", STATE_SCREEN_09));
    // Set while the player is in scene 09, before the way back, because the entry into 08 is where
    // the stopped wheel has to show.
    ASSERT_TRUE(walk.SeedFlag<TScreen_09>("the wheel stopped", [](TScreen_09& wheel) { wheel.m_bWheepStopped = true; }));
    ASSERT_TRUE(walk.Enter(TSceneStandIn::EXIT, STATE_SCREEN_08));
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kLoopAfterStart));
    // The counterpart to the check above: it shows that the scene's loops were started at all, so
    // the missing one is missing because of the wheel.
    EXPECT_TRUE(TSceneSkeleton::IsAnimationRunning("screen\\Screen_08\\bee_loop.xml")) << "the other loops run";
    game.RequestClose();
    // The game comes back straight in 08 without passing through 09, so the stopped wheel has to
    // be known from the save alone.
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_08));
    ASSERT_TRUE(walk.SceneUp());
    EXPECT_FALSE(TSceneSkeleton::IsAnimationRunning(kLoopAfterStart)) << "never again";
}

TEST_F(Screen08Test, AllThreeExitsChangeTheSceneWithoutTheZoomIn) {
    // Every exit gets its own new game, since taking one leaves the scene.
    const struct {
        const char* exit;
        int state;
    } cases[] = {
        {"Target_Back", STATE_SCREEN_03},
        {"Target_Screen_09", STATE_SCREEN_09},
        {"Target_Screen_13", STATE_SCREEN_13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        vftest::GameHarness run;
        vftest::SceneWalk runWalk(run);
        run.SetDrawing(false);
        ASSERT_TRUE(run.BootToMenu({"-screen", "108"}));
        ASSERT_TRUE(runWalk.NewGame(3, false));
        // The only exit with a condition: its target is added when the ticket is used, so without
        // these steps there would be nothing to click.
        if (std::string(c.exit) == "Target_Screen_13") {
            // The ticket handed in opens the circus; the cash desk stays open for its jewel.
            ASSERT_TRUE(runWalk.Seed("inventory_ticket", "Ticket", "Screen_06"));
            ASSERT_TRUE(runWalk.CarryIntoZoom("inventory_ticket", 2));
            ASSERT_TRUE(run.Click("z2_Target_use_ticket"));
            ASSERT_TRUE(runWalk.WaitUntilIdle());
            // The open close-up has to go before the exit behind it is clicked.
            ASSERT_TRUE(runWalk.CloseZoom());
        }
        ASSERT_TRUE(run.Click(c.exit));
        // The screen fades out as it is: no growing toward the exit.
        for (int pass = 0; pass < 8; ++pass) {
            run.Step();
            // An empty text means that no scale was reported and counts as unscaled. It is tested
            // first because std::stof throws on an empty string.
            const std::string scale = run.Property("Screen", "Scale");
            EXPECT_TRUE(scale.empty() || std::stof(scale) == 1.0f) << "scale " << scale << " at pass " << pass;
        }
        ASSERT_TRUE(run.RunUntilState(c.state));
    }
}

TEST_F(Screen08Test, TheHintFollowsTheScenesStepsAndTheWaysOn) {
    // Installed before the game starts, so that the neighbours it builds are the kind whose
    // m_bWork the test can set.
    game.SetSceneFactory(NeighboursWithWork);
    ASSERT_TRUE(EnterScene(1));
    // These pointers and the reference to the hint manager are kept for the whole test, which is
    // possible because the game is not restarted in it.
    auto* wheel = FindScene<vftest::TSceneWithWork<TScreen_09>>(game.App(), STATE_SCREEN_09);
    auto* circus = FindScene<vftest::TSceneWithWork<TScreen_13>>(game.App(), STATE_SCREEN_13);
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(circus, nullptr);
    THintManager& hints = game.App()->m_HintManager;

    // Nothing held: the jewel at the cash desk comes first, the charge kept.
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("Target_zoom_2"));
    EXPECT_TRUE(hints.IsHintAvailable());
    // Inside the cash desk: its jewel.
    ASSERT_TRUE(walk.OpenZoom(2));
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("z2_yellow_jewel"));
    EXPECT_FALSE(hints.IsHintAvailable()) << "a pickable spends the charge";
    ASSERT_TRUE(ClickAndWait("z2_yellow_jewel"));
    ASSERT_TRUE(walk.CloseZoom());
    // Then the paper piece with the tiger.
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("Target_zoom_3"));
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_TRUE(ClickAndWait("z3_paper_piece"));
    ASSERT_TRUE(walk.CloseZoom());
    // The paper piece in hand is work for zoom 1.
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("Target_zoom_1"));
    ASSERT_TRUE(walk.OpenZoom(1));
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("z1_Target_use_paper_piece"));
    EXPECT_FALSE(hints.IsHintAvailable()) << "the item's place spends the charge";
    ASSERT_TRUE(UseInZoom("inventory_paper_piece", "z1_Target_use_paper_piece"));
    ASSERT_TRUE(ClickAndWait("z1_control_scheme"));
    // Zoom 1's own work done for now: its point, the charge kept.
    ASSERT_TRUE(walk.Hint());
    // This hint points at a place and not at a named widget, so its coordinates are compared, each
    // with a tolerance of 1: an x of 112.8 passes, 113.5 does not.
    const kvVec2 at = hints.GetFlightTarget(1);
    EXPECT_NEAR(at.x, 112, 1);
    EXPECT_NEAR(at.y, 273, 1);
    EXPECT_TRUE(hints.IsHintAvailable());
    ASSERT_TRUE(walk.CloseZoom());

    // The water pistol in hand points at the switch and spends the charge.
    ASSERT_TRUE(SeedItems({"inventory_water_pistol"}));
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("Target_use_water_pistol"));
    EXPECT_FALSE(hints.IsHintAvailable());
    ASSERT_TRUE(UseAndWait("inventory_water_pistol", "Target_use_water_pistol"));
    ASSERT_TRUE(ClickAndWait("knife_switch"));

    // No work here: the ways on, 09 first, 13 only once the circus is open.
    wheel->m_bWork = true;
    circus->m_bWork = true;
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("Target_Screen_09"));
    EXPECT_TRUE(hints.IsHintAvailable());
    wheel->m_bWork = false;
    game.App()->m_HintWindow.ShowMessage("-");
    ASSERT_TRUE(walk.Hint());
    EXPECT_EQ(Comment(), "Nothing to do here now...") << "the circus is still shut";
    // Does by hand what the ticket brings about in play: the flag is set and the exit's target is
    // added. Both are set because the hint has to end on that target.
    ASSERT_TRUE(walk.SeedFlag<TScreen_08>("the circus open", [](TScreen_08& entrance) {
        entrance.m_bTicketUsed = true;
        entrance.AddTargetObject("Target_Screen_13", 6);
    }));
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(walk.Hint());
    EXPECT_TRUE(walk.HintEndsOn("Target_Screen_13"));
}

TEST_F(Screen08Test, PendingWorkIsTheScenesOwnThenNineThenThirteenOnceOpenThenThree) {
    game.SetSceneFactory(NeighboursWithWork);
    ASSERT_TRUE(EnterScene());
    TScreen_08* scene = Scene();
    auto* wheel = FindScene<vftest::TSceneWithWork<TScreen_09>>(game.App(), STATE_SCREEN_09);
    auto* circus = FindScene<vftest::TSceneWithWork<TScreen_13>>(game.App(), STATE_SCREEN_13);
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(circus, nullptr);
    // The walk records the id of each scene it asks, so membership in the list tells whether a
    // scene was reached, whatever its answer was.
    const auto contains = [](const std::vector<int>& list, int id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };

    // The jewel and the paper piece lie there to be found.
    std::vector<int> visited;
    // Work of its own ends the walk at once, which is why 108 is the only id in the list.
    EXPECT_TRUE(scene->HasPendingWork(&visited));
    EXPECT_EQ(visited, std::vector<int>{108});
    // Takes away both finds that made the scene answer yes, so that the cases below depend on the
    // neighbours alone.
    ASSERT_TRUE(walk.SeedFlag<TScreen_08>("the finds made", [](TScreen_08& entrance) {
        entrance.m_bRedJewelTaken = entrance.m_bPaperPieceTaken = true;
    }));
    // The answer and the asking are expected separately: in the second case 13 has work, yet the
    // result is false and 113 must not appear in the list.
    const struct {
        const char* name;
        bool ticketUsed, wheelWork, circusWork;
        bool expected;
        bool circusAsked;
    } cases[] = {
        {"09 has work", false, true, false, true, false},
        {"13 has work but is shut", false, false, true, false, false},
        {"13 has work and is open", true, false, true, true, true},
        {"nothing anywhere, 13 open", true, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene->m_bTicketUsed = c.ticketUsed;
        wheel->m_bWork = c.wheelWork;
        circus->m_bWork = c.circusWork;
        // Needed in every round: a scene already listed answers false without looking, as the
        // second question further down shows.
        visited.clear();
        EXPECT_EQ(scene->HasPendingWork(&visited), c.expected);
        EXPECT_EQ(visited.front(), 108);
        EXPECT_TRUE(contains(visited, 109));
        EXPECT_EQ(contains(visited, 113), c.circusAsked);
        // Scene 03 comes last, so it is sure to be reached only when nothing before it had work.
        // In the other cases the walk may end earlier, and the test demands nothing about 103.
        if (!c.expected) {
            EXPECT_TRUE(contains(visited, 103)) << "the walk goes on to 03";
        }
        const size_t size = visited.size();
        EXPECT_FALSE(scene->HasPendingWork(&visited)) << "asked once";
        EXPECT_EQ(visited.size(), size);
    }
    // An item held that a target here takes is work.
    scene->m_bTicketUsed = false;
    // The last case left 09 and 13 without work and the walk found none in 03 either, so the
    // ticket in hand is what turns the answer to true.
    ASSERT_TRUE(SeedItems({"inventory_ticket"}));
    EXPECT_TRUE(SceneHasPendingWork(103, scene));
}

TEST_F(Screen08Test, TheDeveloperProfileFindsTheScenesItemsInItsInventory) {
    ASSERT_TRUE(game.BootToMenu({"-screen", "108"}));
    // Chosen between the menu and the new game, because the new game is what has to start with the
    // filled inventory.
    walk.UseDeveloperProfile();
    ASSERT_TRUE(walk.NewGame(3, false));
    std::vector<std::string> items;
    for (const TInventoryItem& item : Inventory().GetItems())
        items.push_back(item.inventoryWidgetName);
    // The vectors are compared element by element, so a change in the order in which the items are
    // given fails just as a missing item does.
    const std::vector<std::string> given = {
        "inventory_thread", "inventory_decoction_of_valerian", "inventory_comb",   "inventory_tentpeg",
        "inventory_hammer", "inventory_water_pistol",          "inventory_paper_piece", "inventory_ticket",
        "inventory_scissors"};
    EXPECT_EQ(items, given) << "in the scene's order, the scissors after the load";
}

// Takes all helpers from Screen08Test and adds the difficulty as a parameter, so the same
// walkthrough is played once for each value in the list at the end.
class Screen08WalkthroughTest : public Screen08Test, public ::testing::WithParamInterface<int> {};

TEST_P(Screen08WalkthroughTest, FromTheSwitchThroughTheThreeZoomsIntoTheCircus) {
    vftest::TextLookupRecord texts;
    game.SetDrawing(true);
    ASSERT_TRUE(EnterScene(GetParam()));
    ASSERT_TRUE(SeedAll());
    ASSERT_TRUE(UseAndWait("inventory_water_pistol", "Target_use_water_pistol"));
    ASSERT_TRUE(ClickAndWait("knife_switch"));

    // Zoom 3 comes before zoom 1 because it holds a paper piece that zoom 1 needs. The decoction
    // likewise goes before the comb, whose target appears only when the tiger is calmed.
    ASSERT_TRUE(walk.OpenZoom(3));
    ASSERT_TRUE(ClickAndWait("z3_paper_piece"));
    ASSERT_TRUE(UseInZoom("inventory_decoction_of_valerian", "z3_Target_use_decoction_of_valerian"));
    ASSERT_TRUE(ClickAndWait("z3_pendant"));
    ASSERT_TRUE(UseInZoom("inventory_comb", "z3_Target_use_comb"));
    ASSERT_TRUE(ClickAndWait("z3_tiger_wool"));
    // The restart falls in the middle of the work on purpose for the steps below: everything after
    // it is played on a scene loaded from a half-finished save.
    ASSERT_TRUE(walk.RestartAndCompare());
    // Zoom 3 came back open; its frame's close button closes it.
    ASSERT_TRUE(Scene()->IsZoomOpen(2));
    ASSERT_TRUE(ClickAndWait("global_zoom_frame_close_button2"));
    EXPECT_FALSE(Scene()->IsZoomOpen(2));

    ASSERT_TRUE(DriveThePegIn());
    ASSERT_TRUE(DragTheRope());
    ASSERT_TRUE(ClickAndWait("z1_lever"));
    ASSERT_TRUE(UseInZoom("inventory_paper_piece", "z1_Target_use_paper_piece"));
    // Counted right before the last of zoom 1's steps, so the rise by one belongs to taking the
    // control scheme. The lever and the paper piece are already done by then.
    const int before = walk.Completions();
    ASSERT_TRUE(ClickAndWait("z1_control_scheme"));
    EXPECT_EQ(walk.Completions(), before + 1);
    EXPECT_FALSE(Scene()->IsZoomOpen(0)) << "zoom 1 is done";
    EXPECT_FALSE(game.Shown("Target_zoom_1"));

    ASSERT_TRUE(walk.CarryIntoZoom("inventory_ticket", 2));
    ASSERT_TRUE(ClickAndWait("z2_Target_use_ticket"));
    ASSERT_TRUE(ClickAndWait("z2_yellow_jewel"));
    EXPECT_FALSE(Scene()->IsZoomOpen(1)) << "zoom 2 is done";
    EXPECT_TRUE(game.Shown("Target_Screen_13"));
    EXPECT_TRUE(game.Shown("Target_zoom_3")) << "zoom 3 stays";

    // Fetched after the restart above, so it is the loaded scene whose flags are read, those set
    // before the save included.
    const TScreen_08* scene = Scene();
    EXPECT_TRUE(scene->m_bDecoctionOfValerianUsed && scene->m_bCombUsed && scene->m_bPendantTaken &&
                scene->m_bTigerWoolTaken && scene->m_bTentpegUsed && scene->m_bHammerUsed &&
                scene->m_bPaperPieceUsed && scene->m_bControlSchemeTaken && scene->m_bRopeUsed &&
                scene->m_bLeverTaken && scene->m_bWaterPistolUsed && scene->m_bKnifeSwitchTaken &&
                scene->m_bTicketUsed && scene->m_bRedJewelTaken && scene->m_bPaperPieceTaken);
    for (const char* kept : {"inventory_knife_switch", "inventory_pendant", "inventory_tiger_wool", "inventory_lever",
                             "inventory_control_scheme", "inventory_red_jewel"})
        EXPECT_TRUE(Inventory().HasItem(kept)) << kept;
    // All six seeded items must be gone. The paper piece is checked apart because it is found in
    // the scene and has no row in kSeeds.
    for (const auto& seed : kSeeds)
        EXPECT_FALSE(Inventory().HasItem(seed.first)) << seed.first << " is used up";
    EXPECT_FALSE(Inventory().HasItem("inventory_paper_piece"));
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr);

    // The element holds the zoom flags, the progress and the nine animations in their order.
    game.App()->SaveIfInScene();
    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlDocument(document, game.ProfileFile("Player.xml")));
    const TiXmlElement* outer = document.RootElement()->FirstChildElement("Screen_08State");
    // The save nests two elements of the same name; the progress is on the inner one.
    const TiXmlElement* inner = outer != nullptr ? outer->FirstChildElement("Screen_08State") : nullptr;
    ASSERT_NE(inner, nullptr);
    std::vector<std::string> attributes, children;
    // Collected in the order of the file, so the comparison pins the order of the attributes as
    // well as their names. The children are gathered the same way.
    for (const TiXmlAttribute* a = inner->FirstAttribute(); a != nullptr; a = a->Next())
        attributes.push_back(a->Name());
    for (const TiXmlElement* child = inner->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        children.push_back(child->Value());
    const std::vector<std::string> expectedAttributes = {
        "version",        "m_bZoom1",         "m_bZoom2",        "m_bZoom3",           "m_bDecoctionOfValerianUsed",
        "m_bCombUsed",    "m_bPendantTaken",  "m_bTigerWoolTaken", "m_bTentpegUsed",   "m_bHammerUsed",
        "m_bPaperPieceUsed", "m_bControlSchemeTaken", "m_bRopeUsed", "m_bLeverTaken", "m_bWaterPistolUsed",
        "m_bKnifeSwitchTaken", "m_bTicketUsed", "m_bRedJewelTaken", "m_bPaperPieceTaken"};
    EXPECT_EQ(attributes, expectedAttributes);
    // Ten names: the nine animations and, after them, the base element HiddenObjectGame.
    const std::vector<std::string> expectedChildren = {
        "use_water_pistol", "circus_opening", "use_tentpeg", "use_hammer", "use_paper_piece",
        "use_rope",         "use_ticket",     "use_decoction_of_valerian", "use_comb", "HiddenObjectGame"};
    EXPECT_EQ(children, expectedChildren);
    EXPECT_STREQ(inner->Attribute("m_bPaperPieceTaken"), "1");
    // Zoom 3 was closed and has no completion, so its flag is saved as 0 even though all its finds
    // were taken.
    EXPECT_STREQ(inner->Attribute("m_bZoom3"), "0");

    // The edge of the scene: the way into the circus, a stand-in still.
    ASSERT_TRUE(walk.Enter("Target_Screen_13", STATE_SCREEN_13));
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

// The walkthrough runs at the lowest and highest of the difficulties this file uses, 1 and 3;
// nothing in its steps or expectations differs between them.
INSTANTIATE_TEST_SUITE_P(Difficulty, Screen08WalkthroughTest, ::testing::Values(1, 3));

}   // namespace

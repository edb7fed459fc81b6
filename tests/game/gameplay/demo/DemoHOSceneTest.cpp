// The demo's hidden-object scene "90H1" played by clicks from the demo puzzle's exit: each
// list pays its reward only when the found window's OK is pressed and goes back to the puzzle
// a second of game clock later; the second list comes with a cut-scene that has no phrases,
// which plays, ends and leaves the scene on show (also when it was left playing); the pearl
// waits for the chest; hints are spent on list objects and the chest and free when nothing is
// left; the developer skip completes a running list.

#include "engine/kvCallback.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/Trailer.h"
#include "game/gameplay/demo/DemoHOScene.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/hud/Hud.h"
#include "tests/support/DemoSceneTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kFirstList = {"i_anchor", "i_compass", "i_bottle", "i_conch"};
const std::vector<std::string> kSecondList = {"i_globe", "i_hourglass", "i_lantern"};

class DemoHOSceneTest : public vftest::DemoSceneTest {
protected:
    DemoHOSceneTest() { m_bDemoPuzzle = true; }

    TDemoHOScene* Scene() const { return FindScene<TDemoHOScene>(app, STATE_SCREEN_03H1); }
    ::testing::AssertionResult Settled(const std::string& what) {
        return game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, what);
    }
    // The demo puzzle entered, then its exit to the hidden-object scene clicked; past the fade-in.
    ::testing::AssertionResult WalkIn() {
        if (game.State() != STATE_SCREEN_01P1) {
            app->SetState(STATE_SCREEN_01P1);
            game.Step();
            if (!Settled("the demo puzzle"))
                return ::testing::AssertionFailure() << "the demo puzzle did not settle";
            game.Step(60);
        }
        ::testing::AssertionResult clicked = game.Click("Target_Screen_90H1");
        if (!clicked)
            return clicked;
        ::testing::AssertionResult entered = game.RunUntilState(STATE_SCREEN_03H1, 300);
        if (!entered)
            return entered;
        ::testing::AssertionResult settled = Settled("the hidden-object scene");
        game.Step(60);
        return settled;
    }
    // Clicks the objects and waits for their flights.
    ::testing::AssertionResult Find(const std::vector<std::string>& objects) {
        for (const std::string& object : objects) {
            ::testing::AssertionResult clicked = game.Click(object);
            if (!clicked)
                return clicked << " (" << object << ")";
            game.Step(30);
        }
        return game.RunUntil([&] { return !Scene()->IsFlyOutRunning(); }, "the flights");
    }
    // The fake clock moves on a second a pass until the hint is charged (a player waiting).
    ::testing::AssertionResult WaitForHint() {
        return game.RunUntil(
            [&] {
                if (app->m_HintManager.IsHintAvailable())
                    return true;
                game.Clock().AdvanceSeconds(1);
                return false;
            },
            "the hint's charge", 400);
    }
    // The first list found and its reward taken, then back in the puzzle.
    void FirstListDone() {
        ASSERT_TRUE(WalkIn());
        ASSERT_TRUE(Find(kFirstList));
        ASSERT_TRUE(game.RunUntil([&] { return app->m_HOFoundWindow.IsVisible(); }, "the found window"));
        ASSERT_TRUE(game.Click("sof_ok"));
        ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
        ASSERT_TRUE(Settled("the demo puzzle"));
        game.Step(60);
    }
    // Into the scene for the second list, and through its cut-scene by waiting.
    void SecondListUp() {
        ASSERT_TRUE(WalkIn());
        ASSERT_TRUE(game.RunUntil([&] { return Scene()->m_bTrailer3Played; }, "the cut-scene's end", 600));
        ASSERT_TRUE(game.RunUntilIdle());
    }
};

TEST_F(DemoHOSceneTest, TheRewardComesOnlyWithOkAndTheWayBackASecondLater) {
    ASSERT_TRUE(WalkIn());
    TDemoHOScene* scene = Scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetTargets()[0].widget, "Target_Back") << "the way back comes first";
    for (const std::string& object : kFirstList)
        EXPECT_TRUE(game.Shown(object)) << object;
    EXPECT_FALSE(game.Shown("i_globe")) << "the second list waits";
    // What it names of its content is there.
    TSceneContentRefs refs;
    scene->ListContent(&refs);
    EXPECT_EQ(refs.layouts, std::vector<std::string>{TDemoHOScene::LAYOUT});
    EXPECT_EQ(refs.trailerFolders, std::vector<std::string>{TDemoHOScene::TRAILER_FOLDER});
    for (const TSceneWidgetRef& widget : refs.widgets)
        EXPECT_TRUE(game.HasWidget(widget.name)) << widget.name;
    EXPECT_EQ(refs.inventoryItems.size(), 2u);
    ASSERT_TRUE(Find(kFirstList));
    ASSERT_TRUE(game.RunUntil([&] { return app->m_HOFoundWindow.IsVisible(); }, "the found window"));
    EXPECT_EQ(scene->m_iCurState, TDemoHOScene::STAGE_FIRST_DONE);
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Hammer");

    // The window waits for the player: no reward, no way back.
    game.Clock().AdvanceSeconds(5);
    game.Step(300);
    EXPECT_EQ(game.State(), STATE_SCREEN_03H1);
    EXPECT_FALSE(app->m_Inventory.HasItem(TDemoHOScene::FIRST_REWARD));
    for (const std::string& object : kFirstList)
        EXPECT_FALSE(game.Shown(object)) << object << " stays hidden";

    ASSERT_TRUE(game.Click("sof_ok"));
    EXPECT_TRUE(app->m_Inventory.HasItem(TDemoHOScene::FIRST_REWARD));
    game.Step(90);
    EXPECT_FALSE(game.HasWidget("LOADING_picture")) << "0.9 s after OK the scene still stands";
    game.Step(20);
    EXPECT_TRUE(game.HasWidget("LOADING_picture")) << "1.1 s after OK the way back runs";
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
}

TEST_F(DemoHOSceneTest, TheSecondListsCutSceneWithoutPhrasesPlaysEndsAndLeavesTheSceneOnShow) {
    FirstListDone();
    ASSERT_TRUE(WalkIn());
    TDemoHOScene* scene = Scene();
    EXPECT_EQ(scene->m_iCurState, TDemoHOScene::STAGE_SECOND_LIST);
    // The cut-scene began with the fade-in's end: no phrases, the HUD gone, its ship on show.
    ASSERT_TRUE(scene->m_bTrailer3Playing);
    EXPECT_FALSE(scene->m_bTrailer3Played);
    EXPECT_TRUE(scene->m_pTrailer3->GetPhrases().empty());
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_TRUE(game.Shown("T1903_ship"));
    EXPECT_FALSE(game.Shown("Target_click_chest")) << "the cut-scene covers the scene";
    EXPECT_FALSE(game.Shown("Target_Back"));

    // Left while it plays (to the main menu), it starts again from its beginning on return.
    app->SetState(STATE_MAIN_MENU);
    game.Step(10);
    ASSERT_TRUE(WalkIn());
    EXPECT_TRUE(scene->m_bTrailer3Playing);
    EXPECT_FALSE(scene->m_bTrailer3Played);
    EXPECT_TRUE(game.HasWidget("T1903_ship"));
    EXPECT_GE(game.LogCount("cut-scene screen\\Trailer_90_3 starts"), 2);

    // It ends by itself: its layout goes, the HUD comes back and the scene shows again, not
    // the black of the shared fade-out.
    ASSERT_TRUE(game.RunUntil([&] { return scene->m_bTrailer3Played; }, "the cut-scene's end", 600));
    EXPECT_FALSE(game.HasWidget("T1903_ship"));
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    ASSERT_TRUE(game.RunUntilIdle());
    for (const std::string& object : kSecondList)
        EXPECT_TRUE(game.Shown(object)) << object;
    EXPECT_TRUE(game.Shown("Target_click_chest"));
    EXPECT_TRUE(game.Shown("GAMEMENU_menu_button"));

    // Played, it never comes again.
    app->SetState(STATE_SCREEN_01P1);
    game.Step();
    ASSERT_TRUE(Settled("the demo puzzle"));
    game.Step(60);
    ASSERT_TRUE(WalkIn());
    EXPECT_FALSE(game.HasWidget("T1903_ship"));
    EXPECT_TRUE(game.Shown("i_globe"));
}

TEST_F(DemoHOSceneTest, TheCutSceneSkippedDuringItsOpeningEndsOnceAndTheSceneShows) {
    FirstListDone();
    ASSERT_TRUE(WalkIn());
    TDemoHOScene* scene = Scene();
    ASSERT_TRUE(scene->m_bTrailer3Playing);
    const int sounds = app->m_SoundEffects.GetPlayCount("SE_CLICK_MENU");
    ASSERT_TRUE(game.Click("T1903_skip"));
    EXPECT_EQ(app->m_SoundEffects.GetPlayCount("SE_CLICK_MENU"), sounds + 1);
    ASSERT_TRUE(game.RunUntil([&] { return scene->m_bTrailer3Played; }, "the cut-scene's end", 100));
    EXPECT_FALSE(game.HasWidget("T1903_ship"));
    // The opening's end, which would have come later, fades nothing out again.
    game.Step(300);
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_EQ(game.LogCount("cut-scene screen\\Trailer_90_3 starts"), 1);
    for (const std::string& object : kSecondList)
        EXPECT_TRUE(game.Shown(object)) << object;
}

TEST_F(DemoHOSceneTest, ThePearlWaitsForTheChestAndHintsAreSpentOrFreeByRule) {
    FirstListDone();
    SecondListUp();
    TDemoHOScene* scene = Scene();
    const HiddenObjectInstance* pearl = scene->FindInstance(TDemoHOScene::PEARL);
    ASSERT_NE(pearl, nullptr);
    EXPECT_FALSE(pearl->bAccesible);
    EXPECT_EQ(pearl->bHasDependency, GetDifficulty() == 1) << "the dependency colour at difficulty 1 only";
    EXPECT_FALSE(game.Click(TDemoHOScene::PEARL)) << "the lid covers the pearl";

    // A list object left: the hint points at it and is spent.
    THintManager& hints = app->m_HintManager;
    ASSERT_TRUE(WaitForHint());
    ASSERT_TRUE(game.Click("GAMEMENU_hint_button"));
    EXPECT_FALSE(hints.IsHintAvailable()) << "a hint on a list object is spent";

    // Only the pearl left: the hint points at the chest and is spent too.
    ASSERT_TRUE(Find(kSecondList));
    ASSERT_TRUE(WaitForHint());
    ASSERT_TRUE(game.Click("GAMEMENU_hint_button"));
    EXPECT_FALSE(hints.IsHintAvailable()) << "a hint on the chest is spent";

    ASSERT_TRUE(game.Click(TDemoHOScene::CHEST));
    EXPECT_TRUE(scene->m_bChestOpen);
    EXPECT_TRUE(pearl->bAccesible);
    EXPECT_FALSE(pearl->bHasDependency);
    game.Step();
    EXPECT_TRUE(game.Shown(TDemoHOScene::PEARL));
    ASSERT_TRUE(Find({TDemoHOScene::PEARL}));
    ASSERT_TRUE(game.RunUntil([&] { return app->m_HOFoundWindow.IsVisible(); }, "the found window"));
    EXPECT_EQ(scene->m_iCurState, TDemoHOScene::STAGE_SECOND_DONE);
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Mirror");
    ASSERT_TRUE(game.Click("sof_ok"));
    EXPECT_TRUE(app->m_Inventory.HasItem(TDemoHOScene::SECOND_REWARD));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    ASSERT_TRUE(Settled("the demo puzzle"));
    game.Step(60);

    // Both lists done: nothing left, and the hint stays charged.
    ASSERT_TRUE(WalkIn());
    EXPECT_EQ(scene->m_iCurState, TDemoHOScene::STAGE_SECOND_DONE);
    ASSERT_TRUE(WaitForHint());
    ASSERT_TRUE(game.Click("GAMEMENU_hint_button"));
    EXPECT_TRUE(hints.IsHintAvailable()) << "nothing to do: the hint is free";
    EXPECT_TRUE(game.RunUntil([&] { return game.Property("hint_text", "Text") == "Nothing to do here now..."; },
                              "the message", 50));
}

TEST_F(DemoHOSceneTest, AfterARestartTheSecondListAndItsCutSceneFollowTheFirst) {
    FirstListDone();
    ASSERT_TRUE(app->m_Inventory.HasItem(TDemoHOScene::FIRST_REWARD));
    game.RequestClose();
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_01P1));
    app = game.App();
    ASSERT_TRUE(Settled("the demo puzzle"));
    game.Step(60);
    EXPECT_EQ(Scene()->m_iCurState, TDemoHOScene::STAGE_FIRST_DONE) << "the stage came back with the game";
    ASSERT_TRUE(WalkIn());
    TDemoHOScene* scene = Scene();
    EXPECT_EQ(scene->m_iCurState, TDemoHOScene::STAGE_SECOND_LIST);
    EXPECT_TRUE(scene->m_bTrailer3Playing);
    ASSERT_TRUE(game.RunUntil([&] { return scene->m_bTrailer3Played; }, "the cut-scene's end", 600));
    ASSERT_TRUE(game.RunUntilIdle());
    for (const std::string& object : kSecondList)
        EXPECT_TRUE(game.Shown(object)) << object;
    for (const std::string& object : kFirstList)
        EXPECT_FALSE(game.Shown(object)) << object << " was found before the restart";
    EXPECT_TRUE(app->m_Inventory.HasItem(TDemoHOScene::FIRST_REWARD));
}

TEST_F(DemoHOSceneTest, TheDeveloperSkipCompletesARunningListOnly) {
    ASSERT_TRUE(WalkIn());
    TDemoHOScene* scene = Scene();
    scene->DebugSkip();
    EXPECT_EQ(scene->m_iCurState, TDemoHOScene::STAGE_FIRST_DONE);
    ASSERT_TRUE(app->m_HOFoundWindow.IsVisible());
    scene->DebugSkip();
    EXPECT_EQ(scene->m_iCurState, TDemoHOScene::STAGE_FIRST_DONE) << "no list runs in stage 1";
    ASSERT_TRUE(game.Click("sof_ok"));
    EXPECT_TRUE(app->m_Inventory.HasItem(TDemoHOScene::FIRST_REWARD));
}

}   // namespace

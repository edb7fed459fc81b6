// The demo played to its end by clicks on its named widgets, as a new player would: a new
// game, the tutorial step and the big close-up's cup, a hint, every hidden object and the
// found-object window, items picked, stacked and used, both close-ups (one completed), the walk
// to the puzzle and its skip, the journal, the fast menu, a quit and a continue that finds the
// same game; then through the solved puzzle to the hidden-object scene for its first list and
// reward, back for the second after its cut-scene, the chest and the pearl, down to the demo
// room again, a second quit and continue, and every text looked up known to the export. The
// passes draw only for the screenshots (under the test output folder's "playthrough") and the
// Shown checks.

#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoHOScene.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/demo/DemoScene.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DemoPlaythroughTest : public vftest::DemoSceneTest {
protected:
    DemoPlaythroughTest() { m_bDemoPuzzle = true; }

    // A slot's counter shows the number.
    bool StackShown(int count) const {
        for (int slot = 1; slot <= TInventory::kVisibleSlots; ++slot) {
            const std::string counter = "InvItem_Cnt" + std::to_string(slot);
            if (game.Shown(counter) && game.Property(counter, "Text") == std::to_string(count))
                return true;
        }
        return false;
    }
    TDemoScene* Scene() const { return FindScene<TDemoScene>(game.App(), STATE_SCREEN_01); }
    TDemoHOScene* HOScene() const { return FindScene<TDemoHOScene>(game.App(), TDemoHOScene::kState); }
    // No item the player has used up shows anywhere, over the bar or on the cursor.
    ::testing::AssertionResult NoConsumedItemShown() const {
        for (const char* item : {TDemoScene::COIN_ITEM})
            if (game.Shown(item))
                return ::testing::AssertionFailure() << "the used " << item << " shows";
        return ::testing::AssertionSuccess();
    }

    // Runs from before the boot (the fixture boots in SetUp, after its members are made).
    vftest::TextLookupRecord texts;
    vftest::SceneWalk walk{game};
};

TEST_F(DemoPlaythroughTest, TheDemoScenePlayedToItsEndByClicksSavesAndContinuesEqual) {
    game.SetDrawing(false);
    walk.SetShotFolder(vftest::TestOutputFolder() + "/playthrough");
    THintManager& hints = app->m_HintManager;
    TTutorialWindow& tutorial = app->m_TutorialWindow;

    // ---- A new game on the test player's empty save, tutorials on: the step points at the big close-up.
    walk.Shot("main_menu");
    ASSERT_TRUE(walk.NewGame(1, true));
    TDemoScene* scene = Scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(game.Shown("tut_text"));
    EXPECT_EQ(tutorial.m_strTarget, "Target_zoom_1");
    walk.Shot("entered_with_tutorial");

    // ---- Opening the big close-up ends the step; its own cup, the third "Cup", is found there.
    ASSERT_TRUE(walk.OpenZoom(1));
    EXPECT_FALSE(tutorial.m_bTutorialVisible);
    EXPECT_FALSE(game.Shown("tut_text"));
    walk.Shot("tutorial_done_big_zoom_open");
    ASSERT_TRUE(game.Click(TDemoScene::ZOOM_CUP));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(scene->FindInstance(TDemoScene::ZOOM_CUP)->bFound);
    walk.Shot("close_up_cup_found");
    ASSERT_TRUE(walk.CloseZoom());
    EXPECT_FALSE(scene->IsZoomOpen(0));
    walk.Shot("big_zoom_closed");

    // ---- A hint once the meter is charged: it points at the lamp.
    ASSERT_TRUE(walk.Hint());
    EXPECT_FALSE(hints.IsHintAvailable());
    ASSERT_TRUE(
        game.RunUntil([&] { return game.Property("particle1_hint_round", "Visible") == "1"; }, "the hint's ring"));
    walk.Shot("hint");
    ASSERT_TRUE(walk.WaitUntilIdle());

    // ---- Every hidden object left, then the found-object window closed by its button (its key
    // compared as the game compares keys).
    std::vector<std::string> objects;
    for (const HiddenObject& record : scene->GetHiddenObjects())
        for (const HiddenObjectInstance& instance : record.instances)
            if (!instance.bFound)
                objects.push_back(instance.widget);
    ASSERT_EQ(objects.size(), 13u);
    for (size_t i = 0; i < objects.size(); ++i) {
        ASSERT_TRUE(game.Click(objects[i])) << objects[i];
        if (i == objects.size() / 2)
            walk.Shot("searching");
    }
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(game.Shown("sof_ok_text"));
    EXPECT_TRUE(scene->GetHiddenObjects().empty());
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_key"));
    walk.Shot("found_window");
    ASSERT_TRUE(walk.ClickKey("sof_ok"));
    EXPECT_FALSE(app->m_HOFoundWindow.IsVisible());
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_medal"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    walk.Shot("found_window_closed");

    // ---- Pick, stack and use: the coin and both shells go into the bar, the shells in one
    // slot (after the key and the medal); the coin goes from the bar into its slot and shows
    // nowhere over the bar; the rope onto its post.
    for (const char* pickable : {"i_coin", "i_shell1", "i_shell2", "i_lamp"})
        ASSERT_TRUE(game.Click(pickable)) << pickable;
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_lamp"));
    ASSERT_TRUE(walk.HoldItem(TDemoScene::COIN_ITEM));
    EXPECT_TRUE(StackShown(2)) << "the shells stack";
    EXPECT_TRUE(game.Shown("inventory_medal")) << "the medal shows in the bar";
    walk.Shot("items_picked_and_stacked");
    ASSERT_TRUE(game.Click(TDemoScene::COIN_SLOT));
    EXPECT_TRUE(scene->m_bCoinUsed);
    EXPECT_FALSE(app->m_Inventory.HasItem(TDemoScene::COIN_ITEM));
    EXPECT_FALSE(game.Shown(TDemoScene::COIN_ITEM)) << "the used coin is gone from the cursor and the bar";
    ASSERT_TRUE(game.Click("u_rope"));
    ASSERT_NE(app->m_Cursor.GetAttachment(), nullptr);
    EXPECT_EQ(std::string(app->m_Cursor.GetAttachment()->GetName()), "u_rope");
    ASSERT_TRUE(game.Click("Target_post"));
    EXPECT_EQ(app->m_Cursor.GetAttachment(), nullptr);
    EXPECT_FALSE(scene->FindUsable("u_rope")->bVisible);
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(game.Shown(TDemoScene::COIN_IN_SLOT));
    walk.Shot("coin_and_rope_used");

    // ---- The tasks: the letter and the two halves of the map go to the journal.
    for (const char* task : {"u_letter", "u_map_left", "u_map_right"})
        ASSERT_TRUE(game.Click(task)) << task;
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(scene->FindTask("u_map_right")->bHidden);
    walk.Shot("tasks_found");

    // ---- The small close-up: opened and closed by its button, opened again and completed by its gem.
    ASSERT_TRUE(walk.OpenZoom(2));
    walk.Shot("small_zoom_open");
    ASSERT_TRUE(walk.CloseZoom());
    ASSERT_TRUE(walk.OpenZoom(2));
    ASSERT_TRUE(game.Click("z2_gem"));
    game.Step(10);
    walk.Shot("small_zoom_completed");
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(scene->IsZoomOpen(1));
    EXPECT_TRUE(scene->m_bGemTaken);
    EXPECT_FALSE(game.Shown("Target_zoom_2"));
    walk.Shot("small_zoom_closed");

    // ---- The walk to the puzzle, its skip once the meter is full, and back by itself.
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(walk.GetPlayCount("SE_CLICK_CHANGESCREEN"), 1);
    ASSERT_EQ(game.State(), STATE_SCREEN_01P1);
    auto* puzzle = FindScene<TDemoPuzzle>(app, STATE_SCREEN_01P1);
    ASSERT_NE(puzzle, nullptr);
    EXPECT_TRUE(game.Shown("p90_piece"));
    EXPECT_TRUE(hints.IsSkipMode());
    walk.Shot("puzzle");
    ASSERT_TRUE(walk.Skip());
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_SOLVED);
    EXPECT_FALSE(hints.IsSkipMode());
    walk.Shot("puzzle_skipped");
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_EQ(game.State(), STATE_SCREEN_01);
    EXPECT_TRUE(scene->m_bGemTaken);
    walk.Shot("back_from_the_puzzle");

    // ---- The journal: the map's page and the letter's, turned by the arrows.
    ASSERT_TRUE(game.Click("GAMEMENU_book_button"));
    EXPECT_TRUE(app->m_InGameMenu.IsJournalOpen());
    ASSERT_TRUE(walk.WaitUntilIdle());
    walk.Shot("journal");
    ASSERT_TRUE(game.Click("journal_left"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    walk.Shot("journal_page_turned");
    ASSERT_TRUE(game.Click("journal_right"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    walk.Shot("journal_page_turned_back");
    ASSERT_TRUE(game.Click("journal_close"));
    EXPECT_FALSE(app->m_InGameMenu.IsJournalOpen());
    ASSERT_TRUE(walk.WaitUntilIdle());

    // ---- The fast menu pauses the game; Resume goes on.
    ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
    ASSERT_TRUE(game.RunUntil([&] { return app->m_InGameMenu.m_bFastMenuOpen != 0; }, "the fast menu", 200));
    EXPECT_TRUE(IsGamePaused());
    game.Step(5);
    walk.Shot("fast_menu");
    ASSERT_TRUE(game.Click("fastmenu_resume"));
    EXPECT_FALSE(IsGamePaused());
    ASSERT_TRUE(walk.WaitUntilIdle());
    walk.Shot("resumed");

    // ---- Quit and continue: the window's close button saves in a scene, Play goes on in the demo
    // scene, and every element of the save reads the same. Each scene's element holds its HUD
    // elements (list, effects, in-game menu, hint window) beside its own.
    ASSERT_TRUE(walk.RestartAndCompare());
    const std::vector<std::string> names = {"Screen_90State", "SCREEN_90P1_State", "Cursor",
                                            "Inventory",      "HintManager",       "TutorialWindow",
                                            "taskObjectsFoundList"};
    const std::vector<std::string> saved = walk.SavedElements(names);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(saved[i].find("(no"), std::string::npos) << names[i] << " is in the save";
    app = game.App();
    scene = Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(walk.WaitUntilIdle());
    walk.Shot("continued");
    EXPECT_TRUE(scene->m_bGemTaken);
    EXPECT_TRUE(scene->m_bCoinUsed);
    EXPECT_TRUE(game.Shown(TDemoScene::COIN_IN_SLOT));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_medal"));
    EXPECT_FALSE(app->m_TutorialWindow.m_bTutorialVisible);
    EXPECT_TRUE(NoConsumedItemShown());

    // ---- Through the solved puzzle, which stays, to the hidden-object scene: its first list.
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_EQ(game.State(), STATE_SCREEN_01P1);
    EXPECT_TRUE(game.Shown("Target_Screen_90H1"));
    walk.Shot("puzzle_solved_again");
    ASSERT_TRUE(game.Click("Target_Screen_90H1"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_EQ(game.State(), TDemoHOScene::kState);
    TDemoHOScene* ho = HOScene();
    ASSERT_NE(ho, nullptr);
    EXPECT_EQ(ho->m_iCurState, TDemoHOScene::STAGE_FIRST_LIST);
    EXPECT_FALSE(game.Shown("i_globe")) << "the second list waits";
    walk.Shot("first_list");
    for (const char* object : {"i_anchor", "i_compass", "i_bottle", "i_conch"})
        ASSERT_TRUE(game.Click(object)) << object;
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(game.Shown("sof_ok_text"));
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Hammer");
    EXPECT_FALSE(app->m_Inventory.HasItem(TDemoHOScene::FIRST_REWARD)) << "the reward waits for OK";
    walk.Shot("first_list_found");

    // ---- "SOF_OK": the hammer, and a second later the way back to the puzzle.
    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    EXPECT_TRUE(app->m_Inventory.HasItem(TDemoHOScene::FIRST_REWARD));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_EQ(game.State(), STATE_SCREEN_01P1);
    EXPECT_TRUE(NoConsumedItemShown());
    walk.Shot("back_in_the_puzzle_with_the_hammer");

    // ---- The second entry: its cut-scene covers the scene, the HUD gone; skipped.
    ASSERT_TRUE(game.Click("Target_Screen_90H1"));
    ASSERT_TRUE(game.RunUntil([&] { return ho->m_bTrailer3Playing; }, "the second list's cut-scene", 600));
    EXPECT_EQ(ho->m_iCurState, TDemoHOScene::STAGE_SECOND_LIST);
    EXPECT_TRUE(app->m_Inventory.IsHudHidden());
    EXPECT_TRUE(game.Shown("T1903_skip"));
    EXPECT_FALSE(game.Shown("Target_click_chest")) << "the cut-scene covers the scene";
    walk.Shot("cut_scene");
    ASSERT_TRUE(walk.SkipTrailer(TDemoHOScene::TRAILER_NUMBER));
    EXPECT_TRUE(ho->m_bTrailer3Played);
    EXPECT_FALSE(game.HasWidget("T1903_ship"));
    EXPECT_FALSE(app->m_Inventory.IsHudHidden());
    EXPECT_TRUE(game.Shown("GAMEMENU_menu_button")) << "the HUD is back";
    walk.Shot("cut_scene_skipped");

    // ---- The second list: the pearl waits for the chest, whose lid the player opens.
    for (const char* object : {"i_globe", "i_hourglass", "i_lantern"})
        ASSERT_TRUE(game.Click(object)) << object;
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_FALSE(game.Click(TDemoHOScene::PEARL)) << "the lid covers the pearl";
    ASSERT_TRUE(game.Click(TDemoHOScene::CHEST));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_TRUE(ho->m_bChestOpen);
    EXPECT_TRUE(game.Shown(TDemoHOScene::PEARL));
    walk.Shot("chest_open");
    ASSERT_TRUE(game.Click(TDemoHOScene::PEARL));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(ho->m_iCurState, TDemoHOScene::STAGE_SECOND_DONE);
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Mirror");
    walk.Shot("second_list_found");
    ASSERT_TRUE(walk.ClickKey("SOF_OK"));
    EXPECT_TRUE(app->m_Inventory.HasItem(TDemoHOScene::SECOND_REWARD));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_EQ(game.State(), STATE_SCREEN_01P1);

    // ---- Back to the demo room, both rewards in the bar.
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_EQ(game.State(), STATE_SCREEN_01);
    ASSERT_TRUE(walk.HoldItem(TDemoHOScene::SECOND_REWARD));
    EXPECT_TRUE(game.Shown(TDemoHOScene::FIRST_REWARD)) << "the hammer shows in the bar";
    EXPECT_TRUE(NoConsumedItemShown());
    walk.Shot("back_in_the_room_with_both_rewards");
    // A click beside the room (right of the scene, on the wide canvas) lets the mirror go.
    game.ClickAt(128 + 1024 + 16, 100);
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(app->m_Cursor.GetAttachment(), nullptr);

    // ---- A second quit and continue: the hidden-object scene's stage and flags come back.
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_EQ(walk.SavedElements({"SCREEN_90H1_State"})[0].find("(no"), std::string::npos);
    app = game.App();
    ho = HOScene();
    ASSERT_NE(ho, nullptr);
    EXPECT_EQ(game.State(), STATE_SCREEN_01);
    EXPECT_EQ(ho->m_iCurState, TDemoHOScene::STAGE_SECOND_DONE);
    EXPECT_TRUE(ho->m_bChestOpen);
    EXPECT_TRUE(ho->m_bTrailer3Played);
    EXPECT_TRUE(app->m_Inventory.HasItem(TDemoHOScene::FIRST_REWARD));
    EXPECT_TRUE(app->m_Inventory.HasItem(TDemoHOScene::SECOND_REWARD));
    EXPECT_TRUE(NoConsumedItemShown());
    walk.Shot("continued_after_the_hidden_object_scene");

    // ---- Every text the game looked up on the way is one the translators get.
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

}   // namespace

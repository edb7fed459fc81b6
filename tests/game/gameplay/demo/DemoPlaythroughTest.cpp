// The demo scene played to its end by clicks on its named widgets, as a new player would:
// enter, the tutorial step and the big close-up's cup, a hint, every hidden object and the
// found-object window, items picked, stacked and used, both close-ups (one completed), the
// walk to the puzzle and its skip, the journal, the fast menu, then a save, a quit and a
// continue that finds the same game. A screenshot of each step goes under the test output folder's "playthrough".

#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/demo/DemoScene.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/FileText.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vftest::Print;
using vftest::ReadFile;

class DemoPlaythroughTest : public vftest::DemoSceneTest {
protected:
    DemoPlaythroughTest() { m_bDemoPuzzle = true; }

    void Shot(const std::string& step) {
        ++m_iShot;
        const std::string number = (m_iShot < 10 ? "0" : "") + std::to_string(m_iShot);
        EXPECT_TRUE(game.SaveScreen(m_strShots + number + "_" + step + ".png")) << step;
    }
    ::testing::AssertionResult ZoomsStill() {
        return game.RunUntil([&] { return !app->m_pZoomFrame->IsAnimating() && !app->m_pMiniZoomFrame->IsAnimating(); },
                             "the zoom frames' animations");
    }
    ::testing::AssertionResult InventorySettled() {
        return game.RunUntil(
            [&] { return app->m_Inventory.GetFlyInList().empty() && app->m_Inventory.GetFlyBackList().empty(); },
            "the inventory's flights");
    }
    // The fake clock moves on a second a pass until the meter is charged (a player waiting).
    ::testing::AssertionResult WaitForCharge(const std::function<bool()>& charged, const std::string& what) {
        return game.RunUntil(
            [&] {
                if (charged())
                    return true;
                game.Clock().AdvanceSeconds(1);
                return false;
            },
            what, 400);
    }
    // A slot's counter shows the number.
    bool StackShown(int count) const {
        for (int slot = 1; slot <= 7; ++slot) {
            const std::string counter = "InvItem_Cnt" + std::to_string(slot);
            if (game.Property(counter, "Visible") == "1" && game.Property(counter, "Text") == std::to_string(count))
                return true;
        }
        return false;
    }
    TDemoScene* Scene() const { return FindScene<TDemoScene>(app, STATE_SCREEN_01); }
    // The named elements of the player's save file.
    std::vector<std::string> SavedElements(const std::vector<std::string>& names) const {
        TiXmlDocument document;
        document.Parse(ReadFile(game.ProfileFile("Player.xml")).c_str());
        std::vector<std::string> texts;
        for (const std::string& name : names)
            texts.push_back(document.RootElement() != nullptr
                                ? Print(document.RootElement()->FirstChildElement(name.c_str()))
                                : "(no file)");
        return texts;
    }

    std::string m_strShots = vftest::TestOutputFolder() + "/playthrough/";
    int m_iShot = 0;
};

TEST_F(DemoPlaythroughTest, TheDemoScenePlayedToItsEndByClicksSavesAndContinuesEqual) {
    std::filesystem::remove_all(m_strShots);

    // ---- Enter: a new game from the main menu on the test player's empty save.
    ASSERT_TRUE(game.RunUntil([&] { return !app->m_pMenu->IsBusy(); }, "the menu's fade-in"));
    Shot("main_menu");
    ASSERT_TRUE(game.Click("MENU_play"));
    ASSERT_TRUE(game.HasWidget("difficulty_OK"));
    game.Step(40);
    ASSERT_TRUE(game.Click("difficulty_checkbox_1"));
    ASSERT_TRUE(game.Click("difficulty_OK"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 2000));
    TDemoScene* scene = Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the scene"));
    game.Step(60);
    Shot("entered_with_tutorial");

    // ---- The tutorial step: it points at the big close-up's zone; opening it ends the step.
    TTutorialWindow& tutorial = app->m_TutorialWindow;
    ASSERT_TRUE(tutorial.m_bTutorialVisible);
    EXPECT_EQ(tutorial.m_strTarget, "Target_zoom_1");
    ASSERT_TRUE(game.Click("Target_zoom_1"));
    EXPECT_FALSE(tutorial.m_bTutorialVisible);
    ASSERT_TRUE(ZoomsStill());
    ASSERT_TRUE(game.RunUntil([&] { return !tutorial.m_bOpened; }, "the step's close"));
    EXPECT_TRUE(scene->IsZoomOpen(0));
    Shot("tutorial_done_big_zoom_open");
    // ---- The close-up's own cup, the third of the list's "Cup", is found while it is open.
    ASSERT_NE(scene->FindInstance(TDemoScene::ZOOM_CUP), nullptr);
    ASSERT_TRUE(game.Click(TDemoScene::ZOOM_CUP));
    ASSERT_TRUE(game.RunUntil([&] { return scene->FindInstance(TDemoScene::ZOOM_CUP)->bFound; }, "the cup's flight"));
    Shot("close_up_cup_found");
    // ---- The big close-up closes by its button.
    ASSERT_TRUE(game.Click("global_zoom_frame_close_button2"));
    EXPECT_FALSE(scene->IsZoomOpen(0));
    ASSERT_TRUE(ZoomsStill());
    Shot("big_zoom_closed");

    // ---- A hint once the meter is charged: it points at the lamp.
    THintManager& hints = app->m_HintManager;
    ASSERT_TRUE(WaitForCharge([&] { return hints.IsHintAvailable(); }, "the hint's charge"));
    ASSERT_TRUE(game.Click("GAMEMENU_hint_button"));
    EXPECT_FALSE(hints.IsHintAvailable());
    ASSERT_TRUE(
        game.RunUntil([&] { return game.Property("particle1_hint_round", "Visible") == "1"; }, "the hint's ring"));
    Shot("hint");
    game.Step(300);

    // ---- Every hidden object left (the bar shows the items once the list is done), then the found-object window
    // closed by its button.
    std::vector<std::string> objects;
    for (const HiddenObject& record : scene->GetHiddenObjects())
        for (const HiddenObjectInstance& instance : record.instances)
            if (!instance.bFound)
                objects.push_back(instance.widget);
    ASSERT_EQ(objects.size(), 13u);
    for (size_t i = 0; i < objects.size(); ++i) {
        ASSERT_TRUE(game.Click(objects[i])) << objects[i];
        game.Step(30);
        if (i == objects.size() / 2)
            Shot("searching");
    }
    ASSERT_TRUE(game.RunUntil([&] { return app->m_HOFoundWindow.IsVisible(); }, "the found-object window"));
    EXPECT_TRUE(scene->GetHiddenObjects().empty());
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_key"));
    game.Step(60);
    Shot("found_window");
    ASSERT_TRUE(game.Click("sof_ok"));
    EXPECT_FALSE(app->m_HOFoundWindow.IsVisible());
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_medal"));
    ASSERT_TRUE(InventorySettled());
    game.MoveTo(600, 700);   // the bar's rows keep the panel open
    game.Step(40);
    EXPECT_EQ(game.Property("inventory_medal", "Visible"), "1") << "the medal shows in the bar";
    Shot("found_window_closed");

    // ---- Pick, stack and use: the coin and both shells go into the bar, the shells in one
    // slot; the coin goes from the bar into its slot; the rope onto its post.
    for (const char* pickable : {"i_coin", "i_shell1", "i_shell2", "i_lamp"})
        ASSERT_TRUE(game.Click(pickable)) << pickable;
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_lamp"));
    ASSERT_TRUE(InventorySettled());
    game.MoveTo(600, 700);
    game.Step();
    // The key and the medal came first: the shells share a later slot.
    EXPECT_TRUE(StackShown(2)) << "the shells stack";
    Shot("items_picked_and_stacked");
    ASSERT_TRUE(game.Click("inventory_coin"));
    EXPECT_EQ(app->m_Cursor.GetAttachment(), FindWidget("inventory_coin"));
    ASSERT_TRUE(game.Click(TDemoScene::COIN_SLOT));
    EXPECT_TRUE(scene->m_bCoinUsed);
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_coin"));
    ASSERT_TRUE(game.Click("u_rope"));
    ASSERT_NE(app->m_Cursor.GetAttachment(), nullptr);
    EXPECT_EQ(std::string(app->m_Cursor.GetAttachment()->GetName()), "u_rope");
    ASSERT_TRUE(game.Click("Target_post"));
    EXPECT_EQ(app->m_Cursor.GetAttachment(), nullptr);
    EXPECT_FALSE(scene->FindUsable("u_rope")->bVisible);
    game.Step(60);
    Shot("coin_and_rope_used");

    // ---- The tasks: the letter and the two halves of the map go to the journal.
    for (const char* task : {"u_letter", "u_map_left", "u_map_right"})
        ASSERT_TRUE(game.Click(task)) << task;
    ASSERT_TRUE(game.RunUntil([&] { return scene->FindTask("u_map_right")->bHidden; }, "the tasks' flights"));
    game.Step(100);
    Shot("tasks_found");

    // ---- The small close-up: opened and closed by its button, opened again and completed by its gem.
    ASSERT_TRUE(game.Click("Target_zoom_2"));
    ASSERT_TRUE(ZoomsStill());
    game.Step();
    Shot("small_zoom_open");
    ASSERT_TRUE(game.Click("global_minizoom_close_button"));
    EXPECT_FALSE(scene->IsZoomOpen(1));
    ASSERT_TRUE(ZoomsStill());
    ASSERT_TRUE(game.Click("Target_zoom_2"));
    ASSERT_TRUE(ZoomsStill());
    ASSERT_TRUE(game.Click("z2_gem"));
    game.Step(10);
    Shot("small_zoom_completed");
    ASSERT_TRUE(game.RunUntil([&] { return !scene->IsZoomOpen(1) && !app->m_pMiniZoomFrame->IsAnimating(); },
                              "the completed zoom's close"));
    EXPECT_TRUE(scene->m_bGemTaken);
    EXPECT_EQ(game.Property("Target_zoom_2", "Visible"), "0");
    game.Step();
    Shot("small_zoom_closed");

    // ---- The walk to the puzzle, its skip once the meter is full, and back by itself.
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    auto* puzzle = FindScene<TDemoPuzzle>(app, STATE_SCREEN_01P1);
    ASSERT_NE(puzzle, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return game.HasWidget("p90_piece") && !IsGamePaused(); }, "the puzzle"));
    EXPECT_TRUE(hints.IsSkipMode());
    game.Step(60);
    Shot("puzzle");
    ASSERT_TRUE(WaitForCharge([&] { return hints.IsSkipMeterFull(); }, "the skip meter"));
    ASSERT_TRUE(game.Click("GAMEMENU_hint_button"));
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_SOLVED);
    EXPECT_FALSE(hints.IsSkipMode());
    Shot("puzzle_skipped");
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 500));
    ASSERT_TRUE(game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the way back"));
    game.Step(60);
    EXPECT_TRUE(scene->m_bGemTaken);
    Shot("back_from_the_puzzle");

    // ---- The journal: the map's page and the letter's, turned by the arrows.
    ASSERT_TRUE(game.Click("GAMEMENU_book_button"));
    EXPECT_TRUE(app->m_InGameMenu.IsJournalOpen());
    game.Step(5);
    Shot("journal");
    ASSERT_TRUE(game.Click("journal_left"));
    game.Step(5);
    Shot("journal_page_turned");
    ASSERT_TRUE(game.Click("journal_right"));
    game.Step(5);
    Shot("journal_page_turned_back");
    ASSERT_TRUE(game.Click("journal_close"));
    EXPECT_FALSE(app->m_InGameMenu.IsJournalOpen());
    game.Step(5);

    // ---- The fast menu pauses the game; Resume goes on.
    ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
    ASSERT_TRUE(game.RunUntil([&] { return app->m_InGameMenu.m_bFastMenuOpen != 0; }, "the fast menu", 200));
    EXPECT_TRUE(IsGamePaused());
    game.Step(5);
    Shot("fast_menu");
    ASSERT_TRUE(game.Click("fastmenu_resume"));
    EXPECT_FALSE(IsGamePaused());
    game.Step(5);
    Shot("resumed");

    // ---- Save and quit: the window's close button saves in a scene. Each scene's element
    // holds its HUD elements (list, effects, in-game menu, hint window) beside its own.
    const std::vector<std::string> names = {"Screen_90State",      "SCREEN_90P1_State", "Cursor",
                                            "Inventory",           "HintManager",       "TutorialWindow",
                                            "taskObjectsFoundList"};
    const int saves = game.SaveCount();
    game.RequestClose();
    ASSERT_EQ(game.SaveCount(), saves + 1) << "closing the window in a scene saves";
    const std::vector<std::string> before = SavedElements(names);
    for (size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(before[i].find("(no"), std::string::npos) << names[i] << " is in the save";

    // ---- Continue: the same profile booted again, Play goes on in the demo scene.
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_01));
    app = game.App();
    scene = Scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the scene"));
    game.Step(60);
    Shot("continued");
    EXPECT_TRUE(scene->m_bGemTaken);
    EXPECT_TRUE(scene->m_bCoinUsed || !app->m_Inventory.HasItem("inventory_coin"));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_medal"));
    EXPECT_FALSE(app->m_TutorialWindow.m_bTutorialVisible);
    // Written again at once, the elements equal those before the quit.
    app->SaveIfInScene();
    const std::vector<std::string> again = SavedElements(names);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(again[i], before[i]) << names[i];
}

}   // namespace

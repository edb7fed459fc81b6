// The stand-ins as a player meets them: the class name on screen, the way out by
// "StandIn_Exit" (where the player came from, or where the row leads), the row's hand-over,
// no pending work, and the members other scenes read of them kept across a restart.

#include "game/GameApp.h"
#include "game/gameplay/scene/HintTargeting.h"
#include "game/scenes/SceneStandIns.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_01P1.h"
#include "game/scenes/Screen_02.h"
#include "game/scenes/Screen_03.h"
#include "game/scenes/Screen_03H1.h"
#include "game/scenes/Screen_03P1.h"
#include "game/scenes/Screen_04.h"
#include "game/scenes/Screen_05.h"
#include "game/scenes/Screen_05P1.h"
#include "game/scenes/Screen_06.h"
#include "game/scenes/Screen_06H1.h"
#include "game/scenes/Screen_07.h"
#include "game/scenes/Screen_07P1.h"
#include "game/scenes/Screen_08.h"
#include "game/scenes/Screen_09.h"
#include "game/scenes/Screen_10P1.h"
#include "game/scenes/Screen_11.h"
#include "game/scenes/Screen_12.h"
#include "game/scenes/Screen_13.h"
#include "game/scenes/Screen_14.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameHarnessTexts.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

// A new game started at a location ("-screen"), up to its scene's first idle frame.
::testing::AssertionResult StartAt(GameHarness& game, int location, int state) {
    if (::testing::AssertionResult menu = game.BootToMenu({"-screen", std::to_string(location)}); !menu)
        return menu;
    if (::testing::AssertionResult play = game.Click("MENU_play"); !play)
        return play;
    game.Step(40);   // the difficulty dialog's opening
    if (::testing::AssertionResult ok = game.Click("difficulty_OK"); !ok)
        return ok;
    if (::testing::AssertionResult entered = game.RunUntilState(state, 300); !entered)
        return entered;
    return game.RunUntilIdle();
}

// Leaves by "StandIn_Exit" and runs into the next state's first idle frame.
::testing::AssertionResult LeaveFor(GameHarness& game, int state) {
    if (::testing::AssertionResult click = game.Click(TSceneStandIn::EXIT); !click)
        return click;
    if (::testing::AssertionResult entered = game.RunUntilState(state, 300); !entered)
        return entered;
    return game.RunUntilIdle();
}

TEST(StandInTest, ShowsItsClassNameAndLeadsBackWhereThePlayerCameFrom) {
    GameHarness game;
    ASSERT_TRUE(StartAt(game, 118, STATE_SCREEN_18));
    EXPECT_TRUE(game.Shown(TSceneStandIn::NAME_LABEL));
    EXPECT_EQ(game.Property(TSceneStandIn::NAME_LABEL, "Text"), "TScreen_18") << "the class name, as it is";
    EXPECT_TRUE(game.Shown(TSceneStandIn::EXIT));
    EXPECT_TRUE(game.Shown("GAMEMENU_menu_button")) << "the HUD stays";

    // Entered from the menu, the way back is the chain's: scene 18 is reached from 16.
    ASSERT_TRUE(LeaveFor(game, STATE_SCREEN_16));
    EXPECT_EQ(game.Property(TSceneStandIn::NAME_LABEL, "Text"), "TScreen_16");
    EXPECT_TRUE(game.Shown(TSceneStandIn::NAME_LABEL));
    // From 16 the player came from 18: the exit leads there.
    ASSERT_TRUE(LeaveFor(game, STATE_SCREEN_18));
    EXPECT_EQ(game.Property(TSceneStandIn::NAME_LABEL, "Text"), "TScreen_18");
}

TEST(StandInTest, RowsThatLeadElsewhereLeadThere) {
    const struct {
        const char* name;
        int location, state, exitState;
    } cases[] = {
        {"10 leaves by its teleport, to 02", 110, STATE_SCREEN_10, STATE_SCREEN_02},
        {"14 leaves by its teleport back, to 04", 114, STATE_SCREEN_14, STATE_SCREEN_04},
        {"a hidden-object variant goes back to its scene", 1091, STATE_SCREEN_09H1, STATE_SCREEN_09},
        {"a puzzle goes back to its scene", 1111, STATE_SCREEN_11P1, STATE_SCREEN_11},
    };
    for (const auto& c : cases) {
        GameHarness game;
        ASSERT_TRUE(StartAt(game, c.location, c.state)) << c.name;
        EXPECT_TRUE(game.Shown(TSceneStandIn::EXIT)) << c.name;
        EXPECT_TRUE(LeaveFor(game, c.exitState)) << c.name;
    }
}

TEST(StandInTest, TheExitHandsOverTheRowsListAndARestartKeepsIt) {
    GameHarness game;
    ASSERT_TRUE(StartAt(game, 112, STATE_SCREEN_12));
    GameApp* app = game.App();
    auto* seller = FindScene<TSceneStandIn>(app, STATE_SCREEN_12);
    ASSERT_NE(seller, nullptr);
    app->m_Inventory.AddItem("Mirror", "inventory_mirror", 0, false, 0);
    // What a real scene 12 would do, as one row: an item given, one taken, a journal task, a
    // flag of stand-in 14 and the stage of stand-in 10P1, neither of them visited.
    seller->m_HandOver.itemsGiven = {{"inventory_hammer", "Hammer"}};
    seller->m_HandOver.itemsTaken = {"inventory_mirror"};
    seller->m_HandOver.journalTasks = {"task_loc_1_22"};
    seller->m_HandOver.flags = {{STATE_SCREEN_14, "m_bCircusPuzzlePartTaken", true}};
    seller->m_HandOver.stages = {{STATE_SCREEN_10P1, 1}};
    ASSERT_TRUE(LeaveFor(game, STATE_SCREEN_07)) << "entered from nowhere known: the chain's way back";

    auto expectHandedOver = [](GameApp* app, const char* when) {
        EXPECT_TRUE(app->m_Inventory.HasItem("inventory_hammer")) << when;
        EXPECT_FALSE(app->m_Inventory.HasItem("inventory_mirror")) << when;
        EXPECT_TRUE(app->HasFoundTask("task_loc_1_22")) << when;
        ASSERT_NE(FindScene<TScreen_14>(app), nullptr);
        EXPECT_TRUE(FindScene<TScreen_14>(app)->m_bCircusPuzzlePartTaken) << when;
        ASSERT_NE(FindScene<TScreen_10P1>(app), nullptr);
        EXPECT_EQ(FindScene<TScreen_10P1>(app)->m_iCurState, 1) << when;
    };
    expectHandedOver(app, "after the exit");
    game.RequestClose();
    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_07));
    expectHandedOver(game.App(), "after a restart");
}

// The hand-overs of the scenes beyond the first half, as the story meets them: each entered
// by "-screen" (from nowhere known), left by "StandIn_Exit" into the scene the story goes on in,
// with what the real scene gives, takes, notes and moves on.
TEST(StandInTest, TheSecondHalfsStandInsHandOverWhatTheStoryNeeds) {
    struct Case {
        const char* name;
        int location, state, exitState;
        std::vector<std::string> held;    // in the bar before the exit
        std::vector<std::string> given;   // in the bar after it
        std::vector<std::string> taken;   // gone from the bar
        std::vector<std::string> tasks;
        bool circusPieceTaken;            // stand-in 14's flag, which scene 04 reads
        int kitePuzzleStage;              // stand-in 10P1's stage, which scene 02 reads
    };
    const Case cases[] = {
        {"09, the ferris wheel", 109, STATE_SCREEN_09, STATE_SCREEN_08, {},
         {"inventory_scoop_net", "inventory_hammer", "inventory_green_jewel", "inventory_chicken_food"}, {}, {},
         false, 0},
        {"10, the altar, by its teleport", 110, STATE_SCREEN_10, STATE_SCREEN_02, {"inventory_kite"}, {},
         {"inventory_kite"}, {"task_loc_1_22"}, false, 1},
        {"11, the hatch", 111, STATE_SCREEN_11, STATE_SCREEN_06, {}, {"inventory_crampon"}, {}, {}, false, 0},
        {"12, the voodoo seller", 112, STATE_SCREEN_12, STATE_SCREEN_07, {}, {"inventory_eaglestatue"}, {}, {},
         false, 0},
        {"13, the circus", 113, STATE_SCREEN_13, STATE_SCREEN_08, {},
         {"inventory_decoction_of_valerian", "inventory_comb", "inventory_water_pistol", "inventory_rear_sight"},
         {}, {}, false, 0},
        {"14, the sack shelter, by its teleport back", 114, STATE_SCREEN_14, STATE_SCREEN_04, {}, {}, {}, {}, true,
         0},
    };
    for (const Case& c : cases) {
        vftest::TextLookupRecord texts;
        GameHarness game;
        ASSERT_TRUE(StartAt(game, c.location, c.state)) << c.name;
        GameApp* app = game.App();
        for (const std::string& item : c.held)
            app->m_Inventory.AddItem("Kite", item, 0, false, 0);
        for (const std::string& item : c.given)
            EXPECT_FALSE(app->m_Inventory.HasItem(item)) << c.name << ": " << item << " before the exit";
        ASSERT_TRUE(LeaveFor(game, c.exitState)) << c.name;
        EXPECT_EQ(game.State(), c.exitState) << c.name << ": the scene it leads to is up";
        for (const std::string& item : c.given)
            EXPECT_TRUE(app->m_Inventory.HasItem(item)) << c.name << ": " << item;
        for (const std::string& item : c.taken)
            EXPECT_FALSE(app->m_Inventory.HasItem(item)) << c.name << ": " << item;
        for (const std::string& task : c.tasks)
            EXPECT_TRUE(app->HasFoundTask(task)) << c.name << ": " << task;
        EXPECT_EQ(FindScene<TScreen_14>(app)->m_bCircusPuzzlePartTaken, c.circusPieceTaken) << c.name;
        EXPECT_EQ(FindScene<TScreen_10P1>(app)->m_iCurState, c.kitePuzzleStage) << c.name;
        const size_t items = app->m_Inventory.GetItems().size();
        // Each step is taken once: back in and out again changes nothing.
        if (c.exitState == STATE_SCREEN_08 || c.exitState == STATE_SCREEN_06 || c.exitState == STATE_SCREEN_07) {
            app->SetState(c.state);
            ASSERT_TRUE(game.RunUntilIdle()) << c.name;
            ASSERT_TRUE(LeaveFor(game, c.exitState)) << c.name << ", again";
            EXPECT_EQ(app->m_Inventory.GetItems().size(), items) << c.name << ": nothing given twice";
        }
        EXPECT_TRUE(vftest::ExportCoversTexts()) << c.name << ": the names the bar shows";
    }
}

// Each scene another scene reads is found by its own class, in its own state's slot.
template <class TScene>
void ExpectFoundByItsClass(GameApp* app, const char* className) {
    TScene* scene = FindScene<TScene>(app);
    ASSERT_NE(scene, nullptr) << className;
    EXPECT_EQ(scene->GetDescription().state, TScene::kState) << className;
    EXPECT_EQ(static_cast<THiddenObjectGame*>(scene), app->GetSceneForState(TScene::kState)) << className;
}

TEST(StandInTest, EverySceneOthersReadIsFoundByItsClass) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMenu());
    GameApp* app = game.App();
#define VF_EXPECT_FOUND(number) ExpectFoundByItsClass<TScreen_##number>(app, "TScreen_" #number);
    VF_EXPECT_FOUND(01) VF_EXPECT_FOUND(01P1) VF_EXPECT_FOUND(02) VF_EXPECT_FOUND(03) VF_EXPECT_FOUND(03H1)
    VF_EXPECT_FOUND(03P1) VF_EXPECT_FOUND(04) VF_EXPECT_FOUND(05) VF_EXPECT_FOUND(05P1) VF_EXPECT_FOUND(06)
    VF_EXPECT_FOUND(06H1) VF_EXPECT_FOUND(07) VF_EXPECT_FOUND(07P1) VF_EXPECT_FOUND(08) VF_EXPECT_FOUND(09)
    VF_EXPECT_FOUND(10P1) VF_EXPECT_FOUND(11) VF_EXPECT_FOUND(12) VF_EXPECT_FOUND(13) VF_EXPECT_FOUND(14)
#undef VF_EXPECT_FOUND
}

TEST(StandInTest, AStandInHasNoPendingWorkAndJoinsTheWalkOnce) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMenu());
    int standIns = 0;
    for (int index = 0; index < SCENE_COUNT; ++index) {
        const TSceneTableRow& row = GetSceneTable()[index];
        auto* scene = FindScene<TSceneStandIn>(game.App(), row.state);
        if (scene == nullptr)
            continue;   // its scene has landed
        ++standIns;
        std::vector<int> visited = {1};   // the asking scene's
        EXPECT_FALSE(scene->HasPendingWork(&visited)) << row.className;
        EXPECT_EQ(visited, (std::vector<int>{1, row.locationId})) << row.className;
        EXPECT_FALSE(scene->HasPendingWork(&visited)) << row.className;
        EXPECT_EQ(visited.size(), 2u) << row.className << " is asked once per walk";
        EXPECT_FALSE(SceneHasPendingWork(102, scene)) << row.className;
    }
    EXPECT_GT(standIns, 0);
}

TEST(StandInTest, WhatOtherScenesReadIsAnsweredByTheStandInAcrossARestart) {
    GameHarness game;
    ASSERT_TRUE(StartAt(game, 102, STATE_SCREEN_02));
    GameApp* app = game.App();
    // Each flag is set while its scene is current, as its real scene will set it.
    struct Case {
        int state;
        const char* outer;
        const char* attribute;
        bool* (*member)(GameApp* app);
    };
    const Case cases[] = {
        {STATE_SCREEN_02, "Screen_02State", "m_bScissorsUsed",
         [](GameApp* a) { return &FindScene<TScreen_02>(a)->m_bScissorsUsed; }},
        {STATE_SCREEN_04, "Screen_04State", "m_bKiteClicked",
         [](GameApp* a) { return &FindScene<TScreen_04>(a)->m_bKiteClicked; }},
        {STATE_SCREEN_05, "Screen_05State", "m_bKiteTaken",
         [](GameApp* a) { return &FindScene<TScreen_05>(a)->m_bKiteTaken; }},
        {STATE_SCREEN_06, "Screen_06State", "m_bScissorsUsed",
         [](GameApp* a) { return &FindScene<TScreen_06>(a)->m_bScissorsUsed; }},
        {STATE_SCREEN_07, "Screen_07State", "m_bTrailer1Played",
         [](GameApp* a) { return &FindScene<TScreen_07>(a)->m_bTrailer1Played; }},
        {STATE_SCREEN_09, "Screen_09State", "m_bWheepStopped",
         [](GameApp* a) { return &FindScene<TScreen_09>(a)->m_bWheepStopped; }},
        {STATE_SCREEN_14, "Screen_14State", "m_bCircusPuzzlePartTaken",
         [](GameApp* a) { return &FindScene<TScreen_14>(a)->m_bCircusPuzzlePartTaken; }},
    };
    for (const Case& c : cases) {
        app->SetState(c.state);
        game.Step();
        EXPECT_FALSE(*c.member(app)) << c.attribute << " starts false";
        *c.member(app) = true;
    }
    FindScene<TScreen_01>(app)->m_bTutorialAccepted = true;
    app->SetState(STATE_SCREEN_07);
    game.Step();
    FindScene<TScreen_07>(app)->m_iCurState = 1;
    game.RequestClose();   // saves scene 07 as it stands

    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_07));
    app = game.App();
    for (const Case& c : cases) {
        EXPECT_TRUE(*c.member(app)) << c.attribute << " of " << c.outer;
        // Saved under the real scene's element and attribute.
        const TiXmlElement* outer = app->GetSaveRoot()->FirstChildElement(c.outer);
        ASSERT_NE(outer, nullptr) << c.outer;
        const TiXmlElement* inner = outer->FirstChildElement(FindSceneRow(c.state)->innerElement);
        ASSERT_NE(inner, nullptr) << c.outer;
        ASSERT_NE(inner->Attribute(c.attribute), nullptr) << c.attribute;
        EXPECT_STREQ(inner->Attribute(c.attribute), "1") << c.attribute;
    }
    EXPECT_EQ(FindScene<TScreen_07>(app)->m_iCurState, 1) << "the stage scenes 06H1 and 09H1 read";
    EXPECT_FALSE(FindScene<TScreen_01>(app)->m_bTutorialAccepted) << "never saved: a new run asks again";
}

} // namespace

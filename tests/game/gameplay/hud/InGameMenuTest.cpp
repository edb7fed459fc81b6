// The in-game menu over the booted game in the demo scene: the journal's page table (parts,
// arrows, no pages, a rejected task name, an index past a shortened list), its observer, the
// HUD backdrops, the fast menu and the game clock (opened while running and while paused,
// Resume during the opening, Options holding the pause, Credits, Exit, focus loss, a menu
// asked for as an exit fades the scene out, a scene change that takes the open menu), the
// "InGameMenu" element in UTF-8, and the journal and fast menu played by their widgets.

#include "game/gameplay/hud/InGameMenu.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "platform/DiskFiles.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

constexpr const char* LETTER = "task_demo_letter";
constexpr const char* MAP = "task_demo_map";
const std::string LETTER_PAGE = "screen\\Journal\\demo_letter\\layout.xml";
const std::string MAP_PAGE = "screen\\Journal\\demo_map\\layout.xml";

TEST(JournalPageNamesTest, PartsStripToTheirTaskAndOnlyTaskNamesMakeAPath) {
    struct Strip {
        const char* name;
        const char* page;
    } strips[] = {
        {"task_loc_1_11", "task_loc_1_11"},
        {"task_map_p1", "task_map"},
        {"task_map_p2", "task_map"},
        {"task_p1_extra", "task_p1_ex"},   // "_p1" anywhere: the last three characters go
        {"_p1", ""},
        {"", ""},
    };
    for (const Strip& s : strips)
        EXPECT_EQ(StripJournalPageSuffix(s.name), s.page) << s.name;

    EXPECT_EQ(JournalPageLayoutPath("task_loc_1_11"), "screen\\Journal\\loc_1_11\\layout.xml");
    EXPECT_EQ(JournalPageLayoutPath("task__"), "screen\\Journal\\_\\layout.xml");
    for (const char* rejected : {"task_", "", "Task_a", "task", "xtask_a", "task_..\\..\\game", "task_a/b", "task_a b",
                                 "task_a.", "task_\xe9t\xe9", "task_a\\"})
        EXPECT_EQ(JournalPageLayoutPath(rejected), "") << rejected;
}

// What the journal told its observer.
struct CountingObserver : TJournalObserver {
    void OnJournalOpened() override { ++opened; }
    void OnJournalClosed() override { ++closed; }
    int opened = 0, closed = 0;
};

class InGameMenuTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(EnterDemo(), nullptr);
        ASSERT_TRUE(game.RunUntil([&] { return !IsGamePaused(); }, "the scene running"));
    }
    void Found(const std::vector<std::string>& tasks) {
        for (const std::string& task : tasks)
            AddFoundTask(task);
    }
    static bool Loaded(const std::string& path) { return GetLayoutGroup(path.c_str()) != nullptr; }
    static void Run(const char* key) { kvRegisterCallback::Run(key, nullptr); }
    bool Shown(const char* widget) const { return game.Property(widget, "Visible") == "1"; }
    void Screenshot(const std::string& step) {
        EXPECT_TRUE(game.SaveScreen(vftest::TestOutputFolder() + "/InGameMenu/" + step + ".png"));
    }
    ::testing::AssertionResult OpenFastMenuAndWait() {
        ::testing::AssertionResult clicked = game.Click("GAMEMENU_menu_button");
        if (!clicked)
            return clicked;
        return game.RunUntil([&] { return menu().m_bFastMenuOpen != 0; }, "the fast menu's opening", 200);
    }
    TInGameMenu& menu() const { return app->m_InGameMenu; }

};

// ---- The journal ----------------------------------------------------------------------------

TEST_F(InGameMenuTest, TheTwoPartsOfATaskAreOnePageThatTheArrowsStepOver) {
    // A, then B's first part, B's second part, then B itself.
    Found({LETTER, std::string(MAP) + "_p1", std::string(MAP) + "_p2", MAP});
    std::vector<std::string> pages;
    GetJournalPages(&pages);
    EXPECT_EQ(pages, (std::vector<std::string>{LETTER, std::string(MAP) + "_p1", MAP}));

    Run("OnMenuBookButtonClick");
    EXPECT_TRUE(menu().IsJournalOpen());
    EXPECT_EQ(menu().GetJournalPage(), 2);
    EXPECT_EQ(menu().GetJournalPageName(), MAP);
    EXPECT_TRUE(Loaded(MAP_PAGE));
    EXPECT_EQ(game.Property("journal_pagenumber", "Text"), "3");
    EXPECT_TRUE(Shown("journal_left"));
    EXPECT_TRUE(Shown("journal_demo_map_p1") && Shown("journal_demo_map_p2")) << "B itself is found";

    Run("JOURNAL_LEFT");   // index 1 strips to B again: on to A
    EXPECT_EQ(menu().GetJournalPage(), 0);
    EXPECT_FALSE(Loaded(MAP_PAGE));
    EXPECT_TRUE(Loaded(LETTER_PAGE));
    EXPECT_EQ(game.Property("journal_pagenumber", "Text"), "1");
    Run("JOURNAL_LEFT");
    EXPECT_EQ(menu().GetJournalPage(), 0) << "no page before the first";

    Run("JOURNAL_RIGHT");
    EXPECT_EQ(menu().GetJournalPage(), 1);
    EXPECT_EQ(menu().GetJournalPageName(), MAP);
    EXPECT_TRUE(Shown("journal_demo_map_p2")) << "complete because B itself is found";
    Run("JOURNAL_RIGHT");
    EXPECT_EQ(menu().GetJournalPage(), 2) << "the other part of B is stepped over, no further than the last";
    Run("JOURNAL_RIGHT");
    EXPECT_EQ(menu().GetJournalPage(), 2);
    EXPECT_TRUE(Loaded(MAP_PAGE));

    Run("OnMenuBookButtonCloseClick");
    EXPECT_FALSE(menu().IsJournalOpen());
    EXPECT_FALSE(Loaded(MAP_PAGE));
    // Opening always shows the last page.
    Run("JOURNAL_LEFT");
    Run("OnMenuBookButtonClick");
    EXPECT_EQ(menu().GetJournalPage(), 2);
}

TEST_F(InGameMenuTest, APageWithOnePartFoundHidesTheOtherPartAndOnePageHidesTheArrows) {
    Found({std::string(MAP) + "_p1"});
    Run("OnMenuBookButtonClick");
    ASSERT_TRUE(Loaded(MAP_PAGE));
    EXPECT_TRUE(Shown("journal_demo_map_p1"));
    EXPECT_TRUE(Shown("journal_demo_map_p1_picture"));
    EXPECT_FALSE(Shown("journal_demo_map_p2"));
    EXPECT_FALSE(Shown("journal_demo_map_p2_picture"));
    EXPECT_TRUE(Shown("journal_text_demo_map")) << "the page's own widgets stay";
    EXPECT_FALSE(Shown("journal_left"));
    EXPECT_FALSE(Shown("journal_right"));
    EXPECT_EQ(game.Property("journal_pagenumber", "Text"), "1");
}

TEST_F(InGameMenuTest, WithNoPagesTheJournalOnlyOpensAndTheBookClosesIt) {
    app->m_FoundTasks.clear();
    CountingObserver observer;
    menu().SetJournalObserver(&observer);
    Run("OnMenuBookButtonClick");
    EXPECT_TRUE(menu().IsJournalOpen());
    EXPECT_EQ(observer.opened, 0) << "nothing to tell with no page";
    EXPECT_FALSE(Loaded(LETTER_PAGE) || Loaded(MAP_PAGE));
    Run("JOURNAL_RIGHT");
    Run("OnMenuBookButtonClick");
    EXPECT_FALSE(menu().IsJournalOpen());
    EXPECT_EQ(observer.closed, 0);
    menu().ClearJournalObserver(&observer);
}

TEST_F(InGameMenuTest, TheHintButtonIsHiddenUnderTheOpenJournalAndBackOnceItCloses) {
    ASSERT_TRUE(game.RunUntilIdle());
    ASSERT_TRUE(game.Shown("GAMEMENU_hint_button"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "closed by the book button" : "closed by the page's close button");
        if (round == 1)
            Found({LETTER});
        ASSERT_TRUE(game.Click("GAMEMENU_book_button"));
        game.Step(5);
        EXPECT_FALSE(game.Shown("GAMEMENU_hint_button"));
        ASSERT_TRUE(game.Click(round == 0 ? "GAMEMENU_book_button" : "journal_close"));
        game.Step(5);
        EXPECT_TRUE(game.Shown("GAMEMENU_hint_button"));
        EXPECT_TRUE(game.Shown("GAMEMENU_hint_text"));
    }
}

TEST_F(InGameMenuTest, ARejectedTaskNameFromTheSaveShowsNoPageAndTheJournalStaysUsable) {
    // Names as a tampered save may hold them: a folder walk and a separator.
    app->m_FoundTasks = {LETTER, "task_..\\..\\Options", "task_demo/letter"};
    Run("OnMenuBookButtonClick");
    EXPECT_TRUE(menu().IsJournalOpen());
    EXPECT_EQ(menu().GetJournalPage(), 2);
    EXPECT_FALSE(Loaded("screen\\Journal\\..\\..\\Options\\layout.xml"));
    EXPECT_TRUE(game.LogContains("Journal: page task_demo/letter is not a task name"));
    Run("JOURNAL_LEFT");
    EXPECT_EQ(menu().GetJournalPage(), 1);
    Run("JOURNAL_LEFT");
    EXPECT_EQ(menu().GetJournalPage(), 0);
    EXPECT_TRUE(Loaded(LETTER_PAGE));
    Run("JOURNAL_RIGHT");
    EXPECT_FALSE(Loaded(LETTER_PAGE));
    Run("OnMenuBookButtonCloseClick");
    EXPECT_FALSE(menu().IsJournalOpen());
}

TEST_F(InGameMenuTest, AnIndexPastAShortenedListIsHeldInsideIt) {
    Found({LETTER, std::string(MAP) + "_p1", "task_third"});
    Run("OnMenuBookButtonClick");
    ASSERT_EQ(menu().GetJournalPage(), 2);
    // Another save comes in with fewer found tasks while the index still points past them.
    app->m_FoundTasks = {LETTER};
    Run("OnMenuBookButtonCloseClick");
    EXPECT_EQ(menu().GetJournalPage(), 0);
    EXPECT_FALSE(Loaded(LETTER_PAGE));
    menu().m_iJournalPage = 7;
    Run("JOURNAL_RIGHT");
    EXPECT_EQ(menu().GetJournalPage(), 0);
    EXPECT_TRUE(Loaded(LETTER_PAGE));
    menu().m_iJournalPage = -3;
    Run("JOURNAL_LEFT");
    EXPECT_EQ(menu().GetJournalPage(), 0);
}

TEST_F(InGameMenuTest, TheObserverHearsOpeningAndEveryClosingWhateverSceneIsCurrent) {
    CountingObserver observer;
    menu().SetJournalObserver(&observer);
    Found({LETTER});
    Run("OnMenuBookButtonClick");
    EXPECT_EQ(observer.opened, 1);
    Run("OnMenuBookButtonClick");
    EXPECT_EQ(observer.closed, 1);

    // A scene change while the journal is open closes it: every full unload tells the observer.
    Run("OnMenuBookButtonClick");
    app->SetState(STATE_SCREEN_05);
    game.Step();
    EXPECT_FALSE(menu().IsJournalOpen());
    EXPECT_FALSE(Loaded(LETTER_PAGE));
    EXPECT_GE(observer.closed, 2);

    // The scenes made again forget it; the one that teaches the journal installs its own.
    app->CreateScreens();
    EXPECT_EQ(menu().GetJournalObserver(), nullptr);
    CountingObserver other;
    menu().SetJournalObserver(&other);
    menu().ClearJournalObserver(&observer);
    EXPECT_EQ(menu().GetJournalObserver(), &other) << "only its own is removed";
    menu().ClearJournalObserver(&other);
    EXPECT_EQ(menu().GetJournalObserver(), nullptr);
}

TEST_F(InGameMenuTest, TheBookButtonLightsAndTheCloseButtonShowsTheHand) {
    Run("OnMenuBookButtonRealEnter");
    EXPECT_TRUE(Shown("GAMEMENU_book_highlight"));
    Run("OnMenuBookButtonRealLeave");
    EXPECT_FALSE(Shown("GAMEMENU_book_highlight"));
    Run("OnMenuBookButtonEnter");
    EXPECT_EQ(app->m_Cursor.GetKind(), 5);
    Run("OnMenuBookButtonExit");
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    EXPECT_TRUE(kvRegisterCallback::IsRegistered("game_menu_map_click"));
    ASSERT_TRUE(game.Click("GAMEMENU_map_clock"));
    EXPECT_FALSE(menu().IsJournalOpen()) << "the map button only turns its clock";
}

// ---- The HUD's backdrops --------------------------------------------------------------------

TEST_F(InGameMenuTest, TheBackdropsFollowTheJournalTheActionTextAndTheLists) {
    // The hint button's widgets, as their layout will bring them (the bar's arrows are in the
    // GameMenu layout).
    ASSERT_TRUE(game.HasWidget("GAMEMENU_LArrow"));
    for (const char* name : {"GAMEMENU_hint_button", "GAMEMENU_hinttext", "GAMEMENU_skiptext", "GAMEMENU_hint_text"})
        if (!game.HasWidget(name)) {
            ASSERT_NE(CreateWidget("Bitmap", name, nullptr, ""), nullptr) << name;
        }

    ASSERT_FALSE(app->m_HOList.IsEmpty()) << "the demo's search";
    game.Step();
    EXPECT_FALSE(Shown("GAMEMENU_alist"));
    EXPECT_FALSE(Shown("GAMEMENU_coulisse"));
    for (const char* name : {"GAMEMENU_coulisse_clear", "GAMEMENU_xxx1", "GAMEMENU_xxx2"})
        EXPECT_TRUE(Shown(name)) << name;
    // The inventory bar's update follows in the frame and has the last word on the slots'
    // backdrop and the arrows: a task list holds the panel, so both stay hidden.
    for (const char* name : {"GAMEMENU_coulisse2", "GAMEMENU_LArrow", "GAMEMENU_RArrow"})
        EXPECT_FALSE(Shown(name)) << name;

    app->m_HOList.ClearItems();
    app->m_HOListPic.RemoveAll();
    game.Step();
    EXPECT_TRUE(Shown("GAMEMENU_coulisse")) << "no task list: the closed curtain";
    EXPECT_FALSE(Shown("GAMEMENU_coulisse_clear"));
    EXPECT_FALSE(Shown("GAMEMENU_xxx1"));

    menu().SetFinalAction("Turn the wheel", "");
    // The bar shows the action text once its panel has slid in.
    game.Step(40);
    EXPECT_EQ(game.Property("GameMenuAction", "Text"), "Turn the wheel");
    for (const char* name : {"GAMEMENU_coulisse", "GAMEMENU_coulisse2", "GAMEMENU_LArrow", "GAMEMENU_RArrow"})
        EXPECT_FALSE(Shown(name)) << name;
    for (const char* name : {"GAMEMENU_coulisse_clear", "GAMEMENU_xxx1", "GAMEMENU_xxx2"})
        EXPECT_TRUE(Shown(name)) << name;

    Run("OnMenuBookButtonClick");
    game.Step();
    for (const char* name :
         {"GAMEMENU_coulisse", "GAMEMENU_coulisse2", "GAMEMENU_LArrow", "GAMEMENU_RArrow", "GAMEMENU_coulisse_clear",
          "GAMEMENU_xxx1", "GAMEMENU_xxx2", "GAMEMENU_hint_button", "GAMEMENU_hinttext", "GAMEMENU_skiptext"})
        EXPECT_FALSE(Shown(name)) << name;
    EXPECT_TRUE(Shown("GAMEMENU_hint_text")) << "the hint button's own label is left alone";
}

// ---- The fast menu and the game clock -------------------------------------------------------

TEST_F(InGameMenuTest, TheFastMenuStopsTheClockOnceOpenAndResumeStartsItWhereItStopped) {
    ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
    EXPECT_TRUE(Loaded(FASTMENU_LAYOUT));
    EXPECT_EQ(menu().m_bFastMenuOpen, 0) << "still opening";
    EXPECT_FALSE(IsGamePaused());
    ASSERT_TRUE(game.RunUntil([&] { return menu().m_bFastMenuOpen != 0; }, "the fast menu's opening", 200));
    game.Step();
    EXPECT_TRUE(IsGamePaused());
    const float stopped = GetGameTime();
    game.Step(100);
    EXPECT_FLOAT_EQ(GetGameTime(), stopped);

    ASSERT_TRUE(game.Click("fastmenu_resume"));
    EXPECT_EQ(menu().m_bFastMenuOpen, 0);
    EXPECT_FALSE(IsGamePaused());
    EXPECT_FALSE(Loaded(FASTMENU_LAYOUT));
    EXPECT_NEAR(GetGameTime(), stopped, 0.02f) << "the paused second is not counted";
    game.Step(50);
    EXPECT_NEAR(GetGameTime(), stopped + 0.5f, 0.03f);
}

TEST_F(InGameMenuTest, OpenedWhilePausedItShowsAtOnceAndResumeStillResumes) {
    SetGamePaused(true);
    ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
    ASSERT_TRUE(Loaded(FASTMENU_LAYOUT));
    EXPECT_EQ(game.Property("fastmenu_back", "Color"), game.Property("fastmenu_resume", "Color"))
        << "the opening is at its last frame";
    AnimationContainer* begin = gAnimationManager->FindAnimation(FASTMENU_BEGIN);
    ASSERT_NE(begin, nullptr);
    EXPECT_FALSE(begin->IsPlaying());
    game.Step(10);
    ASSERT_TRUE(game.Click("fastmenu_resume"));
    EXPECT_FALSE(IsGamePaused());
    game.Step(100);
    EXPECT_FALSE(IsGamePaused());
}

TEST_F(InGameMenuTest, ResumeDuringTheOpeningLeavesTheClockRunning) {
    ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
    game.Step(2);
    ASSERT_EQ(menu().m_bFastMenuOpen, 0);
    ASSERT_TRUE(game.Click("fastmenu_resume"));
    game.Step(100);
    EXPECT_EQ(menu().m_bFastMenuOpen, 0) << "the opening's end no longer holds the clock";
    EXPECT_FALSE(IsGamePaused());
}

TEST_F(InGameMenuTest, OptionsKeepThePauseUntilTheyClose) {
    for (int early = 0; early < 2; ++early) {
        if (early) {
            // Options chosen before the opening ended hold the clock just the same.
            ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
            game.Step();
        } else {
            ASSERT_TRUE(OpenFastMenuAndWait());
        }
        ASSERT_TRUE(game.Click("fastmenu_options"));
        EXPECT_FALSE(Loaded(FASTMENU_LAYOUT));
        EXPECT_TRUE(app->m_pMenu->m_Options.IsOpen());
        game.Step(30);
        const float stopped = GetGameTime();
        game.Step(50);
        EXPECT_FLOAT_EQ(GetGameTime(), stopped) << "early " << early;
        EXPECT_TRUE(IsGamePaused());
        ASSERT_TRUE(game.Click("options_button_ok"));
        EXPECT_EQ(menu().m_bFastMenuOpen, 0);
        game.Step(50);
        EXPECT_GT(GetGameTime(), stopped + 0.4f) << "early " << early;
    }
}

TEST_F(InGameMenuTest, CreditsShowOverTheRunningSceneAndExitLeavesThroughTheScene) {
    ASSERT_TRUE(OpenFastMenuAndWait());
    ASSERT_TRUE(game.Click("fastmenu_credits"));
    EXPECT_FALSE(Loaded(FASTMENU_LAYOUT));
    EXPECT_FALSE(IsGamePaused());
    ASSERT_TRUE(Loaded(FASTMENU_CREDITS_LAYOUT));
    EXPECT_EQ(game.Property("credits_back", "Layer"), "12");
    ASSERT_TRUE(game.Click("credits_button_back"));
    EXPECT_FALSE(Loaded(FASTMENU_CREDITS_LAYOUT));

    // Without a listener Exit only closes the menu.
    TInGameMenuListener* scene = menu().GetListener();
    ASSERT_NE(scene, nullptr);
    menu().SetListener(nullptr);
    ASSERT_TRUE(OpenFastMenuAndWait());
    ASSERT_TRUE(game.Click("fastmenu_exit"));
    EXPECT_EQ(menu().m_bFastMenuOpen, 0);
    EXPECT_FALSE(IsGamePaused());
    EXPECT_FALSE(Loaded(FASTMENU_LAYOUT));
    game.Step(100);
    EXPECT_EQ(game.State(), STATE_SCREEN_01);

    menu().SetListener(scene);
    ASSERT_TRUE(OpenFastMenuAndWait());
    ASSERT_TRUE(game.Click("fastmenu_exit"));
    EXPECT_FALSE(IsGamePaused());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU, 500)) << "the scene's fade-out, then the main menu";
    EXPECT_FALSE(Loaded(FASTMENU_LAYOUT));
}

TEST_F(InGameMenuTest, TheMenuButtonWaitsForTheFoundWindowAndTheFastMenuCoversIt) {
    app->m_HOFoundWindow.m_bVisible = true;
    Run("OnExitToMenuButtonClick");
    EXPECT_FALSE(Loaded(FASTMENU_LAYOUT));
    app->m_HOFoundWindow.m_bVisible = false;
    ASSERT_TRUE(OpenFastMenuAndWait());
    EXPECT_FALSE(game.Click("GAMEMENU_menu_button")) << "the fast menu's shade takes every click";
}

TEST_F(InGameMenuTest, LosingFocusInASceneOpensTheFastMenuWhichKeepsTheClockPaused) {
    game.SetActive(false);
    EXPECT_TRUE(Loaded(FASTMENU_LAYOUT));
    ASSERT_TRUE(game.RunUntil([&] { return menu().m_bFastMenuOpen != 0; }, "the fast menu's opening", 200));
    game.Step();
    EXPECT_TRUE(IsGamePaused());
    game.SetActive(true);
    game.Step();
    EXPECT_TRUE(IsGamePaused()) << "the fast menu is still open";
    // Losing the focus again with the menu open shows it at once and keeps the pause.
    game.SetActive(false);
    game.SetActive(true);
    game.Step();
    EXPECT_TRUE(IsGamePaused());
    ASSERT_TRUE(game.Click("fastmenu_resume"));
    game.Step();
    EXPECT_FALSE(IsGamePaused());
}

// ---- Saving ---------------------------------------------------------------------------------

TEST_F(InGameMenuTest, TheActionTextsGoToTheSceneElementInUtf8AndComeBack) {
    // Code page 1252 in memory (the English game): "Café", "Œuvre".
    menu().SetFinalAction("Caf\xe9", "\x8cuvre");
    TiXmlElement scene("Screen_90State");
    menu().SaveState(&scene);
    TiXmlElement* element = scene.FirstChildElement("InGameMenu");
    ASSERT_NE(element, nullptr);
    int version = 0;
    element->QueryIntAttribute("version", &version);
    EXPECT_EQ(version, 1);
    EXPECT_STREQ(element->Attribute("m_strFinalAction"), "Caf\xc3\xa9");
    EXPECT_STREQ(element->Attribute("m_strFinalActionFull"), "\xc5\x92uvre");
    // The attribute order is the file's.
    ASSERT_NE(element->FirstAttribute(), nullptr);
    EXPECT_STREQ(element->FirstAttribute()->Name(), "version");
    EXPECT_STREQ(element->FirstAttribute()->Next()->Name(), "m_strFinalAction");

    Run("OnMenuBookButtonClick");
    menu().SetFinalAction("", "");
    element->SetAttribute("version", 9);   // any version is read
    menu().LoadState(&scene);
    EXPECT_EQ(menu().GetFinalAction(), "Caf\xe9");
    EXPECT_EQ(menu().GetFinalActionFull(), "\x8cuvre");
    EXPECT_FALSE(menu().IsJournalOpen());
    EXPECT_TRUE(game.HasWidget("GAMEMENU_menu_button")) << "the HUD was rebuilt";

    // A missing attribute is the empty text; a scene element without the menu's leaves both.
    element->RemoveAttribute("m_strFinalActionFull");
    menu().LoadState(&scene);
    EXPECT_EQ(menu().GetFinalActionFull(), "");
    TiXmlElement bare("Screen_90State");
    menu().LoadState(&bare);
    EXPECT_EQ(menu().GetFinalAction(), "Caf\xe9");
    // Leaving the scene writes the player's file with the text in UTF-8.
    app->SetState(STATE_MAIN_MENU);
    std::string file;
    ASSERT_TRUE(vf::ReadDiskFile(app->m_pMenu->GetSaveFilePath(), &file));
    EXPECT_NE(file.find("<InGameMenu version=\"1\" m_strFinalAction=\"Caf\xc3\xa9\" m_strFinalActionFull=\"\" />"),
              std::string::npos);
}

// ---- Played by the widgets ------------------------------------------------------------------

TEST_F(InGameMenuTest, TheJournalAndTheFastMenuPlayedByTheirWidgets) {
    // The objects' clicks add found tasks through the same call; a new page flashes the book.
    Found({LETTER, std::string(MAP) + "_p1"});
    AnimationContainer* book = gAnimationManager->FindAnimation(GAMEMENU_BOOK_ANIMATION);
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->IsPlaying());
    game.Step(60);
    Screenshot("1_scene");
    ASSERT_TRUE(game.Click("GAMEMENU_book_button"));
    game.Step(5);
    EXPECT_TRUE(Loaded(MAP_PAGE));
    EXPECT_FALSE(Shown("journal_demo_map_p2"));
    Screenshot("2_journal_map_half");
    ASSERT_TRUE(game.Click("journal_left"));
    game.Step(5);
    EXPECT_TRUE(Loaded(LETTER_PAGE));
    Screenshot("3_journal_letter");
    ASSERT_TRUE(game.Click("journal_right"));
    game.Step(5);
    EXPECT_TRUE(Loaded(MAP_PAGE));
    Screenshot("4_journal_map_again");
    ASSERT_TRUE(game.Click("journal_close"));
    EXPECT_FALSE(menu().IsJournalOpen());
    game.Step(5);
    Screenshot("5_journal_closed");

    ASSERT_TRUE(OpenFastMenuAndWait());
    game.Step(5);
    Screenshot("6_fast_menu");
    ASSERT_TRUE(game.Click("fastmenu_resume"));
    EXPECT_FALSE(IsGamePaused());
    game.Step(5);
    Screenshot("7_resumed");
}

// Two application objects in turn in one process: each runs its own menu keys.
TEST(InGameMenuKeysTest, TwoGamesInTurnEachRunTheirOwnMenuKeys) {
    for (int round = 0; round < 2; ++round) {
        GameHarness game;
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        kvRegisterCallback::Run("OnMenuBookButtonClick", nullptr);
        EXPECT_TRUE(game.App()->m_InGameMenu.IsJournalOpen()) << "round " << round;
    }
    EXPECT_FALSE(kvRegisterCallback::IsRegistered("FastMenuResume")) << "the keys went with the last game";
}

// ---- The fast menu and a scene change --------------------------------------------------------

class FastMenuSceneChangeTest : public InGameMenuTest {
protected:
    // The demo scene's exit leads to the demo puzzle.
    FastMenuSceneChangeTest() { m_bDemoPuzzle = true; }
    // The next scene plays: its clock runs, and its menu button opens a fast menu that
    // Resume closes.
    void ExpectTheSceneRuns(const char* where) {
        ASSERT_TRUE(game.RunUntil([&] { return !game.HasWidget("LOADING_picture"); }, where, 300));
        game.Step(5);
        EXPECT_EQ(menu().m_bFastMenuOpen, 0) << where;
        EXPECT_FALSE(IsGamePaused()) << where;
        const float before = GetGameTime();
        game.Step(50);
        EXPECT_NEAR(GetGameTime(), before + 0.5f, 0.03f) << where << ": the clock runs";
        ASSERT_TRUE(OpenFastMenuAndWait()) << where;
        ASSERT_TRUE(game.Click("fastmenu_resume")) << where;
        game.Step();
        EXPECT_FALSE(IsGamePaused()) << where;
    }
    // Back in the demo scene, played from its fade-in on.
    ::testing::AssertionResult InTheDemoScene() {
        app->SetState(STATE_SCREEN_01);
        return game.RunUntil([&] { return !game.HasWidget("LOADING_picture") && !IsGamePaused(); }, "the scene");
    }
};

TEST_F(FastMenuSceneChangeTest, AMenuAskedForWhileAnExitFadesTheSceneOutIsIgnored) {
    struct Case {
        const char* name;
        int passesAfterExit;   // 10 ms each
        int openingFrames;     // the fast menu's opening; the exit's fade-out is 15
    } cases[] = {
        {"the menu button in the exit's pass, both 15 frames", 0, 15},
        {"the menu button 200 ms after the exit, a 9-frame opening", 20, 9},
    };
    AnimationContainer* begin = gAnimationManager->GetAnimation(FASTMENU_BEGIN);
    ASSERT_NE(begin, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(InTheDemoScene());
        begin->SetRanges(0, c.openingFrames, 0, c.openingFrames);
        ASSERT_TRUE(game.Click("Target_Screen_90P1"));
        game.Step(c.passesAfterExit);
        ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
        EXPECT_FALSE(Loaded(FASTMENU_LAYOUT)) << "the scene is on its way out";
        ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
        begin->SetRanges(0, 15, 0, 15);
        ExpectTheSceneRuns(c.name);
    }
}

TEST_F(FastMenuSceneChangeTest, AChangeThatTakesTheOpenMenuEndsItsPause) {
    // Opened by the button with the window active; opened by the loss of focus, whose own
    // pause holds until the focus returns.
    for (bool byFocus : {false, true}) {
        SCOPED_TRACE(byFocus ? "opened by the loss of focus" : "opened by the button");
        ASSERT_TRUE(InTheDemoScene());
        if (byFocus) {
            game.SetActive(false);
            ASSERT_TRUE(game.RunUntil([&] { return menu().m_bFastMenuOpen != 0; }, "the fast menu's opening", 200));
        } else {
            ASSERT_TRUE(OpenFastMenuAndWait());
        }
        game.Step();
        ASSERT_TRUE(IsGamePaused());
        // A change of scene the menu did not ask for (a load, a developer's skip) takes its layout.
        app->SetState(STATE_SCREEN_01P1);
        EXPECT_FALSE(Loaded(FASTMENU_LAYOUT));
        EXPECT_EQ(menu().m_bFastMenuOpen, 0) << "the pause follows the menu's layout";
        if (byFocus) {
            game.Step(10);
            EXPECT_TRUE(IsGamePaused()) << "the window is still inactive";
            game.SetActive(true);
        }
        ExpectTheSceneRuns("the puzzle");
    }
}

}   // namespace

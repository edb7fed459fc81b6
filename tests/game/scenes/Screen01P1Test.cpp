// Scene 01P1, the crocodile search, as a player meets it from "-screen 1011": the crocodiles
// found by clicks on their hiding places, the misses on the background (counted only while one
// is found; the third and the sixth take one back and bring crocodiles 3 and 10, the ninth
// resets), the sixth find and the way back, the hint's order, a visit left and resumed, the
// translated action text, and a walk of six finds across a restart.

#include "game/GameApp.h"
#include "game/scenes/SceneTable.h"
#include "game/scenes/Screen_01P1.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "services/LocTable.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;
using vftest::SceneWalk;

const char* const kActionKey = "I need to find %d crocodiles to through them fish...";

class Screen01P1Test : public ::testing::Test {
protected:
    // A new game at difficulty 1 in the puzzle, up to its first idle frame.
    ::testing::AssertionResult Start() {
        if (::testing::AssertionResult menu = game.BootToMenu({"-screen", "1011"}); !menu)
            return menu;
        if (::testing::AssertionResult started = walk.NewGame(1, false); !started)
            return started;
        if (game.State() != STATE_SCREEN_01P1)
            return ::testing::AssertionFailure() << "in state " << game.State();
        return ::testing::AssertionSuccess();
    }
    TScreen_01P1& Scene() const { return *FindScene<TScreen_01P1>(game.App()); }
    static std::string Place(int n) { return "alligator_hide" + std::to_string(n); }

    // A click on crocodile N's hiding place, then idle.
    ::testing::AssertionResult Find(int n) {
        if (::testing::AssertionResult click = game.Click(Place(n)); !click)
            return click;
        return walk.WaitUntilIdle();
    }
    // A click on the background, then idle.
    ::testing::AssertionResult Miss() {
        if (::testing::AssertionResult click = game.Click("Target_Blocker"); !click)
            return click;
        return walk.WaitUntilIdle();
    }
    bool IsTarget(const std::string& name) const {
        const std::vector<TargetObject>& targets = Scene().GetTargets();
        return std::any_of(targets.begin(), targets.end(), [&](const TargetObject& t) { return t.widget == name; });
    }
    // The crocodiles found, by number.
    std::vector<int> Found() const {
        std::vector<int> found;
        for (int n = 0; n < 16; ++n)
            if (const_cast<TScreen_01P1&>(Scene()).UpPlayed(n))
                found.push_back(n);
        return found;
    }
    // The music asked for last (the incoming track while the music cross-fades).
    int Music() const {
        const TrackManager* music = game.App()->m_pMusicTracks;
        return music->trackB != 0 ? music->trackB : music->trackA;
    }

    GameHarness game;
    SceneWalk walk{game};
};

TEST_F(Screen01P1Test, OpensWithTenHidingPlacesTheCounterAndTheActionText) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "6");
    EXPECT_TRUE(game.Shown("Text_numbers"));
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "I need to find 6 crocodiles to through them fish...");
    for (int n = 1; n <= 12; ++n) {
        const bool open = n != 3 && n != 10;
        EXPECT_EQ(IsTarget(Place(n)), open) << n;
        EXPECT_EQ(bool(game.Shown(Place(n))), open) << n;
    }
    EXPECT_EQ(Music(), int(MUSIC_CAVE));
    // Never in skip mode, the puzzles' step never shown; the skip key stays the scene's.
    EXPECT_EQ(game.App()->m_HintManager.GetSkipElapsed(), 0.0f);
    EXPECT_FALSE(game.App()->m_TutorialWindow.m_bTutorialVisible);
    const std::vector<std::string> keys = Scene().GetSceneKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "s_01P1_skip"), keys.end());
    ASSERT_EQ(Scene().m_TutorialSteps.size(), 1u);
    EXPECT_EQ(Scene().m_TutorialSteps[0].first, "GAMEMENU_hint_zone");
    EXPECT_TRUE(game.HasWidget("GAMEMENU_hint_zone"));
    EXPECT_EQ(game.Property("GAMEMENU_hint_zone", "IgnoreMouseClicks"), "1");
    EXPECT_TRUE(game.Shown("GAMEMENU_hint_button")) << "the zone lets the button show and take its clicks";

    // A crocodile found: it rises, its place takes no more finds, the counter goes down.
    ASSERT_TRUE(Find(4));
    EXPECT_EQ(Found(), std::vector<int>({4}));
    EXPECT_TRUE(game.Shown("alligator_4"));
    EXPECT_FALSE(IsTarget(Place(4)));
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "5");
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "I need to find 5 crocodiles to through them fish...");
    ASSERT_TRUE(Find(4));
    EXPECT_EQ(Scene().m_iFoundCnt, 1) << "a found crocodile's place does nothing";
}

// The miss table: the crocodiles found before, the counted misses: what is found after,
// which went down, whether 3 and 10 can be found, the counter.
TEST_F(Screen01P1Test, TheMissTable) {
    struct Case {
        const char* name;
        std::vector<int> finds;
        int misses;
        std::vector<int> foundAfter;
        bool place3, place10;
        const char* label;
    };
    const Case cases[] = {
        {"two misses take nothing back", {1, 12, 2}, 2, {1, 2, 12}, false, false, "3"},
        {"the third takes the lowest back and brings 3", {12, 2, 1}, 3, {2, 12}, true, false, "4"},
        {"the lowest of others", {5, 9, 4}, 3, {5, 9}, true, false, "4"},
        {"the sixth brings 10", {1, 2, 4}, 6, {4}, true, true, "5"},
        {"a single found crocodile goes at the third", {7}, 3, {}, true, false, "6"},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n : c.finds)
            ASSERT_TRUE(Find(n));
        for (int i = 0; i < c.misses; ++i)
            ASSERT_TRUE(Miss());
        EXPECT_EQ(Found(), c.foundAfter);
        EXPECT_EQ(Scene().m_iFoundCnt, int(c.foundAfter.size()));
        EXPECT_EQ(Scene().m_iFaultCount, c.misses);
        for (int n : c.finds) {
            const bool down = std::find(c.foundAfter.begin(), c.foundAfter.end(), n) == c.foundAfter.end();
            EXPECT_EQ(IsTarget(Place(n)), down) << "crocodile " << n << " can be found again";
            EXPECT_EQ(bool(game.Shown("alligator_" + std::to_string(n))), !down) << "crocodile " << n;
        }
        EXPECT_EQ(IsTarget(Place(3)), c.place3);
        EXPECT_EQ(bool(game.Shown(Place(3))), c.place3);
        EXPECT_EQ(IsTarget(Place(10)), c.place10);
        EXPECT_EQ(bool(game.Shown(Place(10))), c.place10);
        EXPECT_EQ(game.Property("Text_numbers", "Text"), c.label);
        // The reset (the board's refresh) between the rows.
        Scene().RefreshMiniGame();
        ASSERT_TRUE(walk.WaitUntilIdle());
        EXPECT_TRUE(Found().empty());
    }
}

TEST_F(Screen01P1Test, AMissWithNoneFoundCountsNothingAndTheTakenBackCrocodileCountsAgain) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Miss());
    EXPECT_EQ(Scene().m_iFaultCount, 0);
    EXPECT_EQ(game.Property("hint_text", "Text"), "Oops... There's no crocodile here...") << "the comment still shows";
    ASSERT_TRUE(Find(1));
    ASSERT_TRUE(Miss());
    ASSERT_TRUE(Miss());
    ASSERT_TRUE(Miss());
    EXPECT_EQ(Scene().m_iFoundCnt, 0);
    // None found again: the fourth miss is not counted either.
    ASSERT_TRUE(Miss());
    EXPECT_EQ(Scene().m_iFaultCount, 3);
    ASSERT_TRUE(Find(1));
    ASSERT_TRUE(Find(3));
    EXPECT_EQ(Found(), std::vector<int>({1, 3}));
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "4");
}

TEST_F(Screen01P1Test, TheNinthMissResetsThePuzzle) {
    ASSERT_TRUE(Start());
    for (int n : {1, 2, 4, 5})
        ASSERT_TRUE(Find(n));
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Miss());
    ASSERT_TRUE(Find(3));
    ASSERT_TRUE(Find(10));
    ASSERT_EQ(Found(), std::vector<int>({3, 4, 5, 10}));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Miss());
    EXPECT_TRUE(Found().empty());
    EXPECT_EQ(Scene().m_iFoundCnt, 0);
    EXPECT_EQ(Scene().m_iFaultCount, 0);
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "6");
    for (int n = 1; n <= 12; ++n) {
        const bool open = n != 3 && n != 10;
        EXPECT_EQ(IsTarget(Place(n)), open) << n;
        EXPECT_EQ(bool(game.Shown(Place(n))), open) << n;
        EXPECT_FALSE(game.Shown("alligator_" + std::to_string(n))) << n;
    }
}

TEST_F(Screen01P1Test, TheSixthFindSolvesItAndTwoSecondsOfGameClockLaterItIsBackInScene01) {
    ASSERT_TRUE(Start());
    for (int n : {1, 2, 4, 5, 6})
        ASSERT_TRUE(Find(n));
    const int successes = walk.GetPlayCount("SE_SUCCESS1") + walk.GetPlayCount("SE_SUCCESS2") +
                          walk.GetPlayCount("SE_SUCCESS3");
    ASSERT_TRUE(game.Click(Place(7)));
    const float solvedAt = GetGameTime();
    EXPECT_EQ(Scene().m_iCurState, TScreen_01P1::STATE_SOLVED);
    EXPECT_EQ(walk.GetPlayCount("SE_SUCCESS1") + walk.GetPlayCount("SE_SUCCESS2") +
                  walk.GetPlayCount("SE_SUCCESS3"),
              successes + 1)
        << "one success sound";
    EXPECT_EQ(Music(), int(MUSIC_EMPTY));
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "");
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "");
    EXPECT_FALSE(IsTarget("Target_Blocker"));
    EXPECT_FALSE(IsTarget(Place(8)));

    // The fast menu pauses the game for ten seconds of the real clock: the game clock stands.
    ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
    ASSERT_TRUE(game.RunUntil([&] { return game.App()->m_InGameMenu.m_bFastMenuOpen != 0; }, "the fast menu", 200));
    game.Step(1000);
    EXPECT_EQ(game.State(), STATE_SCREEN_01P1);
    ASSERT_TRUE(game.Click("fastmenu_resume"));
    ASSERT_TRUE(game.RunUntil([&] { return GetGameTime() >= solvedAt + 1.9f; }, "1.9 s of game clock", 400));
    EXPECT_EQ(game.State(), STATE_SCREEN_01P1) << "not before two seconds of game clock";
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 100));
    EXPECT_GE(GetGameTime(), solvedAt + 2.0f);
    ASSERT_TRUE(walk.SceneUp());
    EXPECT_EQ(FindScene<TScreen_01P1>(game.App())->m_iCurState, TScreen_01P1::STATE_SOLVED);
    EXPECT_FALSE(FindScene<TScreen_01P1>(game.App())->HasPendingWork(nullptr));
}

// Left by "Target_Back" in the two seconds after the sixth find, the puzzle drops its way back:
// entered again, it stays up, solved, with only "Target_Back" to leave by.
TEST_F(Screen01P1Test, LeftBeforeItsLeaveTimeItDoesNotThrowThePlayerOutOnTheNextEntry) {
    ASSERT_TRUE(Start());
    for (int n : {1, 2, 4, 5, 6, 7})
        ASSERT_TRUE(game.Click(Place(n)));
    ASSERT_EQ(Scene().m_iCurState, TScreen_01P1::STATE_SOLVED);
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300));
    ASSERT_TRUE(walk.SceneUp());
    game.App()->SetState(STATE_SCREEN_01P1);
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    ASSERT_TRUE(walk.SceneUp());
    game.Step(500);
    EXPECT_EQ(game.State(), STATE_SCREEN_01P1);
    EXPECT_EQ(Found(), std::vector<int>({1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "");
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "");
    EXPECT_TRUE(IsTarget("Target_Back"));
    EXPECT_FALSE(IsTarget("Target_Blocker"));
    EXPECT_FALSE(IsTarget(Place(8)));
}

// The hint table: the crocodiles found and the counted misses: the place the hint flies to,
// "Left" + "PointerX" and "Top" + "PointerY" cut to whole pixels.
TEST_F(Screen01P1Test, TheHintOrder) {
    ASSERT_TRUE(Start());
    TScreen_01P1& scene = Scene();
    struct Case {
        const char* name;
        std::vector<int> found;
        int misses;
        int hinted;   // 0: nothing to do
    };
    const Case cases[] = {
        {"the first", {}, 0, 1},
        {"3 is skipped before the third miss", {1, 2}, 2, 4},
        {"3 after it", {1, 2}, 3, 3},
        {"10 is skipped before the sixth", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 5, 11},
        {"10 after it", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 6, 10},
        {"12 last", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 6, 12},
        {"none left", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 6, 0},
        {"only 3 and 10 left, not yet theirs", {1, 2, 4, 5, 6, 7, 8, 9, 11, 12}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 16; ++n)
            scene.UpPlayed(n) = std::find(c.found.begin(), c.found.end(), n) != c.found.end();
        scene.m_iFaultCount = c.misses;
        const bool hinted = scene.MakeHint();
        EXPECT_EQ(hinted, c.hinted != 0);
        if (c.hinted == 0)
            continue;
        kvWidget* place = FindWidget(Place(c.hinted).c_str());
        ASSERT_NE(place, nullptr);
        const float x = place->GetPropertyFloatByName("Left") + place->GetPropertyFloatByName("PointerX");
        const float y = place->GetPropertyFloatByName("Top") + place->GetPropertyFloatByName("PointerY");
        ASSERT_NE(x, float(int(x))) << "the layout's aim has a fraction to cut";
        const kvVec2 target = game.App()->m_HintManager.GetFlightTarget(1);
        EXPECT_EQ(target.x, float(int(x)));
        EXPECT_EQ(target.y, float(int(y)));
    }
}

TEST_F(Screen01P1Test, TheHintButtonPointsAtACrocodile) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(walk.Hint());
    kvWidget* place = FindWidget(Place(1).c_str());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(game.App()->m_HintManager.GetFlightTarget(1).x,
              float(int(place->GetPropertyFloatByName("Left") + place->GetPropertyFloatByName("PointerX"))));
    EXPECT_EQ(game.App()->m_HintManager.GetSkipElapsed(), 0.0f) << "the button stays the hint button";
}

TEST_F(Screen01P1Test, LeftAndReEnteredItKeepsTheCrocodilesTheCountsAndThePlacesOf3And10) {
    ASSERT_TRUE(Start());
    for (int n : {1, 2, 4, 5})
        ASSERT_TRUE(Find(n));
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(Miss());
    ASSERT_TRUE(Find(3));
    ASSERT_EQ(Found(), std::vector<int>({3, 4, 5}));
    // Back to scene 01 (a stand-in here) and in again by its way out.
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    game.App()->SetState(STATE_SCREEN_01P1);
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(Found(), std::vector<int>({3, 4, 5}));
    EXPECT_EQ(Scene().m_iFoundCnt, 3);
    EXPECT_EQ(Scene().m_iFaultCount, 6);
    EXPECT_EQ(game.Property("Text_numbers", "Text"), "3");
    for (int n : {3, 4, 5})
        EXPECT_TRUE(game.Shown("alligator_" + std::to_string(n))) << n;
    for (int n : {1, 2})
        EXPECT_FALSE(game.Shown("alligator_" + std::to_string(n))) << n;
    EXPECT_FALSE(IsTarget(Place(3))) << "found";
    EXPECT_TRUE(game.Shown(Place(10)));
    EXPECT_TRUE(IsTarget(Place(10)));
    EXPECT_TRUE(IsTarget(Place(1)));
    ASSERT_TRUE(Find(10));
    EXPECT_EQ(Scene().m_iFoundCnt, 4);
}

// A translated action text is the workbook's: its first "%d" takes the number, any other
// directive shows as it is, and a long text is not cut.
TEST_F(Screen01P1Test, TheTranslatedActionTextShowsLiterallyButTheNumber) {
    game.SetLanguage(LANG_GERMAN);
    ASSERT_TRUE(game.BootToMenu({"-screen", "1011"}));
    const std::string tail(200, 'x');
    bool replaced = false;
    for (LocRow& row : Loc.m_Rows)
        if (row[kLocKeyColumn] == kActionKey) {
            row[LANG_GERMAN + 1] = "%s %n %d %d " + tail;
            replaced = true;
        }
    ASSERT_TRUE(replaced) << "the workbook has the text";
    ASSERT_TRUE(walk.NewGame(1, false));
    ASSERT_EQ(game.State(), STATE_SCREEN_01P1);
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "%s %n 6 %d " + tail);
    EXPECT_EQ(game.Property("GameMenuAction", "Text"), "%s %n 6 %d " + tail);
    ASSERT_TRUE(Find(2));
    EXPECT_EQ(game.App()->m_InGameMenu.GetFinalAction(), "%s %n 5 %d " + tail);
}

// The walk: six finds with one miss on the background and a restart after the third, back in
// scene 01; every text looked up is in the export.
TEST_F(Screen01P1Test, AWalkOfSixFinds) {
    vftest::TextLookupRecord texts;
    game.SetDrawing(false);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Find(1));
    ASSERT_TRUE(Find(12));
    ASSERT_TRUE(Miss());
    ASSERT_TRUE(Find(2));
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_EQ(game.State(), STATE_SCREEN_01P1);
    EXPECT_EQ(Found(), std::vector<int>({1, 2, 12}));
    EXPECT_EQ(Scene().m_iFaultCount, 1);
    ASSERT_TRUE(Find(4));
    ASSERT_TRUE(Find(5));
    ASSERT_TRUE(game.Click(Place(6)));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 400));
    ASSERT_TRUE(walk.SceneUp());
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(FindScene<TScreen_01P1>(game.App())->m_iCurState, TScreen_01P1::STATE_SOLVED);
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

// The save: "m_fSkipPassedTime" first after "version", whole seconds; the flags as "1"/"0".
TEST_F(Screen01P1Test, TheSavedElement) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Find(2));
    Scene().SaveScreenState();
    const TiXmlElement* inner = game.App()->GetSaveRoot()->FirstChildElement("Screen_01P1_State");
    ASSERT_NE(inner, nullptr);
    inner = inner->FirstChildElement("Screen_01P1");
    ASSERT_NE(inner, nullptr);
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = inner->FirstAttribute(); a != nullptr; a = a->Next())
        names.push_back(a->Name());
    ASSERT_GE(names.size(), 20u);
    EXPECT_EQ(names[0], "version");
    EXPECT_EQ(names[1], "m_fSkipPassedTime");
    EXPECT_EQ(names[2], "m_iFoundCnt");
    EXPECT_EQ(names[3], "m_iFaultCount");
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(names[size_t(4 + n)], "m_bUpPlayed" + std::to_string(n));
    EXPECT_STREQ(inner->Attribute("m_fSkipPassedTime"), "0");
    EXPECT_STREQ(inner->Attribute("m_bUpPlayed2"), "1");
    EXPECT_STREQ(inner->Attribute("m_bUpPlayed0"), "0");
    EXPECT_STREQ(inner->Attribute("m_iFoundCnt"), "1");
}

} // namespace

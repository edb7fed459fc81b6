// The state machine driven through the real game: scenes, intros and their skips, saves
// around scene changes, the exit.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvXml.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlainScenes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using vftest::GameHarness;

vftest::TPlainScene* SceneOf(GameApp* app, int state) {
    return FindScene<vftest::TPlainScene>(app, state);
}

// The shared fade-in the player sees as a scene is entered: stopped before a change, it
// plays again only when the change entered a scene.
AnimationContainer* FadeIn() {
    return gAnimationManager != nullptr ? gAnimationManager->FindAnimation(SCREEN_FADEIN) : nullptr;
}
void StopFadeIn() {
    if (AnimationContainer* fade = FadeIn())
        fade->Stop();
}
bool FadesIn() { return FadeIn() != nullptr && FadeIn()->IsPlaying(); }

// The scene's element under the save root; RemoveSceneElement drops it, so that its coming
// back shows the scene saved its state as it was left.
TiXmlElement* SceneElement(GameApp* app, const TSceneTableRow& row) {
    return app->GetSaveRoot()->FirstChildElement(row.saveElement);
}
void RemoveSceneElement(GameApp* app, const TSceneTableRow& row) {
    XmlRemoveChild(app->GetSaveRoot(), row.saveElement);
}

// The music track being faded in, else the current one.
int IncomingMusic(const GameApp* app) {
    const TrackManager* m = app->m_pMusicTracks;
    return m->trackB != 0 ? m->trackB : m->trackA;
}
int IncomingMusicStream(const GameApp* app) {
    const TrackManager* m = app->m_pMusicTracks;
    return m->trackB != 0 ? m->streamB : m->streamA;
}

class GameStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.SetSceneFactory(vftest::PlainScenes);
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        app = game.App();
    }
    GameHarness game;
    GameApp* app = nullptr;
};

TEST_F(GameStatesTest, EverySceneCanBeEnteredAndLeft) {
    const TSceneTableRow* table = GetSceneTable();
    for (int index = 0; index < SCENE_COUNT; ++index) {
        const TSceneTableRow& row = table[index];
        vftest::TPlainScene* scene = SceneOf(app, row.state);
        ASSERT_NE(scene, nullptr) << row.className;
        EXPECT_EQ(scene->GetStateId(), row.kind == SCENE_KIND_MAIN ? row.state : 0) << row.className;
        EXPECT_EQ(scene->IsSubScene(), row.kind != SCENE_KIND_MAIN) << row.className;
        EXPECT_EQ(scene->GetSaveElementName(), row.saveElement) << row.className;
        StopFadeIn();
        app->SetState(row.state);
        EXPECT_EQ(app->m_pCurScreen, static_cast<TGameScreen*>(scene)) << row.className;
        EXPECT_TRUE(FadesIn()) << row.className << " was entered";
        const int updates = app->m_HintManager.m_iFrameUpdates;
        game.Step(2);
        EXPECT_EQ(app->m_HintManager.m_iFrameUpdates, updates + 2) << "the scene's update runs the hint manager";
        RemoveSceneElement(app, row);
        app->SetState(STATE_MAIN_MENU);
        // The scene's own state, saved as it is left.
        TiXmlElement* outer = SceneElement(app, row);
        ASSERT_NE(outer, nullptr) << row.className;
        EXPECT_NE(outer->FirstChildElement(row.innerElement), nullptr) << row.className;
        EXPECT_EQ(app->m_pCurScreen, app->m_pMenu) << row.className;
    }
}

TEST_F(GameStatesTest, TheTypedLookupFindsEachSceneAsItsClassOnly) {
    const TSceneTableRow* row = FindSceneRow(STATE_SCREEN_05P1);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->className, "TScreen_05P1");
    EXPECT_STREQ(row->saveElement, "SCREEN_05P1_State");
    EXPECT_EQ(FindScene<vftest::TPlainScene>(app, STATE_SCREEN_05P1), app->GetSceneForState(STATE_SCREEN_05P1));
    EXPECT_EQ(FindScene<vftest::TPlainScene>(app, STATE_SCREEN_05P1)->GetDescription().state, STATE_SCREEN_05P1);
    // Another class than the object's, a state without a scene, or no application: none.
    EXPECT_EQ(FindScene<TMenu>(app, STATE_SCREEN_05P1), nullptr);
    for (int state : std::initializer_list<int>{STATE_MAIN_MENU, STATE_SCREEN_21P1, STATE_SCREEN_23P1, STATE_EXIT, -1, 99}) {
        EXPECT_EQ(FindSceneRow(state), nullptr) << state;
        EXPECT_EQ(FindScene<vftest::TPlainScene>(app, state), nullptr) << state;
    }
    EXPECT_EQ(FindScene<vftest::TPlainScene>(nullptr, STATE_SCREEN_01), nullptr);
}

TEST_F(GameStatesTest, PlayOnANewProfileLeadsThroughTheDifficultyAndTheSecondIntroToTheFirstScene) {
    TMenu* menu = app->m_pMenu;
    ASSERT_TRUE(game.RunUntil([menu] { return !menu->IsBusy(); }, "the menu's fade-in"));
    ASSERT_TRUE(game.Click("MENU_play"));   // the test player's empty save: a new game
    game.Step(40);                            // the difficulty dialog's opening
    ASSERT_TRUE(game.Click("difficulty_OK"));
    ASSERT_TRUE(game.RunUntilState(STATE_INTRO2));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01));
    EXPECT_FALSE(game.HasWidget("MENU_play")) << "the scene unloads the menu's layout";
}

TEST_F(GameStatesTest, TheOldPlayKeyStillEntersTheFirstScene) {
    kvRegisterCallback::Run("MainMenuPlayClick", nullptr);
    EXPECT_EQ(game.State(), STATE_SCREEN_01);
}

TEST_F(GameStatesTest, ScenesAreSavedAroundARealChange) {
    app->m_pMenu->m_Login.SetPlayerName("Ann");
    const int saves = game.SaveCount();
    app->SetState(STATE_SCREEN_01);
    EXPECT_EQ(game.SaveCount() - saves, 1) << "saved after entering the new scene";
    app->SetState(STATE_SCREEN_02);
    EXPECT_EQ(game.SaveCount() - saves, 2)
        << "saved before leaving and after entering, and the two written as one";
    const int refreshes = app->m_iVideoRefreshes;

    // The same state again: left and entered, with no save and no video refresh.
    const TSceneTableRow& row = *FindSceneRow(STATE_SCREEN_02);
    RemoveSceneElement(app, row);
    StopFadeIn();
    app->SetState(STATE_SCREEN_02);
    EXPECT_NE(SceneElement(app, row), nullptr) << "left: its state saved";
    EXPECT_TRUE(FadesIn()) << "entered again";
    EXPECT_EQ(app->m_pCurScreen, static_cast<TGameScreen*>(SceneOf(app, STATE_SCREEN_02)));
    EXPECT_EQ(game.SaveCount() - saves, 2);
    EXPECT_EQ(app->m_iVideoRefreshes, refreshes);

    // Forced: the scene being left is saved, nothing after entering, no refresh.
    app->SetState(STATE_SCREEN_03, true);
    EXPECT_EQ(game.SaveCount() - saves, 3);
    EXPECT_EQ(app->m_iVideoRefreshes, refreshes);
}

TEST_F(GameStatesTest, EveryChangeOfStateEndsARunningZoomAnimation) {
    app->m_pMenu->m_Login.SetPlayerName("Ann");
    // Every change of state, the same state again included, ends a zoom animation that runs.
    TZoomScreenFrame* frame = app->m_pZoomFrame;
    auto zoomEndsWith = [&](int state, bool force) {
        frame->PlayAppearAnimation();
        EXPECT_TRUE(frame->IsAnimating());
        app->SetState(state, force);
        return !frame->IsAnimating() && frame->GetZoomAnimation() == nullptr;
    };
    EXPECT_TRUE(zoomEndsWith(STATE_SCREEN_04, false));
    EXPECT_TRUE(zoomEndsWith(STATE_SCREEN_04, false));
    EXPECT_TRUE(zoomEndsWith(STATE_SCREEN_03, true));
    EXPECT_TRUE(zoomEndsWith(STATE_MAIN_MENU, false));
}

TEST_F(GameStatesTest, StatesWithoutASceneKeepTheCurrentOne) {
    app->m_pMenu->m_Login.SetPlayerName("Ann");
    app->SetState(STATE_SCREEN_24);
    vftest::TPlainScene* scene = SceneOf(app, STATE_SCREEN_24);
    const int saves = game.SaveCount();
    StopFadeIn();
    app->SetState(STATE_SCREEN_21P1);
    EXPECT_EQ(game.State(), STATE_SCREEN_21P1);
    EXPECT_EQ(app->m_pCurScreen, static_cast<TGameScreen*>(scene));
    EXPECT_TRUE(FadesIn()) << "24 is entered again";
    EXPECT_EQ(game.SaveCount(), saves + 1) << "saved on leaving 24, not in 42";
    app->SaveIfInScene();
    EXPECT_EQ(game.SaveCount(), saves + 1);
}

TEST_F(GameStatesTest, RecreatingTheScenesForgetsACurrentSceneButKeepsTheMenu) {
    app->CreateScreens();
    EXPECT_EQ(app->m_pCurScreen, app->m_pMenu) << "the menu is not recreated";

    app->SetState(STATE_SCREEN_03);
    ASSERT_EQ(app->m_pCurScreen, static_cast<TGameScreen*>(SceneOf(app, STATE_SCREEN_03)));
    app->CreateScreens();
    EXPECT_EQ(app->m_pCurScreen, nullptr) << "it pointed into the deleted scene";
    // Frames and the next change of state reach no freed scene (the sanitizer build sees it).
    game.Step(3);
    const TSceneTableRow& row = *FindSceneRow(STATE_SCREEN_03);
    RemoveSceneElement(app, row);
    app->SetState(STATE_MAIN_MENU);
    EXPECT_EQ(SceneElement(app, row), nullptr) << "the new scene was never entered, so it is not left";
    EXPECT_EQ(app->m_pCurScreen, app->m_pMenu);
}

TEST_F(GameStatesTest, ExitFromTheMainMenuEntersItOnceMoreAndEndsTheLoop) {
    const int enters = game.LogCount("TMenu: entered");
    app->SetState(STATE_EXIT);
    EXPECT_TRUE(app->IsClosing());
    EXPECT_EQ(game.LogCount("TMenu: entered"), enters + 1);
}

TEST_F(GameStatesTest, SkippingIntroOneSwitchesTheMusicOnceAndReachesTheMenuOnce) {
    app->SetState(STATE_INTRO1);
    game.Step(5);
    const int menuEnters = game.LogCount("TMenu: entered");
    ASSERT_TRUE(game.Click("INTRO1_skip"));
    EXPECT_EQ(IncomingMusic(app), MUSIC_MENU);
    const int menuStream = IncomingMusicStream(app);
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    EXPECT_EQ(IncomingMusicStream(app), menuStream) << "the menu track did not start a second time";
    game.Step(400);   // well past where the intro would have ended on its own
    EXPECT_EQ(game.LogCount("TMenu: entered"), menuEnters + 1);
}

TEST_F(GameStatesTest, SteadyClickingOnTheSkipButtonEndsTheIntroWithTheFirstFadeOut) {
    // Passes from the first click on the skip button to the menu, clicking it again every
    // quarter of a second while it is there.
    auto passesToMenu = [&](bool keepClicking) {
        app->SetState(STATE_INTRO1);
        game.Step(5);
        EXPECT_TRUE(game.Click("INTRO1_skip"));
        int passes = 0;
        for (; passes < 2000 && game.State() != STATE_MAIN_MENU; ++passes) {
            if (keepClicking && passes % 25 == 24 && game.HasWidget("INTRO1_skip")) {
                EXPECT_TRUE(game.Click("INTRO1_skip"));
            }
            game.Step(1);
        }
        return passes;
    };
    const int once = passesToMenu(false);
    ASSERT_LT(once, 2000);
    const int menuEnters = game.LogCount("TMenu: entered");
    EXPECT_EQ(passesToMenu(true), once);
    EXPECT_EQ(game.LogCount("TMenu: entered"), menuEnters + 1);
}

TEST_F(GameStatesTest, IntroTwoCanBeSkippedTwiceInOneRunAndStillEndsOnItsOwn) {
    for (int round = 0; round < 2; ++round) {
        app->SetState(STATE_INTRO2);
        game.Step(5);
        ASSERT_TRUE(game.Click("INTRO2_skip")) << "round " << round;
        EXPECT_EQ(IncomingMusic(app), MUSIC_SEARCH1);
        ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01)) << "round " << round;
        app->SetState(STATE_MAIN_MENU);
    }
    // A later new game watched to its end moves on by itself.
    app->SetState(STATE_INTRO2);
    EXPECT_TRUE(game.RunUntilState(STATE_SCREEN_01));
}

// A game folder with the intros but no shared fade-out.
class NoFadeOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* intro : {"Intro1", "Intro2"})
            for (const char* file : {"layout.xml", "animation.xml", "picture.jpg", "skip.png"}) {
                std::ifstream in(std::string(VF_GAME_DIR "/screen/") + intro + "/" + file, std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                folder.Write(std::string("screen/") + intro + "/" + file, bytes.str());
            }
        game.SetSceneFactory(vftest::PlainScenes);
        ASSERT_TRUE(game.Boot({}, folder.Path()));
        ASSERT_TRUE(game.RunUntilState(STATE_INTRO1));
    }
    vftest::TempFolder folder;
    GameHarness game;
};

TEST_F(NoFadeOutTest, ASkipEndsTheIntroAtOnce) {
    game.Step(5);
    ASSERT_TRUE(game.Click("INTRO1_skip"));
    EXPECT_EQ(game.State(), STATE_MAIN_MENU);
    game.App()->SetState(STATE_INTRO2);
    game.Step(5);
    ASSERT_TRUE(game.Click("INTRO2_skip"));
    EXPECT_EQ(game.State(), STATE_SCREEN_01);
}

} // namespace

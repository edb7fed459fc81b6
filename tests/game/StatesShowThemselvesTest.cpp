// Every state shows what it is: the shared fade-out that ends an intro skip or a scene leaves
// the screen's overlay black, and a state that does not fade itself in clears it, so the
// menu, the first-player entry and the no-sound box are seen, not worked blind. Each path is
// played by clicks to the state's first idle frame, which is never one colour.

#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vftest::GameHarness;

// Boots and skips the first intro with its button.
::testing::AssertionResult SkipTheFirstIntro(GameHarness& game) {
    if (!game.Boot())
        return ::testing::AssertionFailure() << "no boot";
    ::testing::AssertionResult intro = game.RunUntilState(STATE_INTRO1, 4000);
    if (!intro)
        return intro;
    game.Step(5);
    ::testing::AssertionResult skip = game.Click("INTRO1_skip");
    if (!skip)
        return skip;
    return game.RunUntilState(STATE_MAIN_MENU);
}

TEST(StatesShowThemselves, TheMenuAfterTheIntroSkipIsSeen) {
    GameHarness game;
    ASSERT_TRUE(SkipTheFirstIntro(game));
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(game.NotOneColour());
    for (const char* name : {"MENU_title", "MENU_play_text", "MENU_options_text", "MENU_exit_text"})
        EXPECT_TRUE(game.Shown(name)) << name;
}

TEST(StatesShowThemselves, ANewPlayerWhoSkipsTheIntroSeesTheNameEntry) {
    GameHarness game;
    game.SetPlayer("");
    ASSERT_TRUE(SkipTheFirstIntro(game));
    ASSERT_TRUE(game.RunUntil([&] { return game.App()->m_pMenu->m_Login.IsOpen(); }, "the first-player entry"));
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(game.NotOneColour());
    EXPECT_TRUE(game.Shown("Login_welcome_text"));
    EXPECT_TRUE(game.Shown("Login_button_ok_text"));
    game.Type("Ann");
    ASSERT_TRUE(game.Click("Login_button_ok"));
    game.Step();
    EXPECT_TRUE(game.Shown("MENU_playername"));
}

TEST(StatesShowThemselves, WithoutSoundTheMessageIsSeenAfterTheSkip) {
    GameHarness game;
    game.SetSoundDevice(SoundDeviceKind::None);
    ASSERT_TRUE(SkipTheFirstIntro(game));
    ASSERT_TRUE(game.RunUntil([&] { return game.HasWidget("OK_button_ok"); }, "the no-sound message"));
    game.Step(60);   // the box's own half-second fade-in, on the game clock
    EXPECT_TRUE(game.NotOneColour());
    EXPECT_TRUE(game.Shown("OK_Text"));
    EXPECT_TRUE(game.Shown("OK_button_ok_text"));
}

TEST(StatesShowThemselves, TheInGameMenusMainMenuLeadsToASeenMenu) {
    GameHarness game;
    game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
        return row.state == STATE_SCREEN_01 ? new TDemoScene() : nullptr;
    });
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU, 4000));
    ASSERT_TRUE(game.RunUntilIdle());
    game.App()->SetState(STATE_SCREEN_01);
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(game.NotOneColour()) << "the scene faded in";
    EXPECT_TRUE(game.Shown("GAMEMENU_menu_button"));

    ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(game.Shown("fastmenu_exit_text"));
    ASSERT_TRUE(game.Click("fastmenu_exit"));
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(game.NotOneColour());
    EXPECT_TRUE(game.Shown("MENU_play_text"));

    // And back into the game: the scene fades in again from the menu's fade-out.
    ASSERT_TRUE(game.Click("MENU_play"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01));
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(game.NotOneColour());
    EXPECT_TRUE(game.Shown("GAMEMENU_menu_button"));
}

TEST(StatesShowThemselves, EachStatesFirstIdleFrameHasMoreThanOneColour) {
    GameHarness game;
    game.SetSceneFactory(MakeDemoScenes);
    ASSERT_TRUE(game.Boot());
    GameApp* app = game.App();
    struct Leg {
        const char* what;
        std::function<::testing::AssertionResult()> go;
        int state;
        const char* seen;
    };
    const Leg legs[] = {
        {"the first intro", [&] { return game.RunUntilState(STATE_INTRO1, 4000); }, STATE_INTRO1, "INTRO1_skip_caption"},
        {"the menu after the intro's own end", [&] { return game.RunUntilState(STATE_MAIN_MENU, 4000); },
         STATE_MAIN_MENU, "MENU_play_text"},
        {"the second intro",
         [&] {
             app->SetState(STATE_INTRO2);
             return ::testing::AssertionSuccess();
         },
         STATE_INTRO2, "INTRO2_skip_caption"},
        {"the scene after the second intro's skip", [&] { return game.Click("INTRO2_skip"); }, STATE_SCREEN_01,
         "GAMEMENU_menu_button"},
        {"the puzzle behind the scene's exit", [&] { return game.Click("Target_Screen_90P1"); }, STATE_SCREEN_01P1,
         "GameMenuAction"},
        {"the scene again by the puzzle's way back", [&] { return game.Click("Target_Back"); }, STATE_SCREEN_01,
         "GAMEMENU_menu_button"},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.what);
        ASSERT_TRUE(leg.go());
        ASSERT_TRUE(game.RunUntilState(leg.state, 400));
        // An intro plays until its end: its first idle frame is one of the frames it shows.
        if (leg.state == STATE_INTRO1 || leg.state == STATE_INTRO2)
            game.Step(30);
        else
            ASSERT_TRUE(game.RunUntilIdle());
        EXPECT_TRUE(game.NotOneColour());
        EXPECT_TRUE(game.Shown(leg.seen));
    }
}

} // namespace

// Whole sessions through the main menu and its dialogs, by clicks on their named widgets as
// a player would: the first run, a restart on the same profile, another player and back,
// the options and the exit.

#include "engine/kvManager.h"
#include "game/GameApp.h"
#include "game/scenes/SceneTable.h"
#include "platform/DiskFiles.h"
#include "platform/IniFile.h"
#include "services/XmlFile.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlainScenes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vftest::GameHarness;

::testing::AssertionResult MenuReady(GameHarness& game) {
    ::testing::AssertionResult menu = game.RunUntilState(STATE_MAIN_MENU, 4000);
    // Hands on the failure with its own message, so the caller's ASSERT tells which wait ran out.
    if (!menu)
        return menu;
    // The state changes when the menu is entered, but the menu stays busy while it fades in, and
    // Play does nothing until that is over.
    TMenu* m = game.App()->m_pMenu;
    return game.RunUntil([m] { return !m->IsBusy(); }, "the end of the menu's fade-in", 300);
}

// The zero-based line of a player in the selection list, or -1 if the name is not there. Looking
// it up keeps the tests free of the order in which the profiles are listed.
int LineOf(TMenu* menu, const std::string& name) {
    const std::vector<std::string> lines = menu->m_SelPlr.Lines();
    const auto it = std::find(lines.begin(), lines.end(), name);
    return it == lines.end() ? -1 : int(it - lines.begin());
}

TEST(MenuFlows, AFirstRunNamesThePlayerPlaysAndContinuesAfterARestart) {
    GameHarness game;
    // An empty name means that there is no current player, which is what makes the menu open the
    // name entry.
    game.SetPlayer("");
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(MenuReady(game));
    TMenu* menu = game.App()->m_pMenu;
    ASSERT_TRUE(menu->m_Login.IsOpen()) << "the first-player entry opens after the fade-in";
    EXPECT_EQ(game.Property("MENU_playername", "Visible"), "0") << "hidden under the entry";
    game.Type("Ann");
    ASSERT_TRUE(game.Click("Login_button_ok"));
    EXPECT_FALSE(menu->m_Login.IsOpen());
    // The label follows the menu's state at the next update, not inside the click.
    game.Step();
    EXPECT_EQ(game.Property("MENU_playername", "Text"), "Ann");
    EXPECT_EQ(game.Property("MENU_playername", "Visible"), "1");

    ASSERT_TRUE(game.Click("MENU_play"));   // the new profile's empty save: a new game
    ASSERT_TRUE(game.HasWidget("difficulty_OK"));
    // Lets the dialog's opening play before its checkbox is clicked.
    game.Step(40);
    ASSERT_TRUE(game.Click("difficulty_checkbox_2"));
    ASSERT_TRUE(game.Click("difficulty_OK"));
    // A new game goes through the second intro before the first scene.
    ASSERT_TRUE(game.RunUntilState(STATE_INTRO2, 200));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 1000));
    game.App()->SetState(STATE_SCREEN_02);   // the stand-in scenes have no exits of their own
    game.Step(20);
    // Entering scenes may save as well, so only the difference made by the close is checked.
    const int saves = game.SaveCount();
    game.RequestClose();
    EXPECT_EQ(game.SaveCount(), saves + 1) << "closing the window in a scene saves";

    ASSERT_TRUE(game.Restart());
    ASSERT_TRUE(MenuReady(game));
    // Taken again after the restart, because the old pointer belongs to the run that has ended.
    menu = game.App()->m_pMenu;
    EXPECT_EQ(menu->GetPlayerName(), "Ann");
    EXPECT_FALSE(menu->m_Login.IsOpen());
    ASSERT_TRUE(game.Click("MENU_play"));
    // Play goes straight on without the difficulty dialog, and to scene 2, where the window was
    // closed, not to scene 1, where the new game began.
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_02, 200));
    EXPECT_EQ(GetDifficulty(), 2);
}

TEST(MenuFlows, AnotherPlayerNeverGetsTheFirstOnesGameAndBackAgainItContinues) {
    GameHarness game;
    // The empty file is enough to make Bob a player in the list, with no game to continue.
    ASSERT_TRUE(vf::WriteFileReplacing(game.ProfileFile("Bob.xml"), ""));
    // Bob plays in a window too, so that display and canvas coordinates stay one.
    ASSERT_TRUE(Sexy::IniWriteInt(game.ProfileFile("Bob.ini"), "Game", "Windowed", 1));
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(MenuReady(game));
    GameApp* app = game.App();
    TMenu* menu = app->m_pMenu;
    // Leaving a scene for the menu writes the save, so the first player now has a game that stands
    // in scene 5.
    app->SetState(STATE_SCREEN_05);
    app->SetState(STATE_MAIN_MENU);
    ASSERT_TRUE(MenuReady(game));

    ASSERT_TRUE(game.Click("MENU_selectplayer"));
    ASSERT_TRUE(menu->m_SelPlr.IsOpen());
    ASSERT_TRUE(game.ClickListLine("PlayersList", LineOf(menu, "Bob")));
    ASSERT_TRUE(game.Click("SelPlr_button_ok"));
    EXPECT_EQ(menu->GetPlayerName(), "Bob");
    game.Step();
    EXPECT_EQ(game.Property("MENU_playername", "Text"), "Bob");
    // Switching players must also replace the save document in memory. If it stayed, Bob's next
    // save would carry the first player's scenes.
    EXPECT_EQ(app->GetSaveRoot()->FirstChildElement(), nullptr) << "the document was the other player's";
    // The same trip for Bob through another scene, so the two saves can be told apart by their
    // elements: Screen_05State for the first player, Screen_02State for Bob.
    app->SetState(STATE_SCREEN_02);
    app->SetState(STATE_MAIN_MENU);
    TiXmlDocument bob;
    ASSERT_TRUE(LoadXmlDocument(bob, game.ProfileFile("Bob.xml")));
    EXPECT_EQ(bob.FirstChildElement("GameApp")->FirstChildElement("Screen_05State"), nullptr);
    EXPECT_NE(bob.FirstChildElement("GameApp")->FirstChildElement("Screen_02State"), nullptr);

    ASSERT_TRUE(MenuReady(game));
    ASSERT_TRUE(game.Click("MENU_selectplayer"));
    ASSERT_TRUE(menu->m_SelPlr.IsOpen());
    // "Player" is the name the harness uses when a test sets none.
    ASSERT_TRUE(game.ClickListLine("PlayersList", LineOf(menu, "Player")));
    ASSERT_TRUE(game.Click("SelPlr_button_ok"));
    EXPECT_EQ(menu->GetPlayerName(), "Player");
    ASSERT_TRUE(game.Click("MENU_play"));
    // Scene 5 and not 2: the game comes from the chosen player's file, although Bob was the last
    // to play.
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_05, 200)) << "the first player's game continues";
}

TEST(MenuFlows, OptionsOpenFromTheMenuAndCloseWithTheNameShownAgain) {
    GameHarness game;
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(MenuReady(game));
    TMenu* menu = game.App()->m_pMenu;
    ASSERT_TRUE(game.Click("MENU_options"));
    ASSERT_TRUE(menu->m_Options.IsOpen());
    // The name is hidden by the menu's update, so one step has to pass before the property is
    // read.
    game.Step();
    EXPECT_EQ(game.Property("MENU_playername", "Visible"), "0");
    ASSERT_TRUE(game.Click("options_button_ok"));
    EXPECT_FALSE(menu->m_Options.IsOpen());
    // Closing must take the dialog's widgets away too, not just clear its open flag.
    EXPECT_FALSE(game.HasWidget("options_button_ok"));
    game.Step();
    EXPECT_EQ(game.Property("MENU_playername", "Visible"), "1");
}

TEST(MenuFlows, ExitAsksFirst) {
    GameHarness game;
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(MenuReady(game));
    ASSERT_TRUE(game.Click("MENU_exit"));
    ASSERT_TRUE(game.HasWidget("YN_button_no"));
    // The visible text tells which question the yes/no box is asking.
    EXPECT_EQ(game.Property("YN_TextExit", "Visible"), "1");
    ASSERT_TRUE(game.Click("YN_button_no"));
    // One update after No, so that a close put off until then would show.
    game.Step();
    EXPECT_FALSE(game.App()->IsClosing());
    ASSERT_TRUE(game.Click("MENU_exit"));
    ASSERT_TRUE(game.Click("YN_button_yes"));
    EXPECT_TRUE(game.App()->IsClosing());
}

TEST(MenuFlows, WithoutASoundDeviceTheMessageComesFirstAndItsOkOpensTheNameEntry) {
    GameHarness game;
    game.SetPlayer("");
    game.SetSoundDevice(SoundDeviceKind::None);
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot());
    // MenuReady would not do here: the menu stays busy until the message is answered, so its wait
    // for the end of the fade-in would run out.
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU, 4000));
    GameApp* app = game.App();
    ASSERT_TRUE(game.RunUntil([app] { return app->m_DlgOK.IsShown(); }, "the no-sound message", 300));
    EXPECT_EQ(game.Property("OK_Text", "Text"), "No sound device has been detected. The game will continue without audio.");
    EXPECT_FALSE(app->m_pMenu->m_Login.IsOpen());
    game.Step(60);
    ASSERT_TRUE(game.Click("OK_button_ok"));
    // The OK opens the entry and ends the busy time within the click itself; no step comes
    // between.
    EXPECT_TRUE(app->m_pMenu->m_Login.IsOpen());
    EXPECT_FALSE(app->m_pMenu->IsBusy());
}

} // namespace

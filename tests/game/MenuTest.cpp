// The main menu as a player meets it: the fade-in, Play over every kind of save file, the
// "-screen" start, the no-sound message, the bats, the player name and the exit.

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvMath.h"
#include "engine/kvTextLabel.h"
#include "engine/kvManager.h"
#include "game/Menu.h"
#include "game/scenes/SceneTable.h"
#include "platform/DiskFiles.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlainScenes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using vftest::GameHarness;

// The Play tests write a profile, boot to the menu, click Play and step the game until its state,
// an open dialog or the hint box shows which way the menu went. WriteProfile comes before the boot
// and RemoveSave after it, since the boot itself creates a save for the player. The menu is busy
// while it fades in and again from the start of the fade-out, and Play is ignored in that time, so
// the tests wait for IsBusy to clear before they play again. PlainScenes stands in for the real
// scenes, so a state can be reached without their content.
const char* const kCorrupted = "The save file is corrupted...";

// A small save that parses. The scene to continue in comes from the state attribute alone:
// ValidSave(18, STATE_SCREEN_05) continues in scene 5 although its only scene element is
// Screen_02State. Version 18 is accepted and 17 is refused.
std::string ValidSave(int version, int state) {
    return "<?xml version=\"1.0\" ?>\n<GameApp version=\"" + std::to_string(version) + "\" state=\"" +
           std::to_string(state) + "\" m_iDifficulty=\"2\"><Screen_02State version=\"1\"/></GameApp>\n";
}

// The profile folder's current player is "Ann" with this save file (null: none, removed
// after the boot, since the harness gives its player an empty one).
void WriteProfile(GameHarness& game, const std::string* save) {
    game.SetPlayer("Ann");
    if (save != nullptr) {
        // In a helper, ASSERT leaves only the helper; the test that called it goes on, with the
        // failure recorded.
        ASSERT_TRUE(vf::WriteFileReplacing(game.ProfileFile("Ann.xml"), *save));
    }
}

// False if there was no file to remove, so its ASSERT also proves that the boot had created one.
bool RemoveSave(GameHarness& game) { return std::remove(game.ProfileFile("Ann.xml").c_str()) == 0; }

// Clicks the difficulty dialog's OK once its opening has played.
::testing::AssertionResult ChooseDifficulty(GameHarness& game) {
    // Checked first so that a dialog that never opened is reported as such and not as a failed
    // click.
    if (!game.HasWidget("difficulty_OK"))
        return ::testing::AssertionFailure() << "the difficulty dialog is not open";
    game.Step(40);
    return game.Click("difficulty_OK");
}

TEST(MenuStartTable, LocationsLandInTheirStates) {
    // A three-digit location is 100 plus the scene's number, so 105 is scene 5. A fourth digit
    // picks a place within the scene, so 1251 is scene 25P1 and 1232 is scene 23P2.
    const struct {
        int location;
        int state;
    } cases[] = {
        {101, STATE_SCREEN_01}, {105, STATE_SCREEN_05},   {1031, STATE_SCREEN_03H1}, {1032, STATE_SCREEN_03P1},
        {127, STATE_SCREEN_27}, {1251, STATE_SCREEN_25P1}, {124, STATE_SCREEN_24},    {1232, STATE_SCREEN_23P2},
        // 1231 names 45, which is played inside scene 23 and has no scene of its own.
        {1231, STATE_SCREEN_23},
        // Unknown locations: the save decides.
        {0, 0}, {100, 0}, {128, 0}, {1233, 0}, {-101, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartStateForLocation(c.location), c.state) << c.location;
    // Every state of the table has a scene object.
    for (int location = 0; location < 2000; ++location) {
        // Zero means that the location is unknown and is skipped. The sweep covers the three-digit
        // and four-digit locations of the table above and would also find an entry which that
        // table does not list.
        if (const int state = StartStateForLocation(location)) {
            EXPECT_GE(SceneIndexForState(state), 0) << location;
        }
    }
}

TEST(MenuPlay, TheSaveFileDecidesBetweenContinuingTheCorruptedMessageAndANewGame) {
    enum Outcome { NEW_GAME, CORRUPTED, SCENE };
    // The two garbage cases sit on either side of a limit: 9 bytes still count as no save and
    // start a new game, while 10 bytes count as a save that is corrupted.
    const struct Case {
        const char* name;
        // False has the save removed after the boot, so that Play finds no file at all and not an
        // empty one.
        bool file;
        std::string bytes;
        std::vector<std::string> args;
        Outcome outcome;
        int state;
    } cases[] = {
        {"missing", false, "", {}, NEW_GAME, 0},
        {"0 bytes: a new profile", true, "", {}, NEW_GAME, 0},
        {"9 bytes of garbage", true, "garbage!!", {}, NEW_GAME, 0},
        {"10 bytes of garbage", true, "garbage!!!", {}, CORRUPTED, 0},
        {"valid, version 18", true, ValidSave(18, STATE_SCREEN_05), {}, SCENE, STATE_SCREEN_05},
        {"valid, version 17", true, ValidSave(17, STATE_SCREEN_05), {}, CORRUPTED, 0},
        {"valid, in a state without a scene", true, ValidSave(18, STATE_MAIN_MENU), {}, CORRUPTED, 0},
        {"100 000 nested elements", true,
         [] {
             // Each element lies inside the one before and none is closed. A parser that calls
             // itself for each level would go 100 000 calls deep, so the case passes only if the
             // load ends in the message and not in a stack overflow.
             std::string text = "<GameApp version=\"18\">";
             for (int i = 0; i < 100000; ++i)
                 text += "<e>";
             return text;
         }(),
         {},
         CORRUPTED,
         0},
        {"-screen 105 over a save elsewhere", true, ValidSave(18, STATE_SCREEN_02), {"-screen", "105"}, SCENE,
         STATE_SCREEN_05},
    };
    // Each case gets a game of its own, so no save, message or state is left over from the one
    // before.
    for (const Case& c : cases) {
        GameHarness game;
        WriteProfile(game, c.file ? &c.bytes : nullptr);
        game.SetSceneFactory(vftest::PlainScenes);
        ASSERT_TRUE(game.BootToMenu(c.args)) << c.name;
        if (!c.file) {
            ASSERT_TRUE(RemoveSave(game)) << c.name;
        }
        GameApp* app = game.App();
        ASSERT_TRUE(game.Click("MENU_play")) << c.name;
        // A fixed number of steps and not a wait for a state, because two of the three outcomes
        // stay in the menu and give nothing to wait for.
        game.Step(150);   // well past the fade-out
        switch (c.outcome) {
        case NEW_GAME:
            EXPECT_TRUE(game.HasWidget("difficulty_OK")) << c.name;
            EXPECT_EQ(game.State(), STATE_MAIN_MENU) << c.name;
            break;
        case CORRUPTED:
            EXPECT_FALSE(game.HasWidget("difficulty_OK")) << c.name;
            EXPECT_EQ(game.State(), STATE_MAIN_MENU) << c.name;
            // The message appears in the hint box, so the player stays in the menu and no new game
            // is offered over the damaged save.
            EXPECT_EQ(app->m_HintWindow.GetHintBoxText(), kCorrupted) << c.name;
            break;
        case SCENE:
            EXPECT_EQ(game.State(), c.state) << c.name;
            break;
        }
    }
}

TEST(MenuPlay, ANewGameFadesOutIntoTheSecondIntroAndEveryPlayOfAStartSceneGoesThere) {
    {
        // The inner scope ends this game before the second one boots, so only one is alive at a
        // time.
        GameHarness game;
        WriteProfile(game, nullptr);
        game.SetSceneFactory(vftest::PlainScenes);
        ASSERT_TRUE(game.BootToMenu());
        ASSERT_TRUE(game.Click("MENU_play"));
        ASSERT_TRUE(ChooseDifficulty(game));
        EXPECT_TRUE(game.App()->m_pMenu->IsBusy()) << "busy from the start of the fade-out";
        EXPECT_TRUE(game.RunUntilState(STATE_INTRO2, 200));
    }
    GameHarness game;
    WriteProfile(game, nullptr);
    game.SetSceneFactory(vftest::PlainScenes);
    // Location 1231 leads to scene 23, as the table test shows.
    ASSERT_TRUE(game.BootToMenu({"-screen", "1231"}));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(game.Click("MENU_play")) << round;
        // Only the first round meets an empty save and asks for the difficulty. By the second
        // round the visit to the scene has been saved, and Play must still go to the start scene
        // without the dialog.
        if (round == 0) {
            ASSERT_TRUE(ChooseDifficulty(game)) << "the empty save: a new game, then the start scene";
        }
        ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_23, 200)) << round;
        game.App()->SetState(STATE_MAIN_MENU);
        TMenu* menu = game.App()->m_pMenu;
        // The next round's click would be ignored if it came during the fade-in.
        ASSERT_TRUE(game.RunUntil([menu] { return !menu->IsBusy(); }, "the menu again", 300)) << round;
    }
}

TEST(MenuPlay, ADoubleClickOnPlayStartsOneFadeOut) {
    GameHarness game;
    const std::string save = ValidSave(18, STATE_SCREEN_05);
    WriteProfile(game, &save);
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.BootToMenu());
    ASSERT_TRUE(game.Click("MENU_play"));
    // The second click comes at once and the third five steps into the fade-out; both must be
    // ignored, because the menu is busy from the first.
    ASSERT_TRUE(game.Click("MENU_play"));
    game.Step(5);
    ASSERT_TRUE(game.Click("MENU_play"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_05, 200));
    // Time enough for a second fade-out to end and leave its line in the log, had one been
    // started.
    game.Step(100);
    EXPECT_EQ(game.LogCount("TMenu: the game starts"), 1);
    EXPECT_EQ(game.LogCount("GameApp: loaded "), 1);
    EXPECT_EQ(game.LogCount("Animation screen\\MainMenu\\fadeout.xml"), 0) << "the spelling the code asks for exists";
}

TEST(MenuSound, WithoutADeviceTheMessageComesOncePerRunBeforeTheNameEntry) {
    GameHarness game;
    game.SetPlayer("");   // a first run: the name entry opens after the message
    game.SetSoundDevice(SoundDeviceKind::None);
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot());
    GameApp* app = game.App();
    TMenu* menu = app->m_pMenu;
    // Enters the menu directly without waiting for the intros, after stopping whatever animation
    // the start has left running.
    gAnimationManager->StopAllAnimations();
    app->SetState(STATE_MAIN_MENU);
    ASSERT_TRUE(game.RunUntil([app] { return app->m_DlgOK.IsShown(); }, "the no-sound message", 300));
    EXPECT_EQ(game.Property("OK_Text", "Text"),
              "No sound device has been detected. The game will continue without audio.");
    EXPECT_TRUE(menu->IsBusy()) << "until the message's OK";
    EXPECT_FALSE(menu->m_Login.IsOpen()) << "the name entry waits for the OK";
    // Runs Play by its callback name and not by a click, so that nothing drawn over the button can
    // be the reason why it does not open the dialog.
    kvRegisterCallback::Run("MenuPlay", nullptr);
    EXPECT_FALSE(game.HasWidget("difficulty_OK")) << "Play does nothing while busy";

    game.Step(60);   // the box's fade-in
    ASSERT_TRUE(game.Click("OK_button_ok"));
    EXPECT_FALSE(menu->IsBusy());
    EXPECT_TRUE(menu->m_Login.IsOpen()) << "no player yet: the first-player entry opens";

    app->SetState(STATE_SCREEN_01);
    app->SetState(STATE_MAIN_MENU);
    // This time busy ends with the fade-in alone, as there is no message left to answer.
    ASSERT_TRUE(game.RunUntil([menu] { return !menu->IsBusy(); }, "the second fade-in", 300));
    EXPECT_FALSE(app->m_DlgOK.IsShown()) << "once per run";
    EXPECT_TRUE(menu->m_Login.IsOpen());
}

TEST(MenuMissingContent, WithoutItsAnimationsTheMenuIsNotBusyForever) {
    // An empty game folder: neither the menu's animations nor its layout can be found.
    vftest::TempFolder empty;
    GameHarness game;
    const std::string save = ValidSave(18, STATE_SCREEN_05);
    WriteProfile(game, &save);
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot({}, empty.Path()));
    // The menu is reached within the boot itself, as there is no intro animation to wait for.
    ASSERT_EQ(game.State(), STATE_MAIN_MENU);
    TMenu* menu = game.App()->m_pMenu;
    EXPECT_TRUE(menu->IsBusy()) << "the fade-in's end comes at the next update";
    EXPECT_TRUE(game.LogContains("Animation screen\\mainmenu\\fadein.xml is missing"));
    game.Step();
    EXPECT_FALSE(menu->IsBusy());

    // No layout either: Play through its key. The missing fade-out ends at the next update.
    kvRegisterCallback::Run("MenuPlay", nullptr);
    EXPECT_EQ(game.State(), STATE_MAIN_MENU) << "never inside the click";
    EXPECT_TRUE(menu->IsBusy());
    // One step is enough: the end of the missing fade-out is reported at this update and starts
    // the saved game.
    game.Step();
    EXPECT_EQ(game.State(), STATE_SCREEN_05);
}

TEST(MenuLooks, BatsFlyOnTheirTimerAndTheLoopsPlay) {
    GameHarness game;
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.BootToMenu());
    for (const char* loop : {MENU_FOG_ANIMATION, MENU_LIGHTS_ANIMATION, MENU_FLASH_ANIMATION}) {
        AnimationContainer* animation = gAnimationManager->FindAnimation(loop);
        ASSERT_NE(animation, nullptr) << loop;
        EXPECT_TRUE(animation->IsPlaying()) << loop;
    }
    // True while either bat is flying. An animation that cannot be found counts as not playing, so
    // the check is also valid before the first flight.
    auto batPlaying = [] {
        for (const char* bat : {MENU_BAT_FACE_ANIMATION, MENU_BAT_BACK_ANIMATION})
            if (AnimationContainer* animation = gAnimationManager->FindAnimation(bat))
                if (animation->IsPlaying())
                    return true;
        return false;
    };
    EXPECT_FALSE(batPlaying());
    ASSERT_TRUE(game.RunUntil(batPlaying, "the first bat", 300)) << "3 s after entering";
    // The menu draws the next flight anew once a bat has started. It is due 10 to 20 s later, and
    // the bounds leave 0.1 s on either side.
    const double next = game.App()->m_pMenu->m_fNextBatTime - GetPreciseTime();
    EXPECT_GE(next, 9.9);
    EXPECT_LE(next, 20.1);
}

TEST(MenuLooks, ThePlayerNameHidesUnderDialogsAndLightsWithTheChangeLabel) {
    GameHarness game;
    // No save is needed, only a player whose name the label can show.
    WriteProfile(game, nullptr);
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.BootToMenu());
    TMenu* menu = game.App()->m_pMenu;
    EXPECT_EQ(game.Property("MENU_playername", "Text"), "Ann");
    EXPECT_EQ(game.Property("MENU_playername", "Visible"), "1");
    ASSERT_TRUE(game.Click("MENU_options"));
    EXPECT_TRUE(menu->m_Options.IsOpen());
    game.Step();
    EXPECT_EQ(game.Property("MENU_playername", "Visible"), "0");
    ASSERT_TRUE(game.Click("options_button_ok"));
    game.Step();
    EXPECT_EQ(game.Property("MENU_playername", "Visible"), "1");

    // IsHover is asked of the text label, so the cast also checks the widget's type: a widget of
    // another kind gives null and fails below.
    auto* name = dynamic_cast<kvTextLabel*>(FindWidget("MENU_playername"));
    auto* change = dynamic_cast<kvTextLabel*>(FindWidget("MENU_changeplayer"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(change, nullptr);
    kvWidget* spot = FindWidget("MENU_selectplayer");
    ASSERT_NE(spot, nullptr);
    float left = 0, top = 0;
    spot->GetSexyWidget()->GetAbsPos(&left, &top);
    // The mouse goes 20 pixels inside the clickable spot, which is a third widget; both labels
    // must light although neither is the one being pointed at.
    game.MoveTo(int(left) + 20, int(top) + 20);
    EXPECT_TRUE(name->IsHover());
    EXPECT_TRUE(change->IsHover());
    // Near the corner of the window, away from the spot, so both labels must go dark again.
    game.MoveTo(5, 5);
    EXPECT_FALSE(name->IsHover());
    EXPECT_FALSE(change->IsHover());

    ASSERT_TRUE(game.Click("MENU_selectplayer"));
    EXPECT_TRUE(menu->m_SelPlr.IsOpen());
}

TEST(MenuExit, ExitAsksAndYesEndsTheGame) {
    GameHarness game;
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.BootToMenu());
    GameApp* app = game.App();
    ASSERT_TRUE(game.Click("MENU_exit"));
    ASSERT_TRUE(app->m_DlgYN.IsShown());
    // Kind 1 is the exit question.
    EXPECT_EQ(app->m_DlgYN.GetKind(), 1);
    // Answers the box directly, so the test needs no wait for its buttons to fade in.
    app->m_DlgYN.Answer(false);
    EXPECT_FALSE(app->IsClosing());
    ASSERT_TRUE(game.Click("MENU_exit"));
    app->m_DlgYN.Answer(true);
    EXPECT_TRUE(app->IsClosing());
}

TEST(MenuClose, ClosingTheWindowInASceneSavesAndTheNextRunContinuesThere) {
    GameHarness game;
    WriteProfile(game, nullptr);
    game.SetSceneFactory(vftest::PlainScenes);
    // The start scene puts the new game into scene 5, without the second intro.
    ASSERT_TRUE(game.BootToMenu({"-screen", "105"}));
    ASSERT_TRUE(game.Click("MENU_play"));
    ASSERT_TRUE(ChooseDifficulty(game));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_05, 200));
    game.Step(20);
    // The scene's menu button shows that the game is really under way before the window is closed.
    ASSERT_TRUE(game.HasWidget("GAMEMENU_menu_button"));
    // Counted just before the close, so that saves made on the way into the scene do not matter.
    const int saves = game.SaveCount();
    game.RequestClose();
    EXPECT_EQ(game.SaveCount(), saves + 1);

    ASSERT_TRUE(game.Restart());
    gAnimationManager->StopAllAnimations();
    game.App()->SetState(STATE_MAIN_MENU);
    TMenu* menu = game.App()->m_pMenu;
    ASSERT_TRUE(game.RunUntil([menu] { return !menu->IsBusy(); }, "the fade-in", 300));
    EXPECT_EQ(menu->GetPlayerName(), "Ann");
    // No difficulty is chosen this time: the save written by the close is no longer empty, so Play
    // goes straight to the fade-out.
    ASSERT_TRUE(game.Click("MENU_play"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_05, 200));
    EXPECT_EQ(game.LogCount("GameApp: loaded "), 1) << "continued from the save";
}

} // namespace

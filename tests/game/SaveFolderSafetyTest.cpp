// The player's profile folder across runs that could cost a save: a "-screen" run playing a
// new game over a save it never loaded, and the temporary files that interrupted writes
// leave behind.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "game/Login.h"
#include "platform/DiskFiles.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlainScenes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vftest::GameHarness;

std::string ReadFile(const std::string& path) {
    std::string bytes;
    vf::ReadDiskFile(path, &bytes);
    return bytes;
}

// A save of real progress: scene 05 on the hardest difficulty.
const char* const kProgress = "<?xml version=\"1.0\" ?>\n<GameApp version=\"18\" state=\"14\" m_iDifficulty=\"3\">"
                              "<Screen_05State version=\"1\"/></GameApp>\n";

// Play (and the difficulty dialog's OK for a new game), and the menu's fade-out into the
// game.
::testing::AssertionResult PlayFromMenu(GameHarness& game, int state) {
    ::testing::AssertionResult clicked = game.Click("MENU_play");
    if (!clicked)
        return clicked;
    if (game.HasWidget("difficulty_OK")) {
        game.Step(40);
        clicked = game.Click("difficulty_OK");
        if (!clicked)
            return clicked;
    }
    return game.RunUntilState(state);
}

const char* const kKept = "GameApp: the -screen run plays a new game over ";

TEST(ScreenStartSave, TheSaveItNeverLoadedIsKeptBesideTheNewGameOnce) {
    GameHarness game;
    game.SetPlayer("Ann");
    ASSERT_TRUE(vf::WriteFileReplacing(game.ProfileFile("Ann.xml"), kProgress));
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.BootToMenu({"-screen", "101"}));
    ASSERT_TRUE(PlayFromMenu(game, STATE_SCREEN_01));
    // The run's first save replaced the player's progress; the progress lies beside it.
    EXPECT_NE(ReadFile(game.ProfileFile("Ann.xml")), kProgress);
    EXPECT_EQ(ReadFile(game.ProfileFile("Ann.xml.screen-backup")), kProgress);
    EXPECT_EQ(game.LogCount(kKept), 1) << game.Log();
    // Later saves of the run replace the run's own save: the backup stays the progress.
    game.App()->SetState(STATE_MAIN_MENU);
    ASSERT_TRUE(game.RunUntil([&] { return !game.App()->m_pMenu->IsBusy(); }, "the menu's fade-in", 300));
    ASSERT_TRUE(PlayFromMenu(game, STATE_SCREEN_01));
    game.App()->SetState(STATE_SCREEN_02);
    EXPECT_EQ(ReadFile(game.ProfileFile("Ann.xml.screen-backup")), kProgress);
    EXPECT_EQ(game.LogCount(kKept), 1);
    // The backup is no profile.
    EXPECT_EQ(ListProfiles(), std::vector<std::string>{"Ann"});

    // A second -screen run replaces the first one's game: the player's progress stays the
    // backup.
    const std::string firstRunsGame = ReadFile(game.ProfileFile("Ann.xml"));
    ASSERT_TRUE(game.Restart({"-screen", "105"}));
    gAnimationManager->StopAllAnimations();
    game.App()->SetState(STATE_MAIN_MENU);
    ASSERT_TRUE(game.RunUntil([&] { return !game.App()->m_pMenu->IsBusy(); }, "the menu's fade-in", 300));
    ASSERT_TRUE(PlayFromMenu(game, STATE_SCREEN_05));
    EXPECT_NE(ReadFile(game.ProfileFile("Ann.xml")), firstRunsGame);
    EXPECT_EQ(ReadFile(game.ProfileFile("Ann.xml.screen-backup")), kProgress);
    EXPECT_EQ(game.LogCount("of an earlier run is kept as it is"), 1) << game.Log();
}

TEST(ScreenStartSave, WhenTheOldSaveCannotBeKeptItIsNotReplaced) {
    GameHarness game;
    game.SetPlayer("Ann");
    ASSERT_TRUE(vf::WriteFileReplacing(game.ProfileFile("Ann.xml"), kProgress));
    // Something that is no file stands where the backup would go.
    std::filesystem::create_directory(game.ProfileFile("Ann.xml.screen-backup"));
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.BootToMenu({"-screen", "101"}));
    ASSERT_TRUE(PlayFromMenu(game, STATE_SCREEN_01));
    EXPECT_EQ(ReadFile(game.ProfileFile("Ann.xml")), kProgress);
    EXPECT_TRUE(game.LogContains("is not replaced: it could not be kept as")) << game.Log();
    EXPECT_EQ(game.SaveCount(), 0);
}

TEST(ScreenStartSave, RunsThatLoadTheirSaveOrHaveNoneToLoseKeepNoBackup) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* save;
        int state;
    } cases[] = {
        {"a plain run continues the save", {}, kProgress, STATE_SCREEN_05},
        {"a -screen run over a new profile's empty save", {"-screen", "101"}, "", STATE_SCREEN_01},
        {"a location no scene has: the save decides", {"-screen", "100"}, kProgress, STATE_SCREEN_05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        game.SetPlayer("Ann");
        ASSERT_TRUE(vf::WriteFileReplacing(game.ProfileFile("Ann.xml"), c.save));
        game.SetSceneFactory(vftest::PlainScenes);
        ASSERT_TRUE(game.BootToMenu(c.args));
        ASSERT_TRUE(PlayFromMenu(game, c.state));
        game.App()->SetState(STATE_SCREEN_02);
        EXPECT_FALSE(std::filesystem::exists(game.ProfileFile("Ann.xml.screen-backup")));
        EXPECT_EQ(game.LogCount(kKept), 0);
        EXPECT_GE(game.SaveCount(), 1);
    }
}

TEST(InterruptedWrites, TheirTemporaryFilesGoAtStartAndNothingElseDoes) {
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {".Ann.xml.Ab12Cd", true},
        {".Ann.xml.0a9Z8y", true},
        {".game.ini.x9Y8z7", true},
        {".Ann.ini.QWERTY", true},
        {"Ann.xml.Ab12Cd", false},     // no leading dot
        {".Ann.xml.Ab12C", false},     // five characters
        {".Ann.xml.Ab12Cde", false},   // seven
        {".Ann.xml.Ab_2Cd", false},
        {".hidden", false},
        {"notes.txt", false},
    };
    GameHarness game;
    game.SetPlayer("Ann");
    ASSERT_TRUE(vf::WriteFileReplacing(game.ProfileFile("Ann.xml"), kProgress));
    for (const auto& c : cases)
        ASSERT_TRUE(vf::WriteFileReplacing(game.ProfileFile(c.name), "<GameApp"));
    // A folder of the pattern is no file the writer made.
    std::filesystem::create_directory(game.ProfileFile(".Ann.xml.F0lder"));
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(game.ProfileFile(c.name)), !c.removed);
        EXPECT_EQ(game.LogCount(std::string("GameApp: removed ") + c.name +
                                ", left in the profile folder by an interrupted write\n"),
                  c.removed ? 1 : 0);
    }
    EXPECT_TRUE(std::filesystem::is_directory(game.ProfileFile(".Ann.xml.F0lder")));
    // The player's own files stay as they were.
    EXPECT_EQ(ReadFile(game.ProfileFile("Ann.xml")), kProgress);
    EXPECT_TRUE(std::filesystem::exists(game.ProfileFile("Ann.ini")));
    EXPECT_TRUE(std::filesystem::exists(game.ProfileFile("game.ini")));
}

} // namespace

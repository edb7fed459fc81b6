/*
 * Checks the program's start decisions: start location, language and run mode are worked out from
 * the command line and game.ini, and state numbers are matched to names and scene indices. Most
 * tests are tables walked by a loop that compares each row with EXPECT, so one wrong row does not
 * hide those after it. The parsing functions are called directly with plain values. One test
 * instead boots a whole game per row, to show that the parsed start location survives framework
 * startup and lands in the application object.
 */
#include "game/EntryPoint.h"
#include "game/GameState.h"
#include "platform/Folders.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryPoint, StartLocationFollowsTheScreenOption) {
    struct Case {
        const char* name;
        const char* commandLine;
        int location;
    } cases[] = {
        {"blank before the number", "-screen 1031", 1031},
        {"number written on", "-screen1031", 1031},
        {"option alone", "-screen", 0},
        {"no option", "-editor", 0},
        {"other options around it", "-16:9 -screen 106 -editor", 106},
        {"signed number", "-screen -5", -5},
        {"letters after it", "-screen abc", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseStartLocation(c.commandLine), c.location) << c.name;
}

// Unlike the direct parsing test, the arguments go in as separate words, so "-screen" and "1031"
// are two entries here.
TEST(EntryPoint, TheStartLocationReachesTheGameThroughTheRealStart) {
    // The whole start as the program runs it: the framework's switch handling in Init must
    // accept what the entry point reads as the start location.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int location;
    } cases[] = {
        {"blank before the number", {"-screen", "1031"}, 1031},
        {"number written on", {"-screen1031"}, 1031},
        {"negative number", {"-screen", "-5"}, -5},
        {"explicit plus", {"-screen", "+106", "-16:9"}, 106},
        {"option alone", {"-screen"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The harness lives inside the loop, so each row boots its own game and no start location
        // carries over from the row before.
        vftest::GameHarness game;
        // A failed boot ends the whole test, since the next lines read through the application
        // pointer.
        ASSERT_TRUE(game.Boot(c.args)) << "exit code " << game.ExitCode();
        EXPECT_FALSE(game.App()->mFatalError) << game.App()->mFatalErrorText;
        EXPECT_EQ(game.App()->m_iStartScreen, c.location);
    }
}

// Only the low byte counts: 259 gives 3, while 255 lies above the last language, 12, and falls
// back to 0. Negative settings give 0 whatever their low byte: -254 has the low byte 2, yet 0 is
// expected.
TEST(EntryPoint, LanguageKeepsOnlyALowByteNamingALanguageOfTheGame) {
    struct Case {
        const char* name;
        int setting;
        int language;
    } cases[] = {
        {"first language", 0, 0},
        {"last language", 12, 12},
        {"thirteen has no fonts or voices", 13, 0},
        {"seventeen", 17, 0},
        {"eighteen", 18, 0},
        {"full byte", 255, 0},
        {"low byte counts", 256 + 3, 3},
        {"negative", -1, 0},
        {"negative with a small low byte", -254, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromSetting(c.setting), c.language) << c.name;
}

TEST(EntryPoint, LanguageComesFromTheGameFolderIni) {
    vftest::TempFolder folder;
    EXPECT_EQ(ReadGameLanguage(folder.Path()), 0) << "no game.ini";
    // 259 is 256 + 3, so getting 3 back shows that the file's value goes through the same low-byte
    // reduction as a direct setting.
    folder.Write("game.ini", "[Game]\nLanguage=259\n");
    EXPECT_EQ(ReadGameLanguage(folder.Path()), 3);
}

// The order of the options on the command line does not matter: "-import -export" still gives
// Export. Options match as substrings, so "x-makegroupy" counts too.
TEST(EntryPoint, ToolOptionsChooseOneModeInOrder) {
    struct Case {
        const char* name;
        const char* commandLine;
        EntryMode mode;
    } cases[] = {
        {"game", "-screen 1031", EntryMode::Game},
        {"group packer wins over the screen packer", "-packscr -makegroup", EntryMode::MakeGroup},
        {"screen packer", "-packscr", EntryMode::PackScreens},
        {"export wins over import", "-import -export", EntryMode::Export},
        {"import", "-import", EntryMode::Import},
        {"option inside a longer word", "x-makegroupy", EntryMode::MakeGroup},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseEntryMode(c.commandLine), c.mode) << c.name;
}

TEST(EntryPoint, CommandLineNeverHoldsTheProgramPath) {
    EXPECT_EQ(JoinCommandLine({"-screen", "1031", "-editor"}), "-screen 1031 -editor");
    EXPECT_EQ(JoinCommandLine({}), "");
}

TEST(EntryPoint, GroupPackerReportsItsFailure) {
    vftest::TempFolder folder;   // no group.cfg
    Sexy::SetProgramFolder(folder.Path());
    EXPECT_NE(VesperfellMain({"-makegroup"}), 0);
    Sexy::SetProgramFolder("");
}

// States 42 and 45 are named but have no scene index, so the distance between state and index
// grows past each: 41 gives 34 (7 apart), 43 gives 35 (8 apart), 46 gives 37 (9 apart).
TEST(GameStates, NamesAndSceneIndicesFollowTheTable) {
    struct Case {
        int state;
        const char* name;
        int index;
    } cases[] = {
        {0, "STATE_NONE", -1},          {1, "STATE_INIT", -1},
        {2, "STATE_TARNWELL_LOGO", -1}, {3, "STATE_LARKSPIRE_LOGO", -1},
        {4, "STATE_MAIN_MENU", -1},     {5, "STATE_INTRO1", -1},
        {6, "STATE_INTRO2", -1},        {7, "STATE_SCREEN_01", 0},
        {15, "STATE_SCREEN_05P1", 8},   {41, "STATE_SCREEN_21", 34},
        {42, "STATE_SCREEN_21P1", -1},  {43, "STATE_SCREEN_22", 35},
        {44, "STATE_SCREEN_23", 36},    {45, "STATE_SCREEN_23P1", -1},
        {46, "STATE_SCREEN_23P2", 37},  {52, "STATE_SCREEN_27", 43},
        {53, "", -1},                   {54, "STATE_EXIT", -1},
        {55, "", -1},                   {-1, "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetStateName(c.state), c.name) << c.state;
        EXPECT_EQ(SceneIndexForState(c.state), c.index) << c.state;
        // The way back is checked only for real indices, because many states share -1 and it
        // cannot lead back to one of them.
        if (c.index >= 0) {
            EXPECT_EQ(StateForSceneIndex(c.index), c.state) << c.state;
        }
    }
    // The table samples only some scenes; this round trip covers every index below SCENE_COUNT.
    for (int index = 0; index < SCENE_COUNT; ++index)
        EXPECT_EQ(SceneIndexForState(StateForSceneIndex(index)), index) << index;
}

} // namespace

// What one scene change writes to disk: the save document, once, and nothing else for a
// player who changed no setting; a changed setting adds its ini, once.

#include "game/GameApp.h"
#include "game/Menu.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "platform/DiskFiles.h"
#include "services/SoundEngine.h"
#include "tests/support/FileText.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

class SceneChangeWritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        vf::SetReplacedFileObserver([this](const std::string& path) { written.push_back(path); });
        game.SetSceneFactory(MakeDemoScenes);
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        TMenu* menu = game.App()->m_pMenu;
        ASSERT_TRUE(game.RunUntil([menu] { return !menu->IsBusy(); }, "the menu's fade-in"));
        // A new game by the player's clicks, into the demo scene.
        ASSERT_TRUE(game.Click("MENU_play"));
        game.Step(40);
        ASSERT_TRUE(game.Click("difficulty_OK"));
        ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01));
        game.Step(60);
    }
    void TearDown() override { vf::SetReplacedFileObserver(nullptr); }

    // Takes the demo scene's exit to the demo puzzle and runs until the puzzle is entered;
    // the files written on the way.
    std::vector<std::string> WalkToThePuzzle() {
        written.clear();
        EXPECT_TRUE(game.Click("Target_Screen_90P1"));
        EXPECT_TRUE(game.RunUntilState(STATE_SCREEN_01P1));
        game.Step();
        return written;
    }

    GameHarness game;
    std::vector<std::string> written;
};

TEST_F(SceneChangeWritesTest, OneChangeWritesTheSaveOnceAndNothingElse) {
    const std::vector<std::string> files = WalkToThePuzzle();
    EXPECT_EQ(files, std::vector<std::string>{game.ProfileFile("Player.xml")});
    // The one write holds what both saves put in: the scene left and the one entered.
    const std::string save = vftest::ReadFile(game.ProfileFile("Player.xml"));
    EXPECT_NE(save.find("Screen_90State"), std::string::npos);
    EXPECT_NE(save.find("stateStr=\"STATE_SCREEN_01P1\""), std::string::npos);
}

TEST_F(SceneChangeWritesTest, AChangedSettingIsWrittenOnceWithTheNextChange) {
    SndSetGroupVolume(VOLUME_MUSIC, 0.3f);
    const std::vector<std::string> files = WalkToThePuzzle();
    EXPECT_EQ(files, (std::vector<std::string>{game.ProfileFile("Player.ini"), game.ProfileFile("Player.xml")}));
    EXPECT_NE(vftest::ReadFile(game.ProfileFile("Player.ini")).find("Music Volume=30"), std::string::npos);
}

} // namespace

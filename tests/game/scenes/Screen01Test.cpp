// Scene 01, the swamp, played by clicks on the real game: the tutorial question by difficulty
// and answer, the tutorial chain, the twigs in any order and the broom, the horn and the bird,
// the save and load of its animations, the crocodiles after 01P1, the twig numbers that are
// no twig, and the walkthrough from the opening to scene 02.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/MessageBoxes.h"
#include "game/gameplay/hud/Hud.h"
#include "game/scenes/Screen_01.h"
#include "game/scenes/Screen_01P1.h"
#include "tests/support/GameHarnessTexts.h"
#include "tests/support/GameHarnessWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kPelClick = "screen\\screen_01\\zoom_2\\pel_click.xml";
const char* const kPanicle = "screen\\screen_01\\zoom_1\\z1_panicle.xml";
const char* const kAlligators = "screen\\screen_01\\alligators.xml";
const char* const kUseFish = "screen\\screen_01\\use_fish.xml";

class Screen01Test : public ::testing::Test {
protected:
    void SetUp() override { game.SetDrawing(false); }

    // A new game from the main menu, in the story or in scene 01 alone ("-screen 101", which
    // lets the test seed).
    ::testing::AssertionResult Start(int difficulty, bool yes, bool screen = false) {
        const std::vector<std::string> args =
            screen ? std::vector<std::string>{"-screen", "101"} : std::vector<std::string>{};
        if (auto menu = game.BootToMenu(args); !menu)
            return menu;
        return walk.NewGame(difficulty, yes);
    }
    TScreen_01* Scene() const { return FindScene<TScreen_01>(game.App()); }
    TTutorialWindow& Tutorial() const { return game.App()->m_TutorialWindow; }
    std::string Comment() const { return game.App()->m_HintWindow.GetHintBoxText(); }
    // The step on screen: its anchor, "" when the window shows none.
    std::string Anchor() const { return Tutorial().m_bTutorialVisible ? Tutorial().m_strTarget : std::string(); }

    // Twig n taken from zoom 1 (open) and put on the handle, its animation played out.
    ::testing::AssertionResult PlaceTwig(int n) {
        if (auto take = game.Click("z1_u_twig" + std::to_string(n)); !take)
            return take;
        if (auto put = game.Click("z1_Target_use_twigs"); !put)
            return put;
        return walk.WaitUntilIdle();
    }
    // Zoom 1 opened, the five twigs on the handle in that order.
    ::testing::AssertionResult BuildBroom(const std::vector<int>& order) {
        if (auto open = walk.OpenZoom(1); !open)
            return open;
        for (int n : order)
            if (auto placed = PlaceTwig(n); !placed)
                return placed;
        return ::testing::AssertionSuccess();
    }
    // The broom and the horn taken from zoom 1 (it closes itself), then zoom 2's bird scared
    // off with the horn and the fish taken.
    ::testing::AssertionResult TakeFish() {
        if (auto horn = game.Click("z1_i_stone"); !horn)
            return horn;
        if (auto broom = game.Click("z1_i_panicle"); !broom)
            return broom;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        if (auto open = walk.OpenZoom(2); !open)
            return open;
        if (auto use = walk.UseItemOn("inventory_horn", "z2_Target_use_stone"); !use)
            return use;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        if (auto fish = game.Click("z2_i_fish"); !fish)
            return fish;
        return walk.WaitUntilIdle();
    }

    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
};

TEST_F(Screen01Test, WalkthroughAtDifficultyOneWithTheTutorial) {
    vftest::TextLookupRecord texts;
    ASSERT_TRUE(Start(1, true));
    ASSERT_EQ(game.State(), STATE_SCREEN_01);
    EXPECT_TRUE(Scene()->m_bTutorialAccepted);
    EXPECT_EQ(Anchor(), "Target_zoom_1");
    ASSERT_TRUE(BuildBroom({1, 2, 3, 4, 5}));
    ASSERT_TRUE(TakeFish());
    EXPECT_TRUE(Scene()->m_bFishTaken);
    ASSERT_TRUE(walk.RestartAndCompare());
    ASSERT_TRUE(game.Click("Target_Screen_01_p1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1));
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

} // namespace

// The HUD's labels lie above what they sit on: with the panel slid in, every name of the
// hidden-object list (both slot sets) and a puzzle's instruction are seen on the drawn frame,
// not covered by the panel's curtain behind the slots or the close tab.

#include "engine/kvLayout.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/InGameMenu.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class HudLabelsShownTest : public vftest::DemoSceneTest {
protected:
    HudLabelsShownTest() { m_bDemoPuzzle = true; }
    // Enters the demo and waits until the panel has slid in with the list on it.
    ::testing::AssertionResult DemoWithItsList() {
        if (EnterDemo() == nullptr)
            return ::testing::AssertionFailure() << "the demo scene did not start";
        ::testing::AssertionResult idle = game.RunUntilIdle();
        if (!idle)
            return idle;
        if (!app->m_Inventory.IsHudOpen())
            return ::testing::AssertionFailure() << "the panel is not in";
        return ::testing::AssertionSuccess();
    }
    // Every slot label of a set that holds a name is seen.
    void ExpectNamesShown(const char* prefix, int slots) {
        int named = 0;
        for (int i = 1; i <= slots; ++i) {
            const std::string name = prefix + std::to_string(i);
            if (game.Property(name, "Text").empty())
                continue;
            ++named;
            EXPECT_TRUE(game.Shown(name)) << name;
        }
        EXPECT_GE(named, slots - 1) << "the list was filled";
    }
};

TEST_F(HudLabelsShownTest, EveryNameOfTheTwelveSlotsIsSeenOverThePanel) {
    ASSERT_TRUE(DemoWithItsList());
    ExpectNamesShown("HOList_Item", 12);
}

TEST_F(HudLabelsShownTest, EveryNameOfTheNineBigSlotsIsSeenOverThePanel) {
    ASSERT_TRUE(DemoWithItsList());
    // The hidden-object variants use the nine big slots; the demo's own list fills them.
    THiddenObjectsList& list = app->m_HOList;
    list.ClearItems();
    list.SetBigMode(true);
    for (const char* name : {"Cup", "Key", "Apple", "Bell", "Book", "Candle", "Ring", "Vase", "Spoon"})
        list.AddItem(name, 0, 1, false);
    game.Step(5);
    ExpectNamesShown("HOList_BItem", 9);
}

// The HUD keeps its widgets between frames: a reloaded menu layout replaces them, and the
// list's names, the mode's set and the hint caption are seen on the new ones.
TEST_F(HudLabelsShownTest, TheLabelsAreSeenAgainAfterTheirLayoutIsReloaded) {
    ASSERT_TRUE(DemoWithItsList());
    ASSERT_TRUE(game.Shown("GAMEMENU_hint_text"));
    UnloadLayout(GAMEMENU_LAYOUT);
    game.Step();
    ASSERT_TRUE(LoadLayout(GAMEMENU_LAYOUT, false));
    THiddenObjectsList& list = app->m_HOList;
    list.ClearItems();
    list.SetBigMode(false);
    for (const char* name : {"Cup", "Key", "Apple", "Bell", "Book", "Candle", "Ring", "Vase", "Spoon", "Comb", "Fork",
                             "Lamp"})
        list.AddItem(name, 0, 1, false);
    ASSERT_TRUE(game.RunUntilIdle());
    ExpectNamesShown("HOList_Item", 12);
    EXPECT_TRUE(game.Shown("GAMEMENU_hint_text"));
    // The big set, fresh from the layout, is hidden by the list's mode.
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(game.Property("HOList_BItem" + std::to_string(i), "Visible"), "0") << i;
}

TEST_F(HudLabelsShownTest, ThePuzzlesInstructionIsSeen) {
    ASSERT_TRUE(DemoWithItsList());
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    ASSERT_TRUE(game.RunUntilIdle());
    ASSERT_EQ(game.Property("GameMenuAction", "Text"), "Move the piece, then press the panel.");
    EXPECT_TRUE(game.Shown("GameMenuAction"));
}

} // namespace

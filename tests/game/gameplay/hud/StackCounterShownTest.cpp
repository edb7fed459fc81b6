// A stack's counter shows and hides with its item: seen beside the two shells in the settled
// bar, gone with them while the panel is slid out and while the journal is open.

#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

class StackCounterShownTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(EnterDemo(), nullptr);
        // The bar shows the items once the task list is empty.
        app->m_HOList.ClearItems();
        ASSERT_TRUE(game.RunUntilIdle());
    }
    // Both the shells and their counter, or neither.
    ::testing::AssertionResult StackSeen(bool seen) {
        for (const char* name : {"inventory_shell_cnt1", "InvItem_Cnt1"}) {
            ::testing::AssertionResult shown = game.Shown(name);
            if (bool(shown) != seen)
                return ::testing::AssertionFailure() << name << (seen ? " is not seen: " : " is seen")
                                                     << shown.message();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(StackCounterShownTest, TheCounterGoesWithItsItemWhenTheBarClosesAndUnderTheJournal) {
    ASSERT_TRUE(game.Click("i_shell1"));
    ASSERT_TRUE(game.Click("i_shell2"));
    TInventory& inventory = app->m_Inventory;
    ASSERT_TRUE(game.RunUntil([&] { return inventory.GetFlyInList().empty(); }, "the shells' flights"));
    game.MoveTo(600, 700);   // keeps the panel open
    ASSERT_TRUE(game.RunUntilIdle());
    ASSERT_EQ(game.Property("InvItem_Cnt1", "Text"), "2");
    EXPECT_TRUE(StackSeen(true)) << "the settled bar";

    game.MoveTo(500, 300);
    ASSERT_TRUE(game.RunUntil([&] { return !inventory.IsHudOpen(); }, "the panel's close"));
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(StackSeen(false)) << "the closed bar";

    game.MoveTo(500, 750);
    ASSERT_TRUE(game.RunUntil([&] { return inventory.IsHudOpen(); }, "the panel's opening"));
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(StackSeen(true)) << "open again";

    ASSERT_TRUE(game.Click("GAMEMENU_book_button"));
    game.Step();
    EXPECT_TRUE(StackSeen(false)) << "the frame the journal opens";
    ASSERT_TRUE(game.RunUntilIdle());
    EXPECT_TRUE(StackSeen(false)) << "the open journal";
}

} // namespace

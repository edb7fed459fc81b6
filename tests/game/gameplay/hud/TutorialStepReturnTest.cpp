// A scene shows its tutorial step again on entry only when the tutorial window still had a
// step on screen: walked to the demo puzzle and back, the step left on screen comes back, and
// a step the window closed stays closed, whatever the scene's own step index says.

#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

class TutorialStepReturnTest : public vftest::DemoSceneTest {
protected:
    TutorialStepReturnTest() { m_bDemoPuzzle = true; }
    // To the puzzle by its exit and back by the puzzle's own, to the first idle frame.
    ::testing::AssertionResult ThereAndBack() {
        for (const auto& leg : {std::make_pair("Target_Screen_90P1", STATE_SCREEN_01P1),
                                std::make_pair("Target_Back", STATE_SCREEN_01)}) {
            ::testing::AssertionResult idle = game.RunUntilIdle();
            if (!idle)
                return idle;
            ::testing::AssertionResult clicked = game.Click(leg.first);
            if (!clicked)
                return clicked;
            ::testing::AssertionResult arrived = game.RunUntilState(leg.second, 300);
            if (!arrived)
                return arrived;
        }
        return game.RunUntilIdle();
    }
};

TEST_F(TutorialStepReturnTest, TheStepFollowsTheWindowsVisibleFlag) {
    TDemoScene* demo = EnterDemo();
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(game.RunUntilIdle());
    TTutorialWindow& tutorial = app->m_TutorialWindow;
    ASSERT_TRUE(game.Shown("tut_text")) << "a first visit opens the scene's step";

    // Left with the step on screen: it comes back.
    ASSERT_TRUE(ThereAndBack());
    EXPECT_TRUE(tutorial.m_bTutorialVisible);
    EXPECT_TRUE(game.Shown("tut_text"));

    // The window closes the step (as another scene's tutorial would); the demo's own step
    // index still names it.
    tutorial.Close();
    ASSERT_TRUE(game.RunUntil([&] { return !tutorial.m_bOpened; }, "the step's close"));
    ASSERT_EQ(demo->m_iTutorialStep, 0);
    ASSERT_TRUE(ThereAndBack());
    EXPECT_FALSE(tutorial.m_bTutorialVisible);
    EXPECT_FALSE(game.Shown("tut_text")) << "a closed step stays closed";
    EXPECT_FALSE(game.HasWidget("tut_text"));
}

} // namespace

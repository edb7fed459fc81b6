#pragma once
// The fixture most tests of the hidden-object gameplay start from: a booted game at the main
// menu whose first scene (state 7) is the demo scene, every other scene a plain one
// (tests/support/PlainScenes.h).
//
//   class CursorTest : public vftest::DemoSceneTest {
//   protected:
//       void SetUp() override {
//           DemoSceneTest::SetUp();
//           if (HasFatalFailure())
//               return;
//           ...
//       }
//   };
//   TEST_F(CursorTest, X) { TDemoScene* scene = EnterDemo(); ... }

#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlainScenes.h"

#include <gtest/gtest.h>

namespace vftest {

class DemoSceneTest : public ::testing::Test {
protected:
    // Boots with the demo scene in the first scene's slot and runs to the main menu.
    void SetUp() override {
        // Every other row is a plain scene: what these tests pin stays as it is while the
        // table's scenes are built.
        if (m_bDemoPuzzle)
            game.SetSceneFactory(PlainScenesBut(MakeDemoScenes));
        else
            game.SetSceneFactory(PlainScenesBut([](const TSceneTableRow& row) -> THiddenObjectGame* {
                return row.state == STATE_SCREEN_01 ? new TDemoScene() : nullptr;
            }));
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        app = game.App();
    }
    // Enters the demo scene and runs one update step; null when it did not become current.
    TDemoScene* EnterDemo() {
        app->SetState(STATE_SCREEN_01);
        game.Step();
        return FindScene<TDemoScene>(app, STATE_SCREEN_01);
    }

    GameHarness game;
    GameApp* app = nullptr;
    // Set in a test's constructor: the demo puzzle takes the first puzzle's slot as well
    // (the demo scene's exit "Target_Screen_90P1" leads there, as in tools/vf_demo).
    bool m_bDemoPuzzle = false;
};

} // namespace vftest

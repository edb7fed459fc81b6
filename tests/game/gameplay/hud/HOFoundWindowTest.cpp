// The found-object window over the booted game in the demo scene: the first pair shown, the
// close callback owned by the window, the OK button opening the inventory bar, and the demo
// scene showing its reward when its list is complete.

#include "engine/kvCallback.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/HOFoundWindow.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoScene.h"
#include "tests/support/CountingCallback.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using vftest::CountingCallback;
using vftest::GameHarness;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class HOFoundWindowTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        EnterDemo();
        window = &app->m_HOFoundWindow;
    }
    // An inventory widget with a picture, as the inventory template makes them.
    void MakeItem(const char* name, const char* image) {
        kvWidget* item = CreateWidget("Bitmap", name, nullptr, "");
        ASSERT_NE(item, nullptr);
        item->SetPropertyTextByName("Image", image, 0);
    }
    THOFoundWindow* window = nullptr;
};

TEST_F(HOFoundWindowTest, ShowWithTwoPairsShowsTheFirstAndOkClosesIntoTheInventoryBar) {
    MakeItem("inventory_umbrella", "demo\\scene\\lamp");
    MakeItem("inventory_tentpeg", "demo\\scene\\key");
    int runs = 0, deletions = 0;
    window->Show(new CountingCallback(&runs, &deletions),
                 Pairs{{"inventory_umbrella", "Umbrella"}, {"inventory_tentpeg", "Tentpeg"}});
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(game.Property("sof_item1", "Image"), "demo\\scene\\lamp");
    EXPECT_EQ(game.Property("sof_item1", "Visible"), "1");
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Umbrella");
    EXPECT_EQ(game.Property("sof_ok", "Layer"), "12");
    game.Step();

    ASSERT_TRUE(game.Click("sof_ok"));
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(game.HasWidget("sof_background")) << "the layout is unloaded";
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deletions, 1) << "deleted after it ran";
    EXPECT_TRUE(app->m_Inventory.IsHudOpen()) << "the bar opens";
    kvRegisterCallback::Run("SOF_OK", nullptr);   // a stray second close runs nothing again
    EXPECT_EQ(runs, 1);
    game.Step();
}

TEST_F(HOFoundWindowTest, WithoutPairsOrWithoutTheItemWidgetThePictureSlotIsLeft) {
    window->Show(nullptr, Pairs{});
    EXPECT_EQ(game.Property("sof_item1", "Visible"), "0");
    kvRegisterCallback::Run("SOF_OK", nullptr);

    window->Show(nullptr, Pairs{{"inventory_nowhere", "Nowhere"}});
    EXPECT_FALSE(game.HasWidget("inventory_nowhere")) << "the item template does not define it";
    EXPECT_EQ(game.Property("sof_item1", "Image"), "screen\\SceneryObjectsFound\\no_item");
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Nowhere");
    EXPECT_TRUE(window->IsVisible());
}

TEST_F(HOFoundWindowTest, AShowWhileUpDeletesTheEarlierCallbackUnrun) {
    int firstRuns = 0, firstDeletions = 0, secondRuns = 0, secondDeletions = 0;
    window->Show(new CountingCallback(&firstRuns, &firstDeletions), Pairs{});
    window->Show(new CountingCallback(&secondRuns, &secondDeletions), Pairs{});
    EXPECT_EQ(firstRuns, 0);
    EXPECT_EQ(firstDeletions, 1);
    kvRegisterCallback::Run("SOF_OK", nullptr);
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(secondDeletions, 1);
}

TEST(HOFoundWindowOwnerTest, ACallbackThatNeverRanGoesWithTheWindow) {
    int runs = 0, deletions = 0;
    {
        THOFoundWindow window;
        window.Show(new CountingCallback(&runs, &deletions), Pairs{});
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deletions, 1);
}

TEST_F(HOFoundWindowTest, TheDemoSceneShowsItsRewardWhenTheListIsComplete) {
    TDemoScene* scene = FindScene<TDemoScene>(app, STATE_SCREEN_01);
    ASSERT_NE(scene, nullptr);
    scene->OnAllHiddenObjectsFound();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(game.Property("sof_item_text", "Text"), "Medal");
    app->m_HintWindow.ShowMessage("A medal for a sharp eye");
    app->m_EffectsManager.PlayEffect(TEffectsManager::EFFECT_FOUND, 200, 300, 128, 12);
    game.Step(60);   // past the scene's fade-in
    // The OK button's face, left of its caption (the canvas is 1280 wide: the scene starts at 128).
    EXPECT_TRUE(game.PixelIs(128 + 442, 528, 0xff406038, 2));
    ASSERT_TRUE(game.SaveScreen(VF_BINARY_DIR "/test-output/effects/found_window.png"));
    ASSERT_TRUE(game.Click("sof_ok"));
    EXPECT_EQ(scene->m_iMedalWindowCloses, 1);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_medal"));
    EXPECT_FALSE(window->IsVisible());
}

} // namespace

// The found-object window over the booted game in the demo scene: the first pair shown, the
// close callback owned by the window, the OK button opening the inventory bar, the demo
// scene showing its reward when its list is complete, and, played by clicks, the window's
// shade taking an exit's click and a scene change that takes the window giving the reward.

#include "engine/AnimationContainer.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/HOFoundWindow.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoScene.h"
#include "tests/support/CountingCallback.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GoldenImage.h"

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

// ---- Played by clicks: the window is modal and never loses its reward -------------------------

class HOFoundWindowPlayTest : public vftest::DemoSceneTest {
protected:
    // The exit leads to the demo puzzle.
    HOFoundWindowPlayTest() { m_bDemoPuzzle = true; }
    void SetUp() override {
        DemoSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        scene = EnterDemo();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); },
                                  "the scene running"));
        // The exit moved out from under the window, left of it, where a player could reach it.
        for (const auto& value : {std::make_pair("Left", "40"), std::make_pair("Top", "200")})
            ASSERT_TRUE(SetExit(value.first, value.second));
        game.Step();
    }
    bool SetExit(const char* property, const char* value) {
        kvWidget* exit = FindWidget(EXIT);
        if (exit == nullptr)
            return false;
        exit->SetPropertyTextByName(property, value, 0);
        return true;
    }
    // Clicks every hidden object but the last; returns the last one's widget name.
    std::string FindAllButOne() {
        std::vector<std::string> objects;
        for (const HiddenObject& record : scene->GetHiddenObjects())
            for (const HiddenObjectInstance& instance : record.instances)
                objects.push_back(instance.widget);
        for (size_t i = 0; i + 1 < objects.size(); ++i) {
            // The close-up's cup is found with its close-up open.
            const bool inCloseUp = objects[i] == TDemoScene::ZOOM_CUP;
            if (inCloseUp)
                OpenTheBigCloseUp(true);
            EXPECT_TRUE(game.Click(objects[i])) << objects[i];
            game.Step(30);
            if (inCloseUp)
                OpenTheBigCloseUp(false);
        }
        return objects.empty() ? std::string() : objects.back();
    }
    // Opens or closes the big close-up by its zone or its button, and waits for its frame.
    void OpenTheBigCloseUp(bool open) {
        EXPECT_TRUE(game.Click(open ? "Target_zoom_1" : "global_zoom_frame_close_button2"));
        EXPECT_TRUE(game.RunUntil([&] { return !app->m_pZoomFrame->IsAnimating(); }, "the big zoom frame"));
    }
    // The canvas point at the middle of the exit, whatever lies over it.
    void ClickExitAnyway() {
        Sexy::Widget* exit = FindWidget(EXIT)->GetSexyWidget();
        float left = 0, top = 0;
        exit->GetAbsPos(&left, &top);
        game.ClickAt(int(left) + exit->mWidth / 2, int(top) + exit->mHeight / 2);
    }
    // The fast menu opens from the HUD's button and Resume closes it again: the HUD plays.
    void ExpectTheMenuButtonWorks() {
        ASSERT_TRUE(game.Click("GAMEMENU_menu_button"));
        ASSERT_TRUE(game.RunUntil([&] { return app->m_InGameMenu.m_bFastMenuOpen != 0; }, "the fast menu", 200));
        ASSERT_TRUE(game.Click("fastmenu_resume"));
        game.Step();
        EXPECT_FALSE(IsGamePaused());
    }

    THOFoundWindow& window() const { return app->m_HOFoundWindow; }

    static constexpr const char* EXIT = "Target_Screen_90P1";
    TDemoScene* scene = nullptr;
};

TEST_F(HOFoundWindowPlayTest, TheWindowsShadeTakesAnExitsClickAndOnlyOkGoesOn) {
    const std::string last = FindAllButOne();
    ASSERT_TRUE(game.Click(last));
    ASSERT_TRUE(game.RunUntil([&] { return window().IsVisible(); }, "the found-object window"));
    game.Step(60);
    ASSERT_TRUE(game.SaveScreen(vftest::TestOutputFolder() + "/effects/found_window_modal.png"));

    ::testing::AssertionResult exit = game.Click(EXIT);
    EXPECT_FALSE(exit) << "the window's shade lies over the exit";
    EXPECT_NE(std::string(exit.message()).find("sof_shade"), std::string::npos) << exit.message();
    ClickExitAnyway();
    game.Step(100);
    EXPECT_EQ(game.State(), STATE_SCREEN_01) << "the exit took no click";
    EXPECT_TRUE(window().IsVisible());
    EXPECT_FALSE(game.Click("GAMEMENU_menu_button")) << "nor does the HUD";

    ASSERT_TRUE(game.Click("sof_ok"));
    EXPECT_EQ(scene->m_iMedalWindowCloses, 1);
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_medal"));
    ASSERT_TRUE(game.Click(EXIT)) << "with the window gone the exit is clear";
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
}

TEST_F(HOFoundWindowPlayTest, AnExitTakenJustBeforeTheWindowShowsStillGivesTheReward) {
    const std::string last = FindAllButOne();
    ASSERT_TRUE(game.Click(last));
    // The player heads for the exit while the last object is about to land: the window
    // shows during the fade-out, and the scene change takes its layout.
    HiddenObjectInstance* instance = scene->FindInstance(last);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(game.RunUntil(
        [&] { return instance->flyOut == nullptr || instance->flyOut->endFrame - instance->flyOut->currentFrame <= 4; },
        "the last flight's end near"));
    ASSERT_FALSE(window().IsVisible());
    ASSERT_TRUE(game.Click(EXIT));
    ASSERT_TRUE(game.RunUntil([&] { return window().IsVisible() || game.State() != STATE_SCREEN_01; },
                              "the window during the fade-out"));
    ASSERT_TRUE(window().IsVisible()) << "shown while the scene fades out";
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));

    EXPECT_FALSE(window().IsVisible()) << "the window went with its layout";
    EXPECT_EQ(scene->m_iMedalWindowCloses, 1) << "its close ran";
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_medal")) << "the reward is given";
    ASSERT_TRUE(game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the puzzle"));
    ExpectTheMenuButtonWorks();
    // The next save keeps the medal: back in the scene, it is still in the bar's items.
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300));
    EXPECT_TRUE(app->m_Inventory.HasItem("inventory_medal"));
    EXPECT_EQ(scene->m_iMedalWindowCloses, 1) << "and it ran once";
    EXPECT_TRUE(scene->GetHiddenObjects().empty()) << "the finished search stays finished";
}

} // namespace

// The scene walk's own rules on the demo scene: the bar scrolled by its arrows to the ninth
// item, seeds refused in story mode and logged in a walk started by "-screen", a restart that
// catches a value the scene does not restore, idle waits that outlast a gate and stop at a
// cut-scene, click keys compared without letter case, and frames drawn only when looked at.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "game/GameApp.h"
#include "game/MessageBoxes.h"
#include "game/Trailer.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/Hud.h"
#include "platform/Slider.h"
#include "tests/support/CountingCallback.h"
#include "tests/support/GameHarnessWalk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// The demo scene that writes whether its coin was used but forgets to read it back.
class TForgetfulDemoScene : public TDemoScene {
protected:
    // Its attribute table reads the flag before this hook runs: the hook takes it back to
    // what a fresh scene holds.
    void LoadSceneState(TiXmlElement* inner, bool stateOnly) override {
        TDemoScene::LoadSceneState(inner, stateOnly);
        m_bCoinUsed = false;
    }
};

// The demo scene asking the first scene's tutorial question as it is entered; the answer
// switches the tutorials.
class TAskingDemoScene : public TDemoScene {
public:
    void EnterScreen() override {
        TDemoScene::EnterScreen();
        gGameApp->m_DlgYN.Show(YN_TUTORIAL, "", new TkvFunctor<TAskingDemoScene>(this, &TAskingDemoScene::OnYes),
                               new TkvFunctor<TAskingDemoScene>(this, &TAskingDemoScene::OnNo));
    }
    void OnYes(void*) { Answered(true); }
    void OnNo(void*) { Answered(false); }
    void Answered(bool yes) {
        ++m_iAnswers;
        gGameApp->m_TutorialWindow.SetEnabled(yes);
    }
    int m_iAnswers = 0;
};

class SceneWalkTest : public ::testing::Test {
protected:
    void SetUp() override { game.SetSceneFactory(MakeDemoScenes); }
    // The main menu of the test player's empty save, in story mode or started in the demo scene.
    ::testing::AssertionResult Menu(bool screen) {
        return game.BootToMenu(screen ? std::vector<std::string>{"-screen", "101"} : std::vector<std::string>{});
    }
    TDemoScene* Scene() const { return FindScene<TDemoScene>(game.App(), STATE_SCREEN_01); }
    // The bar shows the items once the scene's list is done: every hidden object found (the
    // close-up's cup in its close-up) and the found-object window closed, the key and the
    // medal in the bar.
    ::testing::AssertionResult FindEveryHiddenObject() {
        if (auto open = walk.OpenZoom(1); !open)
            return open;
        if (auto cup = game.Click(TDemoScene::ZOOM_CUP); !cup)
            return cup;
        if (auto closed = walk.CloseZoom(); !closed)
            return closed;
        std::vector<std::string> objects;
        for (const HiddenObject& record : Scene()->GetHiddenObjects())
            for (const HiddenObjectInstance& instance : record.instances)
                if (!instance.bFound)
                    objects.push_back(instance.widget);
        for (const std::string& object : objects)
            if (auto found = game.Click(object); !found)
                return found;
        if (auto idle = walk.WaitUntilIdle(); !idle)
            return idle;
        if (auto ok = walk.ClickKey("SOF_OK"); !ok)
            return ok;
        return walk.WaitUntilIdle();
    }

    vftest::GameHarness game;
    vftest::SceneWalk walk{game};
};

TEST_F(SceneWalkTest, HoldItemScrollsTheBarByItsArrowsToTheNinthItem) {
    ASSERT_TRUE(Menu(true));
    ASSERT_TRUE(walk.NewGame(1, false));
    const ::testing::AssertionResult listShown = walk.HoldItem("inventory_key");
    EXPECT_FALSE(listShown) << "the key is no item yet";
    ASSERT_TRUE(FindEveryHiddenObject());
    TInventory& inventory = game.App()->m_Inventory;
    ASSERT_EQ(inventory.GetItems().size(), 2u) << "the key and the medal";
    for (const char* item : {"inventory_lamp", "inventory_coin", "inventory_rope", "inventory_hammer",
                             "inventory_candle", "inventory_mirror", "inventory_silk_cocoons"})
        ASSERT_TRUE(walk.Seed(item, std::string(item).substr(10), "the test"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(inventory.GetFirstVisible(), 0);

    ASSERT_TRUE(walk.HoldItem("inventory_silk_cocoons"));
    EXPECT_EQ(inventory.GetFirstVisible(), 2) << "the right arrow scrolled the bar by the two items beyond it";
    EXPECT_EQ(std::string(game.App()->m_Cursor.GetAttachment()->GetName()), "inventory_silk_cocoons");

    // A click on the bare backdrop lets the item go back to the bar; quit and continued without
    // "-screen", the walk may still seed.
    game.ClickAt(640, 150);
    ASSERT_TRUE(walk.WaitUntilIdle());
    EXPECT_EQ(game.App()->m_Cursor.GetAttachment(), nullptr);
    EXPECT_TRUE(game.App()->m_HintWindow.IsHintBoxVisible()) << "\"It doesn't work here...\"";
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_EQ(game.App()->m_iStartScreen, 0);
    EXPECT_FALSE(walk.StoryMode());
    ASSERT_TRUE(walk.Seed("inventory_coin", "coin", "the test"));
}

TEST_F(SceneWalkTest, HoldItemOfAStackMemberTakesTheStacksShownItem) {
    ASSERT_TRUE(Menu(true));
    ASSERT_TRUE(walk.NewGame(1, false));
    ASSERT_TRUE(FindEveryHiddenObject());
    ASSERT_TRUE(walk.Seed("inventory_shell_cnt1", "Shell", "the test"));
    ASSERT_TRUE(walk.Seed("inventory_shell_cnt2", "Shell", "the test"));
    ASSERT_TRUE(walk.HoldItem("inventory_shell_cnt2"));
    EXPECT_EQ(std::string(game.App()->m_Cursor.GetAttachment()->GetName()), "inventory_shell_cnt1");
}

TEST_F(SceneWalkTest, HoldItemSaysWhenTheBarShowsTheHiddenObjectList) {
    ASSERT_TRUE(Menu(true));
    ASSERT_TRUE(walk.NewGame(1, false));
    ASSERT_TRUE(walk.Seed("inventory_hammer", "Hammer", "the test"));
    const ::testing::AssertionResult held = walk.HoldItem("inventory_hammer");
    EXPECT_FALSE(held);
    EXPECT_THAT(held.message(), HasSubstr("hidden-object list"));
}

TEST_F(SceneWalkTest, SeedsAreRefusedInStoryModeAndLoggedInAWalkStartedByScreen) {
    ASSERT_TRUE(Menu(false));
    ASSERT_TRUE(walk.NewGame(1, false));
    EXPECT_TRUE(walk.StoryMode());
    const ::testing::AssertionResult item = walk.Seed("inventory_hammer", "Hammer", "Screen_90");
    EXPECT_FALSE(item);
    EXPECT_THAT(item.message(), HasSubstr("refused"));
    EXPECT_THAT(item.message(), HasSubstr("\"-screen\""));
    EXPECT_FALSE(game.App()->m_Inventory.HasItem("inventory_hammer"));
    const ::testing::AssertionResult flag =
        walk.SeedFlag<TDemoScene>("the gem taken", [](TDemoScene& scene) { scene.m_bGemTaken = true; });
    EXPECT_FALSE(flag);
    EXPECT_THAT(flag.message(), HasSubstr("refused"));
    EXPECT_FALSE(Scene()->m_bGemTaken);
    EXPECT_FALSE(game.LogContains("SceneWalk: seeded"));

    ASSERT_TRUE(game.Restart({"-screen", "101"}));
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    EXPECT_FALSE(walk.StoryMode());
    ASSERT_TRUE(walk.Seed("inventory_hammer", "Hammer", "Screen_90"));
    ASSERT_TRUE(walk.SeedFlag<TDemoScene>("the gem taken", [](TDemoScene& scene) { scene.m_bGemTaken = true; }));
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_hammer"));
    EXPECT_TRUE(Scene()->m_bGemTaken);
    EXPECT_TRUE(game.LogContains("SceneWalk: seeded inventory_hammer (\"Hammer\") as given by Screen_90\n"));
    EXPECT_TRUE(game.LogContains("SceneWalk: seeded the gem taken in state 7\n"));
    EXPECT_FALSE(walk.Seed("Target_post", "Post", "Screen_90")) << "a scene widget is no item";
}

TEST_F(SceneWalkTest, RestartAndCompareCatchesAValueTheSceneDoesNotRestore) {
    game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
        if (row.state == STATE_SCREEN_01)
            return new TForgetfulDemoScene();
        return MakeDemoScenes(row);
    });
    ASSERT_TRUE(Menu(false));
    ASSERT_TRUE(walk.NewGame(1, false));
    ASSERT_TRUE(FindEveryHiddenObject());
    ASSERT_TRUE(game.Click("i_coin"));
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(walk.UseItemOn(TDemoScene::COIN_ITEM, TDemoScene::COIN_SLOT));
    ASSERT_TRUE(Scene()->m_bCoinUsed);
    const ::testing::AssertionResult compared = walk.RestartAndCompare();
    EXPECT_FALSE(compared);
    EXPECT_THAT(compared.message(), HasSubstr("Screen_90State differs"));
    EXPECT_THAT(compared.message(), HasSubstr("m_bCoinUsed=\"1\""));
    EXPECT_THAT(compared.message(), HasSubstr("m_bCoinUsed=\"0\""));
    EXPECT_THAT(compared.message(), ::testing::Not(HasSubstr("Inventory differs")));
}

TEST_F(SceneWalkTest, TheDeveloperProfileStaysAcrossARestartThatFindsTheSameSave) {
    ASSERT_TRUE(Menu(false));
    ASSERT_TRUE(walk.NewGame(1, false));
    EXPECT_FALSE(THiddenObjectGame::IsDebugProfile());
    walk.UseDeveloperProfile();
    EXPECT_TRUE(THiddenObjectGame::IsDebugProfile());
    ASSERT_TRUE(walk.RestartAndCompare());
    EXPECT_EQ(game.State(), STATE_SCREEN_01);
    EXPECT_TRUE(THiddenObjectGame::IsDebugProfile());
    EXPECT_FALSE(game.App()->m_TutorialWindow.IsEnabled()) << "the skipped tutorial stays off";
}

TEST_F(SceneWalkTest, NewGameAnswersTheTutorialQuestionByItsButtons) {
    for (const bool tutorial : {true, false}) {
        SCOPED_TRACE(tutorial ? "yes" : "no");
        vftest::GameHarness asked;
        vftest::SceneWalk walkAsked(asked);
        asked.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
            if (row.state == STATE_SCREEN_01)
                return new TAskingDemoScene();
            return MakeDemoScenes(row);
        });
        ASSERT_TRUE(asked.BootToMenu());
        ASSERT_TRUE(walkAsked.NewGame(1, tutorial));
        auto* scene = FindScene<TAskingDemoScene>(asked.App(), STATE_SCREEN_01);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->m_iAnswers, 1);
        EXPECT_FALSE(asked.App()->m_DlgYN.IsShown());
        EXPECT_EQ(asked.App()->m_TutorialWindow.IsEnabled(), tutorial);
    }
}

TEST_F(SceneWalkTest, WaitUntilIdleOutlastsAGateThatKeepsAWidgetInert) {
    ASSERT_TRUE(Menu(false));
    ASSERT_TRUE(walk.NewGame(1, false));
    EXPECT_EQ(walk.Busy(), "");
    // A revealing track as content gives one: inert at its first frame, free at its last.
    AnimationContainer* gate = gAnimationManager->CreateAnimation("demo_gate");
    gate->SetKey("i_lamp", "IgnoreMouseClicks", PROPTYPE_INT, ANIMCTRL_LINEAR, 0, "1");
    gate->SetKey("i_lamp", "IgnoreMouseClicks", PROPTYPE_INT, ANIMCTRL_LINEAR, 90, "1");
    gate->SetKey("i_lamp", "IgnoreMouseClicks", PROPTYPE_INT, ANIMCTRL_LINEAR, 91, "0");
    gate->PlayTotalRange(nullptr, false);
    game.Step();
    EXPECT_FALSE(game.Click("i_lamp")) << "inert while the gate plays";
    EXPECT_EQ(walk.Busy(), "the animation demo_gate");
    ASSERT_TRUE(walk.WaitUntilIdle());
    ASSERT_TRUE(game.Click("i_lamp"));
    EXPECT_TRUE(game.App()->m_Inventory.HasItem("inventory_lamp"));
}

TEST_F(SceneWalkTest, ACutSceneKeepsTheGameBusyUntilItsSkipButton) {
    ASSERT_TRUE(Menu(false));
    // Alone on screen, as TrailerTest plays it.
    UnloadAllLayouts();
    int ends = 0, deletions = 0;
    TTrailer trailer(0, 90, "screen\\Trailer_90_1", false);
    trailer.StartTrailer(new vftest::CountingCallback(&ends, &deletions));
    const ::testing::AssertionResult waited = walk.WaitUntilIdle(20);
    EXPECT_FALSE(waited);
    EXPECT_THAT(waited.message(), HasSubstr("the cut-scene of TrailerSkipBtn90"));
    ASSERT_TRUE(walk.SkipTrailer(90));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(FindWidget("PhraseWindow"), nullptr);
}

TEST_F(SceneWalkTest, ClickKeyComparesKeysWithoutLetterCaseAndNamesWhatIsMissing) {
    ASSERT_TRUE(Menu(false));
    ASSERT_TRUE(walk.NewGame(1, false));
    const ::testing::AssertionResult missing = walk.ClickKey("NoSuchKey");
    EXPECT_FALSE(missing);
    EXPECT_THAT(missing.message(), HasSubstr("no widget has the click key NoSuchKey"));
    // The book button's key, in another case: the journal opens.
    ASSERT_TRUE(walk.ClickKey("onmenubookbuttonclick"));
    EXPECT_TRUE(game.App()->m_InGameMenu.IsJournalOpen());
}

TEST_F(SceneWalkTest, PassesWithoutDrawingDrawWhenTheScreenIsLookedAt) {
    ASSERT_TRUE(Menu(false));
    ASSERT_TRUE(walk.NewGame(1, false));
    game.SetDrawing(false);
    kvWidget* cup = FindWidget(TDemoScene::ZOOM_CUP);
    ASSERT_NE(cup, nullptr);
    float left = 0, top = 0;
    cup->GetSexyWidget()->GetAbsPos(&left, &top);
    const int x = int(left) + cup->GetSexyWidget()->mWidth / 2, y = int(top) + cup->GetSexyWidget()->mHeight / 2;
    const uint32_t closed = game.PixelAt(x, y);
    EXPECT_FALSE(game.Shown(TDemoScene::ZOOM_CUP));
    ASSERT_TRUE(walk.OpenZoom(1));
    // No pass drew the open close-up; looking at the screen draws it.
    EXPECT_NE(game.PixelAt(x, y), closed);
    EXPECT_TRUE(game.Shown(TDemoScene::ZOOM_CUP));
}

} // namespace

namespace {

// Drag takes scene coordinates: the wide canvas's margin (128 on the headless 1280) is added.
TEST(SceneWalkDragTest, DragMovesToASceneX) {
    vftest::GameHarness game;
    vftest::SceneWalk walk(game);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU, 4000));
    UnloadAllLayouts();
    ASSERT_TRUE(game.LoadLayout("demo\\controls.xml"));
    game.Step(2);   // the slider takes its pictures at its first paint
    kvWidget* widget = FindWidget("controls_slider");
    ASSERT_NE(widget, nullptr);
    auto* slider = dynamic_cast<Sexy::Slider*>(widget->GetSexyWidget());
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->mThumbImage, nullptr);
    float left = 0, top = 0;
    slider->GetAbsPos(&left, &top);
    const int thumb = slider->mThumbImage->GetWidth();
    const int sceneLeft = int(left) - (game.Screen().GetWidth() - 1024) / 2;
    // A click on the track puts the thumb in the middle, under the slider's centre.
    ASSERT_TRUE(game.Click("controls_slider"));
    ASSERT_DOUBLE_EQ(slider->GetValue(), 0.5);
    // Dragged from there to the scene x of the thumb's centre at three quarters of its travel.
    const int travel = slider->mWidth - thumb;
    ASSERT_TRUE(walk.Drag("controls_slider", sceneLeft + thumb / 2 + travel * 3 / 4));
    EXPECT_NEAR(slider->GetValue(), 0.75, 1.0 / travel);
}

} // namespace

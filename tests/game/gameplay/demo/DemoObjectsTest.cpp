// The demo's objects do and show what their names say, played by clicks on named widgets and
// read from the drawn frame: the big close-up's cup is the list's third "Cup", the left and
// back exits lead to the demo puzzle, the puzzle's piece steps into its place, the big
// close-up covers the scene and takes its clicks, and the coin shows in its slot once used.

#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/Hud.h"
#include "platform/WidgetManager.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/FileText.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

// Colours of the demo's pictures (content/demo/*/pictures.txt).
constexpr uint32_t kCup = 0xffd0d0e0;
constexpr uint32_t kCloseUpBackdrop = 0xff2a3440, kCloseUpBackdropEdge = 0xff3c4a58;
constexpr uint32_t kPiece = 0xffa06040, kPlace = 0xff201820;
constexpr uint32_t kCoin = 0xffe0c040, kCoinSlot = 0xff604830;

class DemoObjectsTest : public vftest::DemoSceneTest {
protected:
    DemoObjectsTest() { m_bDemoPuzzle = true; }

    // The demo scene entered and past its fade-in, so that every press reaches it.
    TDemoScene* EnterPlayable() {
        TDemoScene* scene = EnterDemo();
        EXPECT_TRUE(Settled("the demo scene"));
        game.Step(60);
        return scene;
    }
    ::testing::AssertionResult Settled(const std::string& what) {
        return game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, what);
    }
    ::testing::AssertionResult ZoomsStill() {
        return game.RunUntil([&] { return !app->m_pZoomFrame->IsAnimating() && !app->m_pMiniZoomFrame->IsAnimating(); },
                             "the zoom frames");
    }
    ::testing::AssertionResult OpenTheBigCloseUp() {
        ::testing::AssertionResult clicked = game.Click("Target_zoom_1");
        if (!clicked)
            return clicked;
        ::testing::AssertionResult still = ZoomsStill();
        game.Step();
        return still;
    }
    // The puzzle entered by the exit and past its fade-in.
    TDemoPuzzle* WalkToThePuzzle(const std::string& exit) {
        EXPECT_TRUE(game.Click(exit)) << exit;
        EXPECT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300)) << exit;
        EXPECT_TRUE(Settled("the demo puzzle"));
        game.Step(60);
        return FindScene<TDemoPuzzle>(app, STATE_SCREEN_01P1);
    }
    // A scene point of the drawn frame (the canvas is wider than the scene).
    uint32_t ScenePixel(int x, int y) const { return game.PixelAt(x + GetWidescreenOffset(), y); }
    ::testing::AssertionResult ScenePixelIs(int x, int y, uint32_t argb) const {
        return game.PixelIs(x + GetWidescreenOffset(), y, argb, 8);
    }
    // The scene point at a widget-local point of the named widget.
    void PointOf(const std::string& widget, int localX, int localY, int* x, int* y) const {
        kvWidget* found = FindWidget(widget);
        ASSERT_NE(found, nullptr) << widget;
        *x = TruncateToInt(found->GetLeft()) + localX;
        *y = TruncateToInt(found->GetTop()) + localY;
    }
    void ClickSceneAt(int x, int y) { game.ClickAt(x + GetWidescreenOffset(), y); }
    // Clicks the room's hidden objects (all but the close-up's cup) and waits for their flights.
    void SearchTheRoom(TDemoScene* scene) {
        std::vector<std::string> room;
        for (const HiddenObject& record : scene->GetHiddenObjects())
            for (const HiddenObjectInstance& instance : record.instances)
                if (instance.widget != TDemoScene::ZOOM_CUP)
                    room.push_back(instance.widget);
        ASSERT_EQ(room.size(), 13u);
        for (const std::string& object : room) {
            ASSERT_TRUE(game.Click(object)) << object;
            game.Step(30);
        }
        ASSERT_TRUE(game.RunUntil([&] { return !scene->IsFlyOutRunning(); }, "the room's flights"));
        game.Step(60);
    }
    // The close-up's cup ends the list: the found-object window shows.
    void FindTheCloseUpsCup() {
        ASSERT_TRUE(OpenTheBigCloseUp());
        ASSERT_TRUE(game.Click(TDemoScene::ZOOM_CUP));
        ASSERT_TRUE(game.RunUntil([&] { return app->m_HOFoundWindow.IsVisible(); }, "the found-object window"));
    }
    ::testing::AssertionResult InventorySettled() {
        return game.RunUntil(
            [&] { return app->m_Inventory.GetFlyInList().empty() && app->m_Inventory.GetFlyBackList().empty(); },
            "the inventory's flights");
    }
};

// ---- The close-up's cup ------------------------------------------------------------------------

TEST_F(DemoObjectsTest, TheBigCloseUpsCupIsTheThirdCupShownAndFoundOnlyWhileItIsOpen) {
    TDemoScene* scene = EnterPlayable();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(game.Property("HOList_Item1", "Text"), "Cup(0/3)") << "two cups in the room, one in the close-up";
    ASSERT_NE(scene->FindInstance(TDemoScene::ZOOM_CUP), nullptr) << "the close-up's cup is a hidden object";

    // Closed: the cup is neither drawn nor to be clicked.
    int x = 0, y = 0;
    PointOf(TDemoScene::ZOOM_CUP, 14, 18, &x, &y);
    EXPECT_NE(ScenePixel(x, y), kCup);
    EXPECT_FALSE(game.Click(TDemoScene::ZOOM_CUP));

    // Open: drawn in the close-up and found by a click; it flies to the list.
    ASSERT_TRUE(OpenTheBigCloseUp());
    EXPECT_TRUE(ScenePixelIs(x, y, kCup));
    ASSERT_TRUE(game.Click(TDemoScene::ZOOM_CUP));
    ASSERT_TRUE(game.RunUntil([&] { return scene->FindInstance(TDemoScene::ZOOM_CUP)->bFound; }, "the cup's flight"));
    EXPECT_EQ(game.Property("HOList_Item1", "Text"), "Cup(1/3)");
    game.Step();
    EXPECT_NE(ScenePixel(x, y), kCup) << "found, it is gone from the close-up";
}

TEST_F(DemoObjectsTest, TheListEndsOnceAndOnlyWithTheCloseUpsCup) {
    TDemoScene* scene = EnterPlayable();
    ASSERT_NE(scene, nullptr);
    ASSERT_NO_FATAL_FAILURE(SearchTheRoom(scene));
    EXPECT_FALSE(app->m_HOFoundWindow.IsVisible()) << "a cup is left in the close-up";
    EXPECT_FALSE(scene->GetHiddenObjects().empty());

    ASSERT_NO_FATAL_FAILURE(FindTheCloseUpsCup());
    EXPECT_TRUE(scene->GetHiddenObjects().empty());
    ASSERT_TRUE(game.Click("sof_ok"));
    game.Step(60);
    EXPECT_EQ(scene->m_iMedalWindowCloses, 1) << "the list ended once";
    EXPECT_FALSE(app->m_HOFoundWindow.IsVisible());
}

// ---- The exits ---------------------------------------------------------------------------------

TEST_F(DemoObjectsTest, TheLeftAndBackExitsLeadToTheDemoPuzzleAndBack) {
    ASSERT_NE(EnterPlayable(), nullptr);
    for (const char* exit : {"Target_exit_left", "Target_exit_back"}) {
        // The click check fails naming what covers the exit (the HUD bar lay over the back exit).
        TDemoPuzzle* puzzle = WalkToThePuzzle(exit);
        if (game.State() != STATE_SCREEN_01P1 || puzzle == nullptr) {
            ADD_FAILURE() << exit << " leads nowhere";
            continue;
        }
        int x = 0, y = 0;
        PointOf("p90_piece", 20, 20, &x, &y);
        EXPECT_TRUE(ScenePixelIs(x, y, kPiece)) << exit << ": the puzzle is drawn";
        ASSERT_TRUE(game.Click("Target_Back")) << exit;
        ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300)) << exit;
        ASSERT_TRUE(Settled("the way back"));
        game.Step(60);
    }
}

// ---- The puzzle's piece ------------------------------------------------------------------------

TEST_F(DemoObjectsTest, ThePieceStepsIntoItsPlaceKeepsItsStepsAndThenThePanelSolves) {
    ASSERT_NE(EnterPlayable(), nullptr);
    TDemoPuzzle* puzzle = WalkToThePuzzle("Target_Screen_90P1");
    ASSERT_NE(puzzle, nullptr);
    int placeX = 0, placeY = 0;
    PointOf("p90_place", 20, 20, &placeX, &placeY);
    EXPECT_TRUE(ScenePixelIs(placeX, placeY, kPlace)) << "the place is empty";
    EXPECT_TRUE(ScenePixelIs(placeX - 150, placeY, kPiece)) << "the piece stands two steps away";

    // The panel waits for the piece.
    ASSERT_TRUE(game.Click("p90_solve"));
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_PLAYING);

    // One step, kept across a visit to the demo scene.
    ASSERT_TRUE(game.Click("p90_piece"));
    game.Step();
    EXPECT_TRUE(ScenePixelIs(placeX - 75, placeY, kPiece)) << "one step on";
    EXPECT_FALSE(ScenePixelIs(placeX - 150, placeY, kPiece));
    ASSERT_TRUE(game.Click("Target_Back"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300));
    ASSERT_TRUE(Settled("the demo scene"));
    game.Step(60);
    puzzle = WalkToThePuzzle("Target_Screen_90P1");
    ASSERT_NE(puzzle, nullptr);
    EXPECT_TRUE(ScenePixelIs(placeX - 75, placeY, kPiece)) << "the step came back with the puzzle";

    // The second step puts it in its place; more clicks leave it there; the panel solves.
    ASSERT_TRUE(game.Click("p90_piece"));
    game.Step();
    EXPECT_TRUE(ScenePixelIs(placeX, placeY, kPiece)) << "in its place";
    ASSERT_TRUE(game.Click("p90_piece"));
    EXPECT_EQ(puzzle->m_iMoves, 2);
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_PLAYING);
    ASSERT_TRUE(game.Click("p90_solve"));
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_SOLVED);
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 500)) << "solved, it goes back by itself";
}

TEST_F(DemoObjectsTest, ASkippedPuzzleShowsThePieceInItsPlace) {
    ASSERT_NE(EnterPlayable(), nullptr);
    TDemoPuzzle* puzzle = WalkToThePuzzle("Target_Screen_90P1");
    ASSERT_NE(puzzle, nullptr);
    kvRegisterCallback::Run(TDemoPuzzle::SKIP_KEY, nullptr);   // the skip button's key
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_SOLVED);
    game.Step();
    int placeX = 0, placeY = 0;
    PointOf("p90_place", 20, 20, &placeX, &placeY);
    EXPECT_TRUE(ScenePixelIs(placeX, placeY, kPiece));
}

TEST_F(DemoObjectsTest, ASolvedPuzzleComesBackSolvedWithoutSkipOrTaskAndItsHintIsFree) {
    ASSERT_NE(EnterPlayable(), nullptr);
    TDemoPuzzle* puzzle = WalkToThePuzzle("Target_Screen_90P1");
    ASSERT_NE(puzzle, nullptr);
    const auto successes = [&] {
        int count = 0;
        for (const char* id : {"SE_SUCCESS1", "SE_SUCCESS2", "SE_SUCCESS3"})
            count += app->m_SoundEffects.GetPlayCount(id);
        return count;
    };
    const int before = successes();
    for (const char* click : {"p90_piece", "p90_piece", "p90_solve"})
        ASSERT_TRUE(game.Click(click)) << click;
    EXPECT_EQ(puzzle->m_iCurState, TDemoPuzzle::STATE_SOLVED);
    EXPECT_EQ(successes(), before + 1) << "one success sound";
    EXPECT_TRUE(IsAnimationPlaying(TDemoPuzzle::WIN_ANIMATION));
    EXPECT_TRUE(app->m_InGameMenu.GetFinalAction().empty());
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 500));
    ASSERT_TRUE(Settled("the demo scene"));
    game.Step(60);

    // Entered again: the piece in its place, no skip, no task text, and it stays.
    puzzle = WalkToThePuzzle("Target_Screen_90P1");
    ASSERT_NE(puzzle, nullptr);
    THintManager& hints = app->m_HintManager;
    EXPECT_FALSE(hints.IsSkipMode());
    EXPECT_TRUE(app->m_InGameMenu.GetFinalAction().empty());
    int placeX = 0, placeY = 0;
    PointOf("p90_place", 20, 20, &placeX, &placeY);
    EXPECT_TRUE(ScenePixelIs(placeX, placeY, kPiece));
    game.Step(300);
    EXPECT_EQ(game.State(), STATE_SCREEN_01P1);

    // Nothing to take here: the hint says so and stays charged.
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (hints.IsHintAvailable())
                return true;
            game.Clock().AdvanceSeconds(1);
            return false;
        },
        "the hint's charge", 400));
    ASSERT_TRUE(game.Click("GAMEMENU_hint_button"));
    EXPECT_TRUE(hints.IsHintAvailable());
    EXPECT_TRUE(game.RunUntil([&] { return game.Property("hint_text", "Text") == "Nothing to do here now..."; },
                              "the message", 50));
}

// ---- The big close-up is solid -----------------------------------------------------------------

TEST_F(DemoObjectsTest, TheOpenBigCloseUpCoversTheSceneAndTakesEveryClickOverIt) {
    TDemoScene* scene = EnterPlayable();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(OpenTheBigCloseUp());
    ASSERT_TRUE(game.SaveScreen(vftest::TestOutputFolder() + "/demo/big_close_up_open.png"));

    // Drawn: inside the frame, around the box and the frame's close button, only the
    // close-up's backdrop.
    const TZoomRect& frame = app->m_pZoomFrame->GetRect();
    auto inside = [&](const char* widget, int x, int y) {
        kvWidget* found = FindWidget(widget);
        const int left = TruncateToInt(found->GetLeft()), top = TruncateToInt(found->GetTop());
        return x >= left && x < left + found->GetWidth() && y >= top && y < top + found->GetHeight();
    };
    int through = 0;
    for (int y = frame.y + 2; y < frame.y + frame.height - 2; y += 12)
        for (int x = frame.x + 2; x < frame.x + frame.width - 2; x += 12) {
            if (inside("z1_box", x, y) || inside("global_zoom_frame_close_button2", x, y))
                continue;
            const uint32_t pixel = ScenePixel(x, y);
            if (pixel != kCloseUpBackdrop && pixel != kCloseUpBackdropEdge)
                ++through;
        }
    EXPECT_EQ(through, 0) << "points of the scene show through the close-up";

    // Clicked: every point of the frame's hole belongs to the close-up or the frame.
    Sexy::WidgetManager* manager = app->GetWidgetManager();
    int strays = 0;
    std::string stray;
    for (int y = 80; y < 612; y += 16)
        for (int x = 185; x < 842; x += 16) {
            Sexy::Widget* under = manager->FindWidgetAt(x + GetWidescreenOffset(), y);
            const std::string layout = under != nullptr ? FindWidgetLayout(under->GetWidgetName()) : "";
            if (layout != TDemoScene::ZOOM_LAYOUT && layout != "screen\\zoomframe\\layout.xml") {
                ++strays;
                stray = under != nullptr ? under->GetWidgetName() : "nothing";
            }
        }
    EXPECT_EQ(strays, 0) << "e.g. " << stray << " takes clicks through the close-up";

    // The scene's objects and zones under the frame answer no click.
    for (const char* covered : {"i_bell", "Target_zoom_2", "Target_Screen_90P1", "i_feather", "i_apple"})
        EXPECT_FALSE(game.Click(covered)) << covered << " is clickable through the close-up";
    int x = 0, y = 0;
    PointOf("i_bell", 24, 24, &x, &y);
    ClickSceneAt(x, y);
    PointOf("Target_zoom_2", 60, 50, &x, &y);
    ClickSceneAt(x, y);
    game.Step(30);
    EXPECT_FALSE(scene->FindInstance("i_bell")->bFound);
    EXPECT_EQ(scene->FindInstance("i_bell")->flyOut, nullptr) << "the bell is not found through the frame";
    EXPECT_FALSE(scene->IsZoomOpen(1)) << "the small close-up does not open over the big one";
    EXPECT_FALSE(app->m_pMiniZoomFrame->IsAnimating());
    EXPECT_TRUE(scene->IsZoomOpen(0));
    EXPECT_EQ(game.State(), STATE_SCREEN_01);
}

// ---- The coin slot -----------------------------------------------------------------------------

TEST_F(DemoObjectsTest, TheUsedCoinShowsInItsSlotAndComesBackWithTheSave) {
    TDemoScene* scene = EnterPlayable();
    ASSERT_NE(scene, nullptr);
    int x = 0, y = 0;
    PointOf(TDemoScene::COIN_SLOT, 50, 24, &x, &y);
    EXPECT_TRUE(ScenePixelIs(x, y, kCoinSlot)) << "the slot is empty";

    // The bar shows the items once the list is found (how it ends is a test of its own).
    ASSERT_NO_FATAL_FAILURE(SearchTheRoom(scene));
    if (!app->m_HOFoundWindow.IsVisible()) {
        ASSERT_NO_FATAL_FAILURE(FindTheCloseUpsCup());
    }
    ASSERT_TRUE(game.Click("sof_ok"));
    if (scene->IsZoomOpen(0)) {
        ASSERT_TRUE(game.Click("global_zoom_frame_close_button2"));
        ASSERT_TRUE(ZoomsStill());
    }
    ASSERT_TRUE(game.Click("i_coin"));
    ASSERT_TRUE(InventorySettled());
    game.MoveTo(600, 700);   // the bar's rows keep the panel open
    game.Step();
    ASSERT_TRUE(game.Click("inventory_coin"));
    ASSERT_TRUE(game.Click(TDemoScene::COIN_SLOT));
    EXPECT_FALSE(app->m_Inventory.HasItem("inventory_coin"));
    game.Step();
    EXPECT_TRUE(ScenePixelIs(x, y, kCoin)) << "the coin sits in its slot";
    ASSERT_TRUE(game.SaveScreen(vftest::TestOutputFolder() + "/demo/coin_in_slot.png"));

    // Saved with the scene, and shown again in a continued game.
    const int saves = game.SaveCount();
    game.RequestClose();
    ASSERT_EQ(game.SaveCount(), saves + 1);
    TiXmlDocument document;
    document.Parse(vftest::ReadFile(game.ProfileFile("Player.xml")).c_str());
    ASSERT_NE(document.RootElement(), nullptr);
    TiXmlElement* outer = document.RootElement()->FirstChildElement("Screen_90State");
    TiXmlElement* inner = outer != nullptr ? outer->FirstChildElement("Screen_90State") : nullptr;
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->Attribute("m_bCoinUsed"), "1");

    ASSERT_TRUE(game.RestartAndContinue(STATE_SCREEN_01));
    app = game.App();
    ASSERT_TRUE(Settled("the continued scene"));
    game.Step(60);
    EXPECT_TRUE(ScenePixelIs(x, y, kCoin)) << "the coin is still in its slot";
}

} // namespace

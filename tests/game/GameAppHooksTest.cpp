// The framework hooks as the game fills them: activation, mouse routing on a wide canvas,
// developer keys, the per-frame rules, the screen zoom and the save on closing.

#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "platform/Widget.h"
#include "tests/support/GameHarness.h"
#include "tests/support/PlainScenes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using vftest::GameHarness;

// A booted game without logo content, so that it sits in the main menu at once; the
// headless desktop is 16:9, so the canvas is 1280 wide (wide-screen offset 128).
class GameHooksTest : public ::testing::Test {
protected:
    // The scene factory goes in before Boot, so that the scenes the game makes are the recording
    // ones EnterScene casts to. The asserts end the set-up early on a failed boot: app stays null
    // until Boot has succeeded, and the tests count on starting in the main menu.
    void SetUp() override {
        game.SetSceneFactory(vftest::PlainScenes);
        ASSERT_TRUE(game.Boot({}, folder.Path()));
        ASSERT_EQ(game.State(), STATE_MAIN_MENU);
        app = game.App();
        game.Step();
    }
    // The cast is unchecked, so pass only a state whose scene PlainScenes made. The step after the
    // change gives the scene one pass before a test sends it input.
    vftest::TPlainScene* EnterScene(int state) {
        app->SetState(state);
        game.Step();
        return static_cast<vftest::TPlainScene*>(app->GetSceneForState(state));
    }
    // Members are destroyed in reverse order, so the game goes first and its folder after it;
    // swapped, the folder would be removed under a game that still runs. app only points into the
    // game.
    vftest::TempFolder folder;
    GameHarness game;
    GameApp* app = nullptr;
};

// A step is worth 10 ms of game time. The first 50 must leave the stopped time as it was, the next
// 50 add 0.5 s, with two steps of tolerance. The time is read after the pause began, so both
// comparisons start from the frozen value.
TEST_F(GameHooksTest, LosingFocusInTheMainMenuPausesTheGameClockUntilItReturns) {
    game.SetActive(false);
    EXPECT_TRUE(IsGamePaused());
    const float stopped = GetGameTime();
    game.Step(50);
    EXPECT_FLOAT_EQ(GetGameTime(), stopped);
    game.SetActive(true);
    EXPECT_FALSE(IsGamePaused());
    game.Step(50);
    EXPECT_NEAR(GetGameTime(), stopped + 0.5f, 0.02f);
    EXPECT_FALSE(game.LogContains("the fast menu does not open")) << "nothing tried to open it";
}

// The fast menu with its layout: tests/game/gameplay/hud/InGameMenuTest.cpp.
TEST_F(GameHooksTest, LosingFocusInASceneWithoutTheFastMenuLayoutPausesOnlyUntilTheFocusReturns) {
    EnterScene(STATE_SCREEN_05);
    game.SetActive(false);
    EXPECT_TRUE(game.LogContains("the fast menu does not open"));
    // The flag must stay 0: the fast menu asked for its layout, found none and may not count as
    // open, or the pause would outlast the return of the focus.
    EXPECT_EQ(app->m_InGameMenu.m_bFastMenuOpen, 0);
    game.Step(20);
    EXPECT_TRUE(IsGamePaused());
    game.SetActive(true);
    game.Step();
    EXPECT_FALSE(IsGamePaused()) << "no Resume button could end a held pause";
}

// The yes/no box needs its layout: this one boots the game folder.
TEST(GameHooksYesNoTest, TheYesNoBoxRunsTheAnsweredCallbackOnlyAndFreesBoth) {
    GameHarness game;
    game.SetSceneFactory(vftest::PlainScenes);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU, 4000));
    GameApp* app = game.App();
    struct Case {
        const char* name;
        bool withNo;
        const char* button;
        int yesRuns, noRuns;
    } cases[] = {
        {"yes", true, "YN_button_yes", 1, 0},
        {"no", true, "YN_button_no", 0, 1},
        {"no without a callback only closes", false, "YN_button_no", 0, 0},
    };
    for (const Case& c : cases) {
        // The counters are new for each case, so no count carries over. They live outside the
        // callbacks, which hold only pointers to them, and can therefore still be read after the
        // box has deleted the callbacks.
        int yesRuns = 0, noRuns = 0, freed = 0;
        struct Counter : TkvFunctorBase {
            int* runs;
            int* freed;
            Counter(int* r, int* f) : runs(r), freed(f) {}
            ~Counter() override { ++*freed; }
            void Invoke(void*) override { ++*runs; }
        };
        // Ownership of both callbacks passes to the box here, and the test deletes neither. In the
        // third case the second one is null, so answering no has nothing to run.
        app->m_DlgYN.Show(1, "Leave?", new Counter(&yesRuns, &freed),
                          c.withNo ? new Counter(&noRuns, &freed) : nullptr);
        game.Step();
        EXPECT_TRUE(app->m_DlgYN.IsShown()) << c.name;
        ASSERT_TRUE(game.Click(c.button)) << c.name;
        game.Step();
        EXPECT_FALSE(app->m_DlgYN.IsShown()) << c.name;
        // This comes before the counts are read, so that a box still holding its callback is
        // caught: yesRuns would be 2 in the first case and 1 in the other two.
        app->m_DlgYN.Answer(true);   // a closed box answers nothing
        EXPECT_EQ(yesRuns, c.yesRuns) << c.name;
        EXPECT_EQ(noRuns, c.noRuns) << c.name;
        // With both callbacks given, the one not chosen must be freed as well, hence 2. A callback
        // deleted late or not at all leaves the count short.
        EXPECT_EQ(freed, c.withNo ? 2 : 1) << c.name << ": the box owns and frees both callbacks";
    }
}

TEST_F(GameHooksTest, PressesReachTheSceneInSceneCoordinatesReleasesAsReceived) {
    ASSERT_EQ(GetWidescreenOffset(), 128);
    vftest::TPlainScene* scene = EnterScene(STATE_SCREEN_01);
    // A canvas x of 300 lies 300 - 128 = 172 from the scene's left edge. Only the press is
    // converted; the release and the move arrive with the canvas value 300.
    game.ClickAt(300, 400);
    EXPECT_EQ(scene->m_iLastDownX, 172);
    EXPECT_EQ(scene->m_iLastUpX, 300);
    EXPECT_EQ(scene->m_iLastMoveX, 300);
}

TEST_F(GameHooksTest, AHeldItemIsDroppedAtAFixedScenePointWhenFocusIsLost) {
    vftest::TPlainScene* scene = EnterScene(STATE_SCREEN_01);
    kvWidget* item = CreateWidget("Bitmap", "test_carried_item", nullptr, "");
    ASSERT_NE(item, nullptr);
    app->m_Cursor.Attach(item, 2, false);
    // Losing the focus with something on the cursor sends the scene a press of the game's own. Its
    // x arrives as 1024 and not as 1024 - 128 = 896, so the offset that shifts a click does not
    // show in this one. Afterwards the cursor must be empty.
    game.SetActive(false);
    EXPECT_EQ(scene->m_iLastDownX, 1024) << "the same scene point on every canvas width";
    EXPECT_EQ(scene->m_iLastDownY, 100);
    EXPECT_EQ(app->m_Cursor.GetAttachment(), nullptr);
}

TEST_F(GameHooksTest, DeveloperKeysNeedAnExactDeveloperName) {
    vftest::TPlainScene* scene = EnterScene(STATE_SCREEN_01);
    struct Case {
        const char* name;
        const char* developer;
        const char* player;
        bool unlocked;
    } cases[] = {
        {"no developer names", "", "", false},
        {"other letter case", "Tester", "tester", false},
        {"exact name", "Tester", "Tester", true},
    };
    for (const Case& c : cases) {
        app->m_strDeveloperProfile2 = c.developer;
        app->m_pMenu->m_Login.SetPlayerName(c.player);
        // Both values live on from case to case, so each case compares with what it found. Space
        // adds one skip to the scene; Tab flips the overlay, which is why a change is tested and
        // not the value true.
        const int skips = scene->m_iDebugSkips;
        const bool overlay = app->m_bDebugOverlay;
        game.PressKey(Sexy::VK_SPACE_KEY);
        game.PressKey(Sexy::VK_TAB_KEY);
        EXPECT_EQ(scene->m_iDebugSkips - skips, c.unlocked ? 1 : 0) << c.name;
        EXPECT_EQ(app->m_bDebugOverlay != overlay, c.unlocked) << c.name;
    }
}

TEST_F(GameHooksTest, PressesDismissTheHintWindow) {
    for (int button : {0, 1}) {
        app->m_HintWindow.ShowMessage("A word from the hero");
        game.Step(20);   // past the tenth of a second in which a press leaves it
        // The message must still be running here. Had it ended by itself, its time would be zero
        // already and the check after the click would pass without the click doing anything.
        ASSERT_NE(app->m_HintWindow.GetMessageTime(), 0.0f) << "button " << button;
        game.ClickAt(10, 10, button);
        EXPECT_EQ(app->m_HintWindow.GetMessageTime(), 0.0f) << "button " << button;
    }
}

TEST_F(GameHooksTest, FiveCocoonsBecomeOneOnceNoneIsStillFlying) {
    EnterScene(STATE_SCREEN_03);
    TInventory& inventory = app->m_Inventory;
    for (int i = 1; i <= 5; ++i)
        inventory.AddItem("", "inventory_silk_cocoon_cnt" + std::to_string(i), 0, false, 0);
    // The fifth flies in from a scene object: the merge waits for its flight to end.
    kvWidget* object = CreateWidget("Bitmap", "cocoon_in_scene", nullptr, "");
    // This game folder has no item template: the item's widget is made here.
    kvWidget* item = CreateWidget("Bitmap", "inventory_silk_cocoon_cnt5", nullptr, "");
    ASSERT_NE(object, nullptr);
    ASSERT_NE(item, nullptr);
    object->SetPropertyTextByName("Width", "40", 0);
    object->SetPropertyTextByName("Height", "40", 0);
    // The flight starts before the first step, so no frame ever sees the five parts at rest. All
    // five count as items during the flight, and the first step must still leave them unmerged.
    inventory.FlyIntoInventory(object, item);
    ASSERT_TRUE(inventory.IsFlyInRunning());
    game.Step();
    EXPECT_FALSE(inventory.HasItem("inventory_silk_cocoons"));
    EXPECT_EQ(inventory.CountItemsContaining("inventory_silk_cocoon_cnt"), 5);
    ASSERT_TRUE(game.RunUntil([&] { return !inventory.IsFlyInRunning(); }, "the fly-in's end"));
    // The wait above stops as soon as the flight is over. One more frame gives the per-frame merge
    // its turn, which must take away all five parts and leave a single item.
    game.Step();
    ASSERT_EQ(inventory.GetItems().size(), 1u);
    EXPECT_EQ(inventory.GetItems()[0].inventoryWidgetName, "inventory_silk_cocoons");
    EXPECT_EQ(inventory.GetItems()[0].displayName, "Silk Cocoons");
    EXPECT_FALSE(inventory.GetItems()[0].bCloseInventory);
}

TEST_F(GameHooksTest, ScreenZoomFollowsTheRootWidget) {
    kvWidget* screen = FindWidget("Screen");
    ASSERT_NE(screen, nullptr);
    screen->SetPropertyTextByName("ScalePointX", "100", 0);
    screen->SetPropertyTextByName("ScalePointY", "50", 0);
    screen->SetPropertyTextByName("Scale", "0.001", 0);
    float x = 0, y = 0, scale = 0;
    // The scale point is given in scene coordinates and comes back on the canvas: 100 + 128 = 228
    // for x, while y stays 50. The three variables start at 0, so a value that was not filled in
    // would fail the checks.
    app->GetScreenZoom(&x, &y, &scale);
    EXPECT_FLOAT_EQ(x, 228.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
    EXPECT_FLOAT_EQ(scale, 1.0f) << "a vanishing zoom counts as none";
}

TEST_F(GameHooksTest, ClosingSavesOnlyWhenNothingCoversTheMenuButton) {
    // A player is needed, because without a name no save is written and every check below would
    // see an unchanged count.
    app->m_pMenu->m_Login.SetPlayerName("Ann");
    EnterScene(STATE_SCREEN_01);
    // Entering the scene saves too, so the count is taken after it and the checks look only at
    // what closing adds.
    const int saves = game.SaveCount();
    app->OnShutdownStarting();
    EXPECT_EQ(game.SaveCount(), saves) << "no menu button (this game folder has no HUD layout)";

    kvWidget* button = CreateWidget("Bitmap", "GAMEMENU_menu_button", nullptr, "");
    ASSERT_NE(button, nullptr);
    // The button spans 900 to 1000 across and 700 to 760 down, with nothing over it, so this
    // closing is the one that saves.
    button->SetPropertyTextByName("Left", "900", 0);
    button->SetPropertyTextByName("Top", "700", 0);
    button->SetPropertyTextByName("Width", "100", 0);
    button->SetPropertyTextByName("Height", "60", 0);
    app->OnShutdownStarting();
    EXPECT_EQ(game.SaveCount(), saves + 1);

    app->m_HOFoundWindow.m_bVisible = true;
    app->OnShutdownStarting();
    EXPECT_EQ(game.SaveCount(), saves + 1) << "the found-object window is shown";
    // Hidden again, so that from here on the cover alone can hold the save back.
    app->m_HOFoundWindow.m_bVisible = false;

    kvWidget* cover = CreateWidget("Bitmap", "dialog_cover", nullptr, "");
    ASSERT_NE(cover, nullptr);
    for (const char* row : {"Left", "Top"})
        cover->SetPropertyTextByName(row, "0", 0);
    for (const char* row : {"Width", "Height"})
        cover->SetPropertyTextByName(row, "1024", 0);
    // The cover reaches from 0 to 1024 both ways and so contains the whole button; the high order
    // puts it on top.
    cover->SetPropertyTextByName("zOrder", "100", 0);
    app->OnShutdownStarting();
    EXPECT_EQ(game.SaveCount(), saves + 1) << "a dialog covers the button";
}

TEST_F(GameHooksTest, FoundTasksReplaceThePlaceholder) {
    EXPECT_EQ(app->m_FoundTasks, std::vector<std::string>{"task_empty"});
    AddFoundTask("task_loc_1_1");
    EXPECT_EQ(app->m_FoundTasks, std::vector<std::string>{"task_loc_1_1"});
    AddFoundTask("task_loc_1_1");
    EXPECT_EQ(app->m_FoundTasks.size(), 1u);
    // The placeholder is removed wherever it stands, not only when it is alone, and the other
    // tasks keep their order with the new one at the end.
    app->m_FoundTasks = {"a", "task_empty", "b"};
    AddFoundTask("c");
    EXPECT_EQ(app->m_FoundTasks, (std::vector<std::string>{"a", "b", "c"}));
    // A name with "_p2" anywhere in it gets no page: at the end in the first entry, in the middle
    // of the third. The rest keep their order.
    app->m_FoundTasks = {"x_p2", "y", "p2z_p2_", "z"};
    std::vector<std::string> pages;
    GetJournalPages(&pages);
    EXPECT_EQ(pages, (std::vector<std::string>{"y", "z"}));
}

} // namespace

namespace {

TEST_F(GameHooksTest, SideCurtainsAreDrawnOverTheWidgetsShiftedByTheWideScreenOffset) {
    FindWidget("Screen")->SetPropertyTextByName("Color", "0xff0000ff", 0);
    // A curtain the widget tree does not paint: only the redraw over the widgets shows it.
    kvWidget* curtain = CreateWidget("Screen", "COULISSE_LEFT1", nullptr, "");
    ASSERT_NE(curtain, nullptr);
    curtain->SetPropertyTextByName("Color", "0xffff0000", 0);
    // Hidden in the tree, the curtain cannot have been painted by the normal pass, so its red can
    // come only from the later redraw.
    curtain->GetSexyWidget()->SetVisible(false);
    game.Step();
    // The curtain begins at the offset of 128, so x 100 still shows the blue root and x 200 the
    // red curtain.
    EXPECT_TRUE(game.PixelIs(100, 10, 0xff0000ff)) << "left of the offset: the root's fill";
    EXPECT_TRUE(game.PixelIs(200, 10, 0xffff0000)) << "over the root's opaque fill";
}

} // namespace

namespace {

TEST_F(GameHooksTest, TheGameFrameRunsOncePerPassWhateverTheSteps) {
    const int frames = app->m_iFrameCount;
    const int64_t steps = app->mUpdateCount;
    // The clock jumps 50 ms before a single pass, which then has five steps of 10 ms to catch up
    // on. The update count follows the steps, the game's frame count the pass.
    game.Clock().AdvanceMs(50);
    app->RunPass();
    EXPECT_EQ(app->mUpdateCount, steps + 5);
    EXPECT_EQ(app->m_iFrameCount, frames + 1);
}

} // namespace

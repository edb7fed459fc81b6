// Scene change over the booted game: the change sound per request, one change per fade,
// the dropped and the forced request, the missing fade-out, the zoom toward the exit, the
// scene-change members; the LocationId of every row; the developer tools.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/Menu.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "tests/support/CountingCallback.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vftest::CountingCallback;
using vftest::GameHarness;

// Boots the game with the demo scenes and follows a scene change from its request, through the
// fade-out, to the callback that enters the next state. The fixture hands its tests a demo scene
// that is already entered; they then click exits or call ChangeScreen directly, step the game, and
// read the outcome from the state, the log, the sound count and the widgets. Callbacks that count
// their runs and deletions show which request won and who freed the loser. The plain tests at the
// end do without the fixture: one boots with another folder, and the two on location ids read the
// scene table, one of them without a game.
class SceneChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory is set before Boot, so that the boot builds the demo scenes. A failed ASSERT
        // in here keeps the test's body from running, so the tests can use app and scene without
        // checking them again.
        game.SetSceneFactory(MakeDemoScenes);
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        app = game.App();
        app->SetState(STATE_SCREEN_01);
        game.Step();
        scene = FindScene<TDemoScene>(app, STATE_SCREEN_01);
        ASSERT_NE(scene, nullptr);
    }
    // The count runs on from boot, so a test takes a base value first and compares against base +
    // n.
    int ChangeSounds() const { return app->m_SoundEffects.GetPlayCount("SE_CLICK_CHANGESCREEN"); }
    // Counters of the noting callbacks, which live as long as the game (the animations
    // may still hold them when a test ends).
    int runs[3] = {}, deletions[3] = {};
    // Declared after the counters on purpose: members are destroyed in reverse order, so the game
    // goes first and a callback deleted with it can still write to runs and deletions.
    GameHarness game;
    GameApp* app = nullptr;
    TDemoScene* scene = nullptr;
};

// Both clicks ask for the same exit, so the state alone could not tell one change from two. The
// sound tells that both requests arrived, the log that one change was made.
TEST_F(SceneChangeTest, TwoClicksOnAnExitChangeOnceAndSoundTwice) {
    const int sounds = ChangeSounds();
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.Click("Target_Screen_90P1")) << "the old scene still takes input while it fades";
    EXPECT_EQ(ChangeSounds(), sounds + 2);
    EXPECT_EQ(game.State(), STATE_SCREEN_01) << "the change waits for the fade-out";
    EXPECT_TRUE(game.HasWidget("LOADING_picture"));
    EXPECT_TRUE(game.LogContains("a scene change already runs; this one is dropped"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    const int changes = game.LogCount("-> STATE_SCREEN_01P1");
    // The extra steps give a wrongly kept second request time to fire; the count taken just before
    // would then grow.
    game.Step(120);
    EXPECT_EQ(game.LogCount("-> STATE_SCREEN_01P1"), changes) << "the dropped request never ran";
    EXPECT_EQ(game.State(), STATE_SCREEN_01P1);
    EXPECT_FALSE(game.HasWidget("LOADING_picture")) << "the loading layout went with the old scene";
}

TEST_F(SceneChangeTest, ASecondWayBackFromASubSceneDuringTheFadeOutIsDropped) {
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    // The way back is tested from a settled puzzle: entry over, loading picture gone, and 60 more
    // steps for the fade-in.
    ASSERT_TRUE(game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the puzzle"));
    game.Step(60);
    const int sounds = ChangeSounds();
    ASSERT_TRUE(game.Click("Target_Back"));
    EXPECT_EQ(ChangeSounds(), sounds + 1);
    // The HUD's list area (GoBack) does nothing while the fade-out runs, not even its sound;
    // "Target_Back" again only sounds.
    ASSERT_TRUE(game.Click("GAMEMENU_ListTarget"));
    EXPECT_EQ(ChangeSounds(), sounds + 1);
    ASSERT_TRUE(game.Click("Target_Back"));
    EXPECT_EQ(ChangeSounds(), sounds + 2);
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01, 300));
    game.Step(120);
    // The source state is part of the searched text, so the entry from the main menu made in SetUp
    // is not counted.
    EXPECT_EQ(game.LogCount("STATE_SCREEN_01P1 -> STATE_SCREEN_01"), 1) << "the demo scene is entered once";
    EXPECT_EQ(game.State(), STATE_SCREEN_01);
}

// ChangeScreen owns the callback it is given, whatever becomes of the request. Index 0 is the
// waiting request, 1 the dropped one, 2 the forced one, and each has its own run and deletion
// counter.
TEST_F(SceneChangeTest, ADroppedRequestIsDeletedUnrunAndAForcedOneReplacesTheWaitingOne) {

    // The empty name means no exit to zoom toward; the last argument is the force flag.
    scene->ChangeScreen(new CountingCallback(&runs[0], &deletions[0]), "", false);
    scene->ChangeScreen(new CountingCallback(&runs[1], &deletions[1]), "", false);
    EXPECT_EQ(deletions[1], 1) << "dropped at once";
    EXPECT_EQ(runs[1], 0);
    EXPECT_TRUE(scene->IsScreenChangePending());
    // A forced request starts the fade again with its own callback; the first goes unrun.
    scene->ChangeScreen(new CountingCallback(&runs[2], &deletions[2]), "", true);
    AnimationContainer* fade = gAnimationManager->FindAnimation("screen\\fadeinfadeout\\fadeout_animation.xml");
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->m_fCurrentFrame, 0.0f);
    // Replacing the waiting request frees its callback within the call, so the caller must not
    // touch that pointer afterwards.
    EXPECT_EQ(deletions[0], 1);
    ASSERT_TRUE(game.RunUntil([&] { return runs[2] == 1; }, "the forced change", 300));
    EXPECT_EQ(runs[0], 0);
    EXPECT_FALSE(scene->IsScreenChangePending());
}

// The zoom animation is looked up by a name built from the scene's instance number, so two scenes
// do not share one. It exists even when no exit is named, but then has no tracks and does not
// play.
TEST_F(SceneChangeTest, TheSceneGrowsTowardTheExitOnlyWhenOneIsNamed) {
    THiddenObjectGame* puzzle = app->GetSceneForState(STATE_SCREEN_01P1);
    EXPECT_NE(scene->GetZoomAnimationName(), puzzle->GetZoomAnimationName());
    EXPECT_EQ(scene->GetZoomAnimationName(), "HOZOOMANIM" + std::to_string(scene->GetInstanceNumber()));

    scene->ChangeScreen(new CountingCallback(&runs[0], &deletions[0]), "", false);
    AnimationContainer* zoom = gAnimationManager->FindAnimation(scene->GetZoomAnimationName());
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->GetTracks().empty()) << "no exit, no zoom";
    EXPECT_FALSE(zoom->IsPlaying());

    // Forced, toward the exit at (300, 240) of 140 x 100: its centre is (370, 290).
    scene->ChangeScreen(new CountingCallback(&runs[1], &deletions[1]), "Target_Screen_90P1", true);
    EXPECT_TRUE(zoom->IsPlaying());
    game.Step(30);
    kvWidget* layer = FindWidget("Screen");
    ASSERT_NE(layer, nullptr);
    // The scale point is in layout coordinates: 300 + 140 / 2 = 370, without the wide-screen
    // offset of 128 that would make it 498.
    EXPECT_FLOAT_EQ(layer->GetPropertyFloatByName("ScalePointX"), 370.0f);
    EXPECT_FLOAT_EQ(layer->GetPropertyFloatByName("ScalePointY"), 290.0f);
    EXPECT_FLOAT_EQ(layer->GetPropertyFloatByName("Scale"), 1.2f);
    // A name that names no widget only skips the zoom.
    scene->ChangeScreen(new CountingCallback(&runs[2], &deletions[2]), "no_such_exit", true);
    EXPECT_TRUE(game.HasWidget("LOADING_picture"));
}

// Calls the members directly, without a fade, so the state must have changed by the time the call
// returns. The cases run on from one another, and each expects a state other than the one before
// it, so a member that did nothing would fail.
TEST_F(SceneChangeTest, EveryMemberEntersItsStateAndTheTwoPlayedInsideKeepTheScene) {
    struct Case {
        void (THiddenObjectGame::*member)(void*);
        int state;
    } cases[] = {
        {&THiddenObjectGame::GoToScreen01P1, STATE_SCREEN_01P1}, {&THiddenObjectGame::GoToScreen05P1, 15},
        {&THiddenObjectGame::GoToScreen08, 20},   {&THiddenObjectGame::GoToScreen09, 22},
        {&THiddenObjectGame::GoToScreen19, 38},   {&THiddenObjectGame::GoToScreen24, 47},
        {&THiddenObjectGame::GoToScreen27, 52},   {&THiddenObjectGame::GoToScreen01, STATE_SCREEN_01},
    };
    THiddenObjectGame* base = scene;
    for (const Case& c : cases) {
        // As the fade's end runs it: a functor bound to the scene object.
        TkvFunctor<THiddenObjectGame> goTo(base, c.member);
        goTo.Invoke(nullptr);
        EXPECT_EQ(game.State(), c.state);
        // The cast brings the scene pointer to the type of m_pCurScreen before the two are
        // compared.
        EXPECT_EQ(app->m_pCurScreen, dynamic_cast<TGameScreen*>(app->GetSceneForState(c.state)));
    }
    // 21P1 and 23P1 are played inside the scene that leads there.
    app->SetState(STATE_SCREEN_21);
    // The state moves on to 21P1 while the current screen stays the object of scene 21. That is
    // why the parent state is entered first.
    base->GoToScreen21P1(nullptr);
    EXPECT_EQ(game.State(), STATE_SCREEN_21P1);
    EXPECT_EQ(app->m_pCurScreen, dynamic_cast<TGameScreen*>(app->GetSceneForState(STATE_SCREEN_21)));
    app->SetState(STATE_SCREEN_23);
    base->GoToScreen23P1(nullptr);
    EXPECT_EQ(app->m_pCurScreen, dynamic_cast<TGameScreen*>(app->GetSceneForState(STATE_SCREEN_23)));
}

// The player's name must equal the second name exactly, and an empty name matches nothing, even
// when both are empty. With Ann and Dev set, the player Ann is refused although the first name
// fits.
TEST_F(SceneChangeTest, TheDeveloperToolsAnswerOnlyTheSecondDeveloperName) {
    EXPECT_TRUE(app->m_strDeveloperProfile1.empty()) << "nobody is a developer by default";
    EXPECT_TRUE(app->m_strDeveloperProfile2.empty());
    struct Case {
        const char* name;
        const char* player;
        const char* first;
        const char* second;
        bool developer;
    } cases[] = {
        {"empty settings, no player", "", "", "", false},
        {"empty settings, a player", "Player", "", "", false},
        {"the second name", "Dev", "", "Dev", true},
        {"only the first name", "Dev", "Dev", "", false},
        {"the first of two", "Ann", "Ann", "Dev", false},
        {"another letter case", "dev", "", "Dev", false},
    };
    for (const Case& c : cases) {
        app->m_strDeveloperProfile1 = c.first;
        app->m_strDeveloperProfile2 = c.second;
        app->m_pMenu->m_Login.SetPlayerName(c.player);
        EXPECT_EQ(THiddenObjectGame::IsDebugProfile(), c.developer) << c.name;
        // Emptied for each case, so that an item given in an earlier one is not counted again.
        app->m_Inventory.RemoveAllItems();
        scene->DebugGiveInventoryItem("Mirror", "inventory_mirror");
        // Given twice to show that a repeat adds nothing: a developer ends with 1 item, anyone
        // else with 0.
        scene->DebugGiveInventoryItem("Mirror", "inventory_mirror");
        EXPECT_EQ(app->m_Inventory.GetItems().size(), c.developer ? 1u : 0u) << c.name;
    }
}

TEST_F(SceneChangeTest, TheOverlayOutlinesClickableObjectsInRedAtTheWideScreenOffset) {
    const int offset = GetWidescreenOffset();
    ASSERT_EQ(offset, 128) << "a 1920 x 1080 desktop widens the canvas to 1280";
    // A found cup shows no outline; neither does a widget that takes no clicks.
    scene->FindInstance("i_cup2")->bFound = true;
    // Carries the changed bFound flag over to the widgets, which the overlay is then checked
    // against.
    scene->ApplyObjectState();
    FindWidget("Target_exit_back")->SetPropertyTextByName("IgnoreMouseClicks", "1", 0);
    Sexy::MemoryImage image(1280, 768);
    Sexy::Graphics g(&image);
    // The blue serves twice: as a background with no red in it, and as the colour the overlay must
    // leave set on g when it returns.
    g.SetColor(Sexy::Color(0, 0, 255));
    g.FillRectangle(0, 0, 1280, 768);
    DrawObjectDebugOverlay(&g, scene);
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    auto at = [&](int x, int y) { return image.GetPixel(x, y); };
    struct Case {
        const char* widget;
        bool outlined;
    } cases[] = {
        {"i_cup1", true},  {"i_cup2", false},          {"i_lamp", true},           {"u_rope", true},
        {"Target_post", true}, {"Target_exit_back", false}, {"Target_Screen_90P1", true},
    };
    for (const Case& c : cases) {
        kvWidget* widget = FindWidget(c.widget);
        ASSERT_NE(widget, nullptr) << c.widget;
        // The offset shifts x alone; y is the widget's own Top.
        const int x = int(widget->GetLeft()) + offset, y = int(widget->GetTop());
        const int w = widget->GetWidth(), h = widget->GetHeight();
        // The lower right corner: the name is written from the upper left one.
        EXPECT_EQ(at(x + w, y + h) == red, c.outlined) << c.widget;
        // A rectangle of width w drawn from x has its right edge at x + w, one pixel past the
        // widget's last column.
        EXPECT_EQ(at(x + w, y + h / 2) == red, c.outlined) << c.widget;
        // One pixel above the bottom edge, in the middle: blue here means that the line is one
        // pixel thick and the inside is not filled.
        EXPECT_EQ(at(x + w / 2, y + h - 1), blue) << c.widget << ": only the outline";
    }
    // 108 + 128 = 236 is the column where the outline must lie; the next check shows that column
    // 108 itself stayed blue.
    EXPECT_EQ(at(108 + offset, 582), red) << "i_cup1's left edge";
    EXPECT_EQ(at(108, 582), blue) << "not at Left alone";
    EXPECT_EQ(g.GetColor(), Sexy::Color(0, 0, 255)) << "the colour is given back";
    // The name is written inside the outline with the overlay's own font.
    Sexy::Font* font = gImageCache->GetFont("fonts\\DaisyRegular12.txt");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsLoaded());
    kvWidget* cup = FindWidget("i_cup1");
    int redInside = 0;
    // Both loops start at 1 to leave out the outline's own row and column. A pixel with any red
    // counts, so glyph edges blended with the blue background count too.
    for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 40; ++x)
            redInside += (at(int(cup->GetLeft()) + offset + x, int(cup->GetTop()) + y) & 0x00FF0000) != 0;
    EXPECT_GT(redInside, 10);
}

// ---- Without the fades ---------------------------------------------------------------------

TEST(SceneChangeMissingFadeTest, AMissingFadeOutChangesOnTheNextStepAndOnlyOnce) {
    // Declared before the game, so the folder outlives it. Booting from this folder leaves the
    // fade-out animation without its file.
    vftest::TempFolder folder;
    GameHarness game;
    ASSERT_TRUE(game.Boot({}, folder.Path()));
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    GameApp* app = game.App();
    app->SetState(STATE_SCREEN_04);
    game.Step();
    THiddenObjectGame* scene = app->GetSceneForState(STATE_SCREEN_04);
    // Static, so the counters outlive the game and any callback it frees late.
    static int runs = 0, deletions = 0;
    // With no fade to wait for, the callback goes into the manager's queue and runs on the next
    // step. It counts as a pending change until then, which is why the second request is refused.
    scene->ChangeScreen(new TkvFunctor<THiddenObjectGame>(scene, &THiddenObjectGame::GoToScreen05), "", false);
    scene->ChangeScreen(new CountingCallback(&runs, &deletions), "", false);
    EXPECT_EQ(deletions, 1) << "a change waits in the manager's queue: the second is dropped";
    EXPECT_EQ(game.State(), STATE_SCREEN_04) << "never inside the call";
    EXPECT_TRUE(game.LogContains("fadeout_animation.xml is missing"));
    game.Step();
    EXPECT_EQ(game.State(), STATE_SCREEN_05);
    EXPECT_EQ(runs, 0);
}

// ---- LocationId ----------------------------------------------------------------------------

TEST(LocationIdTest, EveryRowsIdStartsTheGameInThatRowsState) {
    const TSceneTableRow* table = GetSceneTable();
    for (int index = 0; index < SCENE_COUNT; ++index) {
        const TSceneTableRow& row = table[index];
        // Drops the 8 characters of "TScreen_", leaving "05" or "05P1"; the first two digits are
        // NN.
        const std::string number = std::string(row.className).substr(8);   // "05P1"
        const int nn = std::stoi(number.substr(0, 2));
        // Integer division cuts off the k: 1051 / 10 = 105 = 100 + 5. A plain row such as 104 is
        // compared whole.
        EXPECT_EQ(number.size() == 2 ? row.locationId : row.locationId / 10, 100 + nn)
            << row.className << ": 100 + NN, or 1000 + 10 x NN + k";
        // The way back from id to state; it also fails if two rows with different states share an
        // id.
        EXPECT_EQ(StartStateForLocation(row.locationId), row.state) << row.className;
    }
    // Pins the last digit, which the loop above cuts off. It need not be the digit in the name:
    // 03H1 has 1031 and 03P1 has 1032.
    struct Case {
        const char* className;
        int id;
    } cases[] = {{"TScreen_04", 104}, {"TScreen_05P1", 1051}, {"TScreen_03H1", 1031}, {"TScreen_03P1", 1032},
                 {"TScreen_23P2", 1232}, {"TScreen_27", 127}};
    for (const Case& c : cases) {
        for (int index = 0; index < SCENE_COUNT; ++index) {
            if (std::string(table[index].className) == c.className) {
                EXPECT_EQ(table[index].locationId, c.id) << c.className;
            }
        }
    }
}

TEST(LocationIdTest, EachSceneReportsItsRowsId) {
    // No scene factory is set here, and the scenes are looked up from the main menu without being
    // entered, so they must exist once the boot is done.
    GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    const TSceneTableRow* table = GetSceneTable();
    for (int index = 0; index < SCENE_COUNT; ++index) {
        auto* scene = FindScene<TSceneSkeleton>(game.App(), table[index].state);
        ASSERT_NE(scene, nullptr) << table[index].className;
        EXPECT_EQ(scene->GetLocationId(), table[index].locationId) << table[index].className;
    }
}

} // namespace

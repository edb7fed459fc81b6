// The zoom frames over the booted game in the demo scene: their keys, the clip rectangle as
// a zoom grows and shrinks, the close field and button, the completion that closes a zoom
// over 30 frames, the on-hide callback, and the demo's two close-ups played by the mouse.

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "tests/support/CountingCallback.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using vftest::CountingCallback;
using vftest::GameHarness;

namespace {

// Exact comparison with no tolerance, so the expected rows below have to carry the same
// whole-number rounding as the clip code.
bool SameRect(const kvLayerRect& r, int x, int y, int w, int h) { return r.x == x && r.y == y && r.w == w && r.h == h; }

std::string RectText(const kvLayerRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
}

class ZoomFramesTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the next lines would go through an app that may not be set.
        if (HasFatalFailure())
            return;
        // Both frames belong to the app. The fixture only borrows the pointers and must not delete
        // them.
        big = app->m_pZoomFrame;
        mini = app->m_pMiniZoomFrame;
    }
    ::testing::AssertionResult WaitForFrames() {
        // Waits for both frames, whichever one was started, and is met at once when neither is
        // moving. A test that needs an animation to have begun must check that first.
        return game.RunUntil([&] { return !big->IsAnimating() && !mini->IsAnimating(); }, "the zoom animations");
    }
    // Moves the mouse to a point of the scene canvas.
    void MoveToScene(int x, int y) { game.MoveTo(x + GetWidescreenOffset(), y); }
    // The assertion leaves only this helper: a picture that can't be saved fails the test, but the
    // calling test goes on.
    void Shot(const std::string& name) {
        ASSERT_TRUE(game.SaveScreen(VF_BINARY_DIR "/test-output/zoom/" + name + ".png"));
    }

    TZoomScreenFrame* big = nullptr;
    TZoomScreenFrame* mini = nullptr;
};

} // namespace

TEST_F(ZoomFramesTest, KeysAreBuiltFromTheFramesOwnNumberAndLayoutAndGoWithTheFrame) {
    // The numbers are checked relative to this one, so the test holds wherever the counter stood
    // when the app made its frames.
    const int n = big->GetInstanceNumber();
    EXPECT_EQ(mini->GetInstanceNumber(), n + 1) << "the big frame is made first";
    // In the order of GetKeyNames: button enter, button leave, field enter, field leave. The loop
    // pairs the two lists by index.
    const char* const suffixes[] = {"_close_button_mouse_enter", "_close_button_mouse_leave", "_field_mouse_enter",
                                    "_field_mouse_leave"};
    for (TZoomScreenFrame* frame : {big, mini}) {
        ASSERT_EQ(frame->GetKeyNames().size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(frame->GetKeyNames()[i],
                      std::to_string(frame->GetInstanceNumber()) + "_" + frame->GetLayoutPath() + suffixes[i]);
            EXPECT_TRUE(kvRegisterCallback::IsRegistered(frame->GetKeyNames()[i]));
        }
    }
    // Written out in full for one key of each frame, so that a wrong layout path is caught even
    // though the loop builds its expectation from GetLayoutPath.
    EXPECT_EQ(big->GetKeyNames()[0], std::to_string(n) + "_screen\\zoomframe\\layout.xml_close_button_mouse_enter");
    EXPECT_EQ(mini->GetKeyNames()[2], std::to_string(n + 1) + "_screen\\miniZoomFrame\\layout.xml_field_mouse_enter");

    // Copied out of the inner scope, because the names are needed after the frame that owned them
    // is destroyed.
    std::vector<std::string> keys;
    {
        TZoomScreenFrame other("screen\\zoomframe\\layout.xml", "f", "b", "w");
        EXPECT_EQ(other.GetInstanceNumber(), n + 2);
        keys = other.GetKeyNames();
        EXPECT_TRUE(kvRegisterCallback::IsRegistered(keys[3]));
    }
    for (const std::string& key : keys)
        EXPECT_FALSE(kvRegisterCallback::IsRegistered(key)) << key;
}

TEST_F(ZoomFramesTest, TheClipGrowsFromTheScalePointToTheFrameAndShrinksBack) {
    ASSERT_NE(EnterDemo(), nullptr);
    EXPECT_EQ(big->GetClipLayer(), 10);
    big->UpdateLayerClip();
    EXPECT_TRUE(SameRect(GetLayerRect(10), 198, 93, 630, 505)) << "no animation: the frame rectangle";

    // The point the zoom grows out of. It is set before the appear animation starts, and the
    // closing rows show that the frame shrinks back to the same point.
    big->SetScalePoint(429, 567);
    big->SetContentLayout(TDemoScene::ZOOM_LAYOUT);
    big->PlayAppearAnimation();
    AnimationContainer* animation = big->GetZoomAnimation();
    ASSERT_NE(animation, nullptr);
    struct Row {
        int frame;
        int x, y, w, h;
    };
    // Position and size run linearly from the scale point to the frame. At frame 5 of 10, x is 429
    // - 231 / 2 = 313.5, cut to 313, and the height is 505 / 2 = 252.5, cut to 252.
    const Row opening[] = {{0, 429, 567, 0, 0}, {5, 313, 330, 315, 252}, {10, 198, 93, 630, 505}};
    for (const Row& row : opening) {
        // The animation is put on an exact frame instead of being timed by the clock, and the clip
        // is then recomputed from it.
        animation->SetFrame(row.frame, 0, true);
        big->UpdateLayerClip();
        EXPECT_TRUE(SameRect(GetLayerRect(10), row.x, row.y, row.w, row.h))
            << "frame " << row.frame << ": " << RectText(GetLayerRect(10));
    }
    EXPECT_EQ(game.Property("z1_box", "Visible"), "1");
    ASSERT_TRUE(WaitForFrames());
    EXPECT_TRUE(big->IsCloseEnabled());

    big->PlayDisappearAnimation();
    EXPECT_EQ(big->GetFrames(), 10);
    // Fetched again, since the pointer used for the opening belongs to an animation that has
    // ended.
    animation = big->GetZoomAnimation();
    ASSERT_NE(animation, nullptr);
    const Row closing[] = {{0, 198, 93, 630, 505}, {10, 429, 567, 0, 0}};
    for (const Row& row : closing) {
        animation->SetFrame(row.frame, 0, true);
        big->UpdateLayerClip();
        EXPECT_TRUE(SameRect(GetLayerRect(10), row.x, row.y, row.w, row.h))
            << "frame " << row.frame << ": " << RectText(GetLayerRect(10));
    }
    ASSERT_TRUE(WaitForFrames());
    EXPECT_EQ(game.Property("z1_box", "Visible"), "0");
    // Compared with an object of the scene that the zoom does not scale, so a close-up left at its
    // shrunken scale would show up here.
    EXPECT_EQ(game.Property("z1_box", "AnimScale"), game.Property("i_cup1", "AnimScale"))
        << "a hidden close-up is left whole for a later Show";

    // The two frames count their animations on one counter: no two names meet.
    big->PlayAppearAnimation();
    mini->PlayAppearAnimation();
    // Both animations are running at once here, so a shared name would make the two frames collide
    // in the animation manager.
    const std::string first = big->GetZoomAnimation()->GetName(), second = mini->GetZoomAnimation()->GetName();
    EXPECT_EQ(first.rfind("ZoomScreenAppearAnimation", 0), 0u);
    EXPECT_NE(first, second);
}

TEST_F(ZoomFramesTest, TheCloseFieldShowsTheWayBackOnlyOnceTheZoomIsOpen) {
    ASSERT_NE(EnterDemo(), nullptr);
    ASSERT_TRUE(game.Click("Target_zoom_1"));
    ASSERT_TRUE(big->IsAnimating());
    // The close key is on the field from the start of the opening, while the frame is still
    // moving.
    EXPECT_EQ(game.Property("global_zoom_frame_close_field2", "OnClickCallback"), "S90_ZOOM1_CLOSE");
    MoveToScene(512, 540);   // inside the frame, off the zone and the close-up's cup
    // Set by hand after the first move, so that only the move onto the field could change it.
    app->m_Cursor.SetKind(13);
    MoveToScene(40, 40);   // onto the close field while the frame opens
    EXPECT_EQ(app->m_Cursor.GetKind(), 13) << "unchanged while the zoom opens";
    ASSERT_TRUE(WaitForFrames());
    // The mouse has not moved since, so the end of the opening has to update the cursor by itself.
    EXPECT_EQ(app->m_Cursor.GetKind(), 5) << "the mouse was already over the field when the zoom opened";
    MoveToScene(512, 380);   // inside the frame: the close-up, not the field
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    // The frame spans x 198 to 828, so 960 is to its right and back on the field.
    MoveToScene(960, 380);
    EXPECT_EQ(app->m_Cursor.GetKind(), 5);

    // The close button plays its hover animations and closes the zoom.
    ASSERT_TRUE(game.Click("global_zoom_frame_close_button2"));
    EXPECT_TRUE(game.LogContains("screen\\zoomframe\\animations\\mouse_enter.xml ;"));
    // The scene counts the zoom as closed as soon as the button is pressed; the frame's widget is
    // hidden only when the disappear animation ends.
    EXPECT_FALSE(FindScene<TDemoScene>(app, STATE_SCREEN_01)->IsZoomOpen(0));
    EXPECT_EQ(big->GetCloseCallback(), "");
    ASSERT_TRUE(WaitForFrames());
    EXPECT_EQ(game.Property("global_zoom_frame2", "Visible"), "0");
}

TEST_F(ZoomFramesTest, ASolvedZoomClosesItselfOverThirtyFrames) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(game.Click("Target_zoom_2"));
    ASSERT_TRUE(WaitForFrames());
    ASSERT_TRUE(scene->IsZoomOpen(1));
    ASSERT_TRUE(game.Click("z2_gem"));
    EXPECT_TRUE(mini->IsCompletionEffectPlaying());
    EXPECT_FALSE(mini->IsCloseEnabled());
    EXPECT_EQ(game.Property("global_minizoom_close_field", "OnClickCallback"), "") << "no close meanwhile";
    EXPECT_EQ(game.Property("tail_glow", "Visible"), "1");
    ASSERT_TRUE(game.RunUntil([&] { return !mini->IsCompletionEffectPlaying(); }, "the completion"));
    EXPECT_EQ(game.Property("tail_glow", "Visible"), "0");
    // By the time the effect reports its end, the close key has run and the slow disappear
    // animation has started, so no further step is needed before the next check.
    EXPECT_FALSE(scene->IsZoomOpen(1)) << "the completion ran the close key";
    ASSERT_TRUE(mini->IsAnimating());
    EXPECT_EQ(mini->GetFrames(), 30);
    int passes = 0;
    // The bound of 200 passes keeps an animation that never ends from hanging the test. The
    // expected count is 1 second / 10 ms = 100, with 5 either way for rounding.
    while (mini->IsAnimating() && passes < 200) {
        game.Step();
        ++passes;
    }
    EXPECT_GE(passes, 95) << "30 frames at 30 frames a second, in 10 ms passes";
    EXPECT_LE(passes, 105);
    EXPECT_EQ(game.Property("z2_backdrop", "Visible"), "0");

    // The next close is an ordinary one again.
    ASSERT_TRUE(game.Click("Target_zoom_1"));
    ASSERT_TRUE(WaitForFrames());
    // Runs the close key directly, without the mouse. The big frame must take its usual 10 frames
    // although the small one has just used 30.
    kvRegisterCallback::Run("S90_ZOOM1_CLOSE", nullptr);
    EXPECT_EQ(big->GetFrames(), 10);
    EXPECT_FALSE(mini->IsCompleted());
}

TEST_F(ZoomFramesTest, AMissingCompletionAnimationStillClosesTheZoomOnTheNextStep) {
    ASSERT_NE(EnterDemo(), nullptr);
    TZoomScreenFrame frame("screen\\zoomframe\\layout.xml", "global_zoom_frame_close_field2",
                           "global_zoom_frame_close_button2", "global_zoom_frame2");
    // The completion names a file that does not exist, so there is no animation whose end could
    // run the close key.
    frame.SetEffectFiles("", "", nullptr, "screen\\no_such_completion.xml");
    int runs = 0, freed = 0;
    CountingCallback* close = new CountingCallback(&runs, &freed);
    ASSERT_TRUE(kvRegisterCallback::Register("ZOOMTEST_CLOSE", close));
    frame.SetCloseCallback("ZOOMTEST_CLOSE");
    frame.PlayCompletion();
    EXPECT_EQ(runs, 0) << "never inside the call";
    game.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(frame.IsCompleted());
    // Unregistered before it is deleted, so the registry never holds a dangling pointer. The test
    // owns this callback, unlike those handed to SetOnHide.
    kvRegisterCallback::Unregister("ZOOMTEST_CLOSE");
    delete close;
}

TEST_F(ZoomFramesTest, TheOnHideCallbackRunsOnceAndIsFreedOrIsFreedUnrunByALayoutLoad) {
    ASSERT_NE(EnterDemo(), nullptr);
    int runs = 0, freed = 0;
    // The frame takes ownership: it deletes the callback after running it, or unrun when the
    // layout is loaded. The second Hide finds nothing left to run.
    big->SetOnHide(new CountingCallback(&runs, &freed));
    big->Hide();
    big->Hide();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(freed, 1);

    big->SetOnHide(new CountingCallback(&runs, &freed));
    big->LoadFrameLayout();
    EXPECT_EQ(runs, 1) << "dropped unrun";
    EXPECT_EQ(freed, 2);

    // After an animated close it runs at the end of the disappear animation.
    big->SetContentLayout(TDemoScene::ZOOM_LAYOUT);
    big->PlayAppearAnimation();
    ASSERT_TRUE(WaitForFrames());
    big->SetOnHide(new CountingCallback(&runs, &freed));
    big->PlayDisappearAnimation();
    // Still the count from the first part, as starting the disappear animation must not run the
    // callback.
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(WaitForFrames());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(freed, 3);
}

TEST_F(ZoomFramesTest, BothZoomsOpenAndCloseByTheMouseAndOneIsSolved) {
    const std::string folder = VF_BINARY_DIR "/test-output/zoom/";
    // Pictures of an earlier run are removed, so the check at the end can only be met by one saved
    // in this run.
    std::filesystem::remove_all(folder);
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    game.Step(60);
    Shot("1_scene_with_tutorial");

    // The big close-up: opened by its zone, half grown, open, closed by the field.
    ASSERT_TRUE(game.Click("Target_zoom_1"));
    // 17 passes of 10 ms are 170 ms, about 5 of the opening's 10 frames.
    game.Step(17);
    Shot("2_big_zoom_opening");
    ASSERT_TRUE(WaitForFrames());
    game.Step();
    Shot("3_big_zoom_open");
    // x 190 is 8 pixels left of the clip rectangle, which starts at 198, so the border is drawn
    // outside the area that clips the close-up.
    ASSERT_TRUE(game.PixelIs(GetWidescreenOffset() + 190, 300, 0xffc8a060, 8)) << "the frame's border";
    ASSERT_TRUE(game.Click("z1_cup"));   // the close-up takes its own clicks
    EXPECT_TRUE(scene->IsZoomOpen(0));
    game.ClickAt(GetWidescreenOffset() + 960, 380);
    EXPECT_FALSE(scene->IsZoomOpen(0));
    ASSERT_TRUE(WaitForFrames());

    // Left and entered again: the frames find the new layouts by their paths.
    app->SetState(STATE_SCREEN_01);
    game.Step(60);
    // Looked up again after the state change instead of keeping the earlier pointer.
    scene = FindScene<TDemoScene>(app, STATE_SCREEN_01);

    // The small close-up: opened and closed by its button, then opened again and solved by its gem.
    ASSERT_TRUE(game.Click("Target_zoom_2"));
    ASSERT_TRUE(WaitForFrames());
    game.Step();
    Shot("4_small_zoom_open");
    ASSERT_TRUE(game.Click("global_minizoom_close_button"));
    EXPECT_FALSE(scene->IsZoomOpen(1));
    ASSERT_TRUE(WaitForFrames());
    // Closed by the button without being solved, the gem is hidden along with its close-up but not
    // taken, so the zone opens it again.
    EXPECT_EQ(game.Property("z2_gem", "Visible"), "0");
    ASSERT_TRUE(game.Click("Target_zoom_2"));
    ASSERT_TRUE(WaitForFrames());
    ASSERT_TRUE(game.Click("z2_gem"));
    game.Step(10);
    Shot("5_small_zoom_solved");
    // Both conditions are needed: the first holds the wait through the completion, before the
    // disappear animation has started, and the second through that animation.
    ASSERT_TRUE(game.RunUntil([&] { return !scene->IsZoomOpen(1) && !mini->IsAnimating(); }, "the solved close"));
    game.Step();
    Shot("6_scene_after");
    EXPECT_TRUE(scene->m_bGemTaken);
    // Once solved, the zone is hidden, so the close-up can't be opened from the scene again.
    EXPECT_EQ(game.Property("Target_zoom_2", "Visible"), "0");

    // Reopened by hand and closed by its button; the gem stays taken across a visit.
    app->SetState(STATE_MAIN_MENU);
    scene = EnterDemo();
    EXPECT_TRUE(scene->m_bGemTaken);
    EXPECT_TRUE(std::filesystem::exists(folder + "4_small_zoom_open.png"));
}

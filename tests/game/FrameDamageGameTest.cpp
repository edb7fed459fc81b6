// The game's frames drawn only where they changed are the frames a whole redraw gives: the
// frame recorder checks every frame of these moments against a whole redraw of the same
// frame, and the screen the tests read is the very same one. A table of moments, played in
// order through clicks: the boot to the main menu with its fog and bats, the mouse over the
// menu, the options and difficulty dialogs, the demo scene entered, its close-ups opened
// and closed, hidden objects clicked, a zoomed screen.

#include "engine/kvMath.h"
#include "engine/kvWidget.h"
#include "game/gameplay/demo/DemoScene.h"
#include "tests/support/DemoSceneTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One step of the played sequence. Its play function returns an assertion result rather than
// asserting itself, so the failure text travels up to PlayAll, which adds the moment's name.
struct Moment {
    const char* name;
    std::function<::testing::AssertionResult()> play;
};

class FrameDamageGameTest : public vftest::DemoSceneTest {
protected:
    // Plays the moments in order and returns at the first one that fails or leaves a mismatched
    // frame, since each moment starts from the screen the previous one left. The mismatch count is
    // the recorder's running total, so checking it after each moment names the first one that
    // broke it.
    void PlayAll(const std::vector<Moment>& moments) {
        Sexy::FrameRecorder& recorder = app->GetFrameRecorder();
        for (const Moment& m : moments) {
            const int checkedBefore = recorder.GetCheckedFrames();
            ASSERT_TRUE(m.play()) << m.name;
            // Without this a moment in which no frame was checked would pass with zero mismatches.
            EXPECT_GT(recorder.GetCheckedFrames(), checkedBefore) << m.name;
            ASSERT_EQ(recorder.GetMismatchedFrames(), 0) << "a frame of " << m.name << " differs from its whole redraw";
        }
    }
    // Passes one by one: the display shows the frame as drawn, every pixel that changed lies
    // in what the pass presented, and a pass that presented nothing changed nothing.
    ::testing::AssertionResult Steps(int passes) {
        for (int i = 0; i < passes; ++i) {
            // This has to be a copy: the screen is drawn anew by the step below, and a reference
            // would compare the new frame with itself.
            const Sexy::MemoryImage before = game.Screen();
            const int presents = app->GetHeadlessBackend()->mPresentCount;
            game.Step();
            const Sexy::MemoryImage& after = game.Screen();
            // After a size change the pixels of the two frames no longer correspond, so this pass
            // is left out of the comparison.
            if (after.GetWidth() != before.GetWidth() || after.GetHeight() != before.GetHeight())
                continue;
            const Sexy::MemoryImage& shown = app->GetHeadlessBackend()->mShown;
            // The sizes are compared first so that memcmp, at 4 bytes a pixel, stays inside both
            // images.
            if (shown.GetWidth() != after.GetWidth() || shown.GetHeight() != after.GetHeight() ||
                std::memcmp(shown.GetBits(), after.GetBits(),
                            size_t(after.GetWidth()) * size_t(after.GetHeight()) * 4) != 0)
                return ::testing::AssertionFailure() << "the display does not show the frame as drawn";
            // The rectangles describe the last present, which may belong to an earlier pass. They
            // count only if the present count moved during this step; otherwise any changed pixel
            // is a failure.
            const bool presented = app->GetHeadlessBackend()->mPresentCount != presents;
            const std::vector<Sexy::Rect>& rects = app->GetHeadlessBackend()->mLastPresentedRects;
            for (int y = 0; y < after.GetHeight(); ++y)
                for (int x = 0; x < after.GetWidth(); ++x) {
                    if (after.GetPixel(x, y) == before.GetPixel(x, y))
                        continue;
                    // Within this loop the name means whether the pixel was covered by a presented
                    // rectangle, and hides the image of the same name above.
                    bool shown = false;
                    for (const Sexy::Rect& r : rects)
                        shown = shown || (presented && r.Contains(x, y));
                    if (!shown)
                        return ::testing::AssertionFailure()
                               << "pixel (" << x << ", " << y << ") changed but was not presented";
                }
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(FrameDamageGameTest, EveryFrameFromTheMenuThroughTheDemoSceneEqualsItsWholeRedraw) {
    Sexy::FrameRecorder& recorder = app->GetFrameRecorder();
    // Checking must be on before the first moment, because PlayAll expects the checked count to
    // rise in each one.
    recorder.SetChecking(true);
    // Filled in by the zoom moment and used again by the overlay moment, so those two must keep
    // their order. A failed lookup stops PlayAll before the overlay moment could use the null
    // pointer.
    kvWidget* screen = nullptr;
    PlayAll({
        {"the menu's fade-in", [&] { return game.RunUntil([&] { return !app->m_pMenu->IsBusy(); }, "the fade-in"); }},
        {"the fog and the bats with the mouse still", [&] { return Steps(150); }},
        {"the mouse over the menu's buttons",
         [&] {
             // Twelve stops on a slanting line from (300, 200) to (740, 585), each held for 4
             // passes, 48 in all.
             for (int i = 0; i < 12; ++i) {
                 game.MoveTo(300 + 40 * i, 200 + 35 * i);
                 if (auto r = Steps(4); !r)
                     return r;
             }
             return ::testing::AssertionSuccess();
         }},
        {"the options dialog opened and closed",
         [&] {
             if (auto r = game.Click("MENU_options"); !r)
                 return r;
             if (auto r = Steps(60); !r)
                 return r;
             if (auto r = game.Click("options_button_ok"); !r)
                 return r;
             return Steps(40);
         }},
        {"the difficulty dialog and a new game",
         [&] {
             if (auto r = game.Click("MENU_play"); !r)
                 return r;
             if (auto r = Steps(40); !r)
                 return r;
             if (auto r = game.Click("difficulty_checkbox_1"); !r)
                 return r;
             if (auto r = Steps(10); !r)
                 return r;
             return game.Click("difficulty_OK");
         }},
        {"the way into the demo scene",
         [&] {
             if (auto r = game.RunUntilState(STATE_SCREEN_01, 2000); !r)
                 return r;
             // Reaching the state is not enough: the moment also waits until the game is unpaused
             // and the loading picture is gone, so that the following clicks meet a running scene.
             return game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the scene");
         }},
        {"the scene with its tutorial step", [&] { return Steps(80); }},
        {"the big close-up opening and closing",
         [&] {
             if (auto r = game.Click("Target_zoom_1"); !r)
                 return r;
             if (auto r = Steps(80); !r)
                 return r;
             if (auto r = game.Click("global_zoom_frame_close_button2"); !r)
                 return r;
             return Steps(80);
         }},
        {"hidden objects clicked and flying to the list",
         [&] {
             TDemoScene* scene = FindScene<TDemoScene>(app, STATE_SCREEN_01);
             if (scene == nullptr)
                 return ::testing::AssertionFailure() << "no demo scene";
             int clicked = 0;
             for (const HiddenObject& record : scene->GetHiddenObjects())
                 for (const HiddenObjectInstance& instance : record.instances)
                     if (clicked < 3 && game.Click(instance.widget)) {
                         ++clicked;
                         if (auto r = Steps(40); !r)
                             return r;
                     }
             return clicked == 3 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << clicked;
         }},
        {"the screen zoomed in on a point, held and let go",
         [&] {
             screen = FindWidget("Screen");
             if (screen == nullptr)
                 return ::testing::AssertionFailure() << "no Screen widget";
             screen->SetPropertyTextByName("ScalePointX", "300", 0);
             screen->SetPropertyTextByName("ScalePointY", "250", 0);
             // The repeated 1.75 sets the scale it already has, so those six passes run with an
             // unchanged zoom between two changes.
             for (const char* scale : {"1.1", "1.4", "1.75", "1.75", "2"}) {
                 screen->SetPropertyTextByName("Scale", scale, 0);
                 if (auto r = Steps(6); !r)
                     return r;
             }
             game.MoveTo(500, 400);
             if (auto r = Steps(20); !r)
                 return r;
             // Back to normal size, so the overlay moment starts from an unzoomed screen.
             screen->SetPropertyTextByName("Scale", "1", 0);
             return Steps(20);
         }},
        {"the screen's overlay colour",
         [&] {
             screen->SetPropertyTextByName("OverlayColor", "0x40203040", 0);
             if (auto r = Steps(10); !r)
                 return r;
             screen->SetPropertyTextByName("OverlayColor", "0", 0);
             return Steps(10);
         }},
    });
    // The moments ask for 798 passes through Steps alone, besides the waits, so 500 leaves room
    // for passes that check no frame.
    EXPECT_GT(recorder.GetCheckedFrames(), 500);

    // With the scene still, a pass draws no more than what moves in it.
    EXPECT_TRUE(Steps(30));
    // Equality with a whole redraw would also hold if everything were redrawn each time. Fewer
    // draws than records shows that the last frame really was drawn in part.
    EXPECT_LT(recorder.GetLastDrawCount(), recorder.GetLastRecordCount());
}

}   // namespace

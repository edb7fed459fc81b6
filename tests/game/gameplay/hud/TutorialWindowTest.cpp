// The tutorial window (where the arrow and the frame go, the skip key, a second step, its
// save element) and the map's hover animations, over the booted game in the demo scene.

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "platform/Widget.h"
#include "tests/support/CountingCallback.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

using vftest::CountingCallback;
using vftest::GameHarness;

namespace {

// The tests share a booted game and reach the window through the pointer that SetUp takes from the
// app. Those about placement or steps enter the demo scene first, because entry opens the scene's
// own step, then drive the window by clicks or direct Show and Close calls. Closing takes two
// stages that the tests keep apart: m_bTutorialVisible drops at once, while m_bOpened holds until
// the disappear animation has ended. Frames therefore have to be stepped before a step's callback
// or the removal of its layout can be checked.
class TutorialWindowTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // app would be used after a failed start.
        if (HasFatalFailure())
            return;
        tutorial = &app->m_TutorialWindow;
    }
    // std::stoi stops at the first character that is not part of a whole number, so a fraction is
    // cut off; text with no leading number throws and fails the test.
    int Int(const char* widget, const char* property) { return std::stoi(game.Property(widget, property)); }

    TTutorialWindow* tutorial = nullptr;
};

} // namespace

// Needs no fixture: both functions work from the numbers passed in, without a booted game.
TEST(TutorialPlacementTest, TheQuadrantTurnsTheArrowAndTheFrameStaysOnTheCanvas) {
    struct Row {
        int cx, cy, fw, fh;
        int angle, x, y;
        const char* what;
    };
    // Each row gives the target's centre, the frame's size, then the expected angle and top left
    // corner. The frame starts 173 right of the centre, or ends 174 left of it, and lies 75 below
    // or above. Row one: 100 + 173 = 273 and 100 + 75 = 175. Row three: 1000 - 174 - 320 = 506.
    // Row five would give 520 - 174 - 400 = -54, so it is held at 0; row six would give 673 and
    // 455, held at 1024 - 400 = 624 and 768 - 400 = 368.
    const Row rows[] = {
        {100, 100, 320, 150, -210, 273, 175, "upper left: right of and below"},
        {100, 700, 320, 150, 210, 273, 475, "lower left: right of and above"},
        {1000, 100, 320, 150, 30, 506, 175, "upper right: left of and below"},
        {900, 600, 320, 150, -30, 406, 375, "lower right: left of and above"},
        {520, 100, 400, 150, 30, 0, 175, "near the middle on the right: never below 0"},
        {500, 380, 400, 400, -210, 624, 368, "pushed back: at most 1024 and 768 minus the size"},
        {512, 384, 320, 150, -30, 18, 159, "the middle counts as the lower right"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TutorialArrowAngle(row.cx, row.cy), row.angle) << row.what;
        // No row expects a negative position, so an output left unwritten shows up as a mismatch.
        int x = -1, y = -1;
        TutorialFramePosition(row.cx, row.cy, row.fw, row.fh, &x, &y);
        EXPECT_EQ(x, row.x) << row.what;
        EXPECT_EQ(y, row.y) << row.what;
    }
}

TEST_F(TutorialWindowTest, TheStepPointsAtItsTargetFromTheSideFacingTheMiddle) {
    ASSERT_NE(EnterDemo(), nullptr);
    ASSERT_TRUE(tutorial->m_bTutorialVisible) << "the demo's step shows on entry";
    EXPECT_EQ(tutorial->m_strTarget, "Target_zoom_1");
    EXPECT_EQ(game.Property("tut_text", "Text"), "Click the zone to look closer.");
    game.Step(40);   // past the 10 frames of the appear animation
    // The zone's centre (840, 220) lies in the upper right quarter.
    EXPECT_EQ(Int("tut_arrow", "Rotate"), 30);
    // The same rule as in the placement table: 840 - 174 - 320 = 346 and 220 + 75 = 295. The text
    // and the skip button sit at fixed offsets from this corner (346 + 20 = 366, 295 + 16 = 311,
    // 346 + 200 = 546), while tut_anticlick follows the target itself, 80 left of and above its
    // centre.
    EXPECT_EQ(Int("tut_frame", "OffsetLeft"), 346);
    EXPECT_EQ(Int("tut_frame", "OffsetTop"), 295);
    EXPECT_EQ(Int("tut_text", "Left"), 366);
    EXPECT_EQ(Int("tut_text", "Top"), 311);
    EXPECT_EQ(Int("tut_skip", "Left"), 546);
    EXPECT_EQ(Int("tut_anticlick", "Left"), 760);
    EXPECT_EQ(Int("tut_anticlick", "Top"), 140);
    EXPECT_EQ(game.Property("tut_frame", "Color"), "0xffffffff") << "the appear animation brought the colour in";
    // The arrow swings 40 to 80 units off the target along its line, here up and to the left.
    const float left = std::stof(game.Property("tut_arrow", "Left"));
    // Adding 32 goes from the arrow's left edge to its centre. The arrow is moving, so only a
    // range can be checked: left of 840, and no further than the 80 unit swing plus 64 of slack,
    // which is 696.
    const float centre = left + 32.0f;
    EXPECT_GT(centre, 840.0f - 80.0f - 64.0f);
    EXPECT_LT(centre, 840.0f);

    // Opening the close-up ends the step: the layout goes after the disappear animation and the
    // inventory bar opens.
    ASSERT_TRUE(game.Click("Target_zoom_1"));
    EXPECT_FALSE(tutorial->m_bTutorialVisible);
    EXPECT_TRUE(tutorial->m_bOpened);
    ASSERT_TRUE(game.RunUntil([&] { return !tutorial->m_bOpened; }, "the step's close"));
    EXPECT_FALSE(game.HasWidget("tut_text"));
    EXPECT_TRUE(app->m_Inventory.IsHudOpen()) << "the bar opened";
}

TEST_F(TutorialWindowTest, SkipSwitchesTutorialsOffAndTheStepsCallbackStillRuns) {
    ASSERT_NE(EnterDemo(), nullptr);
    int runs = 0, freed = 0;
    // Show takes over the callback it is given. The two counters tell running from freeing, so a
    // callback dropped without a run can be told from one that ran.
    tutorial->Show("Take the lamp.", "i_lamp", new CountingCallback(&runs, &freed));
    EXPECT_EQ(freed, 0);
    game.Step(20);
    ASSERT_TRUE(game.Click("tut_skip"));
    EXPECT_FALSE(tutorial->IsEnabled());
    EXPECT_FALSE(tutorial->m_bTutorialVisible);
    EXPECT_EQ(runs, 0) << "not before the disappear animation ends";
    ASSERT_TRUE(game.RunUntil([&] { return !tutorial->m_bOpened; }, "the step's close"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(freed, 1);

    // While off, a step only runs its callback.
    tutorial->Show("Take the cup.", "i_cup1", new CountingCallback(&runs, &freed));
    // No frame is stepped after Show, so with tutorials off the callback is run and freed inside
    // the call itself.
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(freed, 2);
    EXPECT_FALSE(tutorial->m_bTutorialVisible);
    EXPECT_FALSE(game.HasWidget("tut_text"));

    // Entered again with tutorials off: no step.
    app->SetState(STATE_MAIN_MENU);
    EnterDemo();
    EXPECT_FALSE(game.HasWidget("tut_text"));
    tutorial->SetEnabled(true);
    EXPECT_TRUE(tutorial->IsEnabled());
}

TEST_F(TutorialWindowTest, ASecondStepFreesTheFirstStepsCallbackUnrun) {
    ASSERT_NE(EnterDemo(), nullptr);
    int runs = 0, freed = 0;
    tutorial->Show("Take the lamp.", "i_lamp", new CountingCallback(&runs, &freed));
    tutorial->Show("Take the cup.", "i_cup1", new CountingCallback(&runs, &freed));
    EXPECT_EQ(runs, 0);
    // The one freed is the first step's callback, replaced while its step was still open. Only the
    // second is left to run when the close ends, which makes the final counts one run and two
    // freed.
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(tutorial->m_strTarget, "i_cup1");
    EXPECT_EQ(game.Property("tut_text", "Text"), "Take the cup.");
    tutorial->Close();
    ASSERT_TRUE(game.RunUntil([&] { return !tutorial->m_bOpened; }, "the step's close"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(freed, 2);
}

TEST_F(TutorialWindowTest, TheElementKeepsTheThreeFlagsAndAMissingFlagKeepsItsValue) {
    TiXmlElement root("GameApp");
    tutorial->m_bOpened = true;
    tutorial->m_bDisabled = false;
    tutorial->m_bTutorialVisible = true;
    tutorial->SaveState(&root);
    // Saving twice into the same root checks that the second save replaces the element of the
    // first.
    tutorial->SaveState(&root);
    TiXmlElement* element = root.FirstChildElement("TutorialWindow");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->NextSiblingElement("TutorialWindow"), nullptr) << "replaced, not added";
    EXPECT_STREQ(element->Attribute("version"), "1");
    EXPECT_STREQ(element->Attribute("m_bOpened"), "1");
    EXPECT_STREQ(element->Attribute("m_bDisabled"), "0");
    EXPECT_STREQ(element->Attribute("m_bTutorialVisible"), "1");

    element->RemoveAttribute("m_bOpened");
    element->SetAttribute("m_bDisabled", 1);
    // A version other than the 1 that SaveState writes does not stop the load: the two flags still
    // present are read below.
    element->SetAttribute("version", 7);
    tutorial->m_bOpened = false;
    tutorial->m_bTutorialVisible = false;
    tutorial->LoadState(&root);
    EXPECT_FALSE(tutorial->m_bOpened) << "missing: unchanged";
    EXPECT_TRUE(tutorial->m_bDisabled);
    EXPECT_TRUE(tutorial->m_bTutorialVisible);

    TiXmlElement empty("GameApp");
    tutorial->LoadState(&empty);
    EXPECT_TRUE(tutorial->m_bDisabled) << "no element: unchanged";
}

// ---- Map -------------------------------------------------------------------------------------

TEST_F(TutorialWindowTest, AMapIconEnteredAndLeftQuicklyRunsTwoHoverAnimationsThatEachGo) {
    ASSERT_NE(EnterDemo(), nullptr);
    TMap& map = app->m_Map;
    EXPECT_FALSE(map.IsOpen());
    kvWidget* icon = FindWidget("Target_zoom_2");
    ASSERT_NE(icon, nullptr);
    const size_t before = gAnimationManager->GetContainers().size();
    kvRegisterCallback::Run("map_icon_mouse_enter", icon);
    kvRegisterCallback::Run("map_icon_mouse_leave", icon);
    // The counter is raised before it names an animation, so after two callbacks it holds the
    // second name and one less is the first. Starting from 0, enter would make "1" and leave "2".
    // No frame runs between them, so both exist at once.
    const std::string in = std::to_string(map.m_iAnimationCounter - 1), out = std::to_string(map.m_iAnimationCounter);
    ASSERT_NE(gAnimationManager->FindAnimation(in), nullptr);
    ASSERT_NE(gAnimationManager->FindAnimation(out), nullptr);
    EXPECT_EQ(gAnimationManager->GetContainers().size(), before + 2);
    EXPECT_EQ(gAnimationManager->FindAnimation(in)->GetTracks().count("Target_zoom_2|Scale"), 1u);
    game.Step(40);
    EXPECT_EQ(gAnimationManager->FindAnimation(in), nullptr);
    EXPECT_EQ(gAnimationManager->FindAnimation(out), nullptr);
    const float scale = std::stof(game.Property("Target_zoom_2", "Scale"));
    // Both animations drive the same scale, so either end value is accepted.
    EXPECT_TRUE(scale == 0.95f || scale == 1.0f) << scale;

    // Hover is never enabled: the close field keeps the cursor.
    app->m_Cursor.SetKind(13);
    // Kind 13 is set beforehand as a marker: enter must leave it alone, while leave still puts the
    // cursor back to kind 1.
    kvRegisterCallback::Run("map_close_button_mouse_enter", icon);
    EXPECT_EQ(app->m_Cursor.GetKind(), 13);
    kvRegisterCallback::Run("map_close_button_mouse_leave", icon);
    EXPECT_EQ(app->m_Cursor.GetKind(), 1);
    // Nothing is checked after this call; it only has to return.
    kvRegisterCallback::Run("map_icon_mouse_up", icon);
}

TEST_F(TutorialWindowTest, ThePiecesMovedBySomethingElseAreBackInTheNextFrameAndFollowTheirTarget) {
    ASSERT_NE(EnterDemo(), nullptr);
    game.Step(40);
    ASSERT_TRUE(game.RunUntil([&] { return bool(game.Shown("tut_skip")); }, "the skip button on show"));
    ASSERT_TRUE(game.Shown("tut_text"));
    const Sexy::Widget* skip = FindWidget("tut_skip")->GetSexyWidget();
    const int sx = int(skip->mX) + skip->mWidth / 2, sy = int(skip->mY) + skip->mHeight / 2;
    // Taken before anything is moved, so that the later comparison covers what is drawn and not
    // just the property values.
    const uint32_t skipPixel = game.PixelAt(sx, sy);

    // Something other than the window moves its pieces.
    FindWidget("tut_skip")->SetPropertyTextByName("Left", "0", 0);
    FindWidget("tut_text")->SetPropertyTextByName("Top", "700", 0);
    FindWidget("tut_frame")->SetPropertyTextByName("OffsetLeft", "0", 0);
    FindWidget("tut_anticlick")->SetPropertyTextByName("Left", "5", 0);
    game.Step();
    // These are the positions the demo's step has from its target at (840, 220), so one frame is
    // enough to undo each outside change.
    EXPECT_EQ(Int("tut_skip", "Left"), 546);
    EXPECT_EQ(Int("tut_text", "Top"), 311);
    EXPECT_EQ(Int("tut_frame", "OffsetLeft"), 346);
    EXPECT_EQ(Int("tut_anticlick", "Left"), 760);
    EXPECT_TRUE(game.Shown("tut_skip"));
    EXPECT_TRUE(game.Shown("tut_text"));
    EXPECT_TRUE(game.PixelIs(sx, sy, skipPixel)) << "the skip button drawn where it was";

    // The target moved: everything follows it in the next frame, and holds there.
    const int targetLeft = Int("Target_zoom_1", "Left");
    FindWidget("Target_zoom_1")->SetPropertyTextByName("Left", std::to_string(targetLeft - 100), 0);
    game.Step();
    EXPECT_EQ(Int("tut_anticlick", "Left"), 660);
    // Further frames must not shift it again: the position comes from where the target is now, 760
    // - 100 = 660, and does not add up from frame to frame.
    game.Step(3);
    EXPECT_EQ(Int("tut_anticlick", "Left"), 660);
    EXPECT_TRUE(game.Shown("tut_skip"));
}

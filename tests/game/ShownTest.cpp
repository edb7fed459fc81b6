// The harness's view of the drawn frame: Shown holds only for what the player really sees at
// a widget's centre, and NotOneColour catches the black (or any one-colour) screen. Each case
// changes one thing on the main menu, draws a frame and asks again.

#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vftest::GameHarness;

class ShownTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU, 4000));
        ASSERT_TRUE(game.RunUntilIdle());
    }
    void Set(const char* widget, const char* property, const std::string& value) {
        kvWidget* w = FindWidget(widget);
        ASSERT_NE(w, nullptr) << widget;
        w->SetPropertyTextByName(property, value, 0);
    }
    // The failure text of Shown after one more frame, "" when it holds.
    std::string Why(const char* widget) {
        game.Step();
        ::testing::AssertionResult shown = game.Shown(widget);
        return shown ? std::string() : std::string(shown.message());
    }

    GameHarness game;
};

TEST_F(ShownTest, TheMenuAtRestShowsItsButtonsAndIsNotOneColour) {
    EXPECT_TRUE(game.NotOneColour());
    for (const char* name : {"MENU_play_text", "MENU_options_text", "MENU_exit_text", "MENU_changeplayer"})
        EXPECT_TRUE(game.Shown(name)) << name;
    // The button's caption is drawn over the middle of the button.
    EXPECT_FALSE(game.Shown("MENU_play"));
    EXPECT_FALSE(game.Shown("no_such_widget"));
}

TEST_F(ShownTest, EachWayOfNotBeingSeenIsToldApart) {
    struct Row {
        const char* widget;
        const char* property;
        const char* value;
        const char* told;   // a part of the failure text
        const char* what;
    };
    const Row rows[] = {
        {"MENU_play_text", "Visible", "0", "it is hidden", "hidden"},
        {"MENU_play_text", "Color", "0x00ffffff", "fully transparent", "transparent"},
        {"MENU_fade", "Color", "0xffffffff", "\"MENU_fade\" is drawn over", "covered by a later widget"},
        {"MENU_play_text", "Left", "2000", "outside the screen", "off the canvas"},
        {"MENU_play_text", "OffsetTop", "2000", "outside the screen", "drawn off the canvas"},
        {"Screen", "OverlayColor", "0xff000000", "the screen's overlay", "under the screen's overlay"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string before = game.Property(row.widget, row.property);
        Set(row.widget, row.property, row.value);
        const std::string why = Why("MENU_play_text");
        EXPECT_NE(why.find(row.told), std::string::npos) << why;
        Set(row.widget, row.property, before);
        EXPECT_EQ(Why("MENU_play_text"), "") << "shown again once undone";
    }
}

TEST_F(ShownTest, AnOpaqueOverlayMakesTheFrameOneColourAndThePointerCoversNothing) {
    Set("Screen", "OverlayColor", "0xff000000");
    game.Step();
    EXPECT_FALSE(game.NotOneColour());
    Set("Screen", "OverlayColor", "0x00000000");
    // The mouse pointer drawn over the button's caption does not hide it.
    kvWidget* caption = FindWidget("MENU_play_text");
    ASSERT_NE(caption, nullptr);
    game.MoveTo(int(caption->GetLeft()) + caption->GetWidth() / 2 + GetWidescreenOffset(),
                int(caption->GetTop()) + caption->GetHeight() / 2);
    game.Step();
    EXPECT_TRUE(game.NotOneColour());
    EXPECT_TRUE(game.Shown("MENU_play_text"));
}

} // namespace

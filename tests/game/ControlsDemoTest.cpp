// The stock controls demo over the booted game, driven by its named widgets as a player
// would: the values are read back through the widgets' properties and the framework
// controls.

#include "engine/kvCallback.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "platform/Checkbox.h"
#include "platform/EditWidget.h"
#include "platform/ListWidget.h"
#include "platform/Slider.h"
#include "platform/WidgetManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using vftest::GameHarness;

class ControlsDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU, 4000));
        kvRegisterCallback::Register("ControlsDemoListClick", &m_OnListClick);
        UnloadAllLayouts();
        ASSERT_TRUE(game.LoadLayout("demo\\controls.xml"));
        // The slider takes its pictures at its first paint.
        game.Step(2);
    }
    void TearDown() override { kvRegisterCallback::Unregister("ControlsDemoListClick"); }
    void OnListClick(void* arg) {
        (void)arg;
        ++m_iListClicks;
    }
    template <class T>
    T* Framework(const char* name) {
        kvWidget* w = FindWidget(name);
        return w ? dynamic_cast<T*>(w->GetSexyWidget()) : nullptr;
    }

    GameHarness game;
    TkvFunctor<ControlsDemoTest> m_OnListClick{this, &ControlsDemoTest::OnListClick};
    int m_iListClicks = 0;
};

TEST_F(ControlsDemoTest, EachControlAnswersThePlayerAndReadsBackThroughItsProperties) {
    // The check box.
    ASSERT_TRUE(game.Click("controls_checkbox"));
    EXPECT_EQ(game.Property("controls_checkbox", "IsChecked"), "1");
    ASSERT_TRUE(game.Click("controls_checkbox"));
    EXPECT_EQ(game.Property("controls_checkbox", "IsChecked"), "0");

    // The edit field: a click gives it the focus, End and Backspace clear it, typing fills it,
    // a paste adds the clipboard and an undo takes the paste back.
    auto* edit = Framework<Sexy::EditWidget>("controls_edit");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(game.Click("controls_edit"));
    EXPECT_EQ(game.App()->GetWidgetManager()->GetFocusWidget(), edit);
    game.PressKey(Sexy::VK_END_KEY);
    game.Type("\b\b\b\b\b\b\b\b\b");
    game.Type("Ann");
    game.App()->GetHeadlessBackend()->mClipboard = " Lee";
    game.Type("\x16");
    EXPECT_EQ(game.Property("controls_edit", "Text"), "Ann Lee");
    game.Type("\x1a");
    EXPECT_EQ(edit->GetText(), "Ann");

    // The list: the second line.
    ASSERT_TRUE(game.ClickListLine("controls_list", 1));
    auto* list = Framework<Sexy::ListWidget>("controls_list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSelect(), 1);
    EXPECT_EQ(list->GetStringAt(1), "Test 2");
    EXPECT_EQ(m_iListClicks, 1);

    // The slider: the thumb dragged to the middle of its travel.
    auto* slider = Framework<Sexy::Slider>("controls_slider");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->mThumbImage, nullptr);
    const int thumbHalf = slider->mThumbImage->GetWidth() / 2;
    const int travel = slider->mWidth - slider->mThumbImage->GetWidth();
    ASSERT_TRUE(game.Drag("controls_slider", thumbHalf, 15, thumbHalf + travel / 2, 15));
    EXPECT_DOUBLE_EQ(slider->GetValue(), 0.5);
    ASSERT_TRUE(game.Drag("controls_slider", thumbHalf + travel / 2, 15, 2000, 15));
    EXPECT_DOUBLE_EQ(slider->GetValue(), 1.0);
    game.Step(2);
}

} // namespace

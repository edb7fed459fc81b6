// A found object's name in the hidden-object list, as the screen shows it: the slots centre
// their text vertically, and the strike-out bar lies over the letters, not above them.

#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/Hud.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ListStrikeOutTest : public vftest::DemoSceneTest {};

TEST_F(ListStrikeOutTest, AFoundObjectsBarLiesOverItsLetters) {
    TDemoScene* scene = EnterDemo();
    ASSERT_NE(scene, nullptr);
    game.Step(60);   // past the fade-in
    ASSERT_TRUE(game.Click("i_apple"));
    ASSERT_TRUE(game.RunUntil([&] { return scene->FindInstance("i_apple")->bFound; }, "the apple found"));
    game.Step(200);   // the flight's sparks die down
    int slot = 1;
    while (slot <= 12 && app->m_HOList.GetSlot(slot).displayName != "Apple")
        ++slot;
    ASSERT_LE(slot, 12);
    const std::string name = "HOList_Item" + std::to_string(slot);
    ASSERT_EQ(game.Property(name, "StrikeOut"), "1");
    ASSERT_EQ(game.Property(name, "VJustification"), "0") << "the slots centre their text";

    // What the label draws: the frame with it against a frame without it.
    Sexy::Widget* label = FindWidget(name)->GetSexyWidget();
    float left = 0, top = 0;
    label->GetAbsPos(&left, &top);
    const int x0 = int(left), y0 = int(top), w = label->mWidth, h = label->mHeight;
    const Sexy::MemoryImage with = game.Screen();
    EXPECT_TRUE(game.SaveScreen(vftest::TestOutputFolder() + "/ListStrikeOut/apple_found.png"));
    // (The list keeps its slots shown; a colour without alpha draws nothing.)
    FindWidget(name)->SetPropertyTextByName("Color", "0x00ffffff", 0);
    game.Step();
    ASSERT_EQ(game.Property(name, "Color"), "0x00ffffff");
    std::vector<int> drawn(size_t(h), 0);   // per row of the label, the pixels it changes
    int firstColumn = w, lastColumn = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (with.GetPixel(x0 + x, y0 + y) != game.PixelAt(x0 + x, y0 + y)) {
                ++drawn[size_t(y)];
                firstColumn = std::min(firstColumn, x);
                lastColumn = std::max(lastColumn, x);
            }
    ASSERT_GE(lastColumn, firstColumn) << "the name is drawn";
    // Bar rows are drawn across the name's whole width; letter rows only where the letters are.
    const int span = lastColumn - firstColumn + 1;
    std::vector<int> ink, bar;
    for (int y = 0; y < h; ++y) {
        if (drawn[size_t(y)] == 0)
            continue;
        (drawn[size_t(y)] >= span * 9 / 10 ? bar : ink).push_back(y);
    }
    std::string rows;
    for (int y = 0; y < h; ++y)
        rows += drawn[size_t(y)] == 0 ? '.' : drawn[size_t(y)] >= span * 9 / 10 ? '=' : '#';
    ASSERT_EQ(bar.size(), 2u) << "rows of the label: " << rows;
    ASSERT_FALSE(ink.empty()) << rows;
    EXPECT_GT(bar.front(), ink.front()) << "the bar is not above the letters: " << rows;
    EXPECT_LT(bar.back(), ink.back()) << "nor below them: " << rows;
}

} // namespace

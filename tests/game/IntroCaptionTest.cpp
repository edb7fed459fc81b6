#include "game/GameApp.h"
#include "game/GameState.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

using vftest::GameHarness;

namespace {

// Pixels of the rectangle that are nearly white (the caption's face).
int WhitePixels(const GameHarness& game, int left, int top, int width, int height) {
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const uint32_t p = game.PixelAt(x, y);
            if (((p >> 16) & 0xFF) > 0xF0 && ((p >> 8) & 0xFF) > 0xF0 && (p & 0xFF) > 0xF0)
                ++count;
        }
    return count;
}

// Boots in the language, waits for the first intro and checks its skip caption.
void CheckIntroCaption(int language, const std::string& expectedText) {
    GameHarness game;
    game.SetLanguage(language);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_INTRO1));
    game.Step(5);
    EXPECT_EQ(game.Property("INTRO1_skip_caption", "Text"), expectedText);
    EXPECT_EQ(game.Property("INTRO1_skip_caption", "IgnoreMouseClicks"), "1");
    // The caption lies on the button (864, 700, 140 x 48, moved right by the wide canvas's
    // offset); the button's own picture has no white, so white pixels are the caption's.
    const int offset = (game.Screen().GetWidth() - 1024) / 2;
    EXPECT_GT(WhitePixels(game, 864 + offset, 700, 140, 48), 40) << "the caption is drawn";
    EXPECT_EQ(WhitePixels(game, 864 + offset, 700, 10, 48), 0) << "and inside the frame";
    EXPECT_EQ(WhitePixels(game, 864 + 130 + offset, 700, 10, 48), 0);
    // The click goes through the caption to the button.
    ASSERT_TRUE(game.Click("INTRO1_skip"));
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
}

} // namespace

TEST(IntroCaption, TheSkipButtonCarriesACaptionThatLetsClicksThrough) {
    CheckIntroCaption(0, "Skip");
}

TEST(IntroCaption, RussianComesFromTheWorkbookInItsCodePage) {
    CheckIntroCaption(1, "\xCF\xF0\xEE\xEF\xF3\xF1\xF2\xE8\xF2\xFC");
}

TEST(IntroCaption, JapaneseIsUtf8DrawnFromItsGlyphPages) {
    CheckIntroCaption(6, "\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\x83\xE3\x83\x97");
}

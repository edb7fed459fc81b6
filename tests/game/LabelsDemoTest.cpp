// The label demo's own workbook (content/demo/loc.xml, what `vf_render --loc` reads) gives
// its labels in Russian and Japanese: every translated row must be found by its layout text.

#include "game/GameState.h"
#include "services/CodePages.h"
#include "services/LocTable.h"
#include "services/LocWorkbook.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

using vftest::GameHarness;

namespace {

TEST(LabelsDemoTest, TheDemoWorkbookTranslatesTheLabelsInRussianAndJapanese) {
    struct Case {
        int language;
        const char* title;   // UTF-8
        const char* turned;
    };
    const Case cases[] = {
        {LANG_RUSSIAN, "Текстовые метки", "Повёрнуто на пятнадцать градусов"},
        {LANG_JAPANESE, "テキストラベル", "十五度回転"},
    };
    for (const Case& c : cases) {
        GameHarness game;
        game.SetLanguage(c.language);
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        Loc.Reset();
        Loc.m_iFormatVersion = 2;
        ASSERT_EQ(LoadLocTable("demo\\loc.xml"), LocWorkbookRead::Complete);
        Loc.m_Language = uint8_t(c.language);
        ASSERT_TRUE(game.LoadLayout("demo\\labels.xml"));
        EXPECT_EQ(LanguageTextToUtf8(game.Property("demo_title", "Text"), c.language), c.title) << c.language;
        EXPECT_EQ(LanguageTextToUtf8(game.Property("demo_turned", "Text"), c.language), c.turned) << c.language;
    }
}

} // namespace

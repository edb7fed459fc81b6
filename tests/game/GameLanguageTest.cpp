// The game in the player's language: the workbook of the game folder read at boot, the
// looked-up texts in the language's encoding, the window title handed to SDL in UTF-8.

#include "engine/kvGameLinks.h"
#include "platform/Backend.h"
#include "services/LocTable.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using vftest::GameHarness;

std::string WindowTitle(GameApp* app) {
    auto* backend = dynamic_cast<Sexy::HeadlessBackend*>(app->GetBackend());
    return backend != nullptr ? backend->mWindow.mTitle : std::string("<no headless backend>");
}

TEST(GameLanguage, BootReadsTheWorkbookAndShowsTextsInTheChosenLanguage) {
    const struct {
        const char* name;
        int language;
        std::string title;        // as the table holds it
        std::string windowTitle;  // UTF-8
        std::string skip;         // the first intro's caption
    } cases[] = {
        {"English", LANG_ENGLISH, "Vesperfell", "Vesperfell", "Skip"},
        {"Russian, code page 1251", LANG_RUSSIAN, "\xC2\xE5\xF1\xEF\xE5\xF0\xF4\xE5\xEB\xEB",
         "\xD0\x92\xD0\xB5\xD1\x81\xD0\xBF\xD0\xB5\xD1\x80\xD1\x84\xD0\xB5\xD0\xBB\xD0\xBB",
         "\xCF\xF0\xEE\xEF\xF3\xF1\xF2\xE8\xF2\xFC"},
        {"German, code page 1252", LANG_GERMAN, "Vesperfell", "Vesperfell", "\xDC" "berspringen"},
        {"Japanese, UTF-8", LANG_JAPANESE,
         "\xE3\x83\xB4\xE3\x82\xA7\xE3\x82\xB9\xE3\x83\x91\xE3\x83\xBC\xE3\x83\x95\xE3\x82\xA7\xE3\x83\xAB",
         "\xE3\x83\xB4\xE3\x82\xA7\xE3\x82\xB9\xE3\x83\x91\xE3\x83\xBC\xE3\x83\x95\xE3\x82\xA7\xE3\x83\xAB",
         "\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\x83\xE3\x83\x97"},
    };
    for (const auto& c : cases) {
        GameHarness game;
        game.SetLanguage(c.language);
        ASSERT_TRUE(game.Boot()) << c.name;
        EXPECT_EQ(Loc.m_Language, c.language) << c.name;
        EXPECT_EQ(GetLanguageIndex(), c.language) << c.name << ": the engine reads the table's language";
        EXPECT_EQ(game.App()->mTitle, c.title) << c.name;
        EXPECT_EQ(WindowTitle(game.App()), c.windowTitle) << c.name;
        EXPECT_EQ(std::string(GetSheetString("Skip", "intro1_layout")), c.skip) << c.name;
        EXPECT_FALSE(game.LogContains("localisation workbook")) << c.name << ": " << game.Log();
    }
}

TEST(GameLanguage, EditorModeShowsTheEnglishSourceTexts) {
    GameHarness game;
    game.SetLanguage(LANG_RUSSIAN);
    ASSERT_TRUE(game.Boot({"-editor"}));
    EXPECT_EQ(Loc.m_Language, LANG_ENGLISH);
    EXPECT_TRUE(Loc.m_bShowSourceText);
    EXPECT_EQ(game.App()->mTitle, "Vesperfell");
    EXPECT_STREQ(GetSheetString("Skip", "intro1_layout"), "Skip");
}

TEST(GameLanguage, EachBootReadsTheWorkbookAfresh) {
    size_t rows = 0;
    for (int boot = 0; boot < 2; ++boot) {
        GameHarness game;
        game.SetLanguage(LANG_RUSSIAN);
        ASSERT_TRUE(game.Boot());
        if (boot == 0)
            rows = Loc.m_Rows.size();
        EXPECT_EQ(Loc.m_Rows.size(), rows) << "boot " << boot;
    }
    EXPECT_GT(rows, 0u);
    EXPECT_TRUE(Loc.m_Rows.empty()) << "the table goes with the game";
}

} // namespace

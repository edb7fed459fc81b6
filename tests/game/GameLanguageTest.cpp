// The game in the player's language: the workbook of the game folder read at boot, the
// looked-up texts in the language's encoding, the window title handed to SDL in UTF-8.

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvGameLinks.h"
#include "engine/kvManager.h"
#include "engine/kvTextLabel.h"
#include "game/Menu.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/scenes/SceneTable.h"
#include "platform/Backend.h"
#include "platform/Font.h"
#include "services/LocTable.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

using vftest::GameHarness;

// Where a label's text is drawn: the columns of the frame that change when the label alone
// draws nothing (the frame before against the frame after one more pass with the label's
// colour fully transparent; the other widgets near it stand still). Empty (width 0) when
// nothing of it is drawn.
struct Ink {
    int left = 0, right = -1;
    int Width() const { return right - left + 1; }
};
Ink DrawnInk(GameHarness& game, const std::string& label) {
    // The 1024 x 768 canvas lies in the middle of a wider screen.
    const int x = (game.Screen().GetWidth() - 1024) / 2 + std::atoi(game.Property(label, "Left").c_str());
    const int y = std::atoi(game.Property(label, "Top").c_str());
    const int w = std::atoi(game.Property(label, "Width").c_str());
    const int h = std::atoi(game.Property(label, "Height").c_str());
    game.Step();
    const Sexy::MemoryImage shown = game.Screen();
    const std::string colour = game.Property(label, "Color");
    FindWidget(label)->SetPropertyTextByName("Color", "0x00FFFFFF", 0);
    game.Step();
    const Sexy::MemoryImage& hidden = game.Screen();
    FindWidget(label)->SetPropertyTextByName("Color", colour, 0);
    Ink ink;
    ink.left = x + w;
    for (int py = std::max(0, y); py < std::min(y + h, hidden.GetHeight()); ++py)
        for (int px = std::max(0, x - 40); px < std::min(x + w + 40, hidden.GetWidth()); ++px)
            if (shown.GetPixel(px, py) != hidden.GetPixel(px, py)) {
                ink.left = std::min(ink.left, px);
                ink.right = std::max(ink.right, px);
            }
    return ink;
}

// The width a text takes in a label's font at the label's scale, in the running language's
// encoding.
int TextWidth(const std::string& label, const std::string& text) {
    kvWidget* widget = FindWidget(label);
    Sexy::Font* font = widget != nullptr ? gImageCache->GetFont(widget->GetPropertyTextByName("FontName")) : nullptr;
    const double scale = widget != nullptr ? std::atof(widget->GetPropertyTextByName("FontScale").c_str()) : 0.0;
    return font != nullptr ? int(font->MeasureString(text) * scale + 0.5) : -1;
}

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

namespace {

// A player who picks Russian, German or Japanese sees the main menu in that language: each
// caption is looked up in its own sheet and drawn in the language's font and encoding, the
// drawn ink as wide as the translation (the English word would be narrower or wider).
TEST(GameLanguage, TheMainMenuIsDrawnInTheChosenLanguage) {
    const struct {
        const char* name;
        int language;
        std::string title, play;   // as the table holds them
    } cases[] = {
        {"Russian", LANG_RUSSIAN, "\xC2\xE5\xF1\xEF\xE5\xF0\xF4\xE5\xEB\xEB", "\xC8\xE3\xF0\xE0\xF2\xFC"},
        {"German", LANG_GERMAN, "Vesperfell", "Spielen"},
        {"Japanese", LANG_JAPANESE,
         "\xE3\x83\xB4\xE3\x82\xA7\xE3\x82\xB9\xE3\x83\x91\xE3\x83\xBC\xE3\x83\x95\xE3\x82\xA7\xE3\x83\xAB",
         "\xE3\x83\x97\xE3\x83\xAC\xE3\x82\xA4"},
    };
    for (const auto& c : cases) {
        GameHarness game;
        game.SetLanguage(c.language);
        game.SetPlayer("Ann");
        ASSERT_TRUE(game.Boot()) << c.name;
        gAnimationManager->StopAllAnimations();
        game.App()->SetState(STATE_MAIN_MENU);
        TMenu* menu = game.App()->m_pMenu;
        ASSERT_TRUE(game.RunUntil([menu] { return !menu->IsBusy(); }, "the menu's fade-in", 300)) << c.name;
        game.Step(20);

        for (const auto& [label, text, english] :
             {std::tuple<const char*, std::string, const char*>{"MENU_title", c.title, "Vesperfell"},
              {"MENU_play_text", c.play, "Play"}}) {
            EXPECT_EQ(game.Property(label, "Text"), text) << c.name << " " << label;
            const int width = TextWidth(label, text);
            ASSERT_GT(width, 0) << c.name << " " << label << ": the font has no glyphs for the text";
            const Ink ink = DrawnInk(game, label);
            EXPECT_NEAR(ink.Width(), width, 6) << c.name << " " << label;
            if (text != english) {
                EXPECT_GT(std::abs(TextWidth(label, english) - width), 6)
                    << c.name << " " << label << ": the widths must tell the translation from the English";
            }
        }
    }
}

// The HUD's Hint caption, whose layout sheet is never written, shows translated in a scene,
// and so do the demo's object names in the list.
TEST(GameLanguage, TheHudsHintCaptionIsDrawnInTheChosenLanguage) {
    const struct {
        const char* name;
        int language;
        std::string hint, cup;
    } cases[] = {
        {"English", LANG_ENGLISH, "Hint", "Cup"},
        {"Russian", LANG_RUSSIAN, "\xD1\xEE\xE2\xE5\xF2", "\xD7\xE0\xF8\xEA\xE0"},
        {"German", LANG_GERMAN, "Hinweis", "Tasse"},
        {"Japanese", LANG_JAPANESE, "\xE3\x83\x92\xE3\x83\xB3\xE3\x83\x88", "\xE3\x82\xAB\xE3\x83\x83\xE3\x83\x97"},
    };
    for (const auto& c : cases) {
        GameHarness game;
        game.SetLanguage(c.language);
        game.SetSceneFactory([](const TSceneTableRow& row) -> THiddenObjectGame* {
            return row.state == STATE_SCREEN_01 ? new TDemoScene() : nullptr;
        });
        ASSERT_TRUE(game.Boot()) << c.name;
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU)) << c.name;
        game.App()->SetState(STATE_SCREEN_01);
        game.Step(200);
        ASSERT_TRUE(game.HasWidget("GAMEMENU_hint_text")) << c.name;
        EXPECT_EQ(game.Property("GAMEMENU_hint_text", "Text"), c.hint) << c.name;
        const int width = TextWidth("GAMEMENU_hint_text", c.hint);
        ASSERT_GT(width, 0) << c.name;
        EXPECT_NEAR(DrawnInk(game, "GAMEMENU_hint_text").Width(), width, 6) << c.name;
        EXPECT_EQ(game.Property("HOList_Item1", "Text"), c.cup + "(0/3)") << c.name;
    }
}

} // namespace

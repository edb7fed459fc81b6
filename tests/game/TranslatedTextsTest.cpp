// Texts that game code has translated already are shown as they are, never looked up a second
// time. The lookup's loose comparison skips every byte outside ASCII, so a Russian (code page
// 1251) or UTF-8 text compares equal to any key of punctuation alone: looked up again, the
// Russian "Privet" of these tests would show the translation of "..." (an ellipsis).

#include "engine/kvManager.h"
#include "engine/kvTextLabel.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/Trailer.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/Hud.h"
#include "platform/Graphics.h"
#include "services/LocTable.h"
#include "tests/support/DemoSceneTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kPrivet = "\xCF\xF0\xE8\xE2\xE5\xF2";   // "Privet" in Cyrillic, code page 1251
const char* const kEllipsis = "\x85";                       // the ellipsis of code page 1251

// The booted game in Russian, with the demo scene, and a workbook row of punctuation alone.
class TranslatedTextsTest : public vftest::DemoSceneTest {
protected:
    TranslatedTextsTest() { game.SetLanguage(LANG_RUSSIAN); }
    void SetUp() override {
        DemoSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        LocRow row(kLocColumnCount);
        row[kLocKeyColumn] = "...";
        row[LANG_RUSSIAN + 1] = kEllipsis;
        Loc.m_Rows.push_front(row);
        ASSERT_TRUE(LocKeyEquals(kPrivet, "...")) << "the comparison these tests are about";
        ASSERT_STREQ(GetSheetString(kPrivet, ""), kEllipsis);
    }
    void TearDown() override {
        if (!Loc.m_Rows.empty() && Loc.m_Rows.front()[kLocKeyColumn] == "...")
            Loc.m_Rows.pop_front();
    }
    // The label as it draws, on black.
    static Sexy::MemoryImage Drawn(kvTextLabel* label) {
        Sexy::MemoryImage image(label->mWidth, label->mHeight);
        image.Clear(0xFF000000u);
        Sexy::Graphics g(&image);
        label->DrawWidget(&g);
        return image;
    }
    // The label shows the text: its text is that, and it draws as it does with that text set
    // as it is.
    static ::testing::AssertionResult Shows(const std::string& name, const std::string& text) {
        auto* label = dynamic_cast<kvTextLabel*>(FindWidget(name));
        if (label == nullptr)
            return ::testing::AssertionFailure() << "no label " << name;
        if (label->m_strText != text)
            return ::testing::AssertionFailure() << name << " holds \"" << label->m_strText << "\"";
        const Sexy::MemoryImage shown = Drawn(label);
        const std::string kept = label->m_strText;
        label->SetPropertyTextByName("Text", text, KV_PROP_FORCE_REPORT);
        const Sexy::MemoryImage expected = Drawn(label);
        label->SetPropertyTextByName("Text", kept, KV_PROP_FORCE_REPORT);
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                if (shown.GetPixel(x, y) != expected.GetPixel(x, y))
                    return ::testing::AssertionFailure() << name << " draws otherwise at (" << x << ", " << y << ")";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(TranslatedTextsTest, TheTutorialStepShowsTheScenesTranslation) {
    // The scene translated its step when it was made.
    FindScene<TDemoScene>(app, STATE_SCREEN_01)->m_TutorialSteps[0].second = kPrivet;
    ASSERT_NE(EnterDemo(), nullptr);
    game.Step(100);
    EXPECT_TRUE(Shows("tut_text", kPrivet));
}

TEST_F(TranslatedTextsTest, TheHiddenObjectListShowsTheTranslatedNames) {
    ASSERT_NE(EnterDemo(), nullptr);
    THiddenObjectsList& list = app->m_HOList;
    list.ClearItems();
    list.AddItem(kPrivet, 0, 1, false);
    list.SetHideCounters(true);
    list.AddItem(kPrivet, 1, 2, false);   // an entry of two, its counter hidden
    list.SetFoundCount(kPrivet, 1);
    game.Step();
    EXPECT_TRUE(Shows("HOList_Item1", kPrivet));
    EXPECT_TRUE(Shows("HOList_Item2", kPrivet));
    list.SetHideCounters(false);
}

TEST_F(TranslatedTextsTest, TheInventorysItemNameShowsTheTranslatedName) {
    ASSERT_NE(EnterDemo(), nullptr);
    app->m_HOList.ClearItems();   // the bar shows the items once the search's list is empty
    app->m_Inventory.AddItem(kPrivet, "inventory_lamp", 0, true, 0);
    app->m_Inventory.OnINVOPENMenuButtonClick();
    game.Step(40);
    game.MoveTo(600, 700);   // keeps the panel open
    kvWidget* lamp = FindWidget("inventory_lamp");
    ASSERT_NE(lamp, nullptr);
    ASSERT_EQ(game.Property("inventory_lamp", "Visible"), "1");
    game.MoveTo(int(lamp->GetLeft()) + lamp->GetWidth() / 2 + GetWidescreenOffset(),
                int(lamp->GetTop()) + lamp->GetHeight() / 2);
    game.Step();
    ASSERT_EQ(game.Property("GAMEMENU_itemname", "Visible"), "1") << "the name shows under the mouse";
    EXPECT_TRUE(Shows("GAMEMENU_itemname", kPrivet));
}

TEST_F(TranslatedTextsTest, TheCutScenesBalloonShowsThePhrasesTranslation) {
    const std::string english = "The gate has been open since dawn.";
    LocRow* row = Loc.FindRow(english, "");
    ASSERT_NE(row, nullptr);
    const std::string old = (*row)[LANG_RUSSIAN + 1];
    (*row)[LANG_RUSSIAN + 1] = kPrivet;
    UnloadAllLayouts();   // cut-scenes play inside scenes: the menu would cover the balloon
    {
        TTrailer trailer(0, 90, "screen\\Trailer_90_1", false);
        trailer.StartTrailer(nullptr);
        game.Step();
        EXPECT_TRUE(Shows("Phraset90_gate", kPrivet));
    }
    (*row)[LANG_RUSSIAN + 1] = old;
}

} // namespace

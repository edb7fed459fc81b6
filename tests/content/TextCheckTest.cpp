// The text check of the walkthroughs (tests/support/GameHarnessTexts.h): every text the game
// looked up is a row of the export over the project's tree. It fails on a text looked up
// through a variable, which the export cannot see, and passes on the demo's texts played
// from the main menu through the search, its found-object window and the walk to the puzzle;
// the search's medal, looked up where the export sees it, shows translated.

#include "game/gameplay/demo/DemoPuzzle.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/Hud.h"
#include "services/CodePages.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarnessTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LocRow Row(const std::string& key, const std::string& sheet) {
    LocRow row(kLocColumnCount);
    row[kLocKeyColumn] = key;
    row[kLocSheetColumn] = sheet;
    return row;
}

TEST(TextCheckTest, ALookupIsCoveredByARowOfItsSheetWithALooselyEqualKey) {
    const std::list<LocRow> rows = {Row("Nothing to do here now...", ""), Row("Cup", "demoscene"),
                                    Row("Hint", "gamemenu_layout"), Row("Medal", "inventory")};
    struct Case {
        const char* name;
        LocLookup lookup;
        bool covered;
    };
    const Case cases[] = {
        {"any sheet", {"", "Nothing to do here now..."}, true},
        {"any sheet, spelt loosely", {"", "nothing to do here now"}, true},
        {"its own sheet", {"demoscene", "Cup"}, true},
        {"another sheet than the row's", {"demoscene_msg", "Cup"}, false},
        {"any sheet finds a row of a named one", {"", "Medal"}, true},
        {"the unwritten sheet: any row", {"gamemenu_layout", "Cup"}, true},
        {"no row at all", {"", "A text no call form holds"}, false},
    };
    for (const Case& c : cases) {
        const std::vector<LocLookup> missed = vftest::LookupsTheExportMisses({c.lookup}, rows);
        EXPECT_EQ(missed.empty(), c.covered) << c.name;
    }
}

class TextCheckGameTest : public vftest::DemoSceneTest {
protected:
    TextCheckGameTest() { m_bDemoPuzzle = true; }
    // Runs since the boot (the fixture boots in SetUp, after the members are made).
    vftest::TextLookupRecord m_Texts;
};

TEST_F(TextCheckGameTest, ATextLookedUpThroughAVariableIsNamed) {
    ASSERT_TRUE(game.RunUntil([&] { return !app->m_pMenu->IsBusy(); }, "the menu's fade-in"));
    EXPECT_TRUE(vftest::ExportCoversTexts());

    // The export finds texts only as literals in the lookup call forms: this one it never sees.
    const std::string composed = std::string("Found ") + "the lantern";
    Loc.GetC(composed.c_str());
    const ::testing::AssertionResult check = vftest::ExportCoversTexts();
    EXPECT_FALSE(check);
    EXPECT_NE(std::string(check.message()).find("\"Found the lantern\" in the sheet \"(any)\""), std::string::npos)
        << check.message();
}

TEST_F(TextCheckGameTest, ATextLookedUpInAnotherSheetThanTheExportFilesItIsNamed) {
    ASSERT_TRUE(game.RunUntil([&] { return !app->m_pMenu->IsBusy(); }, "the menu's fade-in"));
    // "Hint" stands in the sources as a lookup of any sheet; no source of this name files it.
    GetSourceMsgString("game/gameplay/hud/NoSuchFile.cpp", "Hint");
    const ::testing::AssertionResult check = vftest::ExportCoversTexts();
    EXPECT_FALSE(check);
    EXPECT_NE(std::string(check.message()).find("\"Hint\" in the sheet \"nosuchfile_msg\""), std::string::npos)
        << check.message();
}

// A new game on the demo from the main menu: the tutorial's step, the big close-up and its cup,
// every hidden object left, up to the found-object window with the search's medal.
::testing::AssertionResult PlayTheSearch(vftest::GameHarness& game, GameApp* app) {
    if (auto r = game.RunUntil([&] { return !app->m_pMenu->IsBusy(); }, "the menu's fade-in"); !r)
        return r;
    for (const char* widget : {"MENU_play", "difficulty_checkbox_1", "difficulty_OK"}) {
        game.Step(40);
        if (auto r = game.Click(widget); !r)
            return r;
    }
    if (auto r = game.RunUntilState(STATE_SCREEN_01, 2000); !r)
        return r;
    TDemoScene* scene = FindScene<TDemoScene>(app);
    if (scene == nullptr)
        return ::testing::AssertionFailure() << "no demo scene";
    if (auto r = game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the scene"); !r)
        return r;
    game.Step(60);
    if (auto r = game.Click("Target_zoom_1"); !r)
        return r;
    if (auto r = game.RunUntil([&] { return !app->m_pZoomFrame->IsAnimating(); }, "the close-up's opening"); !r)
        return r;
    if (auto r = game.Click(TDemoScene::ZOOM_CUP); !r)
        return r;
    if (auto r = game.RunUntil([&] { return scene->FindInstance(TDemoScene::ZOOM_CUP)->bFound; }, "the cup's flight");
        !r)
        return r;
    if (auto r = game.Click("global_zoom_frame_close_button2"); !r)
        return r;
    if (auto r = game.RunUntil([&] { return !app->m_pZoomFrame->IsAnimating(); }, "the close-up's closing"); !r)
        return r;
    std::vector<std::string> objects;
    for (const HiddenObject& record : scene->GetHiddenObjects())
        for (const HiddenObjectInstance& instance : record.instances)
            if (!instance.bFound)
                objects.push_back(instance.widget);
    for (const std::string& object : objects) {
        if (auto r = game.Click(object); !r)
            return r << " (" << object << ")";
        game.Step(30);
    }
    if (auto r = game.RunUntil([&] { return app->m_HOFoundWindow.IsVisible(); }, "the found-object window"); !r)
        return r;
    game.Step(60);
    return ::testing::AssertionSuccess();
}

TEST_F(TextCheckGameTest, TheDemosTextsAreEachARowOfTheExport) {
    ASSERT_TRUE(PlayTheSearch(game, app));
    ASSERT_TRUE(game.Click("sof_ok"));
    ASSERT_TRUE(game.Click("i_lamp"));
    // The walk to the puzzle: its instructions.
    ASSERT_TRUE(game.Click("Target_Screen_90P1"));
    ASSERT_TRUE(game.RunUntilState(STATE_SCREEN_01P1, 300));
    ASSERT_TRUE(game.RunUntil([&] { return game.HasWidget("p90_piece") && !IsGamePaused(); }, "the puzzle"));
    game.Step(60);

    EXPECT_TRUE(vftest::ExportCoversTexts());
}

// The medal's name is looked up where the export files it, so a translated game shows it
// translated in the found-object window.
class TextCheckRussianTest : public TextCheckGameTest {
protected:
    TextCheckRussianTest() { game.SetLanguage(LANG_RUSSIAN); }
};

TEST_F(TextCheckRussianTest, TheSearchsMedalIsNamedInTheGamesLanguage) {
    ASSERT_TRUE(PlayTheSearch(game, app));
    EXPECT_TRUE(game.Shown("sof_item_text"));
    EXPECT_EQ(game.Property("sof_item_text", "Text"),
              Utf8ToCodePage("\u041c\u0435\u0434\u0430\u043b\u044c", kCodePage1251))
        << "\"Medal\" in Russian";
    EXPECT_TRUE(vftest::ExportCoversTexts());
}

}   // namespace

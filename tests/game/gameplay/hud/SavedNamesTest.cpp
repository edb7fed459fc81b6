// What a hand-edited save may name for the cursor and the inventory, played through the main
// menu's Play on an edited save file: an item of the item template (and, on the cursor, a
// usable of the scene the game continues in) is taken; any other widget, a HUD button above
// all, is logged and ignored, so the HUD keeps every widget it has.

#include "engine/kvEngine.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/demo/DemoScene.h"
#include "game/gameplay/hud/Hud.h"
#include "platform/DiskFiles.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class SavedNamesTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        // A game in the demo scene, saved as it is left for the main menu.
        ASSERT_NE(EnterDemo(), nullptr);
        TDemoScene* scene = FindScene<TDemoScene>(app, STATE_SCREEN_01);
        scene->m_iTutorialStep = -1;
        app->SetState(STATE_MAIN_MENU);
        ASSERT_TRUE(game.RunUntil([&] { return !app->m_pMenu->IsBusy(); }, "the menu's fade-in"));
    }
    // Edits the player's save file, then continues it by Play.
    ::testing::AssertionResult ContinueEdited(const std::function<void(TiXmlElement* root)>& edit) {
        const std::string path = game.ProfileFile("Player.xml");
        std::string text;
        if (!vf::ReadDiskFile(path, &text))
            return ::testing::AssertionFailure() << "no save " << path;
        TiXmlDocument document;
        document.Parse(text.c_str());
        if (document.RootElement() == nullptr)
            return ::testing::AssertionFailure() << "the save does not parse";
        edit(document.RootElement());
        TiXmlPrinter printer;
        document.Accept(&printer);
        if (!vf::WriteFileReplacing(path, printer.CStr()))
            return ::testing::AssertionFailure() << "the save could not be written";
        ::testing::AssertionResult play = game.Click("MENU_play");
        if (!play)
            return play;
        ::testing::AssertionResult entered = game.RunUntilState(STATE_SCREEN_01, 500);
        if (!entered)
            return entered;
        return game.RunUntil([&] { return !IsGamePaused() && !game.HasWidget("LOADING_picture"); }, "the scene");
    }
    // The HUD's menu button is where the layout has it and opens the fast menu.
    void ExpectTheMenuButtonWorks(const std::string& what) {
        EXPECT_EQ(game.Property("GAMEMENU_menu_button", "Visible"), "1") << what;
        EXPECT_EQ(game.Property("GAMEMENU_menu_button", "IgnoreMouseClicks"), "0") << what;
        ASSERT_TRUE(game.Click("GAMEMENU_menu_button")) << what;
        ASSERT_TRUE(game.RunUntil([&] { return app->m_InGameMenu.m_bFastMenuOpen != 0; }, "the fast menu", 200))
            << what;
        ASSERT_TRUE(game.Click("fastmenu_resume")) << what;
    }
    static void PutInventory(TiXmlElement* root, const std::vector<std::string>& names) {
        XmlRemoveChild(root, "Inventory");
        auto* element = new TiXmlElement("Inventory");
        element->SetAttribute("version", 1);
        for (const std::string& name : names) {
            auto* object = new TiXmlElement("Object");
            object->SetAttribute("displayName", ("Name of " + name).c_str());
            object->SetAttribute("inventoryWidgetName", name.c_str());
            object->SetAttribute("bCloseInventory", 1);
            element->LinkEndChild(object);
        }
        root->LinkEndChild(element);
    }
    std::string Attached() const {
        kvWidget* attached = app->m_Cursor.GetAttachment();
        return attached != nullptr ? attached->GetName() : "";
    }
};

TEST_F(SavedNamesTest, TheCursorTakesOnlyAnItemOrAUsableOfTheScene) {
    struct Case {
        const char* name;
        const char* attachment;
        int behaviour;
        const char* attached;   // "" for nothing
    } cases[] = {
        {"the HUD's menu button", "GAMEMENU_menu_button", 1, ""},
        {"the hint button", "GAMEMENU_hint_button", 2, ""},
        {"a pickable's scene widget", "i_coin", 2, ""},
        {"an item of the template", "inventory_coin", 1, "inventory_coin"},
        {"a usable of the scene", "u_rope", 2, "u_rope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ContinueEdited([&](TiXmlElement* root) {
            PutInventory(root, {"inventory_coin"});
            XmlRemoveChild(root, "Cursor");
            auto* cursor = new TiXmlElement("Cursor");
            cursor->SetAttribute("version", 1);
            cursor->SetAttribute("kind", 14);
            cursor->SetAttribute("AttachmentWidget", c.attachment);
            cursor->SetAttribute("AttachmentBehaviour", c.behaviour);
            cursor->SetAttribute("ResizeAttachment", 0);
            root->LinkEndChild(cursor);
        }));
        EXPECT_EQ(Attached(), c.attached);
        if (std::string(c.attached).empty()) {
            EXPECT_TRUE(game.LogContains(std::string("TGameCursor: saved attachment ") + c.attachment +
                                         " is neither an item nor a usable of this scene; nothing attached"));
        }
        // A click on the backdrop lets a carried widget go; the HUD keeps its button.
        game.Step(12);
        game.ClickAt(300 + GetWidescreenOffset(), 100);
        game.Step(60);
        EXPECT_EQ(Attached(), "");
        ExpectTheMenuButtonWorks(c.name);
        app->SetState(STATE_MAIN_MENU);
        ASSERT_TRUE(game.RunUntil([&] { return !app->m_pMenu->IsBusy(); }, "the menu's fade-in"));
    }
}

TEST_F(SavedNamesTest, TheInventoryTakesOnlyTheTemplatesItems) {
    ASSERT_TRUE(ContinueEdited([&](TiXmlElement* root) {
        PutInventory(root, {"GAMEMENU_menu_button", "inventory_coin", "hint_top", "inventory_nowhere", "u_rope",
                            "inventory_key"});
    }));
    std::vector<std::string> held;
    for (const TInventoryItem& item : app->m_Inventory.GetItems())
        held.push_back(item.inventoryWidgetName);
    EXPECT_EQ(held, (std::vector<std::string>{"inventory_coin", "inventory_key"}));
    for (const char* refused : {"GAMEMENU_menu_button", "hint_top", "inventory_nowhere", "u_rope"})
        EXPECT_TRUE(game.LogContains(std::string("TInventory: saved item ") + refused +
                                     " is not an item of the template; ignored"))
            << refused;

    // The bar shows the two items in its first slots; the menu button stays the HUD's.
    app->m_HOList.ClearItems();
    app->m_Inventory.OnINVOPENMenuButtonClick();
    game.MoveTo(600, 700);
    game.Step(40);
    EXPECT_EQ(game.Property("inventory_coin", "Visible"), "1");
    EXPECT_EQ(game.Property("inventory_key", "Visible"), "1");
    EXPECT_EQ(game.Property("GAMEMENU_menu_button", "OnClickCallback"), "OnExitToMenuButtonClick");
    EXPECT_EQ(game.Property("u_rope", "OnClickCallback").find("INVItem"), std::string::npos);
    ExpectTheMenuButtonWorks("after the load");
}

} // namespace

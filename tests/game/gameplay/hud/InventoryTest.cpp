// The inventory over the booted game in the demo scene: the item model and its stacks, the
// "Inventory" save element, the bar's modes, scrolling and opening, the two item flights,
// and a play of pick-up, stacking, use and fly-back by the demo scene's widgets.

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/Hud.h"
#include "game/gameplay/hud/Inventory.h"
#include "game/gameplay/demo/DemoScene.h"
#include "services/CodePages.h"
#include "tests/support/DemoSceneTest.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

// ---- Stack groups (no game needed) -----------------------------------------------------------

TInventoryItem Item(const std::string& name) {
    // Only the widget name is set, since that is the text the stack tests vary; the other fields
    // keep their defaults.
    TInventoryItem item;
    item.inventoryWidgetName = name;
    return item;
}

// The rule under test takes the text before the first "_cnt" as the group. "inventory_a_cnt_cnt1"
// and "inventory_a_cnt2" both have it at index 11 after "inventory_a", so they share a group
// although the rest differs. A name without "_cnt" has no group at all.
TEST(InventoryStackGroupTest, NamesShareAGroupOnlyWithTheFirstCntAtOnePlaceAfterTheSameText) {
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"two members of one set", "inventory_silk_cocoon_cnt1", "inventory_silk_cocoon_cnt4", true},
        {"a member with itself", "inventory_shell_cnt1", "inventory_shell_cnt1", true},
        {"no _cnt is never grouped, not even with itself", "inventory_key", "inventory_key", false},
        {"only one carries _cnt", "inventory_shell_cnt1", "inventory_shells", false},
        {"first _cnt at different places", "inventory_shell_cnt1", "inventory_shellx_cnt1", false},
        {"same place, different text before it", "inventory_aaaa_cnt1", "inventory_bbbb_cnt1", false},
        {"the first _cnt decides", "inventory_a_cnt_cnt1", "inventory_a_cnt2", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameStackGroup(Item(c.a), Item(c.b)), c.same) << c.name;
        // The rule has to be symmetric, so each pair is also asked the other way round.
        EXPECT_EQ(IsSameStackGroup(Item(c.b), Item(c.a)), c.same) << c.name << " (swapped)";
    }
}

TEST(InventoryStackGroupTest, NumberTextsAsTheBarWritesThem) {
    EXPECT_EQ(DoubleToString(202.0), "202");
    EXPECT_EQ(DoubleToString(78.4), "78.4");
    // Texts carry six significant digits: 202 + 80 * 0.123456789 is 211.87654..., which is written
    // as 211.877. Whole numbers get no decimal point, which is why slot positions below compare
    // with texts such as "202".
    EXPECT_EQ(DoubleToString(202.0 + 80 * 0.123456789), "211.877");
    EXPECT_EQ(CountToString(65535), "65535");
}

// ---- Over the booted game ----------------------------------------------------------------------

class InventoryTest : public vftest::DemoSceneTest {
protected:
    void SetUp() override {
        DemoSceneTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here before the game is used.
        if (HasFatalFailure())
            return;
        scene = EnterDemo();
        ASSERT_NE(scene, nullptr);
        // Points at the application's own inventory, not at a copy, so the tests and the running
        // game change the same state.
        inventory = &app->m_Inventory;
        // The demo scene searches for its hidden objects; the bar shows the items once the
        // task list is empty.
        app->m_HOList.ClearItems();
        ASSERT_TRUE(game.HasWidget("GAMEMENU_coulisse2"));
    }

    std::string Visible(const std::string& widget) const { return game.Property(widget, "Visible"); }
    // A number property (the widgets write them back as "%f").
    double Num(const std::string& widget, const char* property) const {
        // atof gives 0 for text that holds no number, so an empty property reads as 0 here and
        // raises no error.
        return std::atof(game.Property(widget, property).c_str());
    }
    // Opens the panel and waits until its slide-in has ended.
    void OpenPanel() {
        inventory->OnINVOPENMenuButtonClick();
        game.Step(40);
        // Row 700 lies between the rows that open the panel (741 and below in the tests) and those
        // where its close timer runs out (600).
        game.MoveTo(600, 700);   // keeps the panel open
    }
    // Adds the item and flies it in from a made-up scene object at (x, y), sized w x h.
    void FlyIn(const std::string& item, int x, int y, int w = 40, int h = 40) {
        // AddItem leaves an item that is already held as it is, so this helper also serves for
        // flying in an item the bar has already.
        inventory->AddItem(item + " name", item, 0, true, 0);
        // A flight's animation is named after the scene object, like "i_lamp|flyout". One fixed
        // object name for each item means that a second FlyIn of the same item runs under the same
        // animation name, which the restart case relies on.
        const std::string objectName = "test_object_" + item;
        kvWidget* object = FindWidget(objectName);
        if (object == nullptr)
            object = CreateWidget("Bitmap", objectName.c_str(), nullptr, "");
        object->SetPropertyTextByName("Left", std::to_string(x), 0);
        object->SetPropertyTextByName("Top", std::to_string(y), 0);
        object->SetPropertyTextByName("Width", std::to_string(w), 0);
        object->SetPropertyTextByName("Height", std::to_string(h), 0);
        inventory->FlyIntoInventory(object, FindWidget(item));
    }
    ::testing::AssertionResult Settle() {
        // Both lists lose their entry when a flight's animation ends, so two empty lists mean that
        // nothing is in the air. The bar lays its items out on a frame, so callers step once more
        // before they read positions or counters.
        return game.RunUntil([&] { return inventory->GetFlyInList().empty() && inventory->GetFlyBackList().empty(); },
                             "the flights' end");
    }
    std::vector<TInventoryItem> Display() const {
        std::vector<TInventoryItem> list;
        // This is the list of bar entries with stacks folded together, so it can be shorter than
        // GetItems().
        inventory->BuildDisplayList(&list);
        return list;
    }
    // The last key frame and its value of a track of the running flight animation.
    static std::pair<int, std::string> LastKey(AnimationContainer* animation, const std::string& track) {
        // The keys are ordered by frame, so the last one is found from the back. A missing or
        // empty track gives frame -1 and an empty text, which fails the comparison instead of
        // reading past the end.
        const auto& tracks = animation->GetTracks();
        auto it = tracks.find(track);
        if (it == tracks.end() || it->second.m_Keys.empty())
            return {-1, ""};
        return {it->second.m_Keys.rbegin()->first, it->second.m_Keys.rbegin()->second.m_strValue};
    }

    TDemoScene* scene = nullptr;
    TInventory* inventory = nullptr;
};

TEST_F(InventoryTest, ADuplicateAddKeepsTheFirstRecordAndNamesMatchExactly) {
    inventory->AddItem("Key", "inventory_key", 0, true, 0);
    // Every argument except the widget name differs from the first call, so any field that was
    // overwritten would show. The widget name alone decides what a duplicate is.
    inventory->AddItem("Another", "inventory_key", 7, false, 9);
    ASSERT_EQ(inventory->GetItems().size(), 1u);
    EXPECT_EQ(inventory->GetItems()[0].displayName, "Key");
    EXPECT_TRUE(inventory->GetItems()[0].bCloseInventory);
    EXPECT_TRUE(inventory->HasItem("inventory_key"));
    EXPECT_FALSE(inventory->HasItem("inventory_ke"));
    EXPECT_FALSE(inventory->HasItem("INVENTORY_KEY"));
    // The count is of items, not of matches: "y" occurs twice in "inventory_key" and still gives
    // 1. Unlike HasItem, this search accepts any part of the name.
    for (const char* part : {"inventory_key", "inventory", "_k", "y"})
        EXPECT_EQ(inventory->CountItemsContaining(part), 1) << part;
    EXPECT_TRUE(game.HasWidget("inventory_key")) << "the widget came from the template";
    EXPECT_EQ(game.Property("inventory_key", "Layer"), "12");

    // An item the template does not define is still held, with no widget.
    inventory->AddItem("Ghost", "inventory_ghost", 0, false, 0);
    EXPECT_TRUE(inventory->HasItem("inventory_ghost"));
    EXPECT_FALSE(game.HasWidget("inventory_ghost"));
    // A few frames run with the widgetless item held, because the bar's per-frame layout has to
    // cope with an entry that has nothing to place.
    game.Step(3);
    inventory->RemoveItem("inventory_ghost");
    // Removing a name that is not held must leave the list as it is.
    inventory->RemoveItem("inventory_never_held");
    EXPECT_EQ(inventory->GetItems().size(), 1u);
}

TEST_F(InventoryTest, StackMembersShareOneEntryAndARemovedMemberLowersItsCount) {
    OpenPanel();
    inventory->AddItem("Shell", "inventory_shell_cnt1", 0, true, 0);
    // The index is given only for an entry with at least two members, so a single shell yields -1
    // even though it stands in the bar.
    EXPECT_EQ(inventory->GetStackDisplayIndex("inventory_shell_cnt1"), -1) << "a lone member";
    inventory->AddItem("Lamp", "inventory_lamp", 0, true, 0);
    inventory->AddItem("Shell", "inventory_shell_cnt2", 0, true, 0);
    game.Step();
    ASSERT_EQ(inventory->GetItems().size(), 3u);
    std::vector<TInventoryItem> list = Display();
    // Three items make two entries: the second shell joins the first one's entry at index 0, and
    // the lamp, added between them, keeps index 1.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].inventoryWidgetName, "inventory_shell_cnt1");
    EXPECT_EQ(list[0].stackCount, 2);
    EXPECT_EQ(list[1].stackCount, 1);
    EXPECT_EQ(inventory->GetStackDisplayIndex("inventory_shell_cnt2"), 0);
    EXPECT_EQ(inventory->GetStackDisplayIndex("inventory_lamp"), -1);
    EXPECT_EQ(Visible("inventory_shell_cnt1"), "1");
    EXPECT_EQ(Visible("inventory_shell_cnt2"), "0") << "only the first of a stack shows";
    // The counter widgets are numbered from 1 while display indexes start at 0, so InvItem_Cnt1
    // belongs to the stack in slot 0 and InvItem_Cnt2 to the lamp in slot 1.
    EXPECT_EQ(Visible("InvItem_Cnt1"), "1");
    EXPECT_EQ(game.Property("InvItem_Cnt1", "Text"), "2");
    EXPECT_EQ(Visible("InvItem_Cnt2"), "0");
    // Slots are 80 units apart from 202 on, so slot 1 is at 202 + 80 = 282. Had the second shell
    // taken a slot of its own, the lamp would still be here, which is why the list size is checked
    // too.
    EXPECT_EQ(Num("inventory_lamp", "Left"), 282);

    inventory->RemoveItem("inventory_shell_cnt1");
    // Read before any frame runs: the removal itself hides the widget and clears its click
    // callback. The counter and the slot of the remaining member follow only with the next frame.
    EXPECT_EQ(Visible("inventory_shell_cnt1"), "0");
    EXPECT_EQ(game.Property("inventory_shell_cnt1", "OnClickCallback"), "");
    game.Step();
    EXPECT_EQ(Visible("InvItem_Cnt1"), "0") << "one member left: no counter";
    EXPECT_EQ(Visible("inventory_shell_cnt2"), "1") << "the remaining member takes the slot";
}

TEST_F(InventoryTest, ASaveRoundTripKeepsOrderNamesAndFlagsWithTextOutsideAscii) {
    // The letter is the two bytes C3 A0 in UTF-8 and the single byte E0 in code page 1252. The
    // space after the escape also ends it; a hex digit there would be read as part of the escape.
    const std::string oilLamp = Utf8ToAnsi("Lampe \xc3\xa0 huile");   // code page 1252 in memory
    ASSERT_EQ(oilLamp, "Lampe \xe0 huile");
    inventory->AddItem(oilLamp, "inventory_lamp", 0, true, 0);
    inventory->AddItem("Coin", "inventory_coin", 0, false, 0);
    inventory->AddItem("Shell", "inventory_shell_cnt1", 0, true, 0);
    inventory->SaveState();
    TiXmlElement* element = app->GetSaveRoot()->FirstChildElement("Inventory");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("version"), "1");
    // The save holds UTF-8 while memory holds the code page, so the conversion runs once in each
    // direction.
    EXPECT_STREQ(element->FirstChildElement("Object")->Attribute("displayName"), "Lampe \xc3\xa0 huile");
    inventory->SaveState();
    int elements = 0;
    for (TiXmlElement* e = app->GetSaveRoot()->FirstChildElement("Inventory"); e;
         e = e->NextSiblingElement("Inventory"))
        ++elements;
    EXPECT_EQ(elements, 1) << "a second save replaces the element";

    // The list is emptied first, so that whatever is found after the load can only come from the
    // saved element.
    inventory->ClearAll();
    inventory->LoadState();
    const std::vector<TInventoryItem>& items = inventory->GetItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].displayName, oilLamp);
    EXPECT_EQ(items[0].inventoryWidgetName, "inventory_lamp");
    EXPECT_TRUE(items[0].bCloseInventory);
    EXPECT_EQ(items[1].inventoryWidgetName, "inventory_coin");
    EXPECT_FALSE(items[1].bCloseInventory);
    EXPECT_EQ(items[2].inventoryWidgetName, "inventory_shell_cnt1");
    // The stored items keep a count of 1 each; larger counts appear only in the list that
    // BuildDisplayList makes.
    for (const TInventoryItem& item : items)
        EXPECT_EQ(item.stackCount, 1);
}

TEST_F(InventoryTest, ALoadThatDropsAnItemHidesItsWidget) {
    OpenPanel();
    inventory->AddItem("Lamp", "inventory_lamp", 0, true, 0);
    inventory->AddItem("Coin", "inventory_coin", 0, true, 0);
    game.Step();
    ASSERT_EQ(Visible("inventory_coin"), "1");
    TiXmlElement* root = app->GetSaveRoot();
    // RemoveChild deletes the element, so its sibling pointer cannot be followed afterwards; the
    // search starts again from the root until none is left.
    while (TiXmlElement* old = root->FirstChildElement("Inventory"))
        root->RemoveChild(old);
    // The element is built by hand with neither a version nor a close flag, and the load still has
    // to accept it. LinkEndChild takes ownership, so nothing is deleted here.
    auto* element = new TiXmlElement("Inventory");
    auto* lamp = new TiXmlElement("Object");
    lamp->SetAttribute("displayName", "Lamp");
    lamp->SetAttribute("inventoryWidgetName", "inventory_lamp");
    element->LinkEndChild(lamp);
    root->LinkEndChild(element);

    inventory->LoadState();
    EXPECT_FALSE(inventory->HasItem("inventory_coin"));
    EXPECT_EQ(Visible("inventory_coin"), "0");
    // The bar sets visibility as it runs, so several frames must pass to show that it does not
    // bring the dropped coin back.
    game.Step(5);
    EXPECT_EQ(Visible("inventory_coin"), "0") << "the dropped item stays hidden";
    EXPECT_EQ(Visible("inventory_lamp"), "1") << "the bar shows what the save holds";
}

TEST_F(InventoryTest, BrokenInventoryElementsLoadEachNameOnce) {
    struct Case {
        // The name is only for the failure message. The attributes are set in the order listed,
        // and a false element means that the save has no "Inventory" element at all, which is not
        // the same as an empty one.
        const char* name;
        std::vector<std::vector<std::pair<const char*, const char*>>> objects;   // attributes per Object
        bool element;
        std::vector<std::string> held;
    };
    const Case cases[] = {
        {"no element", {}, false, {}},
        // A name the item template lacks is no item: it is ignored.
        {"no attributes", {{}}, true, {}},
        {"repeated names", {{{"inventoryWidgetName", "inventory_lamp"}, {"displayName", "A"}},
                            {{"inventoryWidgetName", "inventory_lamp"}, {"displayName", "B"}}},
         true, {"inventory_lamp"}},
        {"text that is not UTF-8 in the display name", {{{"inventoryWidgetName", "inventory_lamp"},
                                                          {"displayName", "\xc3\x28\xff"}}},
         true, {"inventory_lamp"}},
        {"text that is not UTF-8", {{{"inventoryWidgetName", "inventory_\xff\xfe"}, {"displayName", "\xc3\x28\xff"}}},
         true, {}},
    };
    for (const Case& c : cases) {
        // Every case starts with a coin that its save does not contain, so the load must replace
        // the held items and not add to them. With no element at all, the result is an empty
        // inventory.
        inventory->AddItem("Coin", "inventory_coin", 0, true, 0);
        TiXmlElement* root = app->GetSaveRoot();
        while (TiXmlElement* old = root->FirstChildElement("Inventory"))
            root->RemoveChild(old);
        if (c.element) {
            auto* element = new TiXmlElement("Inventory");
            for (const auto& attributes : c.objects) {
                auto* object = new TiXmlElement("Object");
                for (const auto& attribute : attributes)
                    object->SetAttribute(attribute.first, attribute.second);
                element->LinkEndChild(object);
            }
            root->LinkEndChild(element);
        }
        inventory->LoadState();
        std::vector<std::string> held;
        for (const TInventoryItem& item : inventory->GetItems())
            held.push_back(item.inventoryWidgetName);
        EXPECT_EQ(held, c.held) << c.name;
        // A frame is drawn with the loaded items, so a display name that is not valid UTF-8 also
        // passes through the bar's code.
        game.Step();
    }
    EXPECT_EQ(Visible("inventory_coin"), "0");
}

TEST_F(InventoryTest, TheBarsModesFollowTheJournalTheItemsTheTaskListAndTheActionText) {
    // The in-game menu's action label, which the bar fills.
    ASSERT_TRUE(game.HasWidget("GameMenuAction"));
    OpenPanel();
    struct Case {
        // The bar shows one thing at a time: the items, the list target, or neither while the
        // journal is open. An action text or an open task puts the list target before the items,
        // and an empty inventory shows it too. A nullptr means that the value is not checked, and
        // itemVisible counts only in cases that hold an item.
        const char* name;
        bool item, journal;
        const char* action;
        const char* coulisse;
        const char* listTarget;
        const char* itemVisible;
        const char* actionText;
    };
    const Case cases[] = {
        {"empty", false, false, "", "0", "1", "", ""},
        {"inventory", true, false, "", "1", "0", "1", ""},
        {"list (action text)", true, false, "Open the gate", "0", "1", "0", "Open the gate"},
        {"empty with an action text", false, false, "Open the gate", "0", "1", "", "Open the gate"},
        {"list (task list)", true, false, "", "0", "1", "0", ""},
        {"journal", true, true, "", nullptr, "0", "0", nullptr},
    };
    for (const Case& c : cases) {
        // Each case sets items, action text, task list and journal anew, because all of them live
        // in the application and would carry over from the case before.
        inventory->ClearAll();
        if (c.item)
            inventory->AddItem("Lamp", "inventory_lamp", 0, true, 0);
        app->m_InGameMenu.SetFinalAction(c.action, c.action);
        app->m_HOList.ClearItems();
        // The task is added by comparing the case's name, so renaming that case without changing
        // this text would leave its task list empty.
        if (std::string(c.name) == "list (task list)")
            app->m_HOList.AddItem("Cup", 0, 2, false);
        if (c.journal)
            app->m_InGameMenu.OpenJournal();
        else
            app->m_InGameMenu.MarkJournalClosed();
        // Forty frames let the panel finish sliding, as in OpenPanel. The mouse still rests at row
        // 700 from there, so only the journal can close the panel.
        game.Step(40);
        if (c.coulisse != nullptr) {
            EXPECT_EQ(Visible("GAMEMENU_coulisse2"), c.coulisse) << c.name;
        }
        EXPECT_EQ(Visible("GAMEMENU_ListTarget"), c.listTarget) << c.name;
        if (c.item) {
            EXPECT_EQ(Visible("inventory_lamp"), c.itemVisible) << c.name;
        }
        if (c.actionText != nullptr) {
            EXPECT_EQ(game.Property("GameMenuAction", "Text"), c.actionText) << c.name;
        }
        EXPECT_EQ(inventory->IsHudOpen(), !c.journal) << c.name << ": the journal slides the panel out";
    }
    // This needs the journal case to be the last in the table, because it is that case which
    // leaves the journal open.
    inventory->OnINVOPENMenuButtonClick();
    EXPECT_FALSE(inventory->IsHudOpen()) << "opening is refused while the journal is open";
    // Closes the journal and clears the action text again, so that this state does not outlast the
    // test.
    app->m_InGameMenu.MarkJournalClosed();
    app->m_InGameMenu.SetFinalAction("", "");
}

TEST_F(InventoryTest, ThePanelOpensAtTheBottomRowsAndClosesASecondAfterTheMouseLeaves) {
    inventory->AddItem("Lamp", "inventory_lamp", 0, true, 0);
    // Row 741 is close enough to the bottom to open the panel with no click; a single frame is
    // enough for the state to change, before the slide has ended.
    game.MoveTo(500, 741);
    game.Step();
    EXPECT_TRUE(inventory->IsHudOpen());
    EXPECT_EQ(game.Property("GAMEMENU_hud_curtain", "MaskImage"), "Screen\\GameMenu\\hud_curtain_mask");
    EXPECT_EQ(Visible("GAMEMENU_TARGETINVCLOSE"), "1");
    EXPECT_EQ(Visible("GAMEMENU_TARGETINVOPEN"), "0");
    game.MoveTo(500, 650);
    // The wait of 300 frames is far longer than the 110 within which the panel must close further
    // down, so a timer that ran at this row would be noticed.
    game.Step(300);
    EXPECT_TRUE(inventory->IsHudOpen()) << "at y 650 it stays open";
    game.MoveTo(500, 600);
    game.Step();
    EXPECT_TRUE(inventory->IsHudOpen()) << "not at once";
    // The timer is renewed once a second while the mouse stays low: it runs out within one
    // more second.
    EXPECT_TRUE(game.RunUntil([&] { return !inventory->IsHudOpen(); }, "the panel's close", 110));
    EXPECT_EQ(game.Property("GAMEMENU_hud_curtain", "MaskImage"), "Screen\\GameMenu\\hud_curtain");

    // While the HUD is hidden the mouse does not open it.
    inventory->HideHud();
    // Hiding moves the bar by an offset of 2000 units, far below the screen, and leaves its
    // Visible property out of it.
    EXPECT_EQ(Num("GAMEMENU_coulisse2", "OffsetTop"), 2000);
    game.MoveTo(500, 760);
    game.Step();
    EXPECT_FALSE(inventory->IsHudOpen());
    inventory->ShowHud();
    // The mouse has not moved since row 760, so the first frame after ShowHud already opens the
    // panel.
    game.Step();
    EXPECT_TRUE(inventory->IsHudOpen());
}

TEST_F(InventoryTest, TheArrowsScrollWhileMoreThanSevenEntriesRemainAndNeverDuringAFlight) {
    OpenPanel();
    // The two "_cnt1" names have different text before the "_cnt", so they do not stack, and nine
    // items give nine entries. With seven slots, the scroll can go from 0 to 9 - 7 = 2.
    const char* items[] = {"inventory_lamp",   "inventory_coin",   "inventory_key",
                           "inventory_rope",   "inventory_hammer", "inventory_candle",
                           "inventory_mirror", "inventory_shell_cnt1", "inventory_silk_cocoon_cnt1"};
    for (const char* item : items)
        inventory->AddItem(item, item, 0, true, 0);
    game.Step();
    kvRegisterCallback::Run("OnILEFTMenuButtonClick", nullptr);
    EXPECT_EQ(inventory->GetFirstVisible(), 0);
    // The third click finds the scroll at its limit and changes nothing.
    for (int expected : {1, 2, 2}) {
        kvRegisterCallback::Run("OnIRIGHTMenuButtonClick", nullptr);
        EXPECT_EQ(inventory->GetFirstVisible(), expected);
    }
    game.Step();
    EXPECT_EQ(Visible("inventory_lamp"), "0") << "scrolled out of the window";
    // With the first visible entry at 2, the key, which is entry 2, stands in slot 0 at 202.
    EXPECT_EQ(Num("inventory_key", "Left"), 202);
    EXPECT_EQ(Visible("GAMEMENU_LArrow"), "1");

    FlyIn("inventory_candle", 500, 300);   // held already: the flight still runs
    // A flight's target is fixed when it starts, so a scroll in between would move the slot away
    // from under the item.
    kvRegisterCallback::Run("OnILEFTMenuButtonClick", nullptr);
    EXPECT_EQ(inventory->GetFirstVisible(), 2) << "ignored while an item flies";
    ASSERT_TRUE(Settle());

    // Removing entries down to seven resets the scroll on the next frame.
    inventory->RemoveItem("inventory_lamp");
    inventory->RemoveItem("inventory_coin");
    game.Step();
    EXPECT_EQ(inventory->GetFirstVisible(), 0);
    // The same position as before for another reason: with the lamp and the coin gone, the key is
    // now entry 0 and the scroll is 0.
    EXPECT_EQ(Num("inventory_key", "Left"), 202);
}

TEST_F(InventoryTest, TheEighthEntryScrollsTheBarAndLandsInSlotSix) {
    OpenPanel();
    const char* items[] = {"inventory_lamp",   "inventory_coin",   "inventory_key",   "inventory_rope",
                           "inventory_hammer", "inventory_candle", "inventory_mirror"};
    for (const char* item : items)
        inventory->AddItem(item, item, 0, true, 0);
    game.Step();
    FlyIn("inventory_shell_cnt1", 300, 200);
    // Read before any frame runs: the scroll moves when the flight is set up. The new entry has
    // index 7, so it gets slot 7 - 1 = 6 at 202 + 6 * 80 = 682, and the target is right only
    // because the scroll changed first.
    EXPECT_EQ(inventory->GetFirstVisible(), 1);
    AnimationContainer* animation = inventory->GetFlyInList().at(0).animation;
    EXPECT_EQ(LastKey(animation, "inventory_shell_cnt1|Left").second, "682");
    ASSERT_TRUE(Settle());
    game.Step();
    EXPECT_EQ(Num("inventory_shell_cnt1", "Left"), 682);
    EXPECT_EQ(Num("inventory_shell_cnt1", "Top"), 687);
    EXPECT_EQ(Visible("inventory_lamp"), "0");
}

TEST_F(InventoryTest, FlightsTakeTheirFrameCountsAndTheItemShowsTheSceneObjectsPicture) {
    OpenPanel();
    // Slot 0's centre is x 241; an object whose centre lies at the slot's centre row is
    // under 100 units away, which counts as 100: 100 / 30 + 35 frames.
    inventory->AddItem("Lamp", "inventory_lamp", 0, true, 0);
    kvWidget* object = FindWidget("i_lamp");
    ASSERT_NE(object, nullptr);
    // The object's centre is 221 + 20 = 241 across and 703 + 20 = 723 down, which is the slot's
    // own centre, so the flight has the shortest duration there is.
    object->SetPropertyTextByName("Left", "221", 0);
    object->SetPropertyTextByName("Top", "703", 0);
    object->SetPropertyTextByName("Width", "40", 0);
    object->SetPropertyTextByName("Height", "40", 0);
    // The item's picture is kept before the flight starts, because the item wears the scene
    // object's picture until the last key puts its own back.
    const std::string ownImage = game.Property("inventory_lamp", "Image");
    inventory->FlyIntoInventory(object, FindWidget("inventory_lamp"));
    ASSERT_EQ(inventory->GetFlyInList().size(), 1u);
    AnimationContainer* flyIn = inventory->GetFlyInList()[0].animation;
    EXPECT_STREQ(flyIn->GetName(), "i_lamp|flyout");
    // 100 / 30 + 35 is 38.3 and the fraction is dropped, so the movement takes 38 frames. The
    // final keys for size and picture follow one frame later, at 39.
    EXPECT_EQ(LastKey(flyIn, "inventory_lamp|Width"), std::make_pair(39, std::string("78.4")));
    EXPECT_EQ(flyIn->GetTracks().at("inventory_lamp|Top").m_Keys.at(38).m_strValue, "686.25");
    EXPECT_EQ(LastKey(flyIn, "inventory_lamp|Image"), std::make_pair(39, ownImage));
    EXPECT_EQ(game.Property("inventory_lamp", "Image"), game.Property("i_lamp", "Image"));
    EXPECT_EQ(Visible("i_lamp"), "0");
    EXPECT_EQ(Visible("i_lamp_sh"), "0");
    EXPECT_TRUE(inventory->IsWidgetFlying(FindWidget("inventory_lamp")));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(gAnimationManager->FindAnimation("i_lamp|flyout"), nullptr) << "the ended flight was removed";
    EXPECT_EQ(game.Property("inventory_lamp", "Image"), ownImage);

    // The settled item flies back from close by: 100 / 30 frames.
    kvWidget* item = FindWidget("inventory_lamp");
    // The point lies 28 units across and 3 down from the slot at (202, 687), well under 100, so it
    // again counts as 100. A fly-back has no extra 35 frames, and 100 / 30 gives 3.
    item->SetPropertyTextByName("Left", "230", 0);
    item->SetPropertyTextByName("Top", "690", 0);
    inventory->FlyBackToInventory(item);
    ASSERT_EQ(inventory->GetFlyBackList().size(), 1u);
    AnimationContainer* flyBack = inventory->GetFlyBackList()[0].animation;
    EXPECT_EQ(LastKey(flyBack, "inventory_lamp|Left"), std::make_pair(3, std::string("202")));
    EXPECT_EQ(LastKey(flyBack, "inventory_lamp|Top"), std::make_pair(3, std::string("687")));
    EXPECT_EQ(flyBack->GetTracks().count("inventory_lamp|Width"), 0u) << "the size is not animated";
    ASSERT_TRUE(Settle());

    // A zero-sized object is not scaled (no division by its size) and still flies.
    inventory->AddItem("Coin", "inventory_coin", 0, true, 0);
    FlyIn("inventory_coin", 500, 200, 0, 0);
    EXPECT_EQ(inventory->GetFlyInList().size(), 1u);
    ASSERT_TRUE(Settle());
}

TEST_F(InventoryTest, AStackCounterRisesOnlyWhenTheJoiningFlightEnds) {
    OpenPanel();
    // The cocoons are added around the lamp, so the stack has to gather members that are not next
    // to each other. It takes slot 0 and the lamp slot 1.
    inventory->AddItem("Cocoon", "inventory_silk_cocoon_cnt1", 0, true, 0);
    inventory->AddItem("Lamp", "inventory_lamp", 0, true, 0);
    inventory->AddItem("Cocoon", "inventory_silk_cocoon_cnt2", 0, true, 0);
    game.Step();
    ASSERT_EQ(game.Property("InvItem_Cnt1", "Text"), "2");
    FlyIn("inventory_silk_cocoon_cnt3", 600, 200);
    AnimationContainer* animation = inventory->GetFlyInList().at(0).animation;
    EXPECT_EQ(LastKey(animation, "inventory_silk_cocoon_cnt3|Left").second, "202") << "it flies to its stack's slot";
    game.Step(10);
    // The three entries are the stack of two, the lamp and the cocoon in flight. The target is the
    // stack's slot all the same, so the flight ends where the item will then be merged and hidden.
    EXPECT_EQ(Display().size(), 3u) << "the flying member has an entry of its own";
    EXPECT_EQ(game.Property("InvItem_Cnt1", "Text"), "2");
    EXPECT_EQ(Visible("inventory_silk_cocoon_cnt3"), "1") << "a flying duplicate is not hidden";
    ASSERT_TRUE(Settle());
    game.Step();
    EXPECT_EQ(Display().size(), 2u);
    EXPECT_EQ(game.Property("InvItem_Cnt1", "Text"), "3");
    EXPECT_EQ(Visible("inventory_silk_cocoon_cnt3"), "0");
}

TEST_F(InventoryTest, TwoFlyInsInOneFrameBothRunAndEachEndRemovesItsOwn) {
    OpenPanel();
    FlyIn("inventory_lamp", 100, 100);
    // At 100 / 200 the object counts as 100 by 60, which puts its centre at (850, 330). Slot 1's
    // centre is near (321, 723), so 529 across and 393 down give the distance of 659.
    FlyIn("inventory_coin", 800, 300, 200, 120);
    ASSERT_EQ(inventory->GetFlyInList().size(), 2u);
    AnimationContainer* lamp = inventory->GetFlyInList()[0].animation;
    AnimationContainer* coin = inventory->GetFlyInList()[1].animation;
    EXPECT_NE(lamp, coin);
    EXPECT_EQ(LastKey(coin, "inventory_coin|Left").second, "282");
    // The coin's object is wider than 100 and than tall: measured at 100 / 200, its 659
    // units take 56 frames and the image's own picture comes back at frame 57 (unscaled it
    // would be 683 units, 57 frames).
    EXPECT_EQ(LastKey(coin, "inventory_coin|Image").first, 57);
    // An end for an animation in neither list changes nothing.
    AnimationContainer* stranger = gAnimationManager->CreateAnimation("stranger|flyout");
    // The handler takes the address of a pointer to the ended animation. The copy keeps stranger
    // itself untouched for the removal below.
    AnimationContainer* holder = stranger;
    inventory->OnFlyInEnd(&holder);
    EXPECT_EQ(inventory->GetFlyInList().size(), 2u);
    // The inventory knows nothing of this animation, so the test that created it also has to
    // remove it.
    gAnimationManager->RemoveAnimation(stranger);
    ASSERT_TRUE(Settle());
    game.Step();
    EXPECT_EQ(Num("inventory_lamp", "Left"), 202);
    EXPECT_EQ(Num("inventory_coin", "Left"), 282);

    // A second flight under a run-time name that exists starts afresh: the first is forgotten.
    FlyIn("inventory_lamp", 100, 100);
    // Both calls use the object "test_object_inventory_lamp" and so one animation name. The old
    // entry has to leave the list with the old animation, or it would wait for an end that never
    // comes.
    FlyIn("inventory_lamp", 400, 100);
    EXPECT_EQ(inventory->GetFlyInList().size(), 1u);
    ASSERT_TRUE(Settle());
    // A scene change empties both lists.
    FlyIn("inventory_coin", 300, 300);
    UnloadAllLayouts();
    EXPECT_FALSE(inventory->IsFlyInRunning());
}

TEST_F(InventoryTest, OnlyItsOwnKeysGoWithAnInventory) {
    const char* key = "INVItemClicked";
    // The functor is remembered to prove later that the same object is still registered, and to
    // put it back at the end.
    TkvFunctorBase* appKey = kvRegisterCallback::GetMap().at(key);
    {
        // A key that is already registered keeps its functor, and this object's destructor must
        // not remove a key it did not register.
        TInventory second;   // the registry keeps the application's keys
    }
    ASSERT_TRUE(kvRegisterCallback::IsRegistered(key));
    EXPECT_EQ(kvRegisterCallback::GetMap().at(key), appKey);
    kvRegisterCallback::Unregister(key);
    {
        // With the key free, this inventory registers its own functor, which must be gone after
        // the destructor, or the registry would call into a dead object.
        TInventory alone;
        EXPECT_TRUE(kvRegisterCallback::IsRegistered(key));
    }
    EXPECT_FALSE(kvRegisterCallback::IsRegistered(key)) << "its destructor took its key along";
    // Gives the application its own functor back, so that clicks on items work again after this
    // test.
    kvRegisterCallback::Register(key, appKey);
}

// ---- A play in the demo scene -------------------------------------------------------------------

TEST_F(InventoryTest, PickUpStackUseAndFlyBackInTheDemoScene) {
    const std::string shots = vftest::TestOutputFolder() + "/inventory/";
    TDemoScene* demo = scene;
    // Taking a pickable: the object clicks' flow adds the item and flies it in.
    auto take = [&](const char* object, const char* item) {
        // An ASSERT inside the lambda leaves only the lambda, so the test itself goes on after a
        // failed pick-up.
        ASSERT_NE(demo->FindPickable(object), nullptr);
        ASSERT_TRUE(game.Click(object));
        EXPECT_TRUE(inventory->HasItem(item)) << object;
    };
    take("i_coin", "inventory_coin");
    // The shortest flight in takes 38 frames, so after 20 the coin is still in the air for the
    // picture.
    game.Step(20);
    EXPECT_TRUE(inventory->IsHudOpen()) << "a flight opens the panel";
    ASSERT_TRUE(game.SaveScreen(shots + "coin_flying.png"));
    ASSERT_TRUE(Settle());
    game.Step();
    EXPECT_EQ(Num("inventory_coin", "Left"), 202);
    EXPECT_EQ(Visible("inventory_coin"), "1");
    ASSERT_TRUE(game.SaveScreen(shots + "coin_in_bar.png"));

    // The shells stack in one slot.
    take("i_shell1", "inventory_shell_cnt1");
    // The second shell is picked up with no wait for the first, so both can be flying at once;
    // they form a stack only after both have landed.
    take("i_shell2", "inventory_shell_cnt2");
    ASSERT_TRUE(Settle());
    game.MoveTo(600, 700);
    game.Step();
    // The coin holds slot 0, so the shells are in slot 1 and their counter is InvItem_Cnt2.
    EXPECT_EQ(game.Property("InvItem_Cnt2", "Text"), "2");
    EXPECT_EQ(Visible("InvItem_Cnt2"), "1");
    ASSERT_TRUE(game.SaveScreen(shots + "shells_stacked.png"));

    // A click on the coin in the bar takes it onto the cursor.
    ASSERT_TRUE(game.Click("inventory_coin"));
    EXPECT_EQ(app->m_Cursor.GetAttachment(), FindWidget("inventory_coin"));
    ASSERT_TRUE(game.Click(TDemoScene::COIN_SLOT));
    EXPECT_TRUE(demo->m_bCoinUsed);
    EXPECT_FALSE(inventory->HasItem("inventory_coin"));
    // Several frames run because the bar, which lays out its items as it goes, must not show the
    // used coin again. The shells move from 282 to 202 in the same way.
    game.Step(10);
    EXPECT_EQ(Visible("inventory_coin"), "0") << "a used item stays hidden";
    EXPECT_EQ(Num("inventory_shell_cnt1", "Left"), 202) << "the shells moved up a slot";

    // The lamp, taken and released over nothing, flies back.
    take("i_lamp", "inventory_lamp");
    ASSERT_TRUE(Settle());
    kvWidget* lamp = FindWidget("inventory_lamp");
    // The lamp is attached directly, with no click in the bar, so from here on only the cursor and
    // the release are tested.
    app->m_Cursor.Attach(lamp, 1, true);
    // An empty spot of the scene, above the bar (canvas coordinates: the scene sits at the
    // wide-screen offset).
    const int emptyX = 400 + GetWidescreenOffset(), emptyY = 160;
    game.MoveTo(emptyX, emptyY);
    game.Step();
    // The bar's row is at 687, so a top below 400 proves that the per-frame layout leaves a held
    // item alone.
    EXPECT_LT(Num("inventory_lamp", "Top"), 400) << "a held item goes with the cursor, not to its slot";
    // The press on nothing lets the lamp go, and the cursor sends it home.
    game.ClickAt(emptyX, emptyY);
    ASSERT_TRUE(game.RunUntil([&] { return inventory->IsWidgetFlying(lamp); }, "the lamp's fly-back", 20));
    EXPECT_EQ(app->m_Cursor.GetAttachment(), nullptr);
    // The way down from about row 160 to 687 is over 500 units, which at 30 units a frame takes
    // more than 16 frames, so five frames in the lamp is still under way.
    game.Step(5);
    ASSERT_TRUE(game.SaveScreen(shots + "lamp_flying_back.png"));
    ASSERT_TRUE(Settle());
    game.Step();
    // The shells hold slot 0, so the lamp's home is slot 1.
    EXPECT_EQ(Num("inventory_lamp", "Left"), 282);
    EXPECT_EQ(Num("inventory_lamp", "Top"), 687);

    // The panel closes once the mouse leaves, and the bottom rows open it again.
    game.MoveTo(500, 300);
    ASSERT_TRUE(game.RunUntil([&] { return !inventory->IsHudOpen(); }, "the panel's close"));
    // IsHudOpen turns false when the closing starts, so the slide needs these frames before the
    // picture is taken.
    game.Step(40);
    ASSERT_TRUE(game.SaveScreen(shots + "bar_closed.png"));
    game.MoveTo(500, 750);
    game.Step(40);
    EXPECT_TRUE(inventory->IsHudOpen());
    ASSERT_TRUE(game.SaveScreen(shots + "bar_open.png"));
}

TEST_F(InventoryTest, AHoveredItemsNameIsDrawnInItsOwnColourOverThePanel) {
    ASSERT_TRUE(game.Click("i_coin"));
    ASSERT_TRUE(Settle());
    kvWidget* coin = FindWidget("inventory_coin");
    ASSERT_NE(coin, nullptr);
    float left = 0, top = 0;
    // The absolute position is asked of the underlying widget, because the hover test needs the
    // coin's real place on the canvas. The mouse then goes to the middle of it.
    coin->GetSexyWidget()->GetAbsPos(&left, &top);
    game.MoveTo(int(left) + coin->GetSexyWidget()->mWidth / 2, int(top) + coin->GetSexyWidget()->mHeight / 2);
    game.Step(2);
    ASSERT_EQ(Visible("GAMEMENU_itemname"), "1");
    // The name's letters (0xffffe0a0) somewhere in its box, not darkened by the panel.
    const int x0 = int(Num("GAMEMENU_itemname", "Left")) + GetWidescreenOffset();
    // Only the horizontal position takes the wide-screen offset; the vertical one is the same on
    // the canvas.
    const int y0 = int(Num("GAMEMENU_itemname", "Top"));
    int lit = 0;
    for (int y = y0; y < y0 + 36; ++y)
        for (int x = x0; x < x0 + 500; ++x) {
            // Each bound lies about 16 below the letter colour's part: ff against f0, e0 against
            // d0, a0 against 90. A letter drawn under a panel that halves its brightness would
            // have a red of about 7f and not be counted.
            const uint32_t p = game.PixelAt(x, y);
            if (((p >> 16) & 0xff) >= 0xf0 && ((p >> 8) & 0xff) >= 0xd0 && (p & 0xff) >= 0x90)
                ++lit;
        }
    // A count above 20 rules out a few stray bright pixels without tying the test to the exact
    // shapes of the letters.
    EXPECT_GT(lit, 20) << "the hover name lies above the panel";
}

// The display list of a mixed inventory against the stack rule, name by name: a stack sits at
// its first member's entry and counts its settled members; a member still flying in keeps an
// entry of its own; names without "_cnt", or with it at another place or after another text,
// stand alone; only a stack's first member shows.
TEST_F(InventoryTest, AMixedInventorysDisplayListFollowsTheStackRule) {
    OpenPanel();
    const char* const names[] = {"a_cnt1", "b_cnt1", "x", "a_cnt2", "ab_cnt1", "_cnt1", "x_cnt", "_cnt2",
                                 "a_cnt3", "b_cnt_cnt1", "b_cnt2", "a_cnt4"};
    for (const char* name : names) {
        // Names that the item template does not define get no widget from AddItem, so a plain one
        // is made beforehand; without it there would be no visibility to check.
        if (FindWidget(name) == nullptr)
            CreateWidget("Bitmap", name, nullptr, "");
        inventory->AddItem(name, name, 0, true, 0);
    }
    // "a_cnt4" still flies in.
    kvWidget* object = CreateWidget("Bitmap", "test_object_a4", nullptr, "");
    object->SetPropertyTextByName("Width", "40", 0);
    object->SetPropertyTextByName("Height", "40", 0);
    inventory->FlyIntoInventory(object, FindWidget("a_cnt4"));
    game.Step();
    // The flight must still be running here, because a landed "a_cnt4" would count in the first
    // stack and the expected list would be wrong.
    ASSERT_FALSE(inventory->GetFlyInList().empty());
    std::vector<std::pair<std::string, int>> entries;
    for (const TInventoryItem& entry : Display())
        entries.emplace_back(entry.inventoryWidgetName, entry.stackCount);
    // The b stack counts b_cnt1, b_cnt_cnt1 and b_cnt2, as the first "_cnt" follows "b" in each.
    // "_cnt1" and "_cnt2" share the empty text before it. "x" has no "_cnt" and so stays apart
    // from "x_cnt".
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{{"a_cnt1", 3},
                                                                  {"b_cnt1", 3},
                                                                  {"x", 1},
                                                                  {"ab_cnt1", 1},
                                                                  {"_cnt1", 2},
                                                                  {"x_cnt", 1},
                                                                  {"a_cnt4", 1}}));
    // The list has seven entries and the bar seven slots, so nothing is scrolled out; these
    // widgets are hidden because they are later members of a stack.
    for (const char* hidden : {"a_cnt2", "_cnt2", "a_cnt3", "b_cnt_cnt1", "b_cnt2"})
        EXPECT_EQ(Visible(hidden), "0") << hidden;
    ASSERT_TRUE(Settle());
    game.Step();
    EXPECT_EQ(Display().front().stackCount, 4) << "the flight has ended: it joins its stack";
}

} // namespace

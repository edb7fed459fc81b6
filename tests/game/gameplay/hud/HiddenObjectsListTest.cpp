// The hidden-object lists over the in-game menu's slot labels: slot texts and colours,
// strike-out, the "6" and "#difference" entries, capacity in both modes, the centre a
// fly-out aims at, and the save elements of both lists.

#include "engine/kvManager.h"
#include "engine/kvTextLabel.h"
#include "engine/kvWidget.h"
#include "game/GameApp.h"
#include "game/gameplay/hud/HiddenObjectsList.h"
#include "game/gameplay/hud/Hud.h"
#include "services/LocTable.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

using vftest::GameHarness;

// Tests drive a list of their own and read results back from the widgets, since the list writes to
// labels found by name. The harness is declared before the list, so it is built first and
// destroyed last, and the widgets outlive the list that uses them.
class HiddenObjectsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        LoadGameMenuLayout();
        game.Step();   // the loaded widgets join the tree on the next pass
        // Slot 12 is the last label of the small mode, so its presence shows the layout has
        // arrived. A fatal failure here keeps the test body from running.
        ASSERT_NE(FindWidget("HOList_Item12"), nullptr);
        list.ClearItems();
    }
    // Slots count from 1. Values come back as text, which is why flags and colours are compared as
    // strings such as "1".
    std::string Slot(int i, const char* property, bool big = false) {
        return game.Property((big ? "HOList_BItem" : "HOList_Item") + std::to_string(i), property);
    }
    // The "StrikeOut" property tells whether a strike is drawn, not how far it reaches, so the
    // length is read from the label itself. A length of 0 means the whole text.
    int StrikeLength(int i) {
        return dynamic_cast<kvTextLabel*>(FindWidget("HOList_Item" + std::to_string(i)))->m_iStrikeOutLength;
    }
    GameHarness game;
    THiddenObjectsList list;
};

TEST_F(HiddenObjectsListTest, SlotTextsCountFoundInstancesAndStrikeOutCompleteEntries) {
    list.SetBigMode(false);
    // The arguments are name, sort order, number of instances and the dependency flag.
    list.AddItem("Cup", 0, 1, false);
    // The leading asterisk marks the object as optional. Its blank slot still counts, so Coin
    // lands in slot 3.
    list.AddItem("*Feather", 1, 1, false);
    list.AddItem("Coin", 2, 3, true);
    EXPECT_EQ(Slot(1, "Text"), "Cup");
    EXPECT_EQ(Slot(2, "Text"), "") << "an optional object takes a slot but shows nothing";
    EXPECT_EQ(Slot(3, "Text"), "Coin(0/3)");
    EXPECT_EQ(Slot(1, "Color"), "0xffffffff");
    EXPECT_EQ(Slot(3, "Color"), "0xfff1e916");
    // The count is a total, not an increment: 1 and then 3 gives 3/3, not 4/3.
    list.SetFoundCount("Coin", 1);
    EXPECT_EQ(Slot(3, "Text"), "Coin(1/3)");
    EXPECT_EQ(Slot(3, "StrikeOut"), "0");
    list.SetFoundCount("Coin", 3);
    EXPECT_EQ(Slot(3, "Text"), "Coin(3/3)");
    EXPECT_EQ(Slot(3, "StrikeOut"), "1");
    // Completion replaces the entry's own colour with white at alpha 0x50.
    EXPECT_EQ(Slot(3, "Color"), "0x50ffffff");
    list.SetFoundCount("Cup", 1);
    EXPECT_EQ(Slot(1, "StrikeOut"), "1");
    EXPECT_EQ(list.GetSlot(1).numFound, 1);
    list.SetFoundCount("Nothing", 1);   // no slot of that name: nothing changes

    list.ClearItems();
    list.SetHideCounters(true);
    // With counters shown this entry would read "Coin(0/3)".
    list.AddItem("Coin", 0, 3, false);
    EXPECT_EQ(Slot(1, "Text"), "Coin") << "counters hidden";
}

TEST_F(HiddenObjectsListTest, TheEntrySixStrikesOneCharacterPerFind) {
    list.SetBigMode(false);
    // The total of 3 becomes three characters instead of a counter.
    list.AddItem("6", 0, 3, false);
    EXPECT_EQ(Slot(1, "Text"), "666");
    EXPECT_EQ(StrikeLength(1), 0);
    list.SetFoundCount("6", 1);
    EXPECT_EQ(StrikeLength(1), 1);
    // Striking starts at the first find here, whereas Coin at 1/3 is still unstruck.
    EXPECT_EQ(Slot(1, "StrikeOut"), "1");
    EXPECT_EQ(Slot(1, "Color"), "0x50ffffff");
    list.SetFoundCount("6", 3);
    EXPECT_EQ(StrikeLength(1), 3);
    // Another entry in the same label strikes all of its text again.
    list.ClearItems();
    list.AddItem("Coin", 0, 2, false);
    // A leftover length of 3 would strike just "Coi" once the new entry is complete.
    EXPECT_EQ(StrikeLength(1), 0);
}

TEST_F(HiddenObjectsListTest, TheDifferenceSearchShowsTheCountInTheCentralTextWithoutFormatting) {
    list.SetBigMode(false);
    list.AddItem("#difference", 0, 7, false);
    EXPECT_EQ(Slot(1, "Text"), "");
    EXPECT_EQ(game.Property("gamemenu_centraltext", "Text"), "Find 7 differences in the pictures");
    // The text shows what remains, 7 - 2 = 5. At 7 of 7 nothing remains and the text is cleared.
    list.SetFoundCount("#difference", 2);
    EXPECT_EQ(game.Property("gamemenu_centraltext", "Text"), "Find 5 differences in the pictures");
    list.SetFoundCount("#difference", 7);
    EXPECT_EQ(game.Property("gamemenu_centraltext", "Text"), "");

    // A hostile translation: printf directives other than the first "%d" stay as text.
    LocRow row(kLocColumnCount);
    row[kLocKeyColumn] = "Find %d differences in the pictures";
    for (int column = 1; column <= 13; ++column)
        row[column] = "%s%n %d left %d%%";
    // At the front, the row is found before the table's own row with the same key. It has to stay
    // there until AddItem has built the text.
    Loc.m_Rows.push_front(row);
    list.ClearItems();
    list.AddItem("#difference", 0, 4, false);
    Loc.m_Rows.pop_front();
    // The total 4 replaces the first "%d". The final "%%" keeps both signs, which a printf call
    // would have merged into one.
    EXPECT_EQ(game.Property("gamemenu_centraltext", "Text"), "%s%n 4 left %d%%");
}

TEST_F(HiddenObjectsListTest, AFullListRefusesTheNextEntryInBothModes) {
    for (const bool big : {true, false}) {
        list.SetBigMode(big);
        list.ClearItems();
        const int limit = big ? 9 : 12;
        // One entry more than fits, each with a different name, so the refusal comes from the
        // limit and not from a repeated name.
        for (int i = 1; i <= limit + 1; ++i)
            list.AddItem("Item" + std::to_string(i), i, 1, false);
        EXPECT_EQ(list.GetUsedCount(), limit) << big;
        EXPECT_EQ(Slot(limit, "Text", big), "Item" + std::to_string(limit)) << big;
        EXPECT_EQ(Slot(1, "Visible", true), big ? "1" : "0");
        EXPECT_EQ(Slot(1, "Visible", false), big ? "0" : "1");
        EXPECT_EQ(Slot(1, "IgnoreMouseClicks", big), "1");
    }
}

TEST_F(HiddenObjectsListTest, AFlyOutAimsAtTheCentreOfItsSlot) {
    list.SetBigMode(false);
    list.AddItem("Cup", 0, 1, false);
    list.AddItem("Coin", 1, 2, false);
    kvWidget* slot = FindWidget("HOList_Item2");
    int x = -1, y = -1;
    list.GetItemCenter("Coin", &x, &y);
    EXPECT_EQ(x, slot->GetPropertyIntByName("Left") + slot->GetPropertyIntByName("Width") / 2);
    EXPECT_EQ(y, slot->GetPropertyIntByName("Top") + slot->GetPropertyIntByName("Height") / 2);
    // x and y still hold Coin's centre, so the zeros below prove that an unknown name overwrites
    // them.
    list.GetItemCenter("Nothing", &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(HiddenObjectsListTest, TheSaveKeepsEachSlotAndLoadsBackInOrder) {
    TiXmlElement scene("Screen_01State");
    list.SaveState(&scene);
    // This pointer is good until the second SaveState, which replaces the element it points to.
    const TiXmlElement* empty = scene.FirstChildElement("HiddenObjectsList");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->Attribute("usedCount"), "0");
    EXPECT_EQ(empty->FirstChildElement("Item"), nullptr);

    list.SetBigMode(false);
    // Sort order 4 is added before 1, and Coin is still saved second: slots keep the order of
    // adding.
    list.AddItem("Cup", 4, 2, false);
    list.AddItem("Coin", 1, 3, true);
    list.SetFoundCount("Cup", 2);
    list.SaveState(&scene);
    const TiXmlElement* saved = scene.FirstChildElement("HiddenObjectsList");
    EXPECT_EQ(saved->NextSiblingElement("HiddenObjectsList"), nullptr) << "a second save replaces the first";
    EXPECT_STREQ(saved->Attribute("usedCount"), "2");
    const TiXmlElement* second = saved->FirstChildElement("Item")->NextSiblingElement("Item");
    EXPECT_STREQ(second->Attribute("displayName"), "Coin");
    EXPECT_STREQ(second->Attribute("m_bHasDependency"), "1");

    THiddenObjectsList loaded;
    loaded.SetBigMode(false);
    loaded.LoadState(&scene);
    ASSERT_EQ(loaded.GetUsedCount(), 2);
    EXPECT_EQ(loaded.GetSlot(1).numFound, 2);
    EXPECT_EQ(loaded.GetSlot(1).sortOrder, 4);
    EXPECT_TRUE(loaded.GetSlot(2).m_bHasDependency);
    EXPECT_EQ(Slot(1, "StrikeOut"), "1");

    // More slots claimed than the save holds: loading stops at the last "Item".
    const_cast<TiXmlElement*>(saved)->SetAttribute("usedCount", 9);
    // The list already holds two entries, so a count of 2 also shows that loading replaces them
    // instead of appending.
    loaded.LoadState(&scene);
    EXPECT_EQ(loaded.GetUsedCount(), 2);
}

TEST_F(HiddenObjectsListTest, ThePictureListSavesTheMillisecondsStillToRun) {
    THiddenObjectsListPic pic;
    EXPECT_TRUE(pic.IsEmpty());
    pic.InsertSavedItem("Cup", 2, "HOList_Item1");
    pic.StartAppearAnimation("Cup", 4, true);
    // A lead of 4 frames plus 5 for the fade gives 9.
    EXPECT_EQ(pic.GetFramesLeft(), 9);
    // 99 ms is three frames of 33 ms, leaving 6.
    game.Clock().AdvanceMs(99);
    EXPECT_EQ(pic.GetFramesLeft(), 6);
    // The new entry waits for the 6 frames still running and adds its own 5, so the end moves to
    // 11 frames, or 363 ms, from now.
    pic.AddItem("Cup", 0, 2, false);
    EXPECT_FALSE(pic.IsEmpty());
    EXPECT_EQ(Slot(1, "Visible"), "1");
    game.Clock().AdvanceMs(66);   // the saved time differs from the entry's own lead
    TiXmlElement scene("Screen_01State");
    pic.SaveState(&scene);
    const TiXmlElement* saved = scene.FirstChildElement("HiddenObjectsListPic");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("AnimationEndTime"), "297") << "(6 + 5) frames of 33 ms, 66 ms gone";

    THiddenObjectsListPic loaded;
    // The save holds time remaining, not a tick value, so this jump changes nothing: 297 ms is
    // again 9 frames.
    game.Clock().AdvanceMs(1u << 20);   // another session, a later tick counter
    loaded.LoadState(&scene);
    EXPECT_EQ(loaded.GetFramesLeft(), 9) << "the entry's restarted fade does not move the saved end";
    // Checked fatally because at() below throws on a missing key.
    ASSERT_EQ(loaded.GetEntries().count("Cup"), 1u);
    EXPECT_EQ(loaded.GetEntries().at("Cup").widgetName, "HOList_Item1");
    loaded.SetFoundCount("Cup", 2);
    EXPECT_EQ(Slot(1, "Visible"), "0") << "a complete entry hides";

    THiddenObjectsListDummy dummy;
    // The dummy accepts the call but keeps no entry.
    dummy.AddItem("Cup", 0, 1, false);
    EXPECT_TRUE(dummy.IsEmpty());
}

} // namespace

// The record of the localisation lookups: off by default, each lookup of the game's table
// noted once with the sheet it asked while a record runs, and nothing of another table.

#include "services/LocLookupRecord.h"
#include "services/LocTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Noted() {
    std::vector<std::string> lines;
    if (const LocLookupRecord* record = GetLocLookupRecord())
        for (const LocLookup& lookup : record->Lookups())
            lines.push_back(lookup.sheet + "|" + lookup.text);
    return lines;
}

TEST(LocLookupRecordTest, NoRecordRunsUntilOneIsStarted) {
    EXPECT_EQ(GetLocLookupRecord(), nullptr);
    Loc.GetC("Hint");
    EXPECT_EQ(GetLocLookupRecord(), nullptr);
}

TEST(LocLookupRecordTest, EachLookupIsNotedOnceWithTheSheetItAsked) {
    StartLocLookupRecord();
    Loc.GetC("Hint");
    Loc.Get("Enter your name");
    GetSheetString("Play", "mainmenu_layout");
    GetSourceMsgString("game/gameplay/demo/DemoScene.cpp", "Click the zone to look closer.");
    GetSourceSheetString("game/gameplay/demo/DemoScene.cpp", "Cup");
    GetInventoryString("Lamp");
    Loc.GetC("Hint");                            // the same again: noted once
    GetSheetString("Hint", "mainmenu_layout");   // the same text in another sheet: noted
    Loc.GetC("");                                // an empty text: never
    GetSheetString("", "mainmenu_layout");
    LocTable other;   // another table's lookups are not the game's
    other.GetC("Elsewhere");
    EXPECT_EQ(Noted(), (std::vector<std::string>{"|Hint", "|Enter your name", "mainmenu_layout|Play",
                                                 "demoscene_msg|Click the zone to look closer.", "demoscene|Cup",
                                                 "inventory|Lamp", "mainmenu_layout|Hint"}));
    StopLocLookupRecord();
    EXPECT_EQ(GetLocLookupRecord(), nullptr);
    Loc.GetC("After");
    StartLocLookupRecord();
    EXPECT_EQ(Noted(), std::vector<std::string>{}) << "a new record starts empty";
    StopLocLookupRecord();
}

}   // namespace

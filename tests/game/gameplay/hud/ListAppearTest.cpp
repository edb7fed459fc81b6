// The picture list's appear fade: each entry's widget fades in through the animation
// "<widget>|ListAppear" after its lead, restarted with fresh keys, and a save keeps where
// the fade was so that a load continues it.

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/gameplay/hud/HiddenObjectsList.h"
#include "game/gameplay/hud/Hud.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

using vftest::GameHarness;

std::vector<std::pair<int, std::string>> ColorKeys(const AnimationContainer* animation, const std::string& widget) {
    std::vector<std::pair<int, std::string>> keys;
    auto it = animation->GetTracks().find(widget + "|Color");
    if (it != animation->GetTracks().end())
        for (const auto& key : it->second.m_Keys)
            keys.emplace_back(key.first, key.second.m_strValue);
    return keys;
}

class ListAppearTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        LoadGameMenuLayout();
        game.Step();
        ASSERT_NE(FindWidget("HOList_Item1"), nullptr);
    }
    GameHarness game;
};

TEST_F(ListAppearTest, AnEntryFadesInAfterItsLeadAndARestartKeysItAfresh) {
    THiddenObjectsListPic pic;
    pic.InsertSavedItem("Cup", 2, "HOList_Item1");
    EXPECT_EQ(pic.GetAppearAnimation("Cup"), nullptr);
    pic.StartAppearAnimation("Cup", 4, true);
    AnimationContainer* appear = pic.GetAppearAnimation("Cup");
    ASSERT_NE(appear, nullptr);
    EXPECT_EQ(appear, gAnimationManager->FindAnimation("HOList_Item1|ListAppear"));
    const std::vector<std::pair<int, std::string>> withLead = {
        {0, "0x00ffffff"}, {4, "0x00ffffff"}, {9, "0xffffffff"}};
    EXPECT_EQ(ColorKeys(appear, "HOList_Item1"), withLead);
    EXPECT_TRUE(appear->IsPlaying());
    EXPECT_EQ(appear->endFrame, 9);
    EXPECT_EQ(pic.GetEntries().at("Cup").LeadingFramesCount, 4);

    // Restarted without a lead: the same animation, only the new keys.
    pic.StartAppearAnimation("Cup", 0, true);
    EXPECT_EQ(pic.GetAppearAnimation("Cup"), appear);
    const std::vector<std::pair<int, std::string>> noLead = {{0, "0x00ffffff"}, {5, "0xffffffff"}};
    EXPECT_EQ(ColorKeys(appear, "HOList_Item1"), noLead);
    EXPECT_EQ(appear->endFrame, 5);
    game.Step(30);
    EXPECT_FALSE(appear->IsPlaying());
    EXPECT_EQ(game.Property("HOList_Item1", "Color"), "0xffffffff");

    // An entry that does not exist starts nothing.
    pic.StartAppearAnimation("Nothing", 3, true);
    EXPECT_EQ(pic.GetAppearAnimation("Nothing"), nullptr);
}

TEST_F(ListAppearTest, ASaveKeepsWhereTheFadeWasAndALoadContinuesIt) {
    THiddenObjectsListPic pic;
    pic.InsertSavedItem("Cup", 2, "HOList_Item1");
    pic.AddItem("Cup", 0, 2, false);   // the lead is what is left of the last fade: none
    game.Step(10);                     // a hundred milliseconds: frame 3 of 5
    AnimationContainer* appear = pic.GetAppearAnimation("Cup");
    ASSERT_NE(appear, nullptr);
    ASSERT_TRUE(appear->IsPlaying());
    const int frame = appear->currentFrame;
    EXPECT_GT(frame, 0);
    TiXmlElement scene("Screen_01State");
    pic.SaveState(&scene);
    const TiXmlElement* item = scene.FirstChildElement("HiddenObjectsListPic")->FirstChildElement("Item");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->FirstChildElement("AppearAnimation"), nullptr);

    // Loaded again, the fade goes on from its saved frame.
    THiddenObjectsListPic loaded;
    loaded.LoadState(&scene);
    AnimationContainer* restored = loaded.GetAppearAnimation("Cup");
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->IsPlaying());
    EXPECT_EQ(restored->currentFrame, frame);
    game.Step(30);
    EXPECT_FALSE(restored->IsPlaying());
    EXPECT_EQ(game.Property("HOList_Item1", "Color"), "0xffffffff");
}

} // namespace

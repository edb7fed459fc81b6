// The hint window over the booted game (the main menu loads its layout): the ten seconds of
// a message, the tenth of a second in which a press leaves it, the empty message, the map
// button's clock and globe, the saved element, and the keys it gives back when it goes.

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "game/gameplay/hud/HintWindow.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

using vftest::GameHarness;

// Boots the game to the main menu for each test, then drives the hint window directly and checks
// it from three sides: its stored message time, the Visible and Text properties of its widgets,
// and which of its animations play. Time moves only when a test steps the game or advances its
// clock, one step being 10 ms, so step counts translate directly into message ages. A message time
// of 0 means no message is running. The last test stands outside the fixture because it has to
// outlive the game it boots.
class HintWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
        window = &game.App()->m_HintWindow;
        game.Step();
    }
    // The top strip and the text must agree: a mismatch fails the test here but still returns the
    // strip's own state.
    bool StripShows() {
        const std::string strip = game.Property("hint_top", "Visible");
        EXPECT_EQ(strip, game.Property("hint_text", "Visible"));
        return strip == "1";
    }
    // An animation that is not found counts as not playing, so a false result does not prove that
    // it was loaded.
    bool Playing(const char* path) {
        AnimationContainer* animation = gAnimationManager->FindAnimation(path);
        return animation != nullptr && animation->IsPlaying();
    }
    GameHarness game;
    // Points into the application object that game holds, so it is valid only as long as game
    // lives.
    THintWindow* window = nullptr;
};

TEST_F(HintWindowTest, AMessageStaysTenSecondsAndGoesAtTheFirstUpdateAfter) {
    window->ShowMessage("It doesn't work here...");
    const float shown = GetGameTime();
    EXPECT_EQ(window->GetMessageTime(), shown);
    EXPECT_TRUE(StripShows());
    EXPECT_EQ(game.Property("hint_text", "Text"), "It doesn't work here...");
    EXPECT_TRUE(Playing(THintWindow::ANIM_SLIDE_IN));

    game.Step(999);   // 9.99 s
    EXPECT_EQ(window->GetMessageTime(), shown);
    EXPECT_TRUE(StripShows());
    game.Step(2);     // the first update after 10 s
    EXPECT_EQ(window->GetMessageTime(), 0.0f);
    EXPECT_TRUE(Playing(THintWindow::ANIM_SLIDE_OUT));
    game.Step();
    EXPECT_FALSE(StripShows()) << "the widgets follow one update after the slide-out starts";
    EXPECT_FALSE(window->IsHintBoxVisible());
}

TEST_F(HintWindowTest, APressDismissesOnlyAfterATenthOfASecond) {
    window->ShowMessage("Look closer");
    // The first click comes 50 ms after the message, inside the tenth of a second; the next comes
    // at least 200 ms after it, well past the limit.
    game.Clock().AdvanceMs(50);
    game.ClickAt(10, 10);
    EXPECT_NE(window->GetMessageTime(), 0.0f) << "the press that brought the message leaves it";
    game.Clock().AdvanceMs(150);
    game.ClickAt(10, 10, 1);
    EXPECT_EQ(window->GetMessageTime(), 0.0f);
    EXPECT_TRUE(Playing(THintWindow::ANIM_SLIDE_OUT));
}

TEST_F(HintWindowTest, ANewMessageRestartsTheTenSeconds) {
    window->ShowMessage("First");
    game.Step(600);
    window->ShowMessage("Second");
    // Now 12 s after the first message but only 6 s after the second, so the strip would be gone
    // if the first time still counted. The 401 steps below bring the second to 10.01 s.
    game.Step(600);
    EXPECT_TRUE(StripShows());
    EXPECT_EQ(game.Property("hint_text", "Text"), "Second");
    game.Step(401);
    EXPECT_EQ(window->GetMessageTime(), 0.0f);
}

TEST_F(HintWindowTest, AnEmptyMessageHidesTheTextButSlidesInAndKeepsTheOldTime) {
    window->ShowMessage("Something");
    game.Step(10);
    window->ShowMessage("");
    EXPECT_FALSE(StripShows());
    EXPECT_TRUE(Playing(THintWindow::ANIM_SLIDE_IN));
    EXPECT_EQ(window->GetHintBoxText(), "Something") << "the stored text stays";
    EXPECT_NE(window->GetMessageTime(), 0.0f) << "the stored time stays";
    game.Step(1001);
    EXPECT_EQ(window->GetMessageTime(), 0.0f) << "and still runs out";
}

TEST_F(HintWindowTest, InEditorModeAMessageNeverTimesOut) {
    window->ShowMessage("Stays while the layout is worked on");
    gKvManager->m_bEditing = true;
    game.Step(1200);
    EXPECT_NE(window->GetMessageTime(), 0.0f);
    EXPECT_TRUE(StripShows());
    // The start time was kept while editing, so the message is already 12 s old and the next
    // update ends it.
    gKvManager->m_bEditing = false;
    game.Step();
    EXPECT_EQ(window->GetMessageTime(), 0.0f);
}

TEST_F(HintWindowTest, TheMapButtonTurnsTheClockIntoTheTurningGlobe) {
    ASSERT_TRUE(kvRegisterCallback::IsRegistered("OnHintMapClick"));
    ASSERT_TRUE(kvRegisterCallback::IsRegistered("TutorialBackCallback"));
    kvRegisterCallback::Run("TutorialBackCallback", nullptr);   // does nothing
    kvRegisterCallback::Run("OnHintMapClick", nullptr);
    EXPECT_TRUE(Playing(THintWindow::ANIM_CLOCK_IN_EARTH));
    EXPECT_FALSE(Playing(THintWindow::ANIM_EARTH_LOOP));
    // One second is enough for the clock's turn to end and hand over to the globe's loop, which
    // must still play five seconds later.
    game.Step(100);
    EXPECT_FALSE(Playing(THintWindow::ANIM_CLOCK_IN_EARTH));
    EXPECT_TRUE(Playing(THintWindow::ANIM_EARTH_LOOP));
    game.Step(500);
    EXPECT_TRUE(Playing(THintWindow::ANIM_EARTH_LOOP)) << "looped";
}

TEST_F(HintWindowTest, TheSavedElementAndALoadThatShowsNothing) {
    window->ShowMessage("Caf\xe9 au lait");   // code page 1252 in memory
    game.Step(250);
    TiXmlElement scene("Screen_90State");
    // An element from an earlier save is put in first, to show that saving leaves exactly one. The
    // scene element owns it once linked.
    scene.LinkEndChild(new TiXmlElement("HintWindow"));
    window->SaveState(&scene);
    const TiXmlElement* saved = scene.FirstChildElement("HintWindow");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->NextSiblingElement("HintWindow"), nullptr) << "the old element is replaced";
    std::string attributes;
    // The time's value is left out of the joined string because it is a float, checked below with
    // a tolerance; its name stays, so the attribute order is still covered.
    for (const TiXmlAttribute* a = saved->FirstAttribute(); a != nullptr; a = a->Next())
        attributes += a->NameTStr() + (a->NameTStr() == "HintBoxTime" ? ";" : "=" + a->ValueStr() + ";");
    EXPECT_EQ(attributes, "version=1;bHintBoxVisible=1;HintBoxText=Caf\xc3\xa9 au lait;HintBoxTime;");
    // The time is saved relative to now: 250 steps after the message, start minus now gives -2.5.
    double age = 0;
    saved->QueryDoubleAttribute("HintBoxTime", &age);
    EXPECT_NEAR(age, -2.5, 1e-3) << "the message's time from now";
    std::string children;
    for (const TiXmlElement* child = saved->FirstChildElement(); child != nullptr; child = child->NextSiblingElement())
        children += child->ValueStr() + ";";
    EXPECT_EQ(children, "HintBoxAnim;HintBoxTopAnim;HintBoxTopBAnim;");

    // The strip is taken down first, so if it showed afterwards, loading would have raised it,
    // even though the element says bHintBoxVisible=1.
    window->Hide();
    game.Step(2);
    window->LoadState(&scene);
    EXPECT_FALSE(StripShows()) << "a loaded game shows no message";
    EXPECT_EQ(window->GetMessageTime(), 0.0f);
    // A null scene element must be accepted without a crash.
    window->LoadState(nullptr);
}

TEST(HintWindowKeysTest, TheWindowsGiveTheirKeysBackWhenTheGameGoes) {
    {
        GameHarness game;
        ASSERT_TRUE(game.Boot());
        for (const char* key : {"OnHintMapClick", "TutorialBackCallback", "SOF_OK"})
            EXPECT_TRUE(kvRegisterCallback::IsRegistered(key)) << key;
    }
    // The harness was destroyed at the end of the block above, so a key still registered here
    // would have outlived its game.
    for (const char* key : {"OnHintMapClick", "TutorialBackCallback", "SOF_OK"})
        EXPECT_FALSE(kvRegisterCallback::IsRegistered(key)) << key;
}

} // namespace

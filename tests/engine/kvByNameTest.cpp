// The manager's by-name helpers: what game code does to a widget, a layout or an animation
// it knows only by name, above all when the thing (or the whole engine) is missing.

#include "engine/kvManager.h"
#include "tests/support/CountingCallback.h"
#include "tests/support/EngineWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vftest::EngineWorld;

// Moves the Left property of widget "w" from 100 to 400 over frames 0 to 30, so a widget of that
// name has to exist for it to act on.
const char* kAnimation = "<?xml version=\"1.0\" ?><AnimationContainer version=\"1\">"
                         "<Track name=\"w|Left\" propertytype=\"3\" controllertype=\"1\">"
                         "<Key frame=\"0\" value=\"100.00000\" flags=\"0\"/><Key frame=\"30\" value=\"400.00000\" flags=\"0\"/>"
                         "</Track><WorkingRange start=\"0\" end=\"30\"/><TotalRange start=\"0\" end=\"30\"/>"
                         "</AnimationContainer>";

const char* kLayout = "<?xml version=\"1.0\" ?><WidgetLayout version=\"1\">"
                      "<Widget class=\"TestWidget\" name=\"fromLayout\"/></WidgetLayout>";

TEST(ByNameWithoutEngine, EveryHelperIsSafeAndAnswersFalse) {
    // This test uses no fixture because it needs the manager to be missing; the assert guards
    // that, since a manager left by another test would make the rest meaningless.
    ASSERT_EQ(gKvManager, nullptr);
    SetWidgetText("w", "Label", "x", 1);
    SetWidgetVisible("w", true);
    PlayOnceIfLoaded("a.xml");
    EXPECT_FALSE(IsLayoutLoaded("a.xml"));
    EXPECT_FALSE(IsAnimationPlaying("a.xml"));
    int runs = 0, deletions = 0;
    // PlayOnce takes ownership of the callback, so even when it cannot play it has to delete it;
    // two counters tell running from freeing.
    PlayOnce("a.xml", new vftest::CountingCallback(&runs, &deletions));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(deletions, 1) << "no animation manager: the end step is freed unrun";
}

class ByNameTest : public ::testing::Test {
protected:
    // A fresh world for each test, built before the body and torn down after it.
    EngineWorld world;
};

TEST_F(ByNameTest, WidgetSettersReachOnlyAWidgetOfThatName) {
    vftest::TestWidget* w = dynamic_cast<vftest::TestWidget*>(world.Make("w"));
    ASSERT_NE(w, nullptr);
    SetWidgetText("w", "Label", "hello", 1);
    EXPECT_EQ(w->m_strLabel, "hello");
    EXPECT_EQ(w->m_iLastFlags, 1);
    // Leaving the flags out passes 0, which replaces the 1 recorded above.
    SetWidgetText(std::string("w"), "Label", "again");
    EXPECT_EQ(w->m_strLabel, "again");
    EXPECT_EQ(w->m_iLastFlags, 0);
    SetWidgetVisible("w", false);
    EXPECT_EQ(w->GetPropertyTextByName("Visible"), "0");
    SetWidgetVisible(std::string("w"), true);
    EXPECT_EQ(w->GetPropertyTextByName("Visible"), "1");

    // Comparing the set count catches a stray write even if it stored the same text.
    const int sets = w->m_iSetCount;
    SetWidgetText("W", "Label", "case differs");
    SetWidgetText("missing", "Label", "x");
    SetWidgetVisible("missing", false);
    EXPECT_EQ(w->m_iSetCount, sets);
    EXPECT_EQ(w->m_strLabel, "again");
}

TEST_F(ByNameTest, TheEmptyNameNamesNoWidget) {
    // A layout row may make a widget of the empty name; a record without a name must not
    // reach it.
    vftest::TestWidget* unnamed = dynamic_cast<vftest::TestWidget*>(world.Make(""));
    ASSERT_NE(unnamed, nullptr);
    // The widget does exist under the empty name, so an unchanged count shows that the helpers
    // refuse that name rather than fail to find it.
    const int sets = unnamed->m_iSetCount;
    SetWidgetText("", "Label", "x");
    SetWidgetVisible(std::string(), false);
    EXPECT_EQ(unnamed->m_iSetCount, sets);
}

TEST_F(ByNameTest, ALayoutIsLoadedUnderItsExactPath) {
    world.m_Files.Put("screen\\a.xml", kLayout);
    // Putting the file in place is not loading it, so the answer must still be false.
    EXPECT_FALSE(IsLayoutLoaded("screen\\a.xml"));
    ASSERT_TRUE(LoadLayout("screen\\a.xml", true));
    EXPECT_TRUE(IsLayoutLoaded("screen\\a.xml"));
    EXPECT_FALSE(IsLayoutLoaded("Screen\\a.xml"));
    EXPECT_FALSE(IsLayoutLoaded("missing.xml"));
    EXPECT_FALSE(LoadLayout("missing.xml", true));
    EXPECT_FALSE(IsLayoutLoaded("missing.xml"));
    UnloadLayout("screen\\a.xml");
    EXPECT_FALSE(IsLayoutLoaded("screen\\a.xml"));
}

TEST_F(ByNameTest, AnAnimationNeverLoadedIsNotPlayingAndIsNotLoadedByTheQuestion) {
    world.m_Files.Put("a.xml", kAnimation);
    world.Make("w");
    EXPECT_FALSE(IsAnimationPlaying("a.xml"));
    // The file is there, so a lookup that loads on demand would show up as a load count of 1.
    EXPECT_EQ(world.m_Files.Loads("a.xml"), 0);
    EXPECT_EQ(gAnimationManager->FindAnimation("a.xml"), nullptr);

    // Loads the file if needed and starts it, even though it was never loaded before.
    PlayOnceIfLoaded("a.xml");
    EXPECT_TRUE(IsAnimationPlaying("a.xml"));
    EXPECT_TRUE(IsAnimationPlaying(std::string("a.xml")));
    gAnimationManager->FindAnimation("a.xml")->Stop();
    EXPECT_FALSE(IsAnimationPlaying("a.xml"));
    EXPECT_FALSE(IsAnimationPlaying(""));
}

TEST_F(ByNameTest, AMissingAnimationPlaysNothingButItsEndStepStillComes) {
    PlayOnceIfLoaded("missing.xml");
    EXPECT_FALSE(IsAnimationPlaying("missing.xml"));
    EXPECT_EQ(gAnimationManager->PendingEndCallbackCount(), 0u) << "no end step waits on it";

    int runs = 0, deletions = 0;
    // The end step is queued even though nothing plays; the next update runs it once and it is
    // then deleted.
    PlayOnce("missing.xml", new vftest::CountingCallback(&runs, &deletions));
    EXPECT_EQ(runs, 0) << "never inside the call";
    gAnimationManager->UpdateAllAnimations();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(deletions, 1);
}

TEST_F(ByNameTest, PlayOnceRunsTheEndStepAtTheAnimationsEnd) {
    world.m_Files.Put("a.xml", kAnimation);
    world.Make("w");
    int runs = 0, deletions = 0;
    PlayOnce("a.xml", new vftest::CountingCallback(&runs, &deletions));
    EXPECT_TRUE(IsAnimationPlaying("a.xml"));
    // At most 3 seconds of simulated time, in 10 ms steps; the bound keeps a never-ending
    // animation from hanging the test.
    for (int i = 0; i < 300 && runs == 0; ++i) {
        world.m_Clock.AdvanceMs(10);
        gAnimationManager->UpdateAllAnimations();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(IsAnimationPlaying("a.xml"));
}

} // namespace

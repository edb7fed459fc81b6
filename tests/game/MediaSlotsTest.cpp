// The members of GameApp that the game never puts to work: idle they do nothing, and the
// video slot, when given a widget, plays the video by the time elapsed.

#include "engine/kvEngine.h"
#include "engine/kvImageCache.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "game/MediaSlots.h"
#include "platform/Clock.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoPlayerSlot, IdleItIgnoresEscapeAndGivenAWidgetItPlaysByTheClock) {
    vftest::GameHarness game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU));
    VideoPlayerSlot& slot = game.App()->m_VideoPlayer;
    EXPECT_EQ(slot.m_pWidget, nullptr);
    EXPECT_EQ(slot.m_iFrequency, Sexy::GetPerformanceFrequency());
    game.App()->InputKeyDown(Sexy::VK_ESCAPE_KEY, false);
    UpdateVideoPlayer(&slot);
    game.App()->InputKeyUp(Sexy::VK_ESCAPE_KEY);
    EXPECT_EQ(slot.m_pWidget, nullptr);

    // The demo's 25-frames-a-second clip, one second after its start.
    ASSERT_TRUE(LoadLayout("demo\\video.xml", true));
    ASSERT_NE(gImageCache->GetImage("demo\\wave.ogg", 0), nullptr);
    slot.m_strName = "demo\\wave.ogg";
    slot.m_pWidget = FindWidget("demo_video");
    ASSERT_NE(slot.m_pWidget, nullptr);
    slot.m_iStart = Sexy::GetPerformanceCounter();
    game.Clock().AdvanceMs(1000);
    UpdateVideoPlayer(&slot);
    EXPECT_FLOAT_EQ(slot.m_pWidget->GetPropertyFloatByName("TileAnimFrameIndex"), 25.0f);
    // Escape held ends it.
    game.App()->InputKeyDown(Sexy::VK_ESCAPE_KEY, false);
    UpdateVideoPlayer(&slot);
    game.App()->InputKeyUp(Sexy::VK_ESCAPE_KEY);
    EXPECT_EQ(slot.m_pWidget, nullptr);
    // A video the cache does not have ends it too.
    slot.m_strName = "demo\\none.ogg";
    slot.m_pWidget = FindWidget("demo_video");
    UpdateVideoPlayer(&slot);
    EXPECT_EQ(slot.m_pWidget, nullptr);
}

TEST(WidgetRecords, ARecordTakesItsCallbackNamesAlong) {
    struct Target {
        void On(void*) {}
    } target;
    TkvFunctor<Target> functor(&target, &Target::On);
    WidgetRecord record;
    record.m_strCallbacks[0] = "RecordA";
    record.m_strCallbacks[2] = "RecordC";
    record.m_Buffer.assign(16, 1);
    kvRegisterCallback::Register("RecordA", &functor);
    kvRegisterCallback::Register("RecordC", &functor);
    DestroyWidgetRecord(&record);
    EXPECT_FALSE(kvRegisterCallback::IsRegistered("RecordA"));
    EXPECT_FALSE(kvRegisterCallback::IsRegistered("RecordC"));
    EXPECT_TRUE(record.m_Buffer.empty());
}

} // namespace

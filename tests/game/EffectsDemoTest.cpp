// The effects demo and the shipped particle-tail template over the booted game: emitters,
// the rope and the wave draw in the real widget tree and let every click through to the
// backdrop beneath them.

#include "engine/kvCallback.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvParticleSource.h"
#include "engine/kvParticleTails.h"
#include "engine/kvRope.h"
#include "engine/kvWidget.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vftest::GameHarness;

class EffectsDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.RunUntilState(STATE_MAIN_MENU, 4000));
        kvRegisterCallback::Register("FxBackdropClick", &m_OnClick);
    }
    void TearDown() override { kvRegisterCallback::Unregister("FxBackdropClick"); }
    void OnBackdropClick(void* arg) {
        ++m_iClicks;
        const auto* event = static_cast<const kvCallbackEvent*>(arg);
        m_pClicked = event ? event->sender : nullptr;
    }
    void LoadDemo() {
        UnloadAllLayouts();
        ASSERT_TRUE(LoadLayout("demo\\effects.xml", true));
    }

    GameHarness game;
    TkvFunctor<EffectsDemoTest> m_OnClick{this, &EffectsDemoTest::OnBackdropClick};
    int m_iClicks = 0;
    kvWidget* m_pClicked = nullptr;
};

TEST_F(EffectsDemoTest, TheEffectsDrawAndEveryClickReachesTheBackdropBeneathThem) {
    LoadDemo();
    for (const char* name : {"fx_sparks", "fx_glow", "fx_comet", "fx_rope", "fx_wave"})
        ASSERT_TRUE(game.HasWidget(name)) << name;
    game.Step(30);
    auto* sparks = dynamic_cast<kvParticleSource*>(FindWidget("fx_sparks"));
    auto* glow = dynamic_cast<kvParticleSource*>(FindWidget("fx_glow"));
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(glow, nullptr);
    EXPECT_GT(sparks->GetParticles().size(), 5u) << "the emitter runs in its drawing step";
    EXPECT_GT(glow->GetParticles().size(), 60u) << "a FillScreen emitter starts full";
    EXPECT_GT(dynamic_cast<kvRope*>(FindWidget("fx_rope"))->GetStepCount(), 0);

    // The emitters and the rope span the whole scene and the wave lies across the middle, all
    // above the backdrop: the harness checks that the backdrop is what lies under its centre.
    ASSERT_TRUE(game.Click("fx_backdrop"));
    EXPECT_EQ(m_iClicks, 1);
    EXPECT_EQ(m_pClicked, FindWidget("fx_backdrop"));
    for (const char* name : {"fx_sparks", "fx_rope", "fx_wave"}) {
        Sexy::Widget* w = FindWidget(name)->GetSexyWidget();
        float x = 0, y = 0;
        FindWidget("fx_backdrop")->GetSexyWidget()->GetAbsPos(&x, &y);
        const int cx = int(x) + 512, cy = int(y) + 384;
        float wx = 0, wy = 0;
        w->GetAbsPos(&wx, &wy);
        EXPECT_TRUE(cx >= wx && cx < wx + float(w->mWidth) && cy >= wy && cy < wy + float(w->mHeight))
            << name << " covers the backdrop's centre";
    }
}

TEST_F(EffectsDemoTest, TheShippedTailTemplateMakesTailsWithoutUnloadingTheScene) {
    LoadDemo();
    const int tail = CreateParticleTail();
    ASSERT_GT(tail, 0);
    const std::string prefix = "PARTICLE_" + std::to_string(tail) + "_";
    ASSERT_TRUE(game.HasWidget(prefix + "1_sparks"));
    ASSERT_TRUE(game.HasWidget(prefix + "2_dust"));
    EXPECT_TRUE(game.HasWidget("fx_backdrop")) << "a valid template unloads nothing";
    EXPECT_EQ(game.Property(prefix + "1_sparks", "Image"), "screen\\particles\\tail\\spark");
    EXPECT_FALSE(game.LogContains("CreateParticleTail:"));
    FindWidget(prefix + "1_sparks")->SetPropertyTextByName("SourceX", "400", 0);
    FindWidget(prefix + "1_sparks")->SetPropertyTextByName("SourceY", "300", 0);
    game.Step(20);
    EXPECT_GT(dynamic_cast<kvParticleSource*>(FindWidget(prefix + "1_sparks"))->GetParticles().size(), 5u);
    DestroyAllParticleTails();
    game.Step();
    EXPECT_FALSE(game.HasWidget(prefix + "1_sparks"));
    EXPECT_TRUE(game.HasWidget("fx_backdrop"));
}

// The "Screen" widget's "Scale" is data and may read as not a number: the rope and the turned
// particles go through the zoom as every other widget does and still draw.
TEST_F(EffectsDemoTest, TheRopeAndTurnedParticlesDrawUnderAScaleThatIsNoNumber) {
    for (const char* subject : {"fx_rope", "fx_glow"}) {   // the glow's particles turn as they fly
        SCOPED_TRACE(subject);
        LoadDemo();
        for (const char* name : {"fx_sparks", "fx_glow", "fx_comet", "fx_rope", "fx_wave"})
            if (std::string(name) != subject)
                FindWidget(name)->SetPropertyTextByName("Visible", "0", 0);
        FindWidget("Screen")->SetPropertyTextByName("Scale", "nan", 0);
        game.Step(30);
        const Sexy::MemoryImage shown = game.Screen();
        FindWidget(subject)->SetPropertyTextByName("Visible", "0", 0);
        game.Step();
        int drawn = 0;
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = 0; x < shown.GetWidth(); ++x)
                drawn += shown.GetPixel(x, y) != game.PixelAt(x, y) ? 1 : 0;
        EXPECT_GT(drawn, 200) << "pixels the effect draws";
    }
}

} // namespace

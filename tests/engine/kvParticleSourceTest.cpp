// The particle emitter: its property rows, emission on the fake clock with the shared
// generator seeded, colour and size keys over a particle's life, linked clouds, drawing
// modes and the rulings on bad layout values.

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvMessages.h"
#include "engine/kvParticleSource.h"
#include "platform/Debug.h"
#include "platform/Random.h"
#include "tests/engine/DrawnWidgetTest.h"
#include "tests/engine/PropertyRowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Seeds the shared generator on construction, so that random lifetimes, positions and start delays
// repeat from run to run. Tests then drive emitters through property text, as a layout would, and
// step them by Draw on the fake clock or by EmitParticles with explicit times.
class ParticleSourceTest : public DrawnWidgetTest {
protected:
    explicit ParticleSourceTest(bool editor = false) : DrawnWidgetTest(editor) { Sexy::SRand(1234); }
    kvParticleSource* Make(const char* name = "fx") {
        // The cast gives null if the manager returns no widget or one of another class.
        return dynamic_cast<kvParticleSource*>(gKvManager->CreateWidget("Particle Source", name, nullptr, ""));
    }
    // Flags of 0 mean that setting an image this way does not touch the particle sizes; fitting
    // needs KV_PROP_FIT_TO_IMAGE.
    static void Set(kvWidget* w, const char* property, const char* value) { w->SetPropertyTextByName(property, value, 0); }
    // A still emitter of one picture: particles stay where they are born.
    kvParticleSource* MakeStill(const char* image) {
        // Velocity and gravity keep their zero defaults, and a life of 100 seconds outlasts the
        // short tests that use this.
        kvParticleSource* w = Make();
        Set(w, "Image", image);
        Set(w, "size_min", "4");
        Set(w, "size_max", "4");
        Set(w, "t_min", "100");
        Set(w, "t_max", "100");
        return w;
    }
};

// Passes the editor flag up at construction, so the base fixture is in editor mode before a test
// body runs.
class ParticleSourceEditorTest : public ParticleSourceTest {
protected:
    ParticleSourceEditorTest() : ParticleSourceTest(true) {}
};

TEST_F(ParticleSourceTest, PropertyRowsHaveTheirDefaultsAndRoundTrip) {
    // A row holds the property, the text expected before the change, the text set and the text
    // read back. Rows run in order on one widget: the second Opaque row expects 1.000000 because
    // the first one set 2 and was limited to 1.
    const proptest::PropertyRow rows[] = {
        {"zOrder", "1", "7", "7"},
        {"Image", "", "demo\\spark", "demo\\spark"},
        {"AdditiveBlending", "0", "2", "1"},
        {"TileAnimFramesCount", "1", "4", "4"},
        {"TileAnimFrameIndex", "0.000000", "2.5", "2.500000"},
        {"TileAnimFramesList", "", "0,1,2", "0,1,2"},
        {"GenerateTileFrames", "0", "3", "3"},
        {"Color000", "0xffffffff", "0x80ff0000", "0x80ff0000"},
        {"Color100", "0xffffffff", "0x00112233", "0x00112233"},
        {"velocity_min", "0.000000", "12.5", "12.500000"},
        {"angle_min", "0", "45", "45"},
        {"angle_max", "0", "2", "1"},   // degrees come back through the stored radians, truncated
        {"size_min", "0", "10", "10"},
        {"size_middle", "0", "20", "20"},
        {"size_max", "0", "30", "30"},
        {"gravity", "0.000000", "-9.5", "-9.500000"},
        {"t_min", "0.000000", "0.5", "0.500000"},
        {"t_max", "1.000000", "2", "2.000000"},
        {"SourceX", "0", "0x10", "16"},
        {"SourceR", "0", "50", "50"},
        {"ParticleCount", "100", "5", "5"},
        {"ParticleBirthSpeed", "10.000000", "0.5", "0.500000"},
        {"Linked", "0", "1", "1"},
        {"Visible", "1", "0", "0"},
        {"Layer", "0", "3", "3"},
        {"gravity_angle", "0.000000", "90", "90.000000"},
        {"OffsetTop", "0.000000", "4", "4.000000"},
        {"OffsetLeft", "0.000000", "-4", "-4.000000"},
        {"RandomStart", "0.000000", "1.5", "1.500000"},
        {"Opaque", "0.000000", "2", "1.000000"},
        {"Opaque", "1.000000", "-1", "0.000000"},
        {"Opaque", "0.000000", "0.25", "0.250000"},
        {"Continious", "0", "1", "1"},
        {"AnimScale", "1.000000", "0.5", "0.500000"},
        {"AnimColor", "0xffffffff", "0x80ffffff", "0x80ffffff"},
        {"FillScreen", "0", "1", "1"},
    };
    kvParticleSource* w = Make();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetPropertyCount(), kvParticleSource::PROPERTY_COUNT);
    proptest::ExpectPropertyRowsRoundTrip(w, rows);
    // The draw offset of the widget is not "OffsetLeft": that one moves the particle cloud.
    EXPECT_EQ(w->mDrawOffsetX, 0.0f);
    // Indexes just outside the valid range, below and above, must give empty text instead of
    // reading past the properties.
    EXPECT_EQ(w->GetPropertyText(-1), "");
    EXPECT_EQ(w->GetPropertyText(kvParticleSource::PROPERTY_COUNT), "");
}

// The widget's own rectangle is fixed. Writing Width or Height has no effect, and writing Left or
// Top is turned into a move of the source by the distance from the fixed position.
TEST_F(ParticleSourceTest, TheWidgetStaysOverTheSceneAndLeftAndTopMoveTheSource) {
    kvParticleSource* w = Make();
    EXPECT_EQ(w->GetPropertyTextByName("Left"), "-168.000000");
    EXPECT_EQ(w->GetPropertyTextByName("Top"), "0.000000");
    EXPECT_EQ(w->mWidth, 10000);
    EXPECT_EQ(w->mHeight, 768);
    Set(w, "Width", "300");
    Set(w, "Height", "20");
    EXPECT_EQ(w->GetPropertyTextByName("Width"), "10000");
    EXPECT_EQ(w->GetPropertyTextByName("Height"), "768");

    Set(w, "SourceX", "100");
    Set(w, "SourceY", "50");
    // Top rests at 0, so 25 is a move of 25: SourceY goes from 50 to 75 while Top still reads 0.
    Set(w, "Top", "25");
    EXPECT_EQ(w->GetTop(), 0.0f);
    EXPECT_EQ(w->GetPropertyTextByName("SourceY"), "75");
    // -168 is where Left already rests, so this is a move of nothing. Saved layouts depend on
    // that.
    Set(w, "Left", "-168");
    EXPECT_EQ(w->GetPropertyTextByName("SourceX"), "100");
    // The expected move is 68 whole pixels, as from -168 to -100 with the fraction cut off, so
    // SourceX goes from 100 to 168.
    Set(w, "Left", "-100.7");
    EXPECT_EQ(w->GetLeft(), -168.0f);
    EXPECT_EQ(w->GetPropertyTextByName("SourceX"), "168");
    // Absurd moves saturate instead of overflowing.
    Set(w, "Top", "1e30");
    // The second move starts from a value that is already huge, so the addition has to be limited
    // as well as the conversion from float.
    Set(w, "Top", "1e30");
    EXPECT_GT(w->GetPropertyIntByName("SourceY"), 1000000000);
    EXPECT_EQ(w->mX, -168.0f);
    // The point is inside the 10000 by 768 rectangle but does not count as a hit, so an emitter
    // covering the scene does not catch the mouse.
    EXPECT_FALSE(w->HitTestPoint(5000, 300));
}

TEST_F(ParticleSourceTest, AnEditorSavedLayoutReloadsWithTheSameSource) {
    m_World.m_Engine.m_Files.Put("fx.xml", R"(<WidgetLayout version="1">
        <Widget class="Particle Source" name="fx"><Top value="0" /><Left value="-168" />
          <SourceX value="300" /><SourceY value="200" /></Widget></WidgetLayout>)");
    ASSERT_TRUE(LoadLayout("fx.xml", true));
    ASSERT_TRUE(SaveLayout("saved.xml"));
    // Left must really be in the saved file, otherwise the reload below would not show that
    // reading it back leaves the source in place.
    EXPECT_NE(m_World.m_Engine.m_Files.m_Files["saved.xml"].find("\"-168.000000\""), std::string::npos);
    // Removes the first emitter, so the lookup after the reload can only find the one built from
    // the saved file.
    UnloadAllLayouts();
    ASSERT_TRUE(LoadLayout("saved.xml", true));
    kvWidget* w = FindWidget("fx");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetPropertyTextByName("SourceX"), "300");
    EXPECT_EQ(w->GetPropertyTextByName("SourceY"), "200");
    EXPECT_EQ(w->GetLeft(), -168.0f);
}

TEST_F(ParticleSourceTest, EmissionFollowsTheRateAndAGapOfMoreThanASecondStartsAfresh) {
    kvParticleSource* w = Make();
    Draw(w);   // the first step: more than a second since game time 0, so a fresh start
    EXPECT_TRUE(w->GetParticles().empty());
    const float start = GetGameTime();
    // At the default ten births a second, 0.55 s holds five whole periods. Particles are stamped
    // with the moment they were due, 0.1 to 0.5 s after the start, and not with the time of the
    // step.
    Clock().AdvanceSeconds(0.55);
    Draw(w);
    ASSERT_EQ(w->GetParticles().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(w->GetParticles()[i].m_fBirthTime, start + 0.1f * float(i + 1), 1e-4) << i;
    Clock().AdvanceSeconds(3.0);
    Draw(w);
    EXPECT_TRUE(w->GetParticles().empty()) << "a reset emits nothing in its own step";
    // Counting begins again at the reset: 0.35 s gives three births and nothing from the
    // three-second gap.
    Clock().AdvanceSeconds(0.35);
    Draw(w);
    EXPECT_EQ(w->GetParticles().size(), 3u);
}

TEST_F(ParticleSourceTest, ASlowEmitterMakesUpAtMostItsBacklogLimit) {
    kvParticleSource* w = Make();
    Set(w, "ParticleBirthSpeed", "0.5");
    Set(w, "t_max", "2");
    const float t0 = 10.0f;
    w->EmitParticles(t0);
    w->EmitParticles(t0 + 10.0f);   // ten seconds, but only four may be made up: one particle
    // With a period of two seconds and the step at 20, making up four seconds means counting from
    // 16. The birth at 18 is made, and the one at 20 waits for a later step.
    ASSERT_EQ(w->GetParticles().size(), 1u);
    // Time accumulates across steps until a whole period has passed.
    for (const float t : {11.9f, 13.9f, 14.1f})
        w->EmitParticles(t0 + t);
    // The later steps add the births at 20, 22 and 24. The particle born at 18 lives two seconds
    // at most and is still listed at 24.1, because EmitParticles does not remove expired
    // particles.
    ASSERT_EQ(w->GetParticles().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(w->GetParticles()[i].m_fBirthTime, t0 + 8.0f + 2.0f * float(i), 1e-4) << i;
}

TEST_F(ParticleSourceTest, NoRateEmitsNothingAndReleasesNoBurstLater) {
    kvParticleSource* w = Make();
    Set(w, "ParticleBirthSpeed", "0");
    w->EmitParticles(10.0f);
    // The emission clock has to move on even though nothing is born. Left at 10.0, it would owe
    // 1.05 s of births when the rate returns, instead of the 0.15 s that yield one.
    w->EmitParticles(10.9f);
    EXPECT_TRUE(w->GetParticles().empty());
    Set(w, "ParticleBirthSpeed", "10");
    w->EmitParticles(11.05f);
    EXPECT_EQ(w->GetParticles().size(), 1u) << "0.15 s since the emission clock last caught up";
}

TEST_F(ParticleSourceTest, FillScreenShowsTheEmitterAlreadyFull) {
    kvParticleSource* w = Make();
    Set(w, "FillScreen", "1");
    // Equal limits fix the life at two seconds, so a full emitter holds 10 * 2 = 20 particles. The
    // tolerance of one allows for a birth or an expiry falling right on the step.
    Set(w, "t_min", "2");
    Set(w, "t_max", "2");
    Draw(w);
    EXPECT_NEAR(double(w->GetParticles().size()), 20.0, 1.0);
    // Half a second brings about five births and five expiries. A second prewarm would push the
    // count well above 20.
    Clock().AdvanceSeconds(0.5);
    Draw(w);
    EXPECT_NEAR(double(w->GetParticles().size()), 20.0, 1.0) << "the prewarm runs once per reset";
}

TEST_F(ParticleSourceTest, ARandomStartHoldsEmissionBackWithoutBuildingABacklog) {
    kvParticleSource* w = Make();
    Set(w, "RandomStart", "2");
    // The delay is drawn when the property is set, so it can be read before the first step and the
    // step times built around it.
    const float delay = w->m_fStartDelay;
    ASSERT_GT(delay, 0.1f) << "the seeded generator's first draw";
    EXPECT_LE(delay, 2.0f);
    w->EmitParticles(10.0f);
    w->EmitParticles(10.0f + delay - 0.05f);
    EXPECT_TRUE(w->GetParticles().empty());
    // This is 0.35 s after the previous step, which gives three births. Counted from 10.0 it would
    // be at least four, since the delay is over 0.1.
    w->EmitParticles(10.0f + delay + 0.3f);
    EXPECT_EQ(w->GetParticles().size(), 3u);
}

TEST_F(ParticleSourceTest, AContinuousEmitterSpreadsOneStepsBirthsAlongTheSourcesPath) {
    for (const bool continuous : {true, false}) {
        // Both emitters stay alive until the test ends, so they need different names.
        kvParticleSource* w = Make(continuous ? "on" : "off");
        Set(w, "Continious", continuous ? "1" : "0");
        w->EmitParticles(10.0f);   // the first step takes the current position
        // The source jumps between two steps. A continuous emitter treats the jump as a straight
        // path from (0, 0) to (110, -55), and the other one uses just the final position.
        Set(w, "SourceX", "110");
        Set(w, "SourceY", "-55");
        w->EmitParticles(10.55f);
        ASSERT_EQ(w->GetParticles().size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            // The first birth sits at the start of the path and the next ones follow 0.1 s apart
            // out of 0.55 s. For i = 2 the share is 0.364, which gives about (40, -20).
            const float f = float(i) / 5.5f;   // the share of the path at each birth
            // Truncated toward zero from a float share: a pixel either way of the exact point.
            EXPECT_NEAR(w->GetParticles()[i].m_iX, continuous ? 110.0f * f : 110.0f, 1.0f) << i;
            EXPECT_NEAR(w->GetParticles()[i].m_iY, continuous ? -55.0f * f : -55.0f, 1.0f) << i;
        }
    }
}

TEST_F(ParticleSourceTest, BirthPointsLieOnTheCircleOrInTheRing) {
    struct Case {
        const char* insideR;
        float nearest, farthest;
    };
    // Offsets are truncated toward zero, so a point may sit up to 1.5 pixels inside.
    const Case cases[] = {{"0", 48.5f, 50.0f}, {"60", 48.5f, 50.0f}, {"20", 28.5f, 50.0f}};
    for (const Case& c : cases) {
        kvParticleSource* w = Make(c.insideR);
        Set(w, "SourceX", "400");
        Set(w, "SourceY", "300");
        Set(w, "SourceR", "50");
        Set(w, "SourceInsideR", c.insideR);
        Set(w, "ParticleBirthSpeed", "100");
        Set(w, "t_max", "10");
        w->EmitParticles(10.0f);
        // Two seconds at a hundred a second gives enough points for the nearest and farthest
        // distances to say something about the whole shape.
        w->EmitParticles(12.0f);
        ASSERT_GE(w->GetParticles().size(), 150u);
        float lo = 1e9f, hi = 0.0f;
        for (const kvParticle& p : w->GetParticles()) {
            const float d = std::hypot(float(p.m_iX - 400), float(p.m_iY - 300));
            // Truncation toward zero can only shorten an offset, so the upper bound is the radius
            // itself and only the lower bound needs slack.
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        EXPECT_GE(lo, c.nearest) << "SourceInsideR " << c.insideR;
        EXPECT_LE(hi, c.farthest) << "SourceInsideR " << c.insideR;
        // Compared as a std::string because == on two const char pointers would compare addresses,
        // not text.
        if (std::string(c.insideR) == "20") {
            EXPECT_LT(lo, 35.0f) << "the ring is filled";
        }
    }
}

TEST_F(ParticleSourceTest, ColourKeysFollowTheLifeInFourSpans) {
    kvParticleSource* w = Make();
    Set(w, "Color000", "0xff000000");
    Set(w, "Color033", "0xff400000");
    Set(w, "Color066", "0x80800000");
    Set(w, "Color100", "0x40ff0000");
    struct Case {
        float age, life;
        int red, alpha;
    };
    // The position is four times age over life, and the keys sit at 0, 1, 2 and 3. Color100 is
    // therefore reached at three quarters of the life and held for the last quarter. At 0.125 the
    // position is 0.5, so red is half of 0x40, or 0x20.
    const Case cases[] = {
        {0.0f, 1.0f, 0x00, 0xff},     // birth: Color000
        {0.25f, 1.0f, 0x40, 0xff},    // a quarter: Color033
        {0.125f, 1.0f, 0x20, 0xff},   // half way between the first two
        {0.5f, 1.0f, 0x80, 0x80},     // half the life: Color066
        {0.75f, 1.0f, 0xff, 0x40},    // u exactly 3: Color100
        {0.9f, 1.0f, 0xff, 0x40},     // and on to the end
        {0.0f, 0.0f, 0xff, 0x40},     // no life: Color100, not a NaN position
        {0.3f, -1.0f, 0xff, 0x40},    // a negative life too
    };
    for (const Case& c : cases) {
        const Sexy::Color got = w->ColorAt(c.age, c.life);
        EXPECT_EQ(got.mRed, c.red) << "age " << c.age << " life " << c.life;
        EXPECT_EQ(got.mAlpha, c.alpha) << "age " << c.age << " life " << c.life;
    }
    Set(w, "Opaque", "0.5");
    // Opaque scales the key's alpha and drops the fraction: 255 * 0.5 = 127.5 becomes 127, and
    // 0x40 becomes 32 below.
    EXPECT_EQ(w->ColorAt(0.0f, 1.0f).mAlpha, 127);
    EXPECT_EQ(w->ColorAt(0.0f, 0.0f).mAlpha, 32);
    // Zero switches the scaling off and does not make particles invisible: the tinted alpha below
    // is still 64.
    Set(w, "Opaque", "0");
    Set(w, "AnimColor", "0x80808080");
    const Sexy::Color tinted = w->ColorAt(0.5f, 1.0f);
    // AnimColor multiplies channel by channel, alpha included: 128 * 128 / 255 = 64 in whole
    // numbers.
    EXPECT_EQ(tinted.mRed, 0x80 * 0x80 / 255);
    EXPECT_EQ(tinted.mAlpha, 0x80 * 0x80 / 255);
}

TEST_F(ParticleSourceTest, SizeKeysWithAndWithoutTheMiddleOne) {
    kvParticleSource* w = Make();
    Set(w, "size_min", "10");
    Set(w, "size_max", "30");
    EXPECT_EQ(w->SizeAt(0.0f, 2.0f), 10);
    // While size_middle is 0 it counts as absent, and the size runs straight from 10 to 30 with 20
    // at half the life.
    EXPECT_EQ(w->SizeAt(1.0f, 2.0f), 20);
    EXPECT_EQ(w->SizeAt(5.0f, 2.0f), 30) << "past the life the last size holds";
    EXPECT_EQ(w->SizeAt(0.0f, 0.0f), 30) << "no life: size_max";
    Set(w, "size_middle", "50");
    EXPECT_EQ(w->SizeAt(1.0f, 2.0f), 50);
    // With a middle key the life splits into two halves. Age 0.5 is midway through the first,
    // between 10 and 50, so 30; age 1.5 is midway between 50 and 30, so 40.
    EXPECT_EQ(w->SizeAt(0.5f, 2.0f), 30);
    EXPECT_EQ(w->SizeAt(1.5f, 2.0f), 40);
}

TEST_F(ParticleSourceTest, ImageFittingSetsTheSizesOnlyWhenAsked) {
    m_World.m_Pictures.PutSolid("fx\\sheet.png", 64, 16, 0xFFFFFFFF);
    kvParticleSource* w = Make();
    Set(w, "TileAnimFramesCount", "4");
    w->SetPropertyTextByName("Image", "fx\\sheet", 0);
    EXPECT_EQ(w->GetPropertyTextByName("size_max"), "0");
    // The name is the same as before and only the flag differs, so setting an unchanged image must
    // still do the fitting.
    w->SetPropertyTextByName("Image", "fx\\sheet", KV_PROP_FIT_TO_IMAGE);
    EXPECT_EQ(w->GetPropertyTextByName("size_min"), "16");
    EXPECT_EQ(w->GetPropertyTextByName("size_max"), "64");
    // Changing the frame count with the flag fits the sizes again, and a negative count gives a
    // different pair from a positive one.
    w->SetPropertyTextByName("TileAnimFramesCount", "-2", KV_PROP_FIT_TO_IMAGE);
    EXPECT_EQ(w->GetPropertyTextByName("size_min"), "64");
    EXPECT_EQ(w->GetPropertyTextByName("size_max"), "32");
}

TEST_F(ParticleSourceTest, ExpiredParticlesGoInOnePass) {
    kvParticleSource* w = Make();
    for (int i = 0; i < 6; ++i) {
        kvParticle p;
        p.m_iX = i;
        p.m_fBirthTime = 1.0f;
        // Even particles expire at 1.5 and odd ones at 6.0. Alternating them means a survivor
        // follows each removed one, which shows up a removal loop that skips or drops the
        // neighbour.
        p.m_fLifeTime = i % 2 == 0 ? 0.5f : 5.0f;
        w->m_Particles.push_back(p);
    }
    w->RemoveExpiredParticles(2.0f);
    ASSERT_EQ(w->GetParticles().size(), 3u);
    for (const kvParticle& p : w->GetParticles())
        EXPECT_EQ(p.m_iX % 2, 1);
}

// The drawn box of one still particle: where its pixels differ from the black canvas.
Sexy::Rect DrawnBox(const Sexy::MemoryImage& canvas) {
    // The limits start inside out, so the first lit pixel sets all four. If none is lit, x1 stays
    // at -1 and the result is an empty rectangle.
    int x0 = canvas.GetWidth(), y0 = canvas.GetHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
            if ((canvas.GetPixel(x, y) & 0x00FFFFFF) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // x1 and y1 are the last lit pixels themselves, hence the + 1 in both sizes.
    return x1 < 0 ? Sexy::Rect() : Sexy::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

TEST_F(ParticleSourceTest, LinkedParticlesFollowTheSourceAndOthersStayWhereBorn) {
    m_World.m_Pictures.PutSolid("fx\\dot.png", 4, 4, 0xFFFFFFFF);
    for (const bool linked : {true, false}) {
        m_Canvas.Clear(0xFF000000);
        kvParticleSource* w = MakeStill("fx\\dot");
        Set(w, "Linked", linked ? "1" : "0");
        Set(w, "SourceX", "300");
        Set(w, "SourceY", "200");
        Set(w, "ParticleBirthSpeed", "1");
        Draw(w);
        // The wait is split in two because a gap of more than a second would restart the emitter.
        // The single birth falls due 1.0 s after the first draw.
        Clock().AdvanceSeconds(0.5);
        Draw(w);
        Clock().AdvanceSeconds(0.6);
        Draw(w);
        ASSERT_EQ(w->GetParticles().size(), 1u);
        // A picture 4 pixels wide is centred on the source, so its left edge is at 300 - 2 = 298.
        EXPECT_EQ(DrawnBox(m_Canvas), Sexy::Rect(298, 198, 4, 4)) << "linked " << linked;
        Set(w, "SourceX", "400");
        // Stops further births, so the box drawn after the move belongs to the old particle alone.
        Set(w, "ParticleBirthSpeed", "0");
        m_Canvas.Clear(0xFF000000);
        Clock().AdvanceSeconds(0.1);
        Draw(w);
        EXPECT_EQ(DrawnBox(m_Canvas), Sexy::Rect(linked ? 398 : 298, 198, 4, 4)) << "linked " << linked;
        // The next round creates another emitter under the same name.
        DeleteWidget("fx");
    }
}

TEST_F(ParticleSourceTest, AdditiveParticlesAddToWhatIsBeneath) {
    m_World.m_Pictures.PutSolid("fx\\grey.png", 4, 4, 0xFF808080);
    for (const bool additive : {false, true}) {
        m_Canvas.Clear(0xFF404040);
        kvParticleSource* w = MakeStill("fx\\grey");
        Set(w, "AdditiveBlending", additive ? "1" : "0");
        Set(w, "SourceX", "100");
        Set(w, "SourceY", "100");
        Draw(w);
        // Long enough for one birth at ten a second. A second particle on the same spot would add
        // its grey again and spoil the sum.
        Clock().AdvanceSeconds(0.15);
        Draw(w);
        ASSERT_EQ(w->GetParticles().size(), 1u);
        // The picture's grey is 0x80 (give or take the loader's rounding), the canvas 0x40.
        const int red = int((m_Canvas.GetPixel(100, 100) >> 16) & 0xFF);
        // Adding gives 0x80 + 0x40 = 0xC0, while normal drawing of an opaque picture simply
        // replaces the canvas colour.
        EXPECT_NEAR(red, additive ? 0xC0 : 0x80, 1) << "additive " << additive;
        DeleteWidget("fx");
    }
}

TEST_F(ParticleSourceTest, TurnedOrScaledParticlesGoThroughTheTransform) {
    m_World.m_Pictures.PutSolid("fx\\dot.png", 8, 8, 0xFFFFFFFF);
    kvParticleSource* w = MakeStill("fx\\dot");
    Set(w, "size_min", "8");
    Set(w, "size_max", "8");
    Set(w, "SourceX", "200");
    Set(w, "SourceY", "150");
    Set(w, "OffsetLeft", "40");   // applies to transformed particles only
    // A scale other than 1 sends the particle through the transform, which is what brings the
    // OffsetLeft above into play: 200 + 40 = 240 for the centre, and 8 * 1.5 = 12 for the width.
    Set(w, "AnimScale", "1.5");
    Draw(w);
    Clock().AdvanceSeconds(0.15);
    m_Canvas.Clear(0xFF000000);
    Draw(w);
    const Sexy::Rect box = DrawnBox(m_Canvas);
    EXPECT_NEAR(box.mX + box.mWidth / 2.0, 240.0, 1.0);
    EXPECT_NEAR(box.mWidth, 12, 1) << "scaled by AnimScale";
}

TEST_F(ParticleSourceTest, WithoutAPictureTheEmitterStillSimulates) {
    kvParticleSource* w = Make();
    Set(w, "Image", "fx\\missing");
    Draw(w);
    Clock().AdvanceSeconds(0.35);
    m_Canvas.Clear(0xFF000000);
    Draw(w);
    // Births do not depend on the picture: 0.35 s gives the usual three, although nothing reaches
    // the canvas.
    EXPECT_EQ(w->GetParticles().size(), 3u);
    EXPECT_EQ(DrawnBox(m_Canvas).mWidth, 0);
}

TEST_F(ParticleSourceTest, AnEmitterKeepingMoreThanTenThousandParticlesSaysSoOnce) {
    Sexy::DebugCapture log;
    // A name of its own lets the log search below pick out this emitter's warning.
    kvParticleSource* w = Make("fx_absurd");
    Set(w, "ParticleBirthSpeed", "20000");
    Set(w, "t_max", "5");
    Draw(w);
    // Steps stay under a second so that the emitter is not reset: 20000 * 0.4 = 8000 particles
    // here, and past ten thousand after the next one.
    Clock().AdvanceSeconds(0.4);
    Draw(w);
    EXPECT_FALSE(log.Contains("fx_absurd")) << "8000 particles are not yet too many";
    Clock().AdvanceSeconds(0.4);
    Draw(w);
    // One more step over the limit, to show that the warning is not repeated.
    Clock().AdvanceSeconds(0.1);
    Draw(w);
    EXPECT_GT(w->GetParticles().size(), kvParticleSource::CROWD_WARNING);
    const std::string& text = log.Text();
    const size_t first = text.find("kvParticleSource fx_absurd keeps");
    ASSERT_NE(first, std::string::npos) << text;
    // The search resumes one character after the first match, so it finds only a second warning.
    EXPECT_EQ(text.find("kvParticleSource fx_absurd keeps", first + 1), std::string::npos) << "one line";
}

TEST_F(ParticleSourceTest, ARateBeyondTheClocksResolutionEndsTheStep) {
    for (const char* rate : {"inf", "1e30", "nan"}) {
        kvParticleSource* w = Make(rate);
        Set(w, "ParticleBirthSpeed", rate);
        w->EmitParticles(10.0f);
        // A period of 1e-30 added to a float near 10 leaves it unchanged, so a loop waiting for
        // the birth time to pass the step's time would never end.
        w->EmitParticles(10.5f);   // must return
        EXPECT_LE(w->GetParticles().size(), 1u) << rate;
    }
}

TEST(ParticleSourceZoomTest, TheScreenTransformIgnoresLayerOffsetsAndZoom) {
    // This test builds its own world because it needs an application with a given width, scale,
    // zoom and layer offset.
    vftest::EngineWorld zoomed(vftest::WithApp{1280});
    zoomed.App().m_fScale = 2.0f;
    zoomed.App().m_fZoomX = 512.0f;
    zoomed.App().m_fOffsetX[0] = 30.0f;
    kvWidget* w = gKvManager->CreateWidget("Particle Source", "fx", nullptr, "");
    ASSERT_NE(w, nullptr);
    // The position is updated before the transform is read, so the values set on the application
    // have had their chance to act.
    w->UpdatePosition();
    float x = 0, y = 0, s = 0;
    w->GetScreenTransform(&x, &y, &s);
    // Only a shift of 128 is added to the fixed -168. The layer offset of 30 and the zoom leave no
    // trace, and the scale stays 1.
    EXPECT_EQ(x, -168.0f + 128.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(s, 1.0f);
}

TEST_F(ParticleSourceEditorTest, TheEditorSeesACrossOnTheSource) {
    // A black picture on a black canvas cannot be seen, so white pixels can only come from the
    // editor's cross.
    m_World.m_Pictures.PutSolid("fx\\dot.png", 4, 4, 0xFF000000);
    kvParticleSource* w = MakeStill("fx\\dot");
    Set(w, "SourceX", "300");
    Set(w, "SourceY", "200");
    m_Canvas.Clear(0xFF000000);
    Draw(w);
    // The four points lie 20 pixels from the source along both axes. The fifth lies between two
    // arms and must stay black, which rules out a filled square.
    EXPECT_EQ(m_Canvas.GetPixel(300, 180), 0xFFFFFFFFu);
    EXPECT_EQ(m_Canvas.GetPixel(300, 220), 0xFFFFFFFFu);
    EXPECT_EQ(m_Canvas.GetPixel(280, 200), 0xFFFFFFFFu);
    EXPECT_EQ(m_Canvas.GetPixel(320, 200), 0xFFFFFFFFu);
    EXPECT_EQ(m_Canvas.GetPixel(310, 190), 0xFF000000u);
}

} // namespace

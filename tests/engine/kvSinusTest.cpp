// The wave line: its rows, the three curve forms and the drawn polyline.

#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvSinus.h"
#include "tests/engine/PropertyRowTestSupport.h"
#include "tests/support/EngineWorld.h"

#include <gtest/gtest.h>

namespace {

// Calls the wave's DrawWidget straight onto a 400 by 200 canvas, so what Column finds there is the
// line alone, not shifted by the widget's Left and Top.
class SinusTest : public ::testing::Test {
protected:
    kvSinus* Make(const char* name = "wave") {
        return dynamic_cast<kvSinus*>(gKvManager->CreateWidget("Sinus", name, nullptr, ""));
    }
    static void Set(kvWidget* w, const char* property, const char* value) { w->SetPropertyTextByName(property, value, 0); }
    // The wave drawn at canvas (0, 0) in white on black.
    void Draw(kvSinus* wave) {
        m_Canvas.Clear(0xFF000000);
        Sexy::Graphics g(&m_Canvas);
        wave->DrawWidget(&g);
    }
    // The rows of column x the line covers.
    std::vector<int> Column(int x) const {
        // Rows are gathered from the top down: front() is the highest pixel of the line in this
        // column and back() the lowest.
        std::vector<int> rows;
        for (int y = 0; y < m_Canvas.GetHeight(); ++y)
            if (m_Canvas.GetPixel(x, y) != 0xFF000000u)
                rows.push_back(y);
        return rows;
    }

    vftest::EngineWorld m_World;
    Sexy::MemoryImage m_Canvas{400, 200};
};

TEST_F(SinusTest, PropertyRowsHaveTheirDefaultsAndRoundTrip) {
    const proptest::PropertyRow rows[] = {
        {"Top", "0.000000", "12", "12.000000"},
        {"Left", "-168.000000", "30", "30.000000"},
        {"Width", "100", "150", "150"},
        {"Height", "100", "60", "60"},
        {"zOrder", "1", "3", "3"},
        {"Image", "", "demo\\water", "demo\\water"},
        {"AdditiveBlending", "0", "1", "1"},
        {"Color", "0xffffffff", "0xff80d0ff", "0xff80d0ff"},
        {"Visible", "1", "0", "0"},
        {"Layer", "0", "2", "2"},
        {"f_type", "0", "2", "2"},
        {"f_amp", "100.000000", "35.5", "35.500000"},
        {"f_freq", "1.000000", "3", "3.000000"},
        {"f_offset", "0.000000", "1.25", "1.250000"},
    };
    kvSinus* wave = Make();
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->GetPropertyCount(), kvSinus::PROPERTY_COUNT);
    proptest::ExpectPropertyRowsRoundTrip(wave, rows);
    EXPECT_EQ(wave->mWidth, 150);
    EXPECT_FALSE(wave->HitTestPoint(10, 10));
}

TEST_F(SinusTest, TheCurveTable) {
    kvSinus* wave = Make();
    Set(wave, "f_amp", "50");
    struct Case {
        int type;
        float u;
        float y;
    };
    // With f_amp at 50 the plain form swings between 0 and 100 around row 50, and u counts
    // periods, so 1.25 gives the same as 0.25. Forms 1 and 2 add further terms and go beyond that
    // band: form 1 at 0.25 is 50 + 50 * 1.7071, about 135.4. The unknown types 5 and -1 give the
    // centre, 50.
    const Case cases[] = {
        {0, 0.0f, 50.0f},   {0, 0.25f, 100.0f}, {0, 0.5f, 50.0f},  {0, 0.75f, 0.0f},  {0, 1.25f, 100.0f},
        {1, 0.0f, 50.0f},   {1, 0.5f, 100.0f},  {1, 0.25f, 50.0f + 50.0f * (0.70710678f + 1.0f)},
        {2, 0.0f, 100.0f},  {2, 0.5f, 50.0f},   {2, 0.25f, 50.0f + 50.0f * (0.70710678f + 1.0f + 1.0f / 3.0f)},
        {5, 0.3f, 50.0f},   {-1, 0.7f, 50.0f},
    };
    for (const Case& c : cases) {
        wave->m_iType = c.type;
        EXPECT_NEAR(wave->CurveY(c.u), c.y, 1e-3) << "f_type " << c.type << " at " << c.u;
    }
    // A phase a full turn on draws the same curve for every form: an animated phase loops.
    for (int type = 0; type < 3; ++type) {
        wave->m_iType = type;
        for (float u = 0.0f; u < 2.0f; u += 0.05f) {
            wave->m_fOffset = 0.8f;
            const float a = wave->CurveY(u);
            wave->m_fOffset = 0.8f + KV_TWO_PI;
            EXPECT_NEAR(wave->CurveY(u), a, 1e-3) << "f_type " << type << " at " << u;
        }
    }
}

TEST_F(SinusTest, TheLineRunsTwoPeriodsOverTwiceTheWidth) {
    kvSinus* wave = Make();
    Set(wave, "f_amp", "50");
    Draw(wave);
    EXPECT_EQ(Column(0).front(), 50);
    // The default width of 100 makes one period, so column x is u = x / 100: column 25 has the
    // lowest point on screen, y 100 at u = 0.25, and column 175 the highest, y 0 at u = 1.75.
    const std::vector<int> quarter = Column(25);
    // back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(quarter.empty());
    EXPECT_NEAR(quarter.back(), 100, 1);
    EXPECT_NEAR(Column(125).back(), 100, 1) << "the second period";
    EXPECT_NEAR(Column(175).front(), 0, 1);
    EXPECT_FALSE(Column(199).empty());
    EXPECT_TRUE(Column(202).empty()) << "nothing beyond twice the width";
}

TEST_F(SinusTest, AnUnknownFormIsAFlatLineAndTheStoredOnlyRowsChangeNothing) {
    kvSinus* wave = Make();
    // f_amp keeps its default of 100 here and the flat line still lies on row 50, so the centre
    // does not depend on the amplitude.
    Set(wave, "f_type", "5");
    Draw(wave);
    for (int x : {0, 30, 120, 190})
        EXPECT_EQ(Column(x), std::vector<int>{50}) << x;
    const Sexy::MemoryImage before = m_Canvas;
    Set(wave, "Image", "demo\\water");
    Set(wave, "AdditiveBlending", "1");
    Draw(wave);
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 400; x += 3)
            ASSERT_EQ(m_Canvas.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
}

TEST_F(SinusTest, OnlyTheVisibleColumnsOfAVeryWideWaveAreWalked) {
    kvSinus* wave = Make();
    Set(wave, "Width", "1000000000");
    Set(wave, "f_type", "5");
    Draw(wave);   // would be two thousand million segments
    EXPECT_EQ(Column(0), std::vector<int>{50});
    EXPECT_EQ(Column(399), std::vector<int>{50});
    // Drawn from further left, the visible part is the same line as drawn whole.
    Set(wave, "Width", "100");
    Set(wave, "f_type", "0");
    // An amplitude of 40 keeps the curve between rows 10 and 90, so the canvas edge cuts nothing
    // off.
    Set(wave, "f_amp", "40");
    Draw(wave);
    const Sexy::MemoryImage whole = m_Canvas;
    m_Canvas.Clear(0xFF000000);
    Sexy::Graphics g(&m_Canvas);
    // The clip covers columns 120 to 169. For the pixels to match exactly, a walk that starts near
    // the clip must join the same points as the one from column 0.
    g.ClipRect(120, 0, 50, 200);
    wave->DrawWidget(&g);
    for (int x = 120; x < 170; ++x)
        for (int y = 0; y < 200; ++y)
            ASSERT_EQ(m_Canvas.GetPixel(x, y), whole.GetPixel(x, y)) << x << "," << y;
}

TEST_F(SinusTest, AWidthOfZeroDrawsNothing) {
    kvSinus* wave = Make();
    Set(wave, "Width", "0");
    Draw(wave);
    // Twice a width of 0 leaves no columns to walk; Draw has cleared the canvas, so a single pixel
    // here would be the line's.
    EXPECT_TRUE(Column(0).empty());
}

} // namespace

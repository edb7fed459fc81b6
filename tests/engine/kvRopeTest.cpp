// The rope: its fixed rectangle and end moves, the simulation on the fake clock, raw data,
// attachments, drawing, and the clamps on layout values that would divide by zero.

#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvMath.h"
#include "engine/kvMessages.h"
#include "engine/kvNumberText.h"
#include "engine/kvRope.h"
#include "platform/WidgetManager.h"
#include "tests/engine/DrawnWidgetTest.h"
#include "tests/engine/PropertyRowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds ropes and measures their chain of nodes. Time stands still unless a test advances the
// fake clock, and drawing is what makes the rope catch up with it.
class RopeTest : public DrawnWidgetTest {
protected:
    kvRope* Make(const char* name = "rope") {
        return dynamic_cast<kvRope*>(gKvManager->CreateWidget("Rope", name, nullptr, ""));
    }
    static void Set(kvWidget* w, const char* property, const char* value) { w->SetPropertyTextByName(property, value, 0); }
    // Drawing steps of 1/30 s for the given seconds of game time.
    void Run(kvRope* rope, double seconds) {
        for (int i = 0; i < int(seconds * 30.0 + 0.5); ++i) {
            // 33334 microseconds is just over 1/30 s, so 30 draws add up to 1.00002 s and never
            // fall short of a second.
            Clock().AdvanceMicros(33334);
            Draw(rope);
        }
    }
    static float Length(const kvRope* rope) {
        float length = 0.0f;
        const std::vector<kvRopeNode>& n = rope->GetNodes();
        // Writing i + 1 < size keeps an empty chain from wrapping the unsigned size, which size -
        // 1 would do.
        for (size_t i = 0; i + 1 < n.size(); ++i)
            length += std::hypot(n[i].m_fX - n[i + 1].m_fX, n[i].m_fY - n[i + 1].m_fY);
        return length;
    }
    static float MaxSag(const kvRope* rope, float lineY) {
        float sag = 0.0f;
        for (const kvRopeNode& n : rope->GetNodes())
            sag = std::max(sag, std::fabs(n.m_fY - lineY));
        return sag;
    }
};

TEST_F(RopeTest, PropertyRowsHaveTheirDefaultsAndRoundTrip) {
    // Each row gives the property, its default, a text to set and the text then read back. Width
    // and Height accept 500 and 20 but still read 10000 and 768, SourceY takes hexadecimal, and
    // the offsets lose their fraction toward zero: -3.9 reads back as -3.000000.
    const proptest::PropertyRow rows[] = {
        {"Top", "0.000000", "0", "0.000000"},
        {"Left", "-168.000000", "-168", "-168.000000"},
        {"Width", "10000", "500", "10000"},
        {"Height", "768", "20", "768"},
        {"zOrder", "1", "4", "4"},
        {"Image", "", "demo\\segment", "demo\\segment"},
        {"AdditiveBlending", "0", "1", "1"},
        {"Color", "0xffffffff", "0x80ff0000", "0x80ff0000"},
        {"SourceX", "200", "210", "210"},
        {"SourceY", "400", "0x10", "16"},
        {"TargetX", "800", "790", "790"},
        {"TargetY", "400", "390", "390"},
        {"SegmentCount", "30", "12", "12"},
        {"WorldG", "0.000000", "9.5", "9.500000"},
        {"FrictionK", "30.000000", "10", "10.000000"},
        {"StopD", "3.000000", "1", "1.000000"},
        {"Mass", "3.000000", "6", "6.000000"},
        {"Visible", "1", "0", "0"},
        {"Layer", "0", "2", "2"},
        {"SourceAttachedToWidget", "", "hook", "hook"},
        {"TargetAttachedToWidget", "", "weight", "weight"},
        {"OffsetTop", "0.000000", "-3.9", "-3.000000"},
        {"OffsetLeft", "0.000000", "12.7", "12.000000"},
        {"AnimScale", "1.000000", "0.5", "0.500000"},
        {"AnimColor", "0xffffffff", "0x40ffffff", "0x40ffffff"},
    };
    kvRope* rope = Make();
    ASSERT_NE(rope, nullptr);
    ASSERT_EQ(rope->GetPropertyCount(), kvRope::PROPERTY_COUNT);
    proptest::ExpectPropertyRowsRoundTrip(rope, rows);
    EXPECT_EQ(rope->mX, -168.0f);
    EXPECT_EQ(rope->mWidth, 10000);
    EXPECT_EQ(rope->mDrawOffsetX, 0.0f) << "OffsetLeft belongs to the drawing under AnimScale";
    // The point lies well inside the rectangle, which spans -168 to 9832 across and 0 to 768 down,
    // so its bounds do not explain the miss.
    EXPECT_FALSE(rope->HitTestPoint(5168, 400));
}

TEST_F(RopeTest, ANewRopeIsAStraightChainOfThirtySegments) {
    kvRope* rope = Make();
    // Thirty segments need 31 nodes. The span of 600 pixels gives links of 20, which puts node 15
    // at 200 + 15 * 20 = 500, and the mass of 3 is shared out by segments, 3 / 30 = 0.1.
    ASSERT_EQ(rope->GetNodes().size(), 31u);
    EXPECT_FLOAT_EQ(rope->GetRestLength(), 20.0f);
    EXPECT_FLOAT_EQ(rope->GetNodes().front().m_fX, 200.0f);
    EXPECT_FLOAT_EQ(rope->GetNodes()[15].m_fX, 500.0f);
    EXPECT_FLOAT_EQ(rope->GetNodes().back().m_fX, 800.0f);
    EXPECT_FLOAT_EQ(rope->GetNodes()[3].m_fMass, 0.1f);
}

TEST_F(RopeTest, WithoutGravityAStraightRopeStaysStraight) {
    kvRope* rope = Make();
    Run(rope, 3.0);
    // The 90 draws must have brought more than 80 steps; without this check, a rope that was never
    // simulated would pass too.
    EXPECT_GT(rope->GetStepCount(), 80);
    EXPECT_LT(MaxSag(rope, 400.0f), 1e-3f);
    EXPECT_NEAR(rope->GetNodes()[15].m_fX, 500.0f, 1e-2);
}

TEST_F(RopeTest, ASaggingShapeFromRawDataRelaxesTowardItsRestLength) {
    kvRope* rope = Make();
    // Raw index 0 is the node count, then come x and y for each node, so node k has its y at 2k +
    // 2. The loop leaves out nodes 0 and 30, the ends, and lowers node 15 by the full 120 to y
    // 520.
    for (int k = 1; k < 30; ++k)
        rope->SetRawData(2 * k + 2, FloatToString(400.0f + 120.0f * std::sin(float(k) / 30.0f * KV_PI)));
    EXPECT_GT(Length(rope), 650.0f);
    // One pass of corrections per step and little damping: the rope swings as it shortens.
    Run(rope, 20.0);
    EXPECT_LT(Length(rope), 620.0f);
    // The ends stay 600 apart, so no chain between them can be shorter; the extra pixel allows for
    // rounding.
    EXPECT_GE(Length(rope), 599.0f);
}

TEST_F(RopeTest, UnderGravityARopeLongerThanItsSpanSettlesIntoASag) {
    kvRope* rope = Make();
    Set(rope, "SourceX", "350");   // the ends move in; the rest length stays that of 600 pixels
    Set(rope, "TargetX", "650");
    Set(rope, "WorldG", "400");
    Run(rope, 25.0);
    const float settled = rope->GetNodes()[15].m_fY;
    // Two straight halves of 300 over a half span of 150 would reach about 260 below the ends, y
    // 660, so 600 asks for most of the drop an unstretched rope can have.
    EXPECT_GT(settled, 600.0f);
    // A further second tells a rope at rest from one that is swinging through this height.
    Run(rope, 1.0);
    EXPECT_NEAR(rope->GetNodes()[15].m_fY, settled, 1.0f);
    EXPECT_NEAR(rope->GetNodes()[15].m_fX, 500.0f, 5.0f);
    for (const kvRopeNode& n : rope->GetNodes())
        EXPECT_TRUE(std::isfinite(n.m_fX) && std::isfinite(n.m_fY));
}

TEST_F(RopeTest, AfterTheClockStoodTheRopeMakesUpOneSecondAtMost) {
    kvRope* rope = Make();
    // One draw before the count is read leaves only the steps from the ten-second gap in the
    // difference.
    Draw(rope);
    const int before = rope->GetStepCount();
    Clock().AdvanceSeconds(10.0);
    Draw(rope);
    // One second holds 30 steps of 1/30 s, and one may be lost to rounding; the full ten seconds
    // would give about 300.
    EXPECT_GE(rope->GetStepCount() - before, 29);
    EXPECT_LE(rope->GetStepCount() - before, 30);
}

TEST_F(RopeTest, AnEndFollowsTheWidgetItIsTiedTo) {
    kvWidget* weight = gKvManager->CreateWidget("Bitmap", "weight", nullptr, "");
    Set(weight, "Left", "300");
    Set(weight, "Top", "150.8");
    Set(weight, "PointerX", "12");
    Set(weight, "PointerY", "4");
    kvRope* rope = Make();
    Set(rope, "SourceAttachedToWidget", "weight");
    Set(rope, "TargetAttachedToWidget", "nobody");
    Draw(rope);
    // The end sits at the widget's corner plus its pointer offset, in whole pixels: 300 + 12 =
    // 312, and 150.8 + 4 = 154.8 becomes 154.
    EXPECT_EQ(rope->GetPropertyTextByName("SourceX"), "312");
    EXPECT_EQ(rope->GetPropertyTextByName("SourceY"), "154");
    EXPECT_EQ(rope->GetPropertyTextByName("TargetX"), "800") << "a name that names no widget leaves the end";
    EXPECT_FLOAT_EQ(rope->GetNodes().front().m_fX, 312.0f);
}

TEST_F(RopeTest, RawDataHoldsTheNodesAndIgnoresWhatDoesNotFit) {
    kvRope* rope = Make();
    Set(rope, "SegmentCount", "2");
    // Two segments have three nodes, so there are 1 + 2 * 3 = 7 values at indices 0 to 6; reads
    // outside them give an empty string.
    ASSERT_EQ(rope->GetRawDataCount(), 7);
    EXPECT_EQ(rope->GetRawData(0), "3");
    EXPECT_EQ(rope->GetRawData(3), "500");
    EXPECT_EQ(rope->GetRawData(7), "");
    EXPECT_EQ(rope->GetRawData(-1), "");

    // Fewer values than nodes: the rest stay on the straight line; extra ones are ignored.
    rope->SetRawData(0, "99");
    rope->SetRawData(3, "510.5");
    rope->SetRawData(4, "420");
    rope->SetRawData(7, "1");
    rope->SetRawData(8, "1");
    ASSERT_EQ(rope->GetNodes().size(), 3u);
    EXPECT_EQ(rope->GetRawData(3), "510.5");
    EXPECT_EQ(rope->GetRawData(4), "420");
    EXPECT_FLOAT_EQ(rope->GetNodes()[1].m_fPrevY, 420.0f) << "a node set from data starts at rest";
    EXPECT_EQ(rope->GetRawData(5), "800");
}

TEST_F(RopeTest, ALayoutKeepsTheShapeTheRopeWasSavedIn) {
    m_World.m_Engine.m_Files.Put("rope.xml", R"(<WidgetLayout version="1">
        <Widget class="Rope" name="rope"><SegmentCount value="2" /><ZZZRAWData0 value="3" />
          <ZZZRAWData4 value="460" /></Widget></WidgetLayout>)");
    ASSERT_TRUE(LoadLayout("rope.xml", true));
    ASSERT_TRUE(SaveLayout("saved.xml"));
    // Unloading first makes sure that the rope found below comes from the saved file.
    UnloadAllLayouts();
    ASSERT_TRUE(LoadLayout("saved.xml", true));
    kvWidget* rope = FindWidget("rope");
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->GetRawData(4), "460");
    EXPECT_EQ(rope->GetPropertyTextByName("SegmentCount"), "2");
}

TEST_F(RopeTest, ValuesThatWouldDivideByZeroAreClampedWhereUsedAndKeptAsSet) {
    m_World.m_Pictures.PutSolid("rope\\square.png", 16, 16, 0xFFFF0000);
    for (const char* count : {"0", "-5"}) {
        kvRope* rope = Make(count);
        Set(rope, "SegmentCount", count);
        EXPECT_EQ(rope->GetPropertyTextByName("SegmentCount"), count);
        EXPECT_EQ(rope->GetNodes().size(), 2u) << "one segment";
        EXPECT_FLOAT_EQ(rope->GetRestLength(), 600.0f);
    }
    kvRope* huge = Make("huge");
    Set(huge, "SegmentCount", "2000000000");
    EXPECT_EQ(huge->GetPropertyTextByName("SegmentCount"), "2000000000");
    EXPECT_EQ(huge->GetNodes().size(), size_t(kvRope::MAX_SEGMENTS) + 1) << "not gigabytes of nodes";
    kvRope* rope = Make();
    Set(rope, "Mass", "0");
    EXPECT_EQ(rope->GetPropertyTextByName("Mass"), "0.000000");
    EXPECT_GT(rope->GetNodes()[1].m_fMass, 0.0f);
    Set(rope, "Image", "rope\\square");
    EXPECT_FLOAT_EQ(rope->GetRestLength(), 1.0f) << "a square picture spans at least one pixel";
    Set(rope, "WorldG", "200");
    Set(rope, "StopD", "-1");
    Set(rope, "TargetX", "200");   // the ends meet: links of length 0 get no correction
    Set(rope, "TargetY", "400");
    Set(rope, "SourceX", "200");
    // The count comes last because setting it lays the chain out anew between the current ends:
    // both are at (200, 400) by now, so all four links start with length 0.
    Set(rope, "SegmentCount", "4");
    Run(rope, 1.0);
    for (const kvRopeNode& n : rope->GetNodes())
        EXPECT_TRUE(std::isfinite(n.m_fX) && std::isfinite(n.m_fY));
}

TEST_F(RopeTest, EachLinkIsDrawnWithTheStretchedSegmentPicture) {
    m_World.m_Pictures.PutSolid("rope\\link.png", 24, 6, 0xFFFF0000);
    m_Canvas.Clear(0xFF000000);
    kvRope* rope = Make();
    Set(rope, "Image", "rope\\link");
    Draw(rope);
    EXPECT_EQ(m_Canvas.GetPixel(500, 400), 0xFFFF0000u);
    // The rope runs along y 400 and the picture is 6 high, so row 401 is still covered and row 410
    // is clear of it.
    EXPECT_EQ(m_Canvas.GetPixel(300, 401), 0xFFFF0000u);
    EXPECT_EQ(m_Canvas.GetPixel(500, 410), 0xFF000000u);
    EXPECT_EQ(m_Canvas.GetPixel(150, 400), 0xFF000000u) << "nothing beyond the ends";
    m_Canvas.Clear(0xFF000000);
    Set(rope, "AnimColor", "0xff00ff00");
    Draw(rope);
    EXPECT_EQ(m_Canvas.GetPixel(500, 400), 0xFF000000u) << "red picture tinted green";
}

TEST(RopeEditorTest, DraggingTheRopeDragsTheEndNearerToTheMouse) {
    vftest::EngineWorld engine(vftest::WithApp{1024}, true);
    kvWidget* rope = gKvManager->CreateWidget("Rope", "rope", nullptr, "");
    ASSERT_NE(rope, nullptr);
    // At (780, 410) the mouse is about 22 pixels from the target end at (800, 400) and 580 from
    // the source end, so the target takes the move.
    engine.App().GetWidgetManager()->mLastMouseX = 780;
    engine.App().GetWidgetManager()->mLastMouseY = 410;
    kvMsgMoveBy move;
    move.dx = 10;
    move.dy = 5;
    rope->HandleMessage(&move, 0, nullptr);
    EXPECT_EQ(rope->GetPropertyTextByName("TargetX"), "810");
    EXPECT_EQ(rope->GetPropertyTextByName("TargetY"), "405");
    EXPECT_EQ(rope->GetPropertyTextByName("SourceX"), "200");
    EXPECT_EQ(rope->GetLeft(), -168.0f);
    EXPECT_EQ(rope->GetTop(), 0.0f);
    engine.App().GetWidgetManager()->mLastMouseX = 100;
    rope->HandleMessage(&move, 0, nullptr);
    EXPECT_EQ(rope->GetPropertyTextByName("SourceX"), "210");
}

TEST(RopeZoomTest, TheRopePlacesItsPointsThroughTheZoomAndIsNotZoomedTwice) {
    vftest::EngineWorld engine(vftest::WithApp{1024});
    engine.App().m_fScale = 2.0f;
    engine.App().m_fZoomX = 512.0f;
    engine.App().m_fZoomY = 384.0f;
    kvWidget* rope = gKvManager->CreateWidget("Rope", "rope", nullptr, "");
    // Starting s at 0 shows that the scale of 1 was written by the call and not left over.
    float x = 0, y = 0, s = 0;
    rope->GetScreenTransform(&x, &y, &s);
    EXPECT_EQ(x, -168.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(s, 1.0f);
}

} // namespace

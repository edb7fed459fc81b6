/*
 * Draws bitmap widgets into a small in-memory canvas and compares the pixels with values worked
 * out by hand. The base fixture owns a picture world and the canvas; a test puts a picture into
 * the world, names it in the widget's Image property, sets the properties under test as text, then
 * draws and reads the canvas. The tile fixture adds a four-colour sheet, so the colour that comes
 * out tells which cell was drawn. Drawing adds to what the canvas already holds, so tests that
 * draw more than once wipe it in between.
 */
#include "engine/kvBitmapWidget.h"
#include "platform/Graphics.h"
#include "tests/engine/BitmapTestSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

namespace {

uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

class BitmapDrawTest : public ::testing::Test {
protected:
    // Opaque black makes blends easy to predict: a source channel v at opacity a over it comes out
    // as v * a, with alpha still 0xFF.
    BitmapDrawTest() : m_Canvas(8, 8) { m_Canvas.Clear(0xFF000000u); }
    kvBitmapWidget* Make(int w, int h) {
        auto* widget = dynamic_cast<kvBitmapWidget*>(gKvManager->CreateWidget("Bitmap", "w", nullptr, ""));
        widget->SetBounds(0, 0, w, h);
        return widget;
    }
    // DrawWidget runs directly, without a parent to place the widget, so x shifts the graphics
    // origin instead; a test that moves its widget passes the left edge here.
    void Draw(kvBitmapWidget* w, float x = 0.0f) {
        Sexy::Graphics g(&m_Canvas);
        g.OffsetOrigin(x, 0.0f);
        w->DrawWidget(&g);
    }
    Sexy::MemoryImage Solid(int w, int h, uint32_t argb) {
        Sexy::MemoryImage image(w, h);
        image.Clear(argb);
        return image;
    }
    bmtest::PictureWorld m_World;
    Sexy::MemoryImage m_Canvas;
};

TEST_F(BitmapDrawTest, ColourBoxWithoutAPicture) {
    kvBitmapWidget* w = Make(4, 2);
    w->SetPropertyTextByName("Color", "0xff20c040", 0);
    Draw(w);
    Sexy::MemoryImage expected = Solid(8, 8, 0xFF000000u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            expected.SetPixel(x, y, 0xFF20C040u);
    EXPECT_TRUE(vftest::ImagesMatch(m_Canvas, expected, 1));
    // Alpha 0, from either colour, draws nothing at all.
    m_Canvas.Clear(0xFF000000u);
    // Color is still opaque here, so a zero alpha in AnimColor alone must be enough to hide the
    // box.
    w->SetPropertyTextByName("AnimColor", "0x00ffffff", 0);
    Draw(w);
    EXPECT_TRUE(vftest::ImagesMatch(m_Canvas, Solid(8, 8, 0xFF000000u)));
}

TEST_F(BitmapDrawTest, ColourTintsAndFadesThePicture) {
    struct Case {
        const char* name;
        const char* color;
        uint32_t expected;
    };
    // Over black, alpha 0x80 leaves 255 * 128 / 255 = 128, hence 0x808080; the red tint multiplies
    // white's green and blue by 0.
    const Case cases[] = {
        {"white draws the picture as it is", "0xffffffff", 0xFFFFFFFFu},
        {"half alpha draws at half opacity", "0x80ffffff", 0xFF808080u},
        {"a colour tints the picture", "0xffff0000", 0xFFFF0000u},
    };
    m_World.m_Pictures.PutSolid("white", 8, 8, 0xFFFFFFFFu);
    kvBitmapWidget* w = Make(8, 8);
    w->SetPropertyTextByName("Image", "white", 0);
    for (const Case& c : cases) {
        m_Canvas.Clear(0xFF000000u);
        w->SetPropertyTextByName("Color", c.color, 0);
        Draw(w);
        EXPECT_TRUE(vftest::ImagesMatch(m_Canvas, Solid(8, 8, c.expected), 2, c.name)) << c.name;
    }
}

class TileDrawTest : public BitmapDrawTest {
protected:
    // Four 2 x 8 cells side by side: red, green, blue, white.
    TileDrawTest() {
        Sexy::MemoryImage sheet(8, 8);
        const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sheet.SetPixel(x, y, colours[x / 2]);
        m_World.m_Pictures.PutImage("sheet", sheet);
        m_Widget = Make(8, 8);
        m_Widget->SetPropertyTextByName("Image", "sheet", 0);
        m_Widget->SetPropertyTextByName("TileAnimFramesCount", "4", 0);
    }
    uint32_t Centre() const { return m_Canvas.GetPixel(4, 4); }
    kvBitmapWidget* m_Widget = nullptr;
};

TEST_F(TileDrawTest, ShowsTheCellOfTheFrameIndex) {
    struct Case {
        const char* name;
        const char* index;
        const char* list;
        uint32_t expected;
    };
    // Without a list the cell is the index modulo 4: 5 gives 1, green. With a list the index picks
    // an entry instead: 1 in "3,2" gives cell 2, and 1e30, clamped to 1e9, is even and so gives
    // the first entry of "2,3".
    const Case cases[] = {
        {"cell 2", "2", "", 0xFF0000FFu},
        {"frames wrap", "5", "", 0xFF00FF00u},
        {"negative index shows cell 0", "-3", "", 0xFFFF0000u},
        {"frame list entry", "1", "3,2", 0xFF0000FFu},
        {"list entries clamp to the last cell", "0", "99", 0xFFFFFFFFu},
        // Indices from data or a runaway animation: not a number is frame 0, the rest is kept
        // within +-1e9 (a multiple of the four frames here), cross-fading or not.
        {"not a number shows cell 0", "nan", "", 0xFFFF0000u},
        {"a huge index is clamped", "1e30", "", 0xFFFF0000u},
        {"an infinite index is clamped", "inf", "", 0xFFFF0000u},
        {"a hugely negative index shows cell 0", "-1e30", "", 0xFFFF0000u},
        {"a huge index into a frame list", "1e30", "2,3", 0xFF0000FFu},
    };
    // Both modes must agree here, because a whole-numbered index leaves no fraction with which to
    // blend in the next cell.
    for (const Case& c : cases) {
        m_Canvas.Clear(0xFF000000u);
        m_Widget->SetPropertyTextByName("TileAnimFrameIndex", c.index, 0);
        m_Widget->SetPropertyTextByName("TileAnimFramesList", c.list, 0);
        m_Widget->SetPropertyTextByName("GenerateTileFrames", "0", 0);
        Draw(m_Widget);
        EXPECT_TRUE(vftest::ImagesMatch(m_Canvas, Solid(8, 8, c.expected), 2, c.name)) << c.name;
        m_Canvas.Clear(0xFF000000u);
        m_Widget->SetPropertyTextByName("GenerateTileFrames", "1", 0);
        Draw(m_Widget);
        EXPECT_TRUE(vftest::ImagesMatch(m_Canvas, Solid(8, 8, c.expected), 2, c.name)) << c.name;
    }
}

TEST_F(TileDrawTest, CrossFadeBlendsTheNextCell) {
    // Frame 7.5 of 4: cell 3 (white) at half alpha, cell 0 (red) over it at half alpha.
    m_Widget->SetPropertyTextByName("TileAnimFrameIndex", "7.5", 0);
    m_Widget->SetPropertyTextByName("GenerateTileFrames", "1", 0);
    Draw(m_Widget);
    const uint32_t p = Centre();
    EXPECT_NEAR(int(Channel(p, 16)), 128 + 64, 3);   // white 128, then half of red over it
    EXPECT_NEAR(int(Channel(p, 8)), 64, 3);
    // Mode 2 keeps the current cell opaque.
    m_Canvas.Clear(0xFF000000u);
    m_Widget->SetPropertyTextByName("GenerateTileFrames", "2", 0);
    Draw(m_Widget);
    // White stays at 255, then half of red goes over it: green drops to 128 while red remains 255.
    EXPECT_NEAR(int(Channel(Centre(), 8)), 128, 3);
    EXPECT_NEAR(int(Channel(Centre(), 16)), 255, 3);
}

TEST_F(TileDrawTest, ASheetNarrowerThanItsFramesDrawsNothing) {
    // 8 pixels / 16 frames gives a cell width of 0 in whole pixels, which leaves nothing to draw;
    // the flag records that this was noticed.
    m_Widget->SetPropertyTextByName("TileAnimFramesCount", "16", 0);
    Draw(m_Widget);
    EXPECT_TRUE(vftest::ImagesMatch(m_Canvas, Solid(8, 8, 0xFF000000u)));
    EXPECT_TRUE(m_Widget->m_bLoggedEmptyCell);
}

TEST_F(BitmapDrawTest, RotationTurnsAboutThePivot) {
    // The new 32 x 32 canvas starts at alpha 0, unlike the fixture's opaque black, so alpha alone
    // shows where the block landed.
    m_Canvas.Create(32, 32);
    m_World.m_Pictures.PutSolid("block", 16, 16, 0xFFFFFFFFu);
    kvBitmapWidget* w = Make(16, 16);
    w->SetBounds(8, 8, 16, 16);
    w->SetPropertyTextByName("Image", "block", 0);
    w->SetPropertyTextByName("Rotate", "90", 0);
    w->SetPropertyTextByName("RotateX", "8", 0);   // the right edge's middle stays in place
    Sexy::Graphics g(&m_Canvas);
    g.OffsetOrigin(8, 8);
    w->DrawWidget(&g);
    // Turned counter-clockwise about (24, 16), its centre goes below the pivot: the block
    // covers x 16..32, y 16..32 (about its own centre it would stay at 8..24).
    EXPECT_EQ(m_Canvas.GetPixel(20, 20) >> 24, 0xFFu);
    EXPECT_EQ(m_Canvas.GetPixel(28, 28) >> 24, 0xFFu);
    EXPECT_EQ(m_Canvas.GetPixel(12, 12) >> 24, 0u);
    EXPECT_EQ(m_Canvas.GetPixel(20, 12) >> 24, 0u);
}

TEST_F(BitmapDrawTest, MotionBlurDrawsFadingGhostsOnlyWhileMoving) {
    m_Canvas.Create(80, 1);
    m_World.m_Pictures.PutSolid("dot", 1, 1, 0xFFFFFFFFu);
    kvBitmapWidget* w = Make(1, 1);
    w->SetPropertyTextByName("Image", "dot", 0);
    w->SetPropertyTextByName("MotionBlur", "0.3", 0);
    // Collects the peak alpha of each unbroken run of drawn pixels, left to right. The loop goes
    // one step past the canvas, to x 80, where v is forced to 0 so that a run touching the right
    // edge is closed too.
    auto runs = [&]() {
        std::vector<int> peaks;
        int peak = 0;
        for (int x = 0; x <= 80; ++x) {
            const int v = x < 80 ? int(Channel(m_Canvas.GetPixel(x, 0), 24)) : 0;
            if (v > 0)
                peak = std::max(peak, v);
            else if (peak > 0) {
                peaks.push_back(peak);
                peak = 0;
            }
        }
        return peaks;
    };
    // Standing still: only the widget itself.
    for (int i = 0; i < 4; ++i) {
        m_Canvas.Create(80, 1);
        Draw(w, 70.0f);
        m_World.m_Engine.m_Clock.AdvanceMs(100);
    }
    EXPECT_EQ(runs().size(), 1u);
    // Moving 200 pixels a second: ghosts behind it, the nearest in time the most opaque.
    w->m_MotionHistory.clear();
    for (int i = 0; i <= 3; ++i) {
        // The first pass adds no time, so the positions 10, 30, 50 and 70 fall at 0, 100, 200 and
        // 300 ms.
        m_World.m_Engine.m_Clock.AdvanceMs(i == 0 ? 0 : 100);
        w->SetLeft(float(10 + 20 * i));
        m_Canvas.Create(80, 1);
        Draw(w, w->GetLeft());
    }
    const std::vector<int> peaks = runs();
    ASSERT_GE(peaks.size(), 3u);
    EXPECT_LE(peaks.size(), 5u);
    // The widget moves right, so older ghosts lie further left and the peaks must climb strictly
    // up to the widget itself.
    for (size_t i = 1; i < peaks.size(); ++i)
        EXPECT_LT(peaks[i - 1], peaks[i]);
}

TEST_F(BitmapDrawTest, DistortedPictureIsDrawnAsAMesh) {
    m_World.m_Pictures.PutSolid("white", 8, 8, 0xFFFFFFFFu);
    kvBitmapWidget* w = Make(8, 8);
    w->SetPropertyTextByName("Image", "white", 0);
    w->SetPropertyTextByName("Distortion1x", "1", 0);   // the top-left corner moves onto the top right
    Draw(w);
    // The quad shrinks to the triangle (8,0), (8,8), (0,8): (1,1) lies outside its slanted edge,
    // (6,6) inside.
    EXPECT_EQ(m_Canvas.GetPixel(1, 1), 0xFF000000u);
    EXPECT_EQ(m_Canvas.GetPixel(6, 6), 0xFFFFFFFFu);
}

} // namespace

/*
 * Draws small in-memory pictures through Graphics and compares the resulting 0xAARRGGBB pixels
 * with values worked out by hand or by a reference formula. A test typically prepares a one-colour
 * destination, sets state such as colour, clip, mode or origin on a Graphics bound to it, draws,
 * and then reads the destination back. Two kinds of check alternate: exact channel values as hex
 * text, and the set or bounding box of pixels that differ from the background. Many sources have
 * alpha 128 on purpose, because a pixel blended twice then differs visibly from one blended once.
 * State stays in a Graphics between calls, so tests with several steps clear the destination, and
 * sometimes build a new Graphics, before the next step.
 */
#include "platform/Graphics.h"
#include "platform/Image.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

using namespace Sexy;

namespace {

// Serves both as background and as source. A uniform picture makes interpolation between its
// texels invisible, so tests using it check coverage and blending rather than sampling.
MemoryImage Solid(int width, int height, uint32_t argb) {
    MemoryImage image(width, height);
    image.Clear(argb);
    return image;
}

// A picture whose every pixel differs: red grows with x, green with y.
MemoryImage Pattern(int width, int height, uint8_t alpha = 0xFF) {
    // Red and green fit their bytes up to coordinate 12, where 12 * 20 + 10 = 250. From 13 on the
    // sum, 270, carries a bit into the next higher channel, so keep pictures whose exact colours
    // matter within 13 pixels a side.
    MemoryImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, (uint32_t(alpha) << 24) | (uint32_t(x * 20 + 10) << 16) | (uint32_t(y * 20 + 10) << 8) | 0x40);
    return image;
}

// Comparing eight-digit text instead of numbers makes a failed expectation print the alpha, red,
// green and blue pairs readably. The buffer holds the eight digits and the terminator with room to
// spare.
std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}


// Pixels of the image equal to `value` as a set of "x,y" strings, for footprint checks.
std::vector<std::pair<int, int>> PixelsNot(const MemoryImage& img, uint32_t value) {
    // Collects the coordinates whose pixel differs from value. Rows form the outer loop, so the
    // result is sorted by y and then x, and lists compared with it must be written in that order.
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetPixel(x, y) != value)
                out.emplace_back(x, y);
    return out;
}

struct Bounds {
    // The box starts inverted, so the first pixel found sets all four sides. If there is none, x0
    // and y0 stay huge and x1 and y1 stay -1, which satisfies "at least" and "at most" checks; a
    // test using those must also check that something was drawn.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
};

// Reduces the changed pixels to their outer box. Holes inside the box don't show here, so tests
// that need full coverage look at the pixels as well.
Bounds Footprint(const MemoryImage& img, uint32_t background) {
    Bounds b;
    for (auto [x, y] : PixelsNot(img, background)) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
    }
    return b;
}

// ---------------------------------------------------------------------------------------------

struct BlendCase {
    // Becomes the last part of the test's name through the lambda at the end of the table, so it
    // must be unique there and made of letters and digits.
    const char* name;
    uint32_t dest, source;
    // Handed to SetDrawMode as it is; the rows of the table use 0 for normal blending and 1 for
    // additive.
    int mode;
    bool colorize;
    // Set on the Graphics in every case, also with colorize off, which lets a row prove that the
    // colour is then ignored for images.
    Color color;
    uint32_t expected;
};

class BlendRules : public ::testing::TestWithParam<BlendCase> {};

// The source is a single pixel placed in the middle of a 3 x 3 destination, so the same draw shows
// both the blended value and that two diagonal neighbours stay as they were.
TEST_P(BlendRules, OnePixelGivesTheDocumentedValue) {
    const BlendCase& c = GetParam();
    MemoryImage dest = Solid(3, 3, c.dest);
    MemoryImage src = Solid(1, 1, c.source);
    Graphics g(&dest);
    g.SetDrawMode(c.mode);
    g.SetColorizeImages(c.colorize);
    g.SetColor(c.color);
    g.DrawImage(&src, 1, 1);
    EXPECT_EQ(Hex(dest.GetPixel(1, 1)), Hex(c.expected));
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), Hex(c.dest)) << "a pixel beside the image changed";
    EXPECT_EQ(Hex(dest.GetPixel(2, 2)), Hex(c.dest)) << "a pixel beside the image changed";
}

// Multiplying by 255 / 255 changes nothing, so this is the neutral colour for rows that aren't
// about tinting.
const Color kWhite(255, 255, 255, 255);

// In AdditiveScalesByAlpha, red 0x40 at alpha 128 adds 64 x 128 / 255 = 32 to 16, giving 48 =
// 0x30. In HalfWhiteOverHalfBlack the alpha becomes 128 + 128 x 127 / 255 = 192 = 0xC0, and the
// premultiplied 128 turned back to straight is 128 x 255 / 192 = 170 = 0xAA. Expected values are
// exact, so a change in rounding shows up here first.
INSTANTIATE_TEST_SUITE_P(
    Graphics, BlendRules,
    ::testing::Values(
        BlendCase{"OpaqueSourceReplaces", 0xFF123456, 0xFFABCDEF, 0, false, kWhite, 0xFFABCDEF},
        BlendCase{"TransparentSourceLeavesDest", 0xFF123456, 0x00FFFFFF, 0, false, kWhite, 0xFF123456},
        // S = (128, 128, 0, 0); blue 255 x 127 / 255 = 127.
        BlendCase{"HalfRedOverBlue", 0xFF0000FF, 0x80FF0000, 0, false, kWhite, 0xFF80007F},
        // Destination alpha 128: S + D x 127 / 255 in premultiplied terms, back to straight.
        BlendCase{"HalfWhiteOverHalfBlack", 0x80000000, 0x80FFFFFF, 0, false, kWhite, 0xC0AAAAAA},
        BlendCase{"OverTransparentTakesSource", 0x00000000, 0x80FF8000, 0, false, kWhite, 0x80FF8000},
        BlendCase{"TransparentSourceKeepsTranslucentDestExactly", 0x03C8C8C8, 0x00000000, 0, false, kWhite,
                  0x03C8C8C8},
        // Additive: d + source x alpha, clamped.
        BlendCase{"AdditiveClamps", 0xFFA0A0A0, 0xFF808080, 1, false, kWhite, 0xFFFFFFFF},
        BlendCase{"AdditiveScalesByAlpha", 0xFF101010, 0x80402010, 1, false, kWhite, 0xFF302018},
        BlendCase{"AdditiveTransparentAddsNothing", 0xFF101010, 0x00FFFFFF, 1, false, kWhite, 0xFF101010},
        // Colourise multiplies all four channels, alpha included.
        BlendCase{"ColouriseHalfAlphaRed", 0xFF000000, 0xFFFFFFFF, 0, true, Color(255, 0, 0, 128), 0xFF800000},
        BlendCase{"ColouriseTints", 0xFF000000, 0xFF8040FF, 0, true, Color(128, 255, 0, 255), 0xFF404000},
        BlendCase{"ColouriseHalfAlphaOverWhite", 0xFFFFFFFF, 0xFF000000, 0, true, Color(255, 255, 255, 128),
                  0xFF7F7F7F},
        BlendCase{"ColouriseOffIgnoresColour", 0xFF000000, 0xFF204060, 0, false, Color(255, 0, 0, 128), 0xFF204060},
        BlendCase{"ColouriseAlphaZeroDrawsNothing", 0xFF102030, 0xFFFFFFFF, 0, true, Color(255, 255, 255, 0),
                  0xFF102030},
        // Tinted additive: (255, 128, 0) x alpha 128 = (128, 64, 0) added.
        BlendCase{"ColouriseAdditive", 0xFF101010, 0xFFFFFFFF, 1, true, Color(255, 128, 0, 128), 0xFF905010}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

// Blue at alpha 128 over opaque red leaves red at 255 x 127 / 255 = 127 = 0x7F and brings blue to
// 128 = 0x80. The whole image is scanned, so one extra or missing row or column fails.
TEST(Graphics, FillBlendsTheColourOverExactlyTheRectangle) {
    MemoryImage dest = Solid(6, 5, 0xFFFF0000);
    Graphics g(&dest);
    g.SetColor(Color(0, 0, 255, 128));
    g.FillRectangle(1, 2, 3, 2);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // A fill covers x up to but not including x + width: 1 + 3 = 4 gives columns 1 to 3,
            // and 2 + 2 = 4 gives rows 2 and 3.
            bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(Hex(dest.GetPixel(x, y)), inside ? "FF7F0080" : "FFFF0000") << x << "," << y;
        }
    // Pixel (0, 0) lies outside the first fill and is still pure red, so adding green 100 = 0x64
    // gives FFFF6400.
    g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
    g.SetColor(Color(0, 100, 0, 255));
    g.FillRectangle(0, 0, 1, 1);
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FFFF6400");
    g.FillRectangle(0, 0, 0, 4);  // empty
    // A negative height must count as empty too. The additive green is still set, so paint landing
    // on the pixel checked next would raise its green channel.
    g.FillRectangle(0, 0, 4, -1);
    EXPECT_EQ(Hex(dest.GetPixel(1, 0)), "FFFF0000");
}

// The colour is the paint itself for fills and lines, while for images it is a tint that the
// switch turns on. With the switch off, both pixels must still come out as 10, 20, 30 = 0A 14 1E.
TEST(Graphics, FillsAndLinesIgnoreTheColouriseSwitch) {
    MemoryImage dest = Solid(2, 1, 0xFF000000);
    Graphics g(&dest);
    g.SetColor(Color(10, 20, 30, 255));
    g.SetColorizeImages(false);
    g.FillRectangle(0, 0, 1, 1);
    // A line from a point to itself covers that one pixel.
    g.DrawLine(1, 0, 1, 0);
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FF0A141E");
    EXPECT_EQ(Hex(dest.GetPixel(1, 0)), "FF0A141E");
}

// ---------------------------------------------------------------------------------------------
// Clip and origin

TEST(Graphics, ClipRectangleLimitsEveryDraw) {
    MemoryImage dest = Solid(10, 10, 0xFF000000);
    MemoryImage src = Solid(10, 10, 0xFFFFFFFF);
    Graphics g(&dest);
    // Width and height count pixels, so the last column drawn is 2 + 4 - 1 = 5 and the last row 3
    // + 5 - 1 = 7.
    g.SetClipRect(2, 3, 4, 5);
    EXPECT_EQ(g.GetClipRect(), Rect(2, 3, 4, 5));
    g.DrawImage(&src, 0, 0);
    Bounds b = Footprint(dest, 0xFF000000);
    EXPECT_EQ(b.x0, 2);
    EXPECT_EQ(b.y0, 3);
    EXPECT_EQ(b.x1, 5);
    EXPECT_EQ(b.y1, 7);

    // Narrowing intersects; setting replaces, held to the image.
    g.ClipRect(4, 0, 10, 5);
    // The old clip spans x 2 to 6 and y 3 to 8, the new one x 4 to 14 and y 0 to 5, ends excluded.
    // They share x 4 to 6 and y 3 to 5, hence position (4, 3) and size 2 x 2.
    EXPECT_EQ(g.GetClipRect(), Rect(4, 3, 2, 2));
    g.SetClipRect(-10000, -10000, 20000, 20000);
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 10, 10));
    // This rectangle lies wholly outside the 10 x 10 image. The resulting empty clip must mean
    // "draw nothing", not "no clip", which the three draws that follow confirm.
    g.ClipRect(20, 20, 5, 5);
    EXPECT_TRUE(g.GetClipRect().IsEmpty());
    dest.Clear(0xFF000000);
    g.DrawImage(&src, 0, 0);
    g.FillRectangle(0, 0, 10, 10);
    g.DrawLine(0, 0, 9, 9);
    EXPECT_TRUE(PixelsNot(dest, 0xFF000000).empty());
}

TEST(Graphics, ClipAppliesToLinesStretchedTransformedAndTriangles) {
    MemoryImage src = Solid(4, 4, 0xFFFFFFFF);
    // Each shape would reach beyond the clip on its own; the scaled 4 x 4 picture, for example,
    // covers 12 x 12 pixels, from 4 to 15 both ways. No colour is set, so the line case relies on
    // the initial colour of a Graphics being visible on black.
    auto drawAll = [&](Graphics& g, int which) {
        ImageTransform t;
        t.ScaleBy(3, 3);
        TriVertex tri[3];
        tri[0].x = 0, tri[0].y = 0, tri[1].x = 20, tri[1].y = 0, tri[2].x = 0, tri[2].y = 20;
        switch (which) {
        case 0: g.DrawLine(0, 5, 19, 5); break;
        case 1: g.DrawImageStretched(&src, Rect(0, 0, 20, 20), Rect(0, 0, 4, 4)); break;
        case 2: g.DrawImageTransformed(&src, t, 10, 10); break;
        default: g.DrawTexturedTriangles(&src, tri, 1); break;
        }
    };
    // Destination and Graphics are made anew for each shape, so pixels from one can't satisfy the
    // checks of the next.
    for (int which = 0; which < 4; ++which) {
        MemoryImage dest = Solid(20, 20, 0xFF000000);
        Graphics g(&dest);
        g.SetClipRect(5, 4, 6, 7);
        drawAll(g, which);
        Bounds b = Footprint(dest, 0xFF000000);
        EXPECT_GE(b.x0, 5) << which;
        EXPECT_GE(b.y0, 4) << which;
        EXPECT_LE(b.x1, 10) << which;
        EXPECT_LE(b.y1, 10) << which;
        // Needed beside the four limits: with nothing drawn, the inverted starting Bounds would
        // pass them all.
        EXPECT_FALSE(PixelsNot(dest, 0xFF000000).empty()) << which;
    }
}

TEST(Graphics, OriginOffsetMovesDrawsAndTruncatesFloatPositions) {
    MemoryImage dest = Solid(12, 12, 0xFF000000);
    MemoryImage dot = Solid(1, 1, 0xFFFFFFFF);
    Graphics g(&dest);
    g.OffsetOrigin(2.7f, 1.2f);
    g.DrawImage(&dot, 0, 0);  // 2.7, 1.2 -> (2, 1)
    EXPECT_EQ(dest.GetPixel(2, 1), 0xFFFFFFFFu);
    dest.Clear(0xFF000000);
    // Origin and position are added first and truncated once. Truncating them separately would
    // give 2 + 0 = 2 and put the dot one column too far left.
    g.DrawImageF(&dot, 0.5f, 0.9f);  // 3.2, 2.1 -> (3, 2)
    EXPECT_EQ(PixelsNot(dest, 0xFF000000), (std::vector<std::pair<int, int>>{{3, 2}}));
    dest.Clear(0xFF000000);
    // Offsets accumulate: 2.7 + 3 = 5.7 and 1.2 + 4 = 5.2.
    g.OffsetOrigin(3, 4);
    g.FillRectangle(0, 0, 1, 1);  // (5.7, 5.2) -> (5, 5)
    EXPECT_EQ(PixelsNot(dest, 0xFF000000), (std::vector<std::pair<int, int>>{{5, 5}}));

    // Truncation goes toward zero: -0.5 lands on 0, not on -1.
    dest.Clear(0xFF000000);
    // A new Graphics starts without the offsets gathered in g. Rounding down would put -0.5 at
    // column -1, outside the image, and leave nothing to find.
    Graphics h(&dest);
    h.OffsetOrigin(-0.5f, 0.0f);
    h.DrawImageF(&dot, 0.0f, 0.0f);
    EXPECT_EQ(PixelsNot(dest, 0xFF000000), (std::vector<std::pair<int, int>>{{0, 0}}));

    // The clip is relative to the origin too.
    Graphics k(&dest);
    k.Translate(4, 4);
    k.SetClipRect(0, 0, 2, 2);
    // The field holds image coordinates, 4 + 0 = 4, while the getter takes the origin off again.
    // Code reading mClipRect directly must not add the origin a second time.
    EXPECT_EQ(k.mClipRect, Rect(4, 4, 2, 2));
    EXPECT_EQ(k.GetClipRect(), Rect(0, 0, 2, 2));
}

// Every value set on g is meant to be distinctive, so that a field skipped by either way of
// copying shows up. A field added to the drawing state needs a line in the setup and one in the
// loop.
TEST(Graphics, StateCopiesCarryEveryField) {
    MemoryImage a(4, 4), b(8, 8);
    Graphics g(&a);
    g.OffsetOrigin(1.5f, 2.5f);
    g.SetClipRect(0, 0, 2, 2);
    g.SetColor(Color(1, 2, 3, 4));
    g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
    g.SetColorizeImages(true);
    // The address of b serves merely as a recognisable non-null pointer to compare. It is no Font,
    // so nothing in this test may draw or measure text.
    g.SetFont(reinterpret_cast<Font*>(&b));

    // Bound to b at first, so the check on mDestImage shows that copying the state also moves the
    // target over to a.
    Graphics other(&b);
    other.CopyStateFrom(&g);
    Graphics copy(g);
    for (const Graphics* c : {&other, &copy}) {
        EXPECT_EQ(c->mDestImage, &a);
        EXPECT_EQ(c->mTransX, 1.5f);
        EXPECT_EQ(c->mTransY, 2.5f);
        EXPECT_EQ(c->mClipRect, g.mClipRect);
        EXPECT_EQ(c->GetColor(), Color(1, 2, 3, 4));
        EXPECT_EQ(c->GetDrawMode(), Graphics::DRAWMODE_ADDITIVE);
        EXPECT_TRUE(c->GetColorizeImages());
        EXPECT_EQ(c->GetFont(), g.GetFont());
    }
    // A copy moves its own origin only.
    copy.OffsetOrigin(10, 10);
    EXPECT_EQ(g.mTransX, 1.5f);
}

TEST(Graphics, NullEmptyAndMissingTargetsDrawNothing) {
    MemoryImage dest = Solid(4, 4, 0xFF000000);
    // A default-constructed image has no pixels, which is a different case from a null pointer and
    // takes the same calls in the loop below.
    MemoryImage empty;
    Graphics g(&dest);
    ImageTransform t;
    TriVertex tri[3];
    // Moves two corners apart so that the triangle has a real area; nothing being drawn is then
    // due to the image and not to a degenerate shape.
    tri[1].x = 4, tri[2].y = 4;
    // The casts give both list entries the same type, which a braced list in a range-based for
    // needs.
    for (const Image* img : {static_cast<const Image*>(nullptr), static_cast<const Image*>(&empty)}) {
        g.DrawImage(img, 0, 0);
        g.DrawImage(img, 0, 0, Rect(0, 0, 2, 2));
        g.DrawImageF(img, 0, 0);
        g.DrawImageRegion(img, 0, 0, Rect(0, 0, 2, 2));
        g.DrawImageStretched(img, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2));
        g.DrawImageTransformed(img, t, 2, 2);
        g.DrawImageTransformedRegion(img, t, Rect(0, 0, 2, 2), 2, 2);
        g.DrawTexturedTriangles(img, tri, 1);
    }
    // From here on the image is valid and the rectangles are at fault: a zero-width source, a
    // source beyond the picture, and a zero-width destination.
    MemoryImage src = Solid(2, 2, 0xFFFFFFFF);
    g.DrawImage(&src, 0, 0, Rect(0, 0, 0, 2));
    g.DrawImage(&src, 0, 0, Rect(5, 5, 2, 2));  // entirely outside the image
    g.DrawImageStretched(&src, Rect(0, 0, 0, 4), Rect(0, 0, 2, 2));
    EXPECT_TRUE(PixelsNot(dest, 0xFF000000).empty());

    // With no destination there is no area to clip to, so the clip must be empty and the draws
    // must simply return.
    Graphics none;
    none.FillRectangle(0, 0, 10, 10);
    none.DrawImage(&src, 0, 0);
    none.DrawLine(0, 0, 5, 5);
    EXPECT_TRUE(none.GetClipRect().IsEmpty());
}

// No pixels are compared; the test is about each call returning with input that breaks careless
// conversions, loops or divisions.
TEST(Graphics, ExtremeNumbersNeitherCrashNorTouchMemoryOutside) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    MemoryImage dest = Solid(16, 16, 0xFF000000);
    MemoryImage src = Solid(8, 8, 0x80FFFFFF);
    Graphics g(&dest);
    // 3e9 and 1e30 don't fit an int, so converting them directly would be undefined. NaN makes
    // every ordered comparison false and so slips through simple range checks. Scaling both axes
    // by 1e-30 gives a determinant of 1e-60, which is zero in float and can't be inverted.
    for (float v : {inf, -inf, nan, 1e30f, -1e30f, 3e9f, 1e-30f}) {
        ImageTransform t;
        t.ScaleBy(v, v);
        g.DrawImageTransformed(&src, t, 8, 8);
        // Transform calls build on one another, so without the reset the rotation would be tried
        // on an already broken matrix and not by itself.
        t.Reset();
        t.RotateDegrees(v);
        g.DrawImageTransformed(&src, t, 8, 8);
        t.Reset();
        t.Offset(v, 1);
        g.DrawImageTransformed(&src, t, v, v);
        g.DrawImageF(&src, v, v);
        g.DrawLineSegment(v, 0, 5, v);
        TriVertex tri[3];
        // Puts the value into positions and texture coordinates alike, since the two take
        // different paths: positions decide the covered pixels, texture coordinates the texels
        // read.
        tri[0].x = v, tri[1].x = 10, tri[1].y = v, tri[2].y = 10, tri[2].u = v, tri[1].v = v;
        g.DrawTexturedTriangles(&src, tri, 1);
        // Replaces every extreme value again, leaving finite corners. The shape is 0.001 pixels
        // high, so its area is close to zero and dividing by it gives very steep gradients.
        tri[0].x = 0, tri[1].y = 0, tri[2].u = 1, tri[1].v = 1e-7f, tri[2].x = 16, tri[2].y = 1e-3f;
        g.DrawTexturedTriangles(&src, tri, 1);  // a sliver
        // A separate Graphics takes the bad origin, because offsets add up and one NaN in g would
        // spoil the draws of all later rounds.
        Graphics moved(&dest);
        moved.OffsetOrigin(v, v);
        moved.DrawImage(&src, 0, 0);
        moved.FillRectangle(0, 0, 4, 4);
    }
    // These calls aim at integer overflow. Here the far edge is -2147483647 + 2147483647 = 0, but
    // in the DrawRect below x + width is about 4.29e9, so edges need a wider type than int.
    g.FillRectangle(-2147483647, -2147483647, 2147483647, 2147483647);
    g.DrawRect(2147483647, 0, 2147483647, 2147483647);
    g.DrawImageStretched(&src, Rect(-2147483647, 0, 2147483647, 1), Rect(0, 0, 8, 8));
    g.DrawImageStretched(&src, Rect(0, 0, 16, 16), Rect(-2147483647, 0, 2147483647, 8));
    // The distance between the ends is 4294967294, beyond int, and the diagonal does cross the
    // image. Stepping along it pixel by pixel from the start would take billions of steps.
    g.DrawLine(-2147483647, -2147483647, 2147483647, 2147483647);
    SUCCEED();
}

TEST(Graphics, SourceRectanglePicksPixelsAndClipsToTheImage) {
    MemoryImage src = Pattern(4, 3);
    MemoryImage dest = Solid(8, 8, 0xFF000000);
    Graphics g(&dest);
    // Source pixel (1, 1) is the rectangle's corner and goes to (2, 2), so (2, 2) of the source
    // goes to (3, 3).
    g.DrawImage(&src, 2, 2, Rect(1, 1, 2, 2));
    EXPECT_EQ(dest.GetPixel(2, 2), src.GetPixel(1, 1));
    EXPECT_EQ(dest.GetPixel(3, 3), src.GetPixel(2, 2));
    EXPECT_EQ(PixelsNot(dest, 0xFF000000).size(), 4u);
    // A rectangle reaching past the image draws its inside part in place.
    dest.Clear(0xFF000000);
    // The rectangle spans source columns -1 to 1 and rows 2 to 4, of which columns 0 and 1 in row
    // 2 exist. Column -1 keeps its place at destination column 2, so the visible part starts at
    // column 3 instead of sliding left.
    g.DrawImage(&src, 2, 2, Rect(-1, 2, 3, 3));
    EXPECT_EQ(PixelsNot(dest, 0xFF000000), (std::vector<std::pair<int, int>>{{3, 2}, {4, 2}}));
    EXPECT_EQ(dest.GetPixel(3, 2), src.GetPixel(0, 2));
}

TEST(Graphics, PixelChangesReachTheNextDraw) {
    MemoryImage src = Solid(1, 1, 0x80FF0000);
    MemoryImage dest = Solid(1, 1, 0xFF000000);
    Graphics g(&dest);
    // Drawn once before the change, so that anything a draw might keep from the old pixels would
    // show as the wrong colour below.
    g.DrawImage(&src, 0, 0);
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FF800000");
    src.SetPixel(0, 0, 0x8000FF00);
    dest.Clear(0xFF000000);
    g.DrawImage(&src, 0, 0);
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FF008000");
    uint32_t* bits = src.GetBits();
    bits[0] = 0x800000FF;
    // Writes through the pointer bypass SetPixel, so the image has to be told about them before
    // the next draw.
    src.BitsChanged();
    dest.Clear(0xFF000000);
    g.DrawImage(&src, 0, 0);
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FF000080");
    // A picture drawn into becomes a different source.
    MemoryImage canvas = Solid(1, 1, 0x80FFFFFF);
    Graphics into(&canvas);
    dest.Clear(0xFF000000);
    g.DrawImage(&canvas, 0, 0);
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FF808080");
    into.SetColor(Color(0, 0, 0, 255));
    into.FillRectangle(0, 0, 1, 1);
    // The destination isn't cleared before this draw: it holds grey 808080 from the previous one,
    // and black can appear only if the filled, now opaque canvas is what gets drawn.
    g.DrawImage(&canvas, 0, 0);
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FF000000");
}

TEST(Graphics, AnImageDrawnIntoItselfReadsItsOldPixels) {
    MemoryImage img(4, 1);
    for (int x = 0; x < 4; ++x)
        img.SetPixel(x, 0, 0xFF000000u | uint32_t(x));
    Graphics g(&img);
    // Moves the row one pixel right within the same memory. Copying left to right in place would
    // read pixels already overwritten and spread value 0 over the whole row; the expected result
    // is 0, 0, 1, 2.
    g.DrawImage(&img, 1, 0);
    EXPECT_EQ(img.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(img.GetPixel(1, 0), 0xFF000000u);
    EXPECT_EQ(img.GetPixel(2, 0), 0xFF000001u);
    EXPECT_EQ(img.GetPixel(3, 0), 0xFF000002u);
}

TEST(Graphics, DrawingIntoATranslucentPictureKeepsUntouchedPixelsExactly) {
    MemoryImage dest(4, 1), src(4, 1);
    // Pixel 0 is the delicate one. Taking 200 at alpha 3 to premultiplied gives 200 x 3 / 255 = 2,
    // and back gives 2 x 255 / 3 = 170, so a transparent source must leave the pixel alone instead
    // of sending it through the blend.
    const uint32_t before[4] = {0x03C8C8C8, 0xFF000000, 0x80FF0000, 0x00000000};
    const uint32_t source[4] = {0x00000000, 0x80FFFFFF, 0x00FFFFFF, 0xFF00FF00};
    for (int x = 0; x < 4; ++x)
        dest.SetPixel(x, 0, before[x]), src.SetPixel(x, 0, source[x]);
    for (int mode : {Graphics::DRAWMODE_NORMAL, Graphics::DRAWMODE_ADDITIVE}) {
        // Each mode works on its own copy, so the additive round starts from the same four pixels
        // as the normal one.
        MemoryImage d = dest;
        Graphics g(&d);
        g.SetDrawMode(mode);
        g.DrawImage(&src, 0, 0);
        EXPECT_EQ(Hex(d.GetPixel(0, 0)), "03C8C8C8") << mode;
        EXPECT_EQ(Hex(d.GetPixel(1, 0)), "FF808080") << mode;  // 128 + 0 either way
        EXPECT_EQ(Hex(d.GetPixel(2, 0)), "80FF0000") << mode;
        EXPECT_EQ(Hex(d.GetPixel(3, 0)), "FF00FF00") << mode;
    }
}

TEST(Graphics, OpacityKnowledgeFollowsDrawing) {
    MemoryImage img(2, 2);
    EXPECT_FALSE(img.IsOpaque());
    Graphics g(&img);
    // Filling the whole image with an opaque colour makes it opaque, and a single pixel of alpha
    // 127 undoes that.
    g.SetColor(Color(0, 0, 0, 255));
    g.FillRectangle(0, 0, 2, 2);
    EXPECT_TRUE(img.IsOpaque());
    img.SetPixel(1, 1, 0x7F000000);
    EXPECT_FALSE(img.IsOpaque());
    // Forced knowledge holds for IsOpaque, also across pixel changes, but drawing goes by
    // the pixels: the translucent pixel still blends.
    img.ForceTransparencyFlags(false, false);
    EXPECT_TRUE(img.IsOpaque());
    img.BitsChanged();
    EXPECT_TRUE(img.IsOpaque());
    MemoryImage dest = Solid(2, 2, 0xFFFFFFFF);
    Graphics d(&dest);
    d.DrawImage(&img, 0, 0);
    // Black at alpha 127 over white leaves 255 x 128 / 255 = 128 = 0x80. Had the draw trusted the
    // forced flag, the pixel would be plain black.
    EXPECT_EQ(Hex(dest.GetPixel(1, 1)), "FF808080");
    img.ForceTransparencyFlags(true, false);
    EXPECT_FALSE(img.IsOpaque());
}

// ---------------------------------------------------------------------------------------------
// Transformed draws

TEST(Graphics, TransformedDrawCentresTheSourceOnThePosition) {
    MemoryImage src = Pattern(4, 2);
    MemoryImage dest = Solid(12, 12, 0xFF000000);
    Graphics g(&dest);
    ImageTransform t;
    g.DrawImageTransformed(&src, t, 6, 5);
    // 4 x 2 centred on (6, 5): columns 4..7, rows 4..5, copied exactly.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Hex(dest.GetPixel(4 + x, 4 + y)), Hex(src.GetPixel(x, y)));
    EXPECT_EQ(PixelsNot(dest, 0xFF000000).size(), 8u);

    // With a source rectangle, that rectangle's centre goes to the position.
    dest.Clear(0xFF000000);
    // The 2 x 2 part centred on (6, 5) covers columns 5 and 6 and rows 4 and 5. Centring the whole
    // picture instead would shift it by a pixel.
    g.DrawImageTransformed(&src, t, Rect(2, 0, 2, 2), 6, 5);
    EXPECT_EQ(Hex(dest.GetPixel(5, 4)), Hex(src.GetPixel(2, 0)));
    EXPECT_EQ(Hex(dest.GetPixel(6, 5)), Hex(src.GetPixel(3, 1)));
    EXPECT_EQ(PixelsNot(dest, 0xFF000000).size(), 4u);

    // The transform's offset moves it, the Graphics origin too.
    dest.Clear(0xFF000000);
    // Position, transform offset and origin add up to (3 + 2 + 1, 2 + 3 + 0) = (6, 5), the centre
    // of the first draw, so the picture lands on the same pixels again.
    t.Offset(2, 3);
    Graphics moved(&dest);
    moved.Translate(1, 0);
    moved.DrawImageTransformed(&src, t, 3, 2);
    EXPECT_EQ(Hex(dest.GetPixel(4, 4)), Hex(src.GetPixel(0, 0)));
    EXPECT_EQ(Hex(dest.GetPixel(7, 5)), Hex(src.GetPixel(3, 1)));
}

struct FootprintCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*build)(ImageTransform&);
    int x0, y0, x1, y1;  // inclusive footprint of a 4 x 2 image at (10, 10)
};

class TransformFootprint : public ::testing::TestWithParam<FootprintCase> {};

TEST_P(TransformFootprint, CoversTheMappedRectangle) {
    const FootprintCase& c = GetParam();
    MemoryImage src = Solid(4, 2, 0xFFFFFFFF);
    MemoryImage dest = Solid(24, 24, 0xFF000000);
    Graphics g(&dest);
    ImageTransform t;
    c.build(t);
    g.DrawImageTransformed(&src, t, 10, 10);
    // The box and the loop below work together: the box shows that nothing lies outside the
    // expected area, the loop that the area has no holes and no softened edge pixels.
    Bounds b = Footprint(dest, 0xFF000000);
    EXPECT_EQ(b.x0, c.x0);
    EXPECT_EQ(b.y0, c.y0);
    EXPECT_EQ(b.x1, c.x1);
    EXPECT_EQ(b.y1, c.y1);
    // An axis-keeping map fills its rectangle completely and exactly.
    for (int y = c.y0; y <= c.y1; ++y)
        for (int x = c.x0; x <= c.x1; ++x)
            EXPECT_EQ(dest.GetPixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

// ScaleHalf shows the edge rule. The picture shrinks to 2 x 1 and spans y 9.5 to 10.5, so the
// centres of rows 9 and 10 lie exactly on its edges; the top edge counts as inside and the bottom
// edge as outside, leaving row 9.
INSTANTIATE_TEST_SUITE_P(
    Graphics, TransformFootprint,
    ::testing::Values(
        FootprintCase{"Identity", [](ImageTransform&) {}, 8, 9, 11, 10},
        FootprintCase{"ScaleTwo", [](ImageTransform& t) { t.ScaleBy(2, 2); }, 6, 8, 13, 11},
        FootprintCase{"ScaleHalf", [](ImageTransform& t) { t.ScaleBy(0.5f, 0.5f); }, 9, 9, 10, 9},
        FootprintCase{"FlipX", [](ImageTransform& t) { t.ScaleBy(-1, 1); }, 8, 9, 11, 10},
        FootprintCase{"Rotate90", [](ImageTransform& t) { t.RotateDegrees(90); }, 9, 8, 10, 11},
        FootprintCase{"RotateMinus270", [](ImageTransform& t) { t.RotateDegrees(-270); }, 9, 8, 10, 11},
        // Call order: scale then turn makes it tall, turn then scale keeps it wide.
        FootprintCase{"ScaleThenRotate",
                      [](ImageTransform& t) {
                          // 4 x 2 becomes 8 x 2 and then, turned, 2 x 8: columns 9 to 10 and rows
                          // 6 to 13.
                          t.ScaleBy(2, 1);
                          t.RotateDegrees(90);
                      },
                      9, 6, 10, 13},
        FootprintCase{"RotateThenScale",
                      [](ImageTransform& t) {
                          // 4 x 2 is turned to 2 x 4 first, and doubling the width then gives 4 x
                          // 4.
                          t.RotateDegrees(90);
                          t.ScaleBy(2, 1);
                      },
                      8, 8, 11, 11},
        FootprintCase{"OffsetAfterRotate",
                      [](ImageTransform& t) {
                          // The offset comes after the turn and so acts along the screen's x axis:
                          // columns 9 to 10 move to 14 to 15. Given before the turn, it would be
                          // turned as well and move the picture vertically.
                          t.RotateDegrees(90);
                          t.Offset(5, 0);
                      },
                      14, 8, 15, 11}),
    [](const ::testing::TestParamInfo<FootprintCase>& info) { return std::string(info.param.name); });

TEST(Graphics, Rotate90TurnsCounterClockwiseExactly) {
    MemoryImage src = Pattern(4, 2);
    MemoryImage dest = Solid(20, 20, 0xFF000000);
    Graphics g(&dest);
    ImageTransform t;
    // Relative to the centre, the turn takes (x, y) to (y, -x). The middle of source pixel (0, 0)
    // is (-1.5, -0.5) from the centre and goes to (-0.5, 1.5), which at (10, 10) is the middle of
    // pixel (9, 11).
    t.RotateDegrees(90);
    g.DrawImageTransformed(&src, t, 10, 10);
    // Source pixel (i, j) lands on (9 + j, 11 - i): the top row goes to the left column,
    // the right end goes up.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Hex(dest.GetPixel(9 + j, 11 - i)), Hex(src.GetPixel(i, j))) << i << "," << j;
    EXPECT_EQ(PixelsNot(dest, 0xFF000000).size(), 8u);
}

TEST(Graphics, Rotate30MatchesBilinearSamplingOfTheTurnedPicture) {
    const int w = 16, h = 8;
    MemoryImage src = Pattern(w, h);
    // Split colours so that the direction of the turn shows: right half blue.
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            src.SetPixel(x, y, 0xFF0000FFu);
    MemoryImage dest = Solid(40, 40, 0xFF000000);
    Graphics g(&dest);
    ImageTransform t;
    t.RotateDegrees(30);
    g.DrawImageTransformed(&src, t, 20, 20);

    // The reference picture is worked out here in double precision, going from each screen pixel
    // back to the source, so it shares nothing with the drawing code but the source pixels.
    const double th = 30 * 3.14159265358979 / 180, c = std::cos(th), s = std::sin(th);
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        return src.GetPixel(x, y);
    };
    int checked = 0;
    for (int Y = 0; Y < 40; ++Y)
        for (int X = 0; X < 40; ++X) {
            // Counter-clockwise on screen: forward (x, y) -> (x c + y s, -x s + y c).
            double dx = X + 0.5 - 20, dy = Y + 0.5 - 20;
            // The inverse of the forward turn, then shifted by half the size because the source is
            // centred on the draw position. The 0.5 added above makes it start from pixel centres.
            double u = dx * c - dy * s + w / 2.0, v = dx * s + dy * c + h / 2.0;
            uint32_t got = dest.GetPixel(X, Y);
            // More than one texel outside the picture, the background must be untouched. The band
            // between this limit and the next one holds the fading edge, whose exact shape isn't
            // pinned down.
            if (u < -1 || v < -1 || u > w + 1 || v > h + 1) {
                EXPECT_EQ(Hex(got), "FF000000") << X << "," << Y;
                continue;
            }
            if (u < 1 || v < 1 || u > w - 1 || v > h - 1)
                continue;  // the soft edge
            // Texel centres sit at half coordinates. For u = 2.25, fx is 1.75, so texel 1 weighs
            // 0.25 and texel 2 weighs 0.75.
            double fx = u - 0.5, fy = v - 0.5;
            int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            double ax = fx - x0, ay = fy - y0;
            uint32_t expect = 0xFF000000;
            // Runs over blue, green and red. Alpha stays 0xFF in the expected value because all
            // source pixels are opaque.
            for (int shift = 0; shift < 24; shift += 8) {
                auto ch = [&](int x, int y) { return double((texel(x, y) >> shift) & 0xFF); };
                double val = ch(x0, y0) * (1 - ax) * (1 - ay) + ch(x0 + 1, y0) * ax * (1 - ay) +
                             ch(x0, y0 + 1) * (1 - ax) * ay + ch(x0 + 1, y0 + 1) * ax * ay;
                expect |= uint32_t(std::lround(val)) << shift;
            }
            // Three levels per channel leave room for limited precision in the drawing code's
            // coordinates and weights.
            EXPECT_LE(vftest::ChannelDifference(got, expect), 3) << X << "," << Y << " " << Hex(got) << " vs " << Hex(expect);
            ++checked;
        }
    // Makes sure that the loop compared a fair number of pixels and didn't skip its way to
    // success.
    EXPECT_GT(checked, 40);
    // The blue right half turned up and to the right.
    EXPECT_EQ(Hex(dest.GetPixel(20 + 5, 20 - 3)), "FF0000FF");
}

TEST(Graphics, RotatedEdgesFadeAndLeaveTheRestAlone) {
    MemoryImage src = Solid(10, 10, 0xFFFFFFFF);
    MemoryImage dest = Solid(30, 30, 0xFF000000);
    Graphics g(&dest);
    ImageTransform t;
    t.RotateDegrees(45);
    g.DrawImageTransformed(&src, t, 15, 15);
    EXPECT_EQ(dest.GetPixel(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(dest.GetPixel(2, 2), 0xFF000000u);
    int partial = 0;
    // The turned square reaches about 7 pixels from its centre, so this row enters through one
    // slanted edge and leaves through another, meeting soft pixels near columns 8 and 21.
    for (int x = 0; x < 30; ++x) {
        uint32_t p = dest.GetPixel(x, 15) & 0xFF;
        if (p != 0 && p != 0xFF)
            ++partial;
    }
    EXPECT_GE(partial, 2);  // one soft pixel on each side
    EXPECT_LE(partial, 4);
}

TEST(Graphics, ColouriseAndAdditiveApplyToTransformedDraws) {
    MemoryImage src = Solid(4, 4, 0xFFFFFFFF);
    MemoryImage dest = Solid(10, 10, 0xFF101010);
    Graphics g(&dest);
    ImageTransform t;
    // The 4 x 4 source covers 8 x 8 pixels, columns and rows 1 to 8. Pixel (1, 1) is therefore a
    // corner and must get the full colour without fading, while (0, 0) lies just outside.
    t.ScaleBy(2, 2);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 128, 0, 128));
    g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
    g.DrawImageTransformed(&src, t, 5, 5);
    EXPECT_EQ(Hex(dest.GetPixel(5, 5)), "FF905010");
    EXPECT_EQ(Hex(dest.GetPixel(1, 1)), "FF905010");
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FF101010");
}

// ---------------------------------------------------------------------------------------------
// Stretched draws

TEST(Graphics, StretchFillsTheDestinationAndStaysInsideTheSourceRectangle) {
    // Two red columns, then two green ones: stretching the red part must not pull in green.
    MemoryImage src(4, 1);
    for (int x = 0; x < 4; ++x)
        src.SetPixel(x, 0, x < 2 ? 0xFFFF0000u : 0xFF00FF00u);
    MemoryImage dest = Solid(12, 3, 0xFF000000);
    Graphics g(&dest);
    // Destination column 8 samples at 7.5 x 2 / 8 - 0.5 = 1.375, between source columns 1 and 2.
    // Column 2 is green and outside the rectangle, so sampling has to stop at column 1 to keep the
    // pixel pure red.
    g.DrawImageStretched(&src, Rect(1, 1, 8, 1), Rect(0, 0, 2, 1));
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(Hex(dest.GetPixel(x, 1)), (x >= 1 && x < 9) ? "FFFF0000" : "FF000000") << x;
    EXPECT_EQ(PixelsNot(dest, 0xFF000000).size(), 8u);

    // Up-scaling interpolates between pixel centres and holds the ends.
    dest.Clear(0xFF000000);
    g.DrawImageStretched(&src, Rect(0, 0, 8, 1), Rect(0, 0, 4, 1));
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FFFF0000");
    EXPECT_EQ(Hex(dest.GetPixel(2, 0)), "FFFF0000");
    EXPECT_EQ(Hex(dest.GetPixel(7, 0)), "FF00FF00");
    // 4.5 x 4 / 8 = 2.25 lies 0.25 before the centre of column 2, so red gets 255 / 4 = 64 = 0x40
    // and green the remaining 191 = 0xBF. Two levels of tolerance cover the rounding of the
    // weights.
    uint32_t mid = dest.GetPixel(4, 0);  // sample at 2.25: a quarter red
    EXPECT_LE(vftest::ChannelDifference(mid, 0xFF40BF00), 2) << Hex(mid);

    // Same size: an exact copy.
    MemoryImage pattern = Pattern(3, 3);
    dest.Clear(0xFF000000);
    g.DrawImageStretched(&pattern, Rect(5, 0, 3, 3), Rect(0, 0, 3, 3));
    EXPECT_EQ(Hex(dest.GetPixel(6, 1)), Hex(pattern.GetPixel(1, 1)));
}

TEST(Graphics, StretchedTranslucentSourceBlends) {
    // With all four texels alike the blend can be checked exactly: red 128, and blue 255 x 127 /
    // 255 = 127. The corner pixels must match as well, so a stretch doesn't fade at its edges.
    MemoryImage src = Solid(2, 2, 0x80FF0000);
    MemoryImage dest = Solid(6, 6, 0xFF0000FF);
    Graphics g(&dest);
    g.DrawImageStretched(&src, Rect(1, 1, 4, 4), Rect(0, 0, 2, 2));
    EXPECT_EQ(Hex(dest.GetPixel(1, 1)), "FF80007F");
    EXPECT_EQ(Hex(dest.GetPixel(4, 4)), "FF80007F");
    EXPECT_EQ(Hex(dest.GetPixel(0, 0)), "FF0000FF");
}

// ---------------------------------------------------------------------------------------------
// Triangles

TEST(Graphics, TwoTrianglesCopyATextureOnceEach) {
    // At alpha 128 a pixel on the shared diagonal drawn by both triangles would be blended twice
    // and differ from the plain DrawImage result.
    MemoryImage src = Pattern(4, 4, 0x80);
    // A quad of two triangles over the 4 x 4 area at (2, 2), like a mesh cell.
    TriVertex v[6];
    auto set = [](TriVertex& t, float x, float y, float u, float vv) { t.x = x, t.y = y, t.u = u, t.v = vv; };
    set(v[0], 2, 2, 0, 0), set(v[1], 6, 2, 1, 0), set(v[2], 6, 6, 1, 1);
    set(v[3], 6, 6, 1, 1), set(v[4], 2, 2, 0, 0), set(v[5], 2, 6, 0, 1);

    MemoryImage viaTriangles = Solid(8, 8, 0xFF202020), viaBlit = Solid(8, 8, 0xFF202020);
    Graphics gt(&viaTriangles), gb(&viaBlit);
    gt.DrawTexturedTriangles(&src, v, 2);
    gb.DrawImage(&src, 2, 2);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Hex(viaTriangles.GetPixel(x, y)), Hex(viaBlit.GetPixel(x, y))) << x << "," << y;
}

TEST(Graphics, TriangleColourZeroMeansTheImageColour) {
    MemoryImage src = Solid(2, 2, 0xFFFFFFFF);
    TriVertex v[3];
    // The vertex colours keep their default here, which is the zero of the test's name. The
    // triangle covers pixels whose centres satisfy x + y < 8, leaving (7, 7) outside.
    v[0].x = 0, v[0].y = 0, v[1].x = 8, v[1].y = 0, v[2].x = 0, v[2].y = 8;
    v[1].u = 1, v[2].v = 1;

    MemoryImage dest = Solid(8, 8, 0xFF000000);
    Graphics g(&dest);
    g.SetColor(Color(255, 0, 0, 128));
    g.SetColorizeImages(true);
    g.DrawTexturedTriangles(&src, v, 1);
    EXPECT_EQ(Hex(dest.GetPixel(1, 1)), "FF800000");
    EXPECT_EQ(Hex(dest.GetPixel(7, 7)), "FF000000");  // outside the triangle

    // Colourise off: colour 0 draws the texture as it is, like DrawImage would.
    dest.Clear(0xFF000000);
    // The red colour from before is still set, so a white pixel shows that the switch alone
    // decides whether a vertex colour of zero picks it up.
    g.SetColorizeImages(false);
    g.DrawTexturedTriangles(&src, v, 1);
    EXPECT_EQ(Hex(dest.GetPixel(1, 1)), "FFFFFFFF");

    // A vertex colour of its own applies whatever the switch says.
    dest.Clear(0xFF000000);
    // The switch is still off at this point, and the green must come through nevertheless.
    for (TriVertex& t : v)
        t.color = 0xFF00FF00;
    g.DrawTexturedTriangles(&src, v, 1);
    EXPECT_EQ(Hex(dest.GetPixel(1, 1)), "FF00FF00");
}

TEST(Graphics, TriangleVertexColoursInterpolate) {
    MemoryImage src = Solid(2, 2, 0xFFFFFFFF);
    TriVertex v[3];
    v[0].x = 0, v[0].y = 0, v[0].color = 0xFFFF0000;
    v[1].x = 30, v[1].y = 0, v[1].u = 1, v[1].color = 0xFF00FF00;
    v[2].x = 0, v[2].y = 30, v[2].v = 1, v[2].color = 0xFF0000FF;
    MemoryImage dest = Solid(30, 30, 0xFF000000);
    Graphics g(&dest);
    g.DrawTexturedTriangles(&src, v, 1);
    // Near each corner its own colour dominates; in between they mix.
    auto ch = [&](int x, int y, int shift) { return int((dest.GetPixel(x, y) >> shift) & 0xFF); };
    // The centre of pixel (0, 0) is half a pixel from the corner on both axes, so red weighs 1 - 1
    // / 30 = 0.967 and comes to about 246. At (28, 0) green weighs 28.5 / 30 = 0.95, about 242.
    EXPECT_GT(ch(0, 0, 16), 240);
    EXPECT_GT(ch(28, 0, 8), 220);
    EXPECT_GT(ch(0, 28, 0), 220);
    // At (10, 10) the weights are 1/3 each, give or take the pixel centre.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(ch(10, 10, shift), 85, 12) << shift;
}

TEST(Graphics, TriangleMeshHasNoGapsOrDoubledPixels) {
    // A fan of slanted triangles with shared edges, drawn translucent: every covered pixel
    // must be blended exactly once.
    MemoryImage src = Solid(1, 1, 0x80FFFFFF);
    // Neighbouring triangles compute their common corner with the same expression and so get
    // identical floats. A difference in the last bit could open a gap or an overlap along the
    // edge.
    std::vector<TriVertex> v;
    // The fractional centre keeps the edges at uneven positions relative to the pixel centres.
    const float cx = 16.3f, cy = 15.7f;
    const int n = 7;
    for (int i = 0; i < n; ++i) {
        double a0 = 2 * 3.14159265 * i / n, a1 = 2 * 3.14159265 * (i + 1) / n;
        TriVertex c, p, q;
        c.x = cx, c.y = cy;
        p.x = float(cx + 13 * std::cos(a0)), p.y = float(cy + 13 * std::sin(a0));
        q.x = float(cx + 13 * std::cos(a1)), q.y = float(cy + 13 * std::sin(a1));
        v.push_back(c), v.push_back(p), v.push_back(q);
    }
    MemoryImage dest = Solid(32, 32, 0xFF000000);
    Graphics g(&dest);
    g.DrawTexturedTriangles(&src, v.data(), n);
    size_t covered = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t p = dest.GetPixel(x, y);
            // Blended once, half white over black gives 0x80; a second time would give 128 + 128 x
            // 127 / 255 = 192 = 0xC0. Just two values are therefore allowed, which rules out soft
            // edges as well.
            EXPECT_TRUE(p == 0xFF000000u || p == 0xFF808080u) << x << "," << y << " " << Hex(p);
            covered += p == 0xFF808080u;
        }
    // No gap: the centre region is solid.
    for (int y = 12; y < 20; ++y)
        for (int x = 12; x < 20; ++x)
            EXPECT_EQ(dest.GetPixel(x, y), 0xFF808080u) << x << "," << y;
    // Seven triangles of radius 13 cover about 462 pixels, so 300 is a loose lower bound against
    // large missing parts.
    EXPECT_GT(covered, 300u);
}

// ---------------------------------------------------------------------------------------------
// Lines and outlines

TEST(Graphics, RectOutlineIncludesBothEndsAndBlendsEachPixelOnce) {
    MemoryImage dest = Solid(8, 8, 0xFF000000);
    Graphics g(&dest);
    g.SetColor(Color(255, 255, 255, 128));
    // Unlike a fill, the outline includes x + width and y + height, so a size of 3 x 2 touches
    // columns 1 to 4 and rows 1 to 3.
    g.DrawRect(1, 1, 3, 2);
    std::vector<std::pair<int, int>> expect;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 4; ++x)
            if (y == 1 || y == 3 || x == 1 || x == 4)
                expect.emplace_back(x, y);
    EXPECT_EQ(PixelsNot(dest, 0xFF000000), expect);
    // The corners belong to two sides each; drawn by both they would reach 0xC0 instead of 0x80.
    for (auto [x, y] : expect)
        EXPECT_EQ(Hex(dest.GetPixel(x, y)), "FF808080") << x << "," << y;

    // Zero size is one pixel; a zero-height outline is one row.
    dest.Clear(0xFF000000);
    g.DrawRect(5, 5, 0, 0);
    EXPECT_EQ(PixelsNot(dest, 0xFF000000), (std::vector<std::pair<int, int>>{{5, 5}}));
    dest.Clear(0xFF000000);
    // Top and bottom sides fall on the same row here and must not be drawn twice or dropped:
    // columns 0 to 2 make three pixels.
    g.DrawRect(0, 0, 2, 0);
    EXPECT_EQ(PixelsNot(dest, 0xFF000000).size(), 3u);
    dest.Clear(0xFF000000);
    // A negative size gives no outline at all, in contrast to zero, which still gives a pixel.
    g.DrawRect(0, 0, -1, 3);
    EXPECT_TRUE(PixelsNot(dest, 0xFF000000).empty());
}

struct LineCase {
    const char* name;
    float x1, y1, x2, y2;
    // Must be sorted by y and then x whatever direction the line is drawn in, as PixelsNot reports
    // them that way.
    std::vector<std::pair<int, int>> pixels;  // in row order
};

class Lines : public ::testing::TestWithParam<LineCase> {};

// The half-transparent colour makes a pixel visited twice along the line come out brighter than
// 808080.
TEST_P(Lines, CoverBothEndPoints) {
    const LineCase& c = GetParam();
    MemoryImage dest = Solid(8, 6, 0xFF000000);
    Graphics g(&dest);
    g.SetColor(Color(255, 255, 255, 128));
    g.DrawLineSegment(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(PixelsNot(dest, 0xFF000000), c.pixels);
    for (auto [x, y] : c.pixels)
        EXPECT_EQ(Hex(dest.GetPixel(x, y)), "FF808080");
}

// In Shallow the line rises half a pixel per column, and halves round up: y is 0.5 at x = 1 and
// lands on row 1, 1.5 at x = 3 and lands on row 2. ClippedAtTheImage keeps its slope and simply
// loses the columns before 0.
INSTANTIATE_TEST_SUITE_P(
    Graphics, Lines,
    ::testing::Values(
        LineCase{"Point", 3, 3, 3, 3, {{3, 3}}},
        LineCase{"Horizontal", 1, 2, 4, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        LineCase{"VerticalUp", 5, 4, 5, 1, {{5, 1}, {5, 2}, {5, 3}, {5, 4}}},
        LineCase{"Shallow", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        LineCase{"Diagonal", 4, 4, 1, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        LineCase{"FloatsTruncate", 0.9f, 0.9f, 3.99f, 0.2f, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        LineCase{"ClippedAtTheImage", -5, 1, 2, 1, {{0, 1}, {1, 1}, {2, 1}}},
        LineCase{"FarOutside", -1e9f, -1e9f, 1e9f, -1e9f, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(Graphics, LineFollowsTheOrigin) {
    MemoryImage dest = Solid(8, 8, 0xFF000000);
    Graphics g(&dest);
    g.OffsetOrigin(2.5f, 3.5f);
    // The end point is 2.5 + 2 = 4.5, truncated to 4; both ends are included, which makes three
    // pixels.
    g.DrawLine(0, 0, 2, 0);  // (2.5, 3.5) -> (2, 3) to (4, 3)
    EXPECT_EQ(PixelsNot(dest, 0xFF000000), (std::vector<std::pair<int, int>>{{2, 3}, {3, 3}, {4, 3}}));
}

// ---------------------------------------------------------------------------------------------
// Small value types

TEST(Graphics, RectIntersection) {
    EXPECT_EQ(Rect(0, 0, 10, 10).Intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_EQ(Rect(0, 0, 10, 10).Intersection(Rect(2, 3, 4, 5)), Rect(2, 3, 4, 5));
    // The rectangles touch along x = 10 but share no pixel, since the right edge is excluded.
    EXPECT_TRUE(Rect(0, 0, 10, 10).Intersection(Rect(10, 0, 5, 5)).IsEmpty());
    EXPECT_TRUE(Rect(0, 0, 10, 10).Intersection(Rect(-20, -20, 5, 5)).IsEmpty());
    // The first rectangle ends at -2147483647 + 2147483647 = 0 and the second spans -10 to 10, so
    // the common part runs from -10 to 0, a width of 10.
    EXPECT_EQ(Rect(-2147483647, 0, 2147483647, 1).Intersection(Rect(-10, 0, 20, 1)), Rect(-10, 0, 10, 1));
    EXPECT_EQ(Color::White, Color(255, 255, 255, 255));
    EXPECT_EQ(Color::Black, Color(0, 0, 0, 255));
}

TEST(Graphics, TransformComposesInCallOrder) {
    ImageTransform t;
    EXPECT_TRUE(t.IsIdentity());
    t.ScaleBy(2, 3);
    t.RotateDegrees(90);
    t.Offset(5, 7);
    // (1, 0) -> scaled (2, 0) -> turned counter-clockwise on screen (0, -2) -> (5, 5).
    EXPECT_FLOAT_EQ(t.m00 * 1 + t.m02, 5);
    // A point is mapped as x' = m00 x + m01 y + m02 and y' = m10 x + m11 y + m12, so the third
    // column holds the offset. Composing in the opposite order would scale and turn that offset
    // too.
    EXPECT_FLOAT_EQ(t.m10 * 1 + t.m12, 5);
    // (0, 1) -> (0, 3) -> (3, 0) -> (8, 7).
    EXPECT_FLOAT_EQ(t.m01 + t.m02, 8);
    EXPECT_FLOAT_EQ(t.m11 + t.m12, 7);
    t.Reset();
    EXPECT_TRUE(t.IsIdentity());
    t.RotateDegrees(30);
    EXPECT_NEAR(t.m00, 0.8660254, 1e-6);
    // The sine is negative here because y grows downwards: a point to the right of the centre
    // moves up when turned counter-clockwise.
    EXPECT_NEAR(t.m10, -0.5, 1e-6);
}

} // namespace

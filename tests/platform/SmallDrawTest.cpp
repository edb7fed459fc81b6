// The direct path for small image draws against the compositor's path, pixel by pixel: every
// draw below is made twice into the same picture, once each way, and the results must be
// identical.

#include "platform/Blit.h"
#include "platform/Graphics.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

using namespace Sexy;

namespace {

// Every pixel differs, with opaque, translucent and fully transparent ones mixed.
MemoryImage Sprite(int w, int h, bool opaque) {
    // The pixels follow from the size and the opaque flag alone, so a case that fails will fail
    // with the same picture on the next run.
    MemoryImage img(w, h);
    uint32_t state = uint32_t(w * 7919 + h * 104729);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A linear congruential step; the unsigned product wraps modulo 2^32, which is defined
            // behaviour. The lowest eight bits of the state stay unused below, since the low bits
            // of such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            uint32_t a = opaque ? 255u : (state >> 24);
            // Forces the two extreme alphas along diagonals: where x + y is 3 or 13 the pixel
            // becomes opaque, where it is 8 or 18 fully transparent. Random alphas alone would
            // seldom hit 0 or 255. A picture of 2 x 2 or smaller has no such diagonal.
            if (!opaque && (x + y) % 5 == 3)
                a = (x + y) % 2 ? 255u : 0u;
            img.SetPixel(x, y, (a << 24) | ((state >> 8) & 0x00FFFFFFu));
        }
    return img;
}

// The destination: opaque, or with translucent and transparent pixels scattered over it.
MemoryImage Canvas(int w, int h, bool translucent) {
    MemoryImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = 255;
            // One pixel in four along a row gets its own alpha: (0, 0) becomes 0, fully
            // transparent, and (1, 1) becomes 37 + 11 = 48. The others stay at 255.
            if (translucent && (x * 3 + y) % 4 == 0)
                a = uint32_t((x * 37 + y * 11) % 256);
            // Red grows by 5 a column and green by 9 a row, both wrapping at 256, so neighbouring
            // pixels differ and a draw shifted by one pixel would show. The shifts bind tighter
            // than the |, so the channels do not mix.
            img.SetPixel(x, y, (a << 24) | uint32_t((x * 5) % 256) << 16 | uint32_t((y * 9) % 256) << 8 | 0x60);
        }
    return img;
}

// The random test casts a number from 0 to 2 to this type, so a new kind needs that range widened
// as well as a branch in Draw.
enum class Kind { Stretched, Transformed, Unscaled };

// An aggregate filled by position in the helpers and in the random test, so a field that is
// inserted or moved must be changed there too. Draw reads the fields its kind needs and ignores
// the rest.
struct DrawCase {
    // Becomes part of the test's name through the generator at the end of the suite, so GoogleTest
    // needs it unique and made of letters, digits and underscores.
    const char* name;
    Kind kind;
    int srcW, srcH;   // the image
    Rect src;         // the region drawn (may reach outside the image)
    Rect dest;        // stretched: the destination rectangle; unscaled: (x, y)
    // Unscaled draws use x and y too: Draw adds them to the corner of dest.
    float angle, sx, sy, x, y;  // transformed: turn, scale and position (fractions kept)
    float originX, originY;     // the Graphics origin
    Rect clip;        // relative to the image; empty means the whole image
};

struct Blend {
    int mode;
    bool colorize;
    Color color;
};

// Each case of the suite runs through all of these, over two kinds of source and two of
// destination: 7 x 2 x 2 = 28 comparisons. The random test picks an entry by std::size, so a new
// one joins both tests by itself.
const Blend kBlends[] = {
    {Graphics::DRAWMODE_NORMAL, false, Color::White},
    {Graphics::DRAWMODE_ADDITIVE, false, Color::White},
    {Graphics::DRAWMODE_NORMAL, true, Color(255, 255, 255, 100)},   // opacity only
    {Graphics::DRAWMODE_ADDITIVE, true, Color(255, 255, 255, 77)},
    {Graphics::DRAWMODE_NORMAL, true, Color(255, 160, 40, 255)},    // tinted
    {Graphics::DRAWMODE_ADDITIVE, true, Color(90, 200, 255, 180)},  // tinted and translucent
    {Graphics::DRAWMODE_NORMAL, true, Color(300, -5, 128, 1)},      // held to 0..255, nearly invisible
};

class SmallDraws : public ::testing::TestWithParam<DrawCase> {};

// Makes one draw with a fresh Graphics, so no clip, origin, mode or colour carries over from the
// draw before. Both paths go through here with the same arguments; the switch in blit, set by the
// caller, is what differs.
void Draw(const DrawCase& c, const Blend& b, const MemoryImage& img, MemoryImage& dest) {
    Graphics g(&dest);
    // Set before the origin is moved, because the clip is meant in picture coordinates and not
    // relative to the shifted origin. With an empty rectangle the Graphics keeps the clip it was
    // made with.
    if (!c.clip.IsEmpty())
        g.SetClipRect(c.clip);
    g.mTransX = c.originX, g.mTransY = c.originY;
    g.SetDrawMode(b.mode);
    g.SetColorizeImages(b.colorize);
    g.SetColor(b.color);
    switch (c.kind) {
    case Kind::Stretched:
        g.DrawImageStretched(&img, c.dest, c.src);
        break;
    case Kind::Transformed: {
        // Scaling and turning do not commute when the two scales differ, as in 1.7 x 0.8, so
        // swapping these calls would test another shape.
        ImageTransform t;
        t.ScaleBy(c.sx, c.sy);
        t.RotateDegrees(c.angle);
        g.DrawImageTransformed(&img, t, c.src, c.x, c.y);
        break;
    }
    case Kind::Unscaled:
        // The width and height of dest play no part here. The fractions are kept in the sum: a
        // corner at 20 with an x of 0.7 is drawn at 20.7.
        g.DrawImageRegion(&img, float(c.dest.mX) + c.x, float(c.dest.mY) + c.y, c.src);
        break;
    }
}

TEST_P(SmallDraws, MatchTheCompositorPixelForPixel) {
    const DrawCase& c = GetParam();
    for (bool opaqueSource : {false, true})
        for (bool translucentDest : {false, true})
            for (const Blend& b : kBlends) {
                const MemoryImage img = Sprite(c.srcW, c.srcH, opaqueSource);
                // The second picture is copied from the first before anything is drawn, so both
                // paths blend over identical pixels.
                MemoryImage fast = Canvas(72, 60, translucentDest), general = fast;
                const MemoryImage before = fast;
                // The switch is global to blit, not part of the Graphics, so it has to be set
                // before each draw. It is turned on again afterwards, which keeps the tests that
                // run later in this process on the direct path.
                blit::SetSmallDrawPath(true);
                Draw(c, b, img, fast);
                blit::SetSmallDrawPath(false);
                Draw(c, b, img, general);
                blit::SetSmallDrawPath(true);
                int differ = 0, changed = 0;
                std::string first;
                for (int y = 0; y < fast.GetHeight(); ++y)
                    for (int x = 0; x < fast.GetWidth(); ++x) {
                        // Counts the pixels the compositor's path changed, as that path is the
                        // reference; the check at the end uses it to catch a case that misses the
                        // picture.
                        changed += general.GetPixel(x, y) != before.GetPixel(x, y);
                        if (fast.GetPixel(x, y) == general.GetPixel(x, y))
                            continue;
                        // Keeps the first differing pixel in row order for the message and just
                        // counts the others, so a bad case gives one readable failure instead of
                        // thousands.
                        if (differ++ == 0) {
                            char buf[96];
                            std::snprintf(buf, sizeof buf, "(%d, %d): direct %08X, compositor %08X", x, y,
                                          fast.GetPixel(x, y), general.GetPixel(x, y));
                            first = buf;
                        }
                    }
                EXPECT_EQ(differ, 0) << "opaque source " << opaqueSource << ", translucent destination "
                                     << translucentDest << ", mode " << b.mode << ", colour "
                                     << b.color.ToARGB() << ", first " << first;
                // A case that draws nothing would prove nothing (the last colour is nearly
                // invisible and may leave opaque pictures alone).
                if (b.color.mAlpha > 1) {
                    EXPECT_GT(changed, 0) << "mode " << b.mode << ", colour " << b.color.ToARGB();
                }
            }
}

// Many draws with seeded random sizes, turns, scales, positions, clips and colours, each
// compared the same way (one picture per draw).
TEST(SmallDraws, SeededRandomDrawsMatchTheCompositor) {
    // A fixed seed makes the draws repeatable, so the number k in a failure message identifies its
    // draw. An added or removed call of next changes the draws after it.
    uint32_t state = 2026;
    // Gives a number from lo to hi, both included; hi must not be below lo. With lo = -3 and hi =
    // 0 the remainder is taken by 4, giving 0..3 and so -3..0.
    auto next = [&](int lo, int hi) {
        state = state * 1664525u + 1013904223u;
        return lo + int((state >> 8) % uint32_t(hi - lo + 1));
    };
    int mismatched = 0;
    for (int k = 0; k < 400; ++k) {
        const int w = next(1, 40), h = next(1, 40);
        const MemoryImage img = Sprite(w, h, next(0, 3) == 0);
        const Blend& b = kBlends[next(0, int(std::size(kBlends)) - 1)];
        // Fields are filled for all three kinds, whichever was picked. The turn runs from -360 to
        // 360 degrees in halves, the scales from 0.2 to 2.5, and positions reach past the 72 x 60
        // picture, so some draws are cut at an edge or miss it.
        DrawCase c{"random", Kind(next(0, 2)), w, h, Rect(0, 0, w, h),
                   Rect(next(-20, 70), next(-20, 60), next(1, 50), next(1, 50)), float(next(-720, 720)) / 2.0f,
                   float(next(20, 250)) / 100.0f, float(next(20, 250)) / 100.0f, float(next(-100, 8000)) / 100.0f,
                   float(next(-100, 6500)) / 100.0f, float(next(0, 99)) / 10.0f, float(next(0, 99)) / 10.0f, Rect()};
        // Half the draws take a region that may reach outside the image. For a width of 10 it
        // starts between -3 and 9 and is 1 to 13 wide, so it can end as far out as 22.
        if (next(0, 1) == 0)
            c.src = Rect(next(-3, w - 1), next(-3, h - 1), next(1, w + 3), next(1, h + 3));
        if (next(0, 2) == 0)
            c.clip = Rect(next(0, 50), next(0, 40), next(1, 40), next(1, 40));
        if (next(0, 4) == 0)
            c.sy = -c.sy;  // a flip
        MemoryImage fast = Canvas(72, 60, next(0, 1) == 0), general = fast;
        blit::SetSmallDrawPath(true);
        Draw(c, b, img, fast);
        blit::SetSmallDrawPath(false);
        Draw(c, b, img, general);
        blit::SetSmallDrawPath(true);
        // The order of the conditions matters: the pixels are compared only if there are any, and
        // the count goes up only on a difference. The first five mismatches are described in full,
        // later ones are just counted for the check after the loop. The 72 * 60 must match the
        // size given to Canvas.
        if (fast.GetBits() != nullptr &&
            !std::equal(fast.GetBits(), fast.GetBits() + 72 * 60, general.GetBits()) && ++mismatched <= 5)
            ADD_FAILURE() << "draw " << k << ": kind " << int(c.kind) << ", " << w << " x " << h << ", angle "
                          << c.angle << ", scale " << c.sx << " x " << c.sy;
    }
    EXPECT_EQ(mismatched, 0);
}

const int T = 48;  // the largest square that takes the direct path
// The size of the pictures made by Canvas. As it is not empty, cases that default to it still set
// a clip rectangle, while the random test's Rect() leaves the clip alone.
const Rect kWhole(0, 0, 72, 60);

DrawCase Stretch(const char* name, int w, int h, Rect src, Rect dest, Rect clip = kWhole, float ox = 0, float oy = 0) {
    return DrawCase{name, Kind::Stretched, w, h, src, dest, 0, 1, 1, 0, 0, ox, oy, clip};
}
// Takes the whole image as its source; a case that turns a region has to spell out its DrawCase,
// as RotatedRegion does.
DrawCase Turn(const char* name, int w, int h, float angle, float scaleX, float scaleY, float x, float y,
              Rect clip = kWhole, float ox = 0, float oy = 0) {
    return DrawCase{name, Kind::Transformed, w, h, Rect(0, 0, w, h), Rect(), angle, scaleX, scaleY, x, y, ox, oy, clip};
}
// The fractions given to these cases go to the origin, not to x and y, which stay 0. The corner
// itself is a whole number.
DrawCase Plain(const char* name, int w, int h, Rect src, int x, int y, Rect clip = kWhole, float ox = 0, float oy = 0) {
    return DrawCase{name, Kind::Unscaled, w, h, src, Rect(x, y, 0, 0), 0, 1, 1, 0, 0, ox, oy, clip};
}

// The sizes sit in pairs around the limits, such as 48 x 47 against 49 x 48, so that both sides of
// the choice of path are compared. If a limit moves, T and these sizes must move with it or the
// edge is no longer tested.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmallDraws,
    ::testing::Values(
        Stretch("StretchUp", 16, 16, Rect(0, 0, 16, 16), Rect(10, 9, 23, 19)),
        Stretch("StretchDown", 16, 16, Rect(0, 0, 16, 16), Rect(20, 20, 9, 7)),
        Stretch("StretchRegionOfLargerImage", 40, 30, Rect(5, 3, 12, 10), Rect(4, 4, 30, 17)),
        Stretch("StretchRegionPastTheImage", 12, 12, Rect(-4, 6, 20, 10), Rect(3, 2, 25, 14)),
        Stretch("StretchOnePixel", 1, 1, Rect(0, 0, 1, 1), Rect(30, 30, 13, 5)),
        Stretch("StretchAtTheThreshold", T, T, Rect(0, 0, T, T), Rect(5, 5, T, T - 1)),
        Stretch("StretchJustOverTheThreshold", T, T, Rect(0, 0, T, T), Rect(5, 5, T + 1, T)),
        Stretch("StretchSourceOverTheThreshold", T + 1, T, Rect(0, 0, T + 1, T), Rect(5, 5, 20, 20)),
        Stretch("StretchClippedLeft", 16, 16, Rect(0, 0, 16, 16), Rect(-7, 10, 21, 21)),
        Stretch("StretchClippedTop", 16, 16, Rect(0, 0, 16, 16), Rect(10, -9, 21, 21)),
        Stretch("StretchClippedRight", 16, 16, Rect(0, 0, 16, 16), Rect(60, 10, 21, 21)),
        Stretch("StretchClippedBottom", 16, 16, Rect(0, 0, 16, 16), Rect(10, 50, 21, 21)),
        Stretch("StretchInsideAClipRectangle", 16, 16, Rect(0, 0, 16, 16), Rect(10, 10, 21, 21), Rect(14, 13, 9, 11)),
        Stretch("StretchWithFractionalOrigin", 16, 16, Rect(0, 0, 16, 16), Rect(10, 10, 17, 15), kWhole, 3.7f, -2.4f),
        Turn("ScaledHalf", 16, 16, 0, 0.5f, 0.5f, 30.25f, 20.6f),
        Turn("ScaledUnevenly", 16, 10, 0, 1.7f, 0.8f, 30.5f, 20.3f),
        Turn("Flipped", 16, 10, 0, -1.3f, 1.1f, 30.0f, 20.0f),
        Turn("QuarterTurn", 16, 10, 90, 1.2f, 1.2f, 30.4f, 20.0f),
        Turn("HalfTurnUnscaled", 15, 9, 180, 1, 1, 30.0f, 20.0f),
        Turn("Rotated30", 16, 16, 30, 1, 1, 30.0f, 25.0f),
        Turn("RotatedScaledSubPixel", 16, 16, -47.5f, 0.85f, 0.85f, 33.37f, 27.81f),
        Turn("RotatedEnlarged", 12, 8, 200, 2.3f, 2.3f, 36.1f, 30.9f),
        DrawCase{"RotatedRegion", Kind::Transformed, 30, 30, Rect(7, 4, 11, 13), Rect(), 12, 1.1f, 1.1f, 20.5f, 20.5f,
                 0, 0, kWhole},
        Turn("RotatedTiny", 2, 2, 33, 0.9f, 0.9f, 10.5f, 10.5f),
        Turn("RotatedClippedLeft", 16, 16, 41, 1, 1, 2.3f, 30.0f),
        Turn("RotatedClippedTop", 16, 16, 41, 1, 1, 30.0f, 1.6f),
        Turn("RotatedClippedRight", 16, 16, 41, 1, 1, 70.2f, 30.0f),
        Turn("RotatedClippedBottom", 16, 16, 41, 1, 1, 30.0f, 58.9f),
        Turn("RotatedInsideAClipRectangle", 16, 16, 63, 1.2f, 1.2f, 30.0f, 30.0f, Rect(25, 22, 8, 13)),
        Turn("RotatedAtTheThreshold", 30, 30, 20, 1, 1, 36.0f, 30.0f),
        Turn("RotatedOverTheThreshold", 40, 40, 20, 1, 1, 36.0f, 30.0f),
        Turn("RotatedWithFractionalOrigin", 16, 16, 75, 0.9f, 0.9f, 20.6f, 20.2f, kWhole, 5.5f, 4.9f),
        Plain("Unscaled", 16, 16, Rect(0, 0, 16, 16), 20, 20, kWhole, 0.7f, 0.2f),
        Plain("UnscaledAtTheThreshold", 24, 24, Rect(0, 0, 24, 24), 20, 20),
        Plain("UnscaledOverTheThreshold", 25, 24, Rect(0, 0, 25, 24), 20, 20),
        Plain("UnscaledRegionClippedAtEveryEdge", 20, 20, Rect(2, 3, 16, 15), -3, -4, Rect(0, 0, 8, 7)),
        Plain("UnscaledClippedRightAndBottom", 16, 16, Rect(-2, -2, 20, 20), 62, 50, kWhole, 0.5f, 0.5f),
        // Tinted and faded additive draws take the direct path at any size.
        Plain("UnscaledLarge", 64, 52, Rect(0, 0, 64, 52), 4, 3),
        Plain("UnscaledLargeRegionClipped", 70, 58, Rect(3, 2, 66, 55), -6, -5, Rect(2, 3, 61, 50), 0.4f, 0.9f)),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

} // namespace

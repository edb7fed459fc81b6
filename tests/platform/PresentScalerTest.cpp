// The framebuffer present's scaler: a part of the output scaled alone gives exactly the pixels
// of the whole output scaled at once, a changed canvas rectangle names all the output it
// reaches, and the filter itself (flat stays flat, edges hold, enlargements interpolate).

#include "platform/PresentScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace Sexy;

namespace {

const uint32_t kGarbage = 0x12345678u;
const int kPadding = 3;   // output pixels past each row's end, as a surface pitch may have

struct Layout {
    const char* name;
    int sw, sh, ow, oh;
    Rect dest;
    bool linear;
};

const Layout kLayouts[] = {
    {"shrinking by a non-integer ratio", 64, 48, 53, 40, Rect(0, 0, 53, 40), true},
    {"shrinking a lot", 100, 80, 13, 9, Rect(0, 0, 13, 9), true},
    {"enlarging by a non-integer ratio", 40, 30, 97, 71, Rect(0, 0, 97, 71), true},
    {"enlarging twice, filtered", 16, 12, 32, 24, Rect(0, 0, 32, 24), true},
    {"enlarging twice, point sampled", 16, 12, 32, 24, Rect(0, 0, 32, 24), false},
    {"pillar-boxed", 64, 48, 100, 50, Rect(17, 0, 66, 50), true},
    {"letter-boxed", 64, 48, 70, 80, Rect(0, 14, 70, 52), true},
    {"letter-boxed, point sampled", 64, 48, 70, 80, Rect(0, 14, 70, 52), false},
    {"a frame offset in its window", 64, 48, 60, 45, Rect(3, 5, 50, 37), false},
    {"1:1, point sampled", 32, 24, 32, 24, Rect(0, 0, 32, 24), false},
    {"a window the desktop made smaller", 1024, 768, 981, 736, Rect(0, 0, 981, 736), true},
    {"a wide canvas on a 16:10 desktop", 1280, 768, 1280, 800, Rect(0, 16, 1280, 768), true},
};

struct Output {
    int width, height, pitch;   // pitch in bytes
    std::vector<uint32_t> pixels;
    Output(int w, int h)
        : width(w), height(h), pitch((w + kPadding) * 4), pixels(size_t((w + kPadding) * h), kGarbage) {}
    uint32_t* Data() { return pixels.data(); }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width + kPadding) + size_t(x)]; }
};

std::vector<uint32_t> RandomPicture(int w, int h, std::mt19937* rng) {
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (uint32_t& v : p)
        v = uint32_t((*rng)());
    return p;
}

PresentScaler Configured(const Layout& l) {
    PresentScaler s;
    s.Configure(l.sw, l.sh, l.ow, l.oh, l.dest, l.linear);
    return s;
}

Output ScaledWhole(const PresentScaler& s, const Layout& l, const std::vector<uint32_t>& src) {
    Output out(l.ow, l.oh);
    s.ScaleAll(src.data(), l.sw * 4, out.Data(), out.pitch);
    return out;
}

// The first pixel where the two differ, or "" when none does (the padding included).
std::string FirstDifference(const Output& a, const Output& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width + kPadding; ++x) {
            const uint32_t pa = a.pixels[size_t(y) * size_t(a.width + kPadding) + size_t(x)];
            const uint32_t pb = b.pixels[size_t(y) * size_t(b.width + kPadding) + size_t(x)];
            if (pa != pb)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return "";
}

// Cut positions 0 = c0 < c1 < ... = size, at random.
std::vector<int> RandomCuts(int size, std::mt19937* rng) {
    std::vector<int> cuts{0, size};
    for (int i = 0; i < 5; ++i)
        cuts.push_back(int((*rng)() % uint32_t(size + 1)));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

TEST(PresentScaler, AnyPartOfTheOutputScaledAloneEqualsTheWholeScale) {
    std::mt19937 rng(31);
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        const std::vector<uint32_t> src = RandomPicture(l.sw, l.sh, &rng);
        const PresentScaler s = Configured(l);
        const Output whole = ScaledWhole(s, l, src);

        // Tiles of a random grid cover every pixel once; random rectangles, some reaching past
        // the output, then write over them again.
        Output parts(l.ow, l.oh);
        const std::vector<int> xs = RandomCuts(l.ow, &rng), ys = RandomCuts(l.oh, &rng);
        for (size_t j = 0; j + 1 < ys.size(); ++j)
            for (size_t i = 0; i + 1 < xs.size(); ++i)
                s.Scale(src.data(), l.sw * 4, parts.Data(), parts.pitch,
                        Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]));
        for (int k = 0; k < 20; ++k) {
            const int x = int(rng() % uint32_t(l.ow + 20)) - 10, y = int(rng() % uint32_t(l.oh + 20)) - 10;
            const int w = int(rng() % uint32_t(l.ow / 2 + 2)), h = int(rng() % uint32_t(l.oh / 2 + 2));
            s.Scale(src.data(), l.sw * 4, parts.Data(), parts.pitch, Rect(x, y, w, h));
        }
        EXPECT_EQ(FirstDifference(whole, parts), "");
        // The bars are opaque black and the padding past each row is never written.
        for (int y = 0; y < l.oh; ++y)
            for (int x = 0; x < l.ow + kPadding; ++x) {
                const uint32_t p = whole.pixels[size_t(y) * size_t(l.ow + kPadding) + size_t(x)];
                if (x >= l.ow)
                    ASSERT_EQ(p, kGarbage) << x << ", " << y;
                else if (!l.dest.Contains(x, y))
                    ASSERT_EQ(p, 0xFF000000u) << x << ", " << y;
                else
                    ASSERT_EQ(p >> 24, 0xFFu) << x << ", " << y;
            }
    }
}

TEST(PresentScaler, RescalingTheOutputAChangedRectangleReachesBringsTheWholeOutputUpToDate) {
    std::mt19937 rng(7);
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        std::vector<uint32_t> src = RandomPicture(l.sw, l.sh, &rng);
        const PresentScaler s = Configured(l);
        Output shown = ScaledWhole(s, l, src);
        for (int k = 0; k < 12; ++k) {
            // A sprite of one pixel up to a third of the canvas changes somewhere, edges included.
            const int w = 1 + int(rng() % uint32_t(l.sw / 3 + 1)), h = 1 + int(rng() % uint32_t(l.sh / 3 + 1));
            const int x = int(rng() % uint32_t(l.sw - w + 1)), y = int(rng() % uint32_t(l.sh - h + 1));
            const Rect changed(x, y, w, h);
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i)
                    src[size_t(j) * size_t(l.sw) + size_t(i)] = uint32_t(rng());
            const Rect reach = s.OutputAreaOf(changed);
            s.Scale(src.data(), l.sw * 4, shown.Data(), shown.pitch, reach);
            ASSERT_EQ(FirstDifference(ScaledWhole(s, l, src), shown), "")
                << "after a change at " << x << ", " << y << " " << w << "x" << h;
            // No more than the filter's reach: the change's own output, a pixel more each side.
            const double rx = double(l.dest.mWidth) / l.sw, ry = double(l.dest.mHeight) / l.sh;
            EXPECT_LE(reach.mWidth, (w + 2) * rx + 2);
            EXPECT_LE(reach.mHeight, (h + 2) * ry + 2);
            EXPECT_TRUE(l.dest.Intersection(reach) == reach);
        }
    }
    // Nothing of the canvas changed, nothing to present.
    const PresentScaler s = Configured(kLayouts[0]);
    EXPECT_TRUE(s.OutputAreaOf(Rect(0, 0, 0, 0)).IsEmpty());
    EXPECT_TRUE(s.OutputAreaOf(Rect(-20, -20, 10, 10)).IsEmpty());
}

TEST(PresentScaler, AFlatColourStaysFlatAndOpaque) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        const std::vector<uint32_t> src(size_t(l.sw) * size_t(l.sh), 0x803A7BC4u);
        const Output out = ScaledWhole(Configured(l), l, src);
        for (int y = 0; y < l.oh; ++y)
            for (int x = 0; x < l.ow; ++x)
                ASSERT_EQ(out.At(x, y), l.dest.Contains(x, y) ? 0xFF3A7BC4u : 0xFF000000u) << x << ", " << y;
    }
}

TEST(PresentScaler, TwiceEnlargedCheckerboardInterpolatesAndItsEdgesHoldTheirPixels) {
    // Single white and black pixels, in a canvas allocated to its exact size (a read past it
    // is the sanitizer's).
    const int n = 4;
    std::vector<uint32_t> board(size_t(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            board[size_t(y * n + x)] = (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    const Layout filtered{"filtered", n, n, 2 * n, 2 * n, Rect(0, 0, 2 * n, 2 * n), true};
    const Output out = ScaledWhole(Configured(filtered), filtered, board);
    auto grey = [&](int x, int y) { return int(out.At(x, y) & 0xFF); };
    // The top row samples the top canvas row alone: a quarter and three quarters between the
    // neighbours, the first and the last output pixel exactly the canvas's.
    const int top[2 * n] = {255, 191, 63, 63, 191, 191, 63, 0};
    for (int x = 0; x < 2 * n; ++x)
        EXPECT_EQ(grey(x, 0), top[x]) << x;
    EXPECT_EQ(out.At(0, 0), board[0]);
    EXPECT_EQ(out.At(2 * n - 1, 0), board[n - 1]);
    EXPECT_EQ(out.At(0, 2 * n - 1), board[size_t((n - 1) * n)]);
    EXPECT_EQ(out.At(2 * n - 1, 2 * n - 1), board[size_t(n * n - 1)]);
    // Inside, every pixel mixes white and black: no pixel copied, none shifted by a pixel.
    for (int y = 1; y < 2 * n - 1; ++y)
        for (int x = 1; x < 2 * n - 1; ++x) {
            EXPECT_GT(grey(x, y), 0) << x << ", " << y;
            EXPECT_LT(grey(x, y), 255) << x << ", " << y;
            EXPECT_EQ(out.At(x, y) & 0xFF, (out.At(x, y) >> 16) & 0xFF) << "grey stays grey";
        }
    // The picture keeps its place: mirrored canvas, mirrored output (within the rounding).
    for (int y = 0; y < 2 * n; ++y)
        for (int x = 0; x < 2 * n; ++x)
            EXPECT_NEAR(255 - grey(x, y), grey(2 * n - 1 - x, y), 1) << x << ", " << y;

    // Point sampled, each canvas pixel becomes a block of two by two.
    const Layout point{"point", n, n, 2 * n, 2 * n, Rect(0, 0, 2 * n, 2 * n), false};
    const Output blocks = ScaledWhole(Configured(point), point, board);
    for (int y = 0; y < 2 * n; ++y)
        for (int x = 0; x < 2 * n; ++x)
            EXPECT_EQ(blocks.At(x, y), board[size_t((y / 2) * n + x / 2)]) << x << ", " << y;
}

TEST(PresentScaler, OneToOnePointSamplingCopiesTheCanvas) {
    std::mt19937 rng(3);
    const Layout l{"1:1", 37, 23, 37, 23, Rect(0, 0, 37, 23), false};
    const std::vector<uint32_t> src = RandomPicture(l.sw, l.sh, &rng);
    const Output out = ScaledWhole(Configured(l), l, src);
    for (int y = 0; y < l.sh; ++y)
        for (int x = 0; x < l.sw; ++x)
            ASSERT_EQ(out.At(x, y), src[size_t(y * l.sw + x)] | 0xFF000000u) << x << ", " << y;
}

}   // namespace

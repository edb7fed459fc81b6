/*
 * Checks the conversion of planar YUV frames into 32-bit ARGB pixels: plain, with alpha taken from
 * half of the frame, and with a key colour turned transparent. Frame supplies planes of a single
 * colour that some tests then edit. ConvertOne and Keyed shrink a conversion to one pixel for the
 * tables, while Reference recomputes the integer formula for pseudo-random planes. The colour
 * table pins ConvertOne to fixed values, and other tests then use it as their yardstick. Softening
 * of keyed edges is tested on hand-made images, since the keyed frames here are too small for it.
 */
#include "platform/ChromaKey.h"
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Sexy;

namespace {

// A 4:2:0 frame of one colour per pixel pair and row pair, built top-down.
struct Frame {
    int width, height;
    // The constructor takes the length of v from u.size(), and members are initialised in the
    // order declared, so u has to stay ahead of v.
    std::vector<uint8_t> y, u, v;
    Frame(int w, int h, uint8_t luma, uint8_t cu, uint8_t cv)
        : width(w), height(h), y(size_t(w * h), luma), u(size_t(((w + 1) / 2) * ((h + 1) / 2)), cu),
          v(u.size(), cv) {}
    // Halves round up so that an odd last column keeps a chroma sample: width 5 gives 3. The
    // constructor sizes the chroma planes with the same rounding, and the two must agree.
    int ChromaStride() const { return (width + 1) / 2; }
    void Load(MemoryImage* image) const {
        image->LoadFromYuvFrame(width, height, y.data(), width, u.data(), ChromaStride(), v.data(), ChromaStride());
    }
};

// Two by two is the area one chroma sample covers, so the frame holds a single U and a single V
// value and pixel (0, 0) shows their result.
uint32_t ConvertOne(uint8_t luma, uint8_t cu, uint8_t cv) {
    MemoryImage image;
    Frame(2, 2, luma, cu, cv).Load(&image);
    return image.GetPixel(0, 0);
}

// The inputs sit around both ends of the clamp. With luma 255 and V 255, red is 65280 + 359 * 127
// = 110873, above 65535 and so 255, while green is 65280 - 183 * 127 = 42039, which shifts down to
// 164 or 0xA4.
TEST(YuvFrame, ColourConversionTable) {
    const struct {
        const char* name;
        uint8_t y, u, v;
        uint32_t argb;
    } cases[] = {
        {"mid grey stays grey", 128, 128, 128, 0xFF808080u},
        {"black", 0, 128, 128, 0xFF000000u},
        {"white", 255, 128, 128, 0xFFFFFFFFu},
        {"full V saturates red at 255", 255, 128, 255, 0xFFFFA4FFu},
        {"no V clamps red at 0", 40, 128, 0, 0xFF008328u},
        {"full U saturates blue", 128, 255, 128, 0xFF8054FFu},
        {"green of the keyed clips", 150, 43, 21, 0xFF00FF00u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertOne(c.y, c.u, c.v), c.argb);
    }
}

TEST(YuvFrame, ChromaIsSharedByPixelPairsAndRowPairsAndStridesMayRunBackwards) {
    // 4 x 4 with a distinct luma per pixel and a distinct chroma per 2 x 2 block.
    Frame frame(4, 4, 0, 128, 128);
    for (int i = 0; i < 16; ++i)
        frame.y[size_t(i)] = uint8_t(10 * i);
    // Blocks run left to right, then down: 200 belongs to the top right block and 60 to the bottom
    // left, so a mix-up of rows and columns changes the colours.
    frame.v = {128, 200, 60, 128};
    MemoryImage topDown;
    frame.Load(&topDown);
    ASSERT_EQ(topDown.GetWidth(), 4);
    ASSERT_EQ(topDown.GetHeight(), 4);
    for (int yy = 0; yy < 4; ++yy)
        for (int x = 0; x < 4; ++x) {
            // Both coordinates are halved before the chroma stride of 2 is applied: pixel (3, 2)
            // reads v[(2 / 2) * 2 + 3 / 2], which is v[3].
            const uint8_t cv = frame.v[size_t((yy / 2) * 2 + x / 2)];
            EXPECT_EQ(topDown.GetPixel(x, yy), ConvertOne(uint8_t(10 * (yy * 4 + x)), 128, cv)) << x << "," << yy;
        }
    // The same frame stored bottom-up, handed over from its top row with negative strides.
    std::vector<uint8_t> y(16), u(4), v(4);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x)
            y[size_t((3 - row) * 4 + x)] = frame.y[size_t(row * 4 + x)];
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 2; ++x) {
            u[size_t((1 - row) * 2 + x)] = frame.u[size_t(row * 2 + x)];
            v[size_t((1 - row) * 2 + x)] = frame.v[size_t(row * 2 + x)];
        }
    MemoryImage bottomUp;
    // The plane pointers name the first byte of the top picture row, and a stride of -4 then steps
    // through offsets 12, 8, 4 and 0. The chroma planes have two rows of two, hence offsets 2 and
    // 0.
    bottomUp.LoadFromYuvFrame(4, 4, y.data() + 12, -4, u.data() + 2, -2, v.data() + 2, -2);
    for (int yy = 0; yy < 4; ++yy)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bottomUp.GetPixel(x, yy), topDown.GetPixel(x, yy)) << x << "," << yy;
}

// The conversion of one pixel as written in the rule, for comparison with the fast paths.
uint32_t Reference(int luma, int cu, int cv) {
    // The negative test comes first because a negative value shifted and cast to unsigned would
    // set bits far above the colour byte. Values up to 65535 drop their 8 fraction bits, so
    // results are cut, not rounded.
    const auto clamp = [](int value) { return uint32_t(value < 0 ? 0 : (value > 65535 ? 255 : value >> 8)); };
    // Luma gets 8 fraction bits to match the factors, which are scaled by 256, such as 359 for
    // 1.402. Chroma is centred on 128, so 128 means no colour.
    const int y = luma * 256, u = cu - 128, v = cv - 128;
    return 0xFF000000u | clamp(y + 359 * v) << 16 | clamp(y - 88 * u - 183 * v) << 8 | clamp(y + 453 * u);
}

TEST(YuvFrame, EveryWidthConvertsEveryPixelByTheRule) {
    uint32_t seed = 12345;
    const auto next = [&] {
        // Unsigned overflow wraps by definition, so the fixed seed gives the same bytes on each
        // run. The top byte is used because the low bits of such a generator repeat after short
        // periods.
        seed = seed * 1664525u + 1013904223u;
        return uint8_t(seed >> 24);
    };
    // The widths fall on, just below and just above multiples of 16 and include odd ones, so
    // leftover columns are tested along with whole groups. At 17 columns the last one has chroma
    // column 8 to itself.
    for (int width : {1, 2, 15, 16, 17, 33, 48, 61}) {
        SCOPED_TRACE(width);
        // Five rows need three chroma rows, the last of which serves row 4 alone.
        const int height = 5, cw = (width + 1) / 2, ch = 3;
        std::vector<uint8_t> y(size_t(width * height)), u(size_t(cw * ch)), v(size_t(cw * ch));
        for (auto* plane : {&y, &u, &v})
            for (uint8_t& b : *plane)
                b = next();
        MemoryImage image;
        image.LoadFromYuvFrame(width, height, y.data(), width, u.data(), cw, v.data(), cw);
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                const size_t c = size_t((row / 2) * cw + x / 2);
                // An assertion stops at the first wrong pixel, where an expectation could print up
                // to 305 failures for one width.
                ASSERT_EQ(image.GetPixel(x, row), Reference(y[size_t(row * width + x)], u[c], v[c]))
                    << x << "," << row;
            }
    }
}

TEST(YuvFrame, ResizesOnlyWhenTheSizeDiffersAndNewPixelsStartTransparent) {
    // The image already has the size of the frame, so it is filled with a mark that would show
    // through in the last pixel if the load left it there.
    MemoryImage image(8, 8);
    image.Clear(0x12345678u);
    Frame(8, 8, 128, 128, 128).Load(&image);
    EXPECT_EQ(image.GetPixel(7, 7), 0xFF808080u);
    // An odd width keys nothing: the new buffer is sized and stays zero-filled.
    ChromaKeyParams key;
    key.keyA = 255;
    Frame odd(5, 2, 128, 128, 128);
    image.LoadFromYuvFrameChromaKey(5, 2, odd.y.data(), 5, odd.u.data(), 3, odd.v.data(), 3, key);
    ASSERT_EQ(image.GetWidth(), 5);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(image.GetPixel(x, 1), 0u);
    // No planes: the image is only sized.
    image.LoadFromYuvFrame(3, 3, nullptr, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetPixel(2, 2), 0u);
}

TEST(YuvFrame, SplitAlphaTakesAlphaFromTheRightHalf) {
    // A frame of 8 x 2: the left four columns are the picture, the right four its alpha.
    Frame frame(8, 2, 128, 128, 128);
    const uint8_t alphaLuma[4] = {30, 100, 220, 40};
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x)
            frame.y[size_t(row * 8 + 4 + x)] = alphaLuma[x];
    MemoryImage image;
    // The width passed is that of the picture, 4, while the strides stay those of the 8-column
    // frame, so the alpha of a pixel lies 4 bytes to its right.
    image.LoadFromYuvFrameSplitAlpha(4, 2, frame.y.data(), 8, frame.u.data(), 4, frame.v.data(), 4);
    ASSERT_EQ(image.GetWidth(), 4);
    // The values fit luma * 255 / 200, rounded: 40 gives 51, and 100 gives 127.5 and so 128. Luma
    // 220 would give 280.5 and is held at 255, while 30 drops to 0 instead of 38, so very dark
    // luma counts as fully transparent.
    const uint32_t alpha[4] = {0, 128, 255, 51};
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.GetPixel(x, row), alpha[x] << 24 | 0x808080u) << "luma " << int(alphaLuma[x]);
    // A frame 640 wide makes a picture 320 wide.
    Frame wide(640, 2, 128, 128, 128);
    image.LoadFromYuvFrameSplitAlpha(320, 2, wide.y.data(), 640, wide.u.data(), 320, wide.v.data(), 320);
    EXPECT_EQ(image.GetWidth(), 320);
    EXPECT_EQ(image.GetPixel(319, 1), 0xA3808080u);   // luma 128: alpha 163
}

// A pure green key colour, switched on, with the other fields at their defaults.
ChromaKeyParams GreenKey() {
    ChromaKeyParams key;
    key.keyR = 0;
    key.keyG = 255;
    key.keyB = 0;
    key.keyA = 255;
    return key;
}

// The angle is 1 + 84 * threshold, so one half gives 43 degrees. Its tangent, 0.9325, appears as
// 238 after scaling by 256 and cutting the fraction, and 256 / 0.9325 gives 274. Pure green has
// luma 0.587 * 255 = 149.7, also cut.
TEST(ChromaKey, GreenKeyAtHalfThreshold) {
    ChromaKeyParams key = GreenKey();
    ComputeChromaKey(&key);
    EXPECT_FLOAT_EQ(key.angle, 43.0f);
    EXPECT_EQ(key.keyLuma, 149);
    EXPECT_EQ(key.keyLumaCopy, 149);
    EXPECT_EQ(key.keyCb, -79);
    EXPECT_EQ(key.keyCr, -100);
    EXPECT_EQ(key.tanFactor, 238);
    EXPECT_EQ(key.invTanFactor, 274);
    EXPECT_EQ(key.alphaFactor, 588);
    // The threshold maps 0..1 onto 1..85 degrees and no further.
    key.threshold = 2.0f;
    ComputeChromaKey(&key);
    EXPECT_FLOAT_EQ(key.angle, 85.0f);
    key.threshold = -1.0f;
    ComputeChromaKey(&key);
    EXPECT_FLOAT_EQ(key.angle, 1.0f);
}

// Converts one 2 x 2 frame of a single colour against a key (too small to be softened).
uint32_t Keyed(const ChromaKeyParams& key, uint8_t luma, uint8_t cu, uint8_t cv) {
    MemoryImage image;
    Frame frame(2, 2, luma, cu, cv);
    image.LoadFromYuvFrameChromaKey(2, 2, frame.y.data(), 2, frame.u.data(), 1, frame.v.data(), 1, key);
    EXPECT_EQ(image.GetPixel(1, 1), image.GetPixel(0, 0));
    // A keyed image must count as not opaque even when its pixels come out with alpha 255, as they
    // do for grey.
    EXPECT_FALSE(image.IsOpaque());
    return image.GetPixel(0, 0);
}

TEST(ChromaKey, KeyedConversionTable) {
    // GreenKey leaves the derived fields uncomputed and Keyed takes the key by const reference, so
    // the loader has to work out what it needs from the colour and threshold.
    const ChromaKeyParams green = GreenKey();
    ChromaKeyParams grey = green;
    // Equal channels have no chroma direction, so there is no cone for a colour to fall into.
    grey.keyR = grey.keyG = grey.keyB = 128;
    // In the part-keyed row, plain conversion of 140, 110, 100 would give red 100, green 166 and
    // blue 108. Keying turns that into 99, 110 and 107 with alpha 189, so green loses by far the
    // most.
    const struct {
        const char* name;
        const ChromaKeyParams* key;
        uint8_t y, u, v;
        uint32_t argb;
    } cases[] = {
        {"pure green turns fully transparent", &green, 150, 44, 22, 0x00000000u},
        {"grey stays opaque", &green, 128, 128, 128, 0xFF808080u},
        {"red lies outside the cone", &green, 76, 85, 255, ConvertOne(76, 85, 255)},
        {"a greenish grey is part keyed, darkened and loses its green", &green, 140, 110, 100, 0xBD636E6Bu},
        {"a grey key keys nothing and keeps colours", &grey, 150, 44, 22, ConvertOne(150, 44, 22)},
        {"a grey key keeps grey", &grey, 128, 128, 128, 0xFF808080u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Keyed(*c.key, c.y, c.u, c.v), c.argb);
    }
}

TEST(ChromaKey, SofteningLowersAlphaAroundAHole) {
    MemoryImage image(4, 4);
    image.Clear(0xFF102030u);
    image.SetPixel(1, 1, 0x00102030u);
    SoftenKeyedAlphaEdges(&image);
    // Indexed [y][x] and not symmetric: the pixel right of the hole expects 169, the one below it
    // 168.
    const int expected[4][4] = {
        {255, 254, 254, 255},
        {254, 0, 169, 254},
        {254, 168, 224, 254},
        {255, 254, 254, 255},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(int(image.GetPixel(x, y) >> 24), expected[y][x]) << x << "," << y;
            EXPECT_EQ(image.GetPixel(x, y) & 0xFFFFFFu, 0x102030u);
        }
    // An opaque inner area drops to 253; odd or small pictures are left alone.
    MemoryImage big(6, 6);
    big.Clear(0xFFFFFFFFu);
    SoftenKeyedAlphaEdges(&big);
    EXPECT_EQ(big.GetPixel(2, 2) >> 24, 253u);
    // Two sizes are odd in one direction each and the third is even but small, so each reason for
    // leaving a picture alone is seen by itself.
    for (const auto& size : {std::pair<int, int>{5, 6}, {6, 5}, {2, 2}}) {
        MemoryImage left(size.first, size.second);
        left.Clear(0xFFFFFFFFu);
        SoftenKeyedAlphaEdges(&left);
        EXPECT_EQ(left.GetPixel(1, 1), 0xFFFFFFFFu) << size.first << " x " << size.second;
    }
}

} // namespace

/*
 * Checks the arithmetic on packed 32-bit pixels, where four 8-bit channels are worked on together
 * and no channel may disturb its neighbour. Multiplication is compared with floating-point
 * rounding for every pair of bytes, and the other operations with worked values and sweeps.
 */
#include "platform/Blit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace Sexy;

namespace {

TEST(PixelArithmetic, ProductsRoundToNearestForEveryByte) {
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; ++b) {
            uint32_t exact = uint32_t(std::lround(a * b / 255.0));
            ASSERT_EQ(blit::Mul255(a, b), exact) << a << " x " << b;
            // The packed form gives the same in every lane.
            uint32_t p = (a << 24) | (b << 16) | ((255 - a) << 8) | (a ^ b);
            // The lanes hold four different values, so a carry or a swapped lane would show.
            uint32_t want = (blit::Mul255(a, b) << 24) | (blit::Mul255(b, b) << 16) |
                            (blit::Mul255(255 - a, b) << 8) | blit::Mul255(a ^ b, b);
            ASSERT_EQ(blit::MulPixelBy(p, b), want) << a << " " << b;
        }
}

TEST(PixelArithmetic, AddSaturatesEachChannelAlone) {
    EXPECT_EQ(blit::Add(0xFF80FF01u, 0x01800102u), 0xFFFFFF03u);
    EXPECT_EQ(blit::Add(0x10203040u, 0x01020304u), 0x11223344u);
    EXPECT_EQ(blit::Add(0x00FF00FFu, 0x00FF00FFu), 0x00FF00FFu);
    // Strides of 5 and 3 both divide 255, so the sweep includes the two extremes.
    for (uint32_t a = 0; a < 256; a += 5)
        for (uint32_t b = 0; b < 256; b += 3) {
            uint32_t sum = std::min(255u, a + b);
            ASSERT_EQ(blit::Add(a * 0x01010101u, b * 0x01010101u), sum * 0x01010101u);
        }
}

TEST(PixelArithmetic, PremultiplyRoundTripsOpaqueAndKeepsAlpha) {
    EXPECT_EQ(blit::Premultiply(0xFF123456u), 0xFF123456u);
    EXPECT_EQ(blit::Premultiply(0x00FFFFFFu), 0u);
    // Alpha 0x80 turns 0x40 into 64 * 128 / 255 = 32.1, or 0x20. Going back gives 32 * 255 / 128 =
    // 63.75, which rounds to 0x40 again.
    EXPECT_EQ(blit::Premultiply(0x80FF4000u), 0x80802000u);
    EXPECT_EQ(blit::Unpremultiply(0x80802000u), 0x80FF4000u);
    EXPECT_EQ(blit::Unpremultiply(0u), 0u);
    // Premultiplied values never exceed their alpha, so over cannot overflow.
    for (uint32_t a = 0; a < 256; ++a) {
        uint32_t p = blit::Premultiply((a << 24) | 0x00FFFFFFu);
        EXPECT_EQ(p, a * 0x01010101u);
        EXPECT_EQ(blit::Over(0xFFFFFFFFu, p), 0xFFFFFFFFu);
    }
}

} // namespace

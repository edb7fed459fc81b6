/*
 * Checks how HitMask turns a picture into one bit per pixel, how points are looked up in it, and
 * how LoadImageAndHitMask returns a picture with its mask. The mask tests work on one-row pictures
 * built in memory, so the expected bytes can be worked out by hand. The loading test goes through
 * the image loader with a memory file source installed.
 */
#include "engine/HitMask.h"
#include "platform/SexyAppBase.h"
#include "tests/engine/BitmapTestSupport.h"

#include <gtest/gtest.h>

namespace {

Sexy::MemoryImage RowWithSolidPixels(int width, const std::vector<int>& solid, uint32_t solidArgb = 0xFF000000u) {
    Sexy::MemoryImage image(width, 1);
    image.Clear(0x00FFFFFFu);
    for (int x : solid)
        image.SetPixel(x, 0, solidArgb);
    return image;
}

TEST(HitMask, BitLayout) {
    struct Case {
        const char* name;
        int width;
        std::vector<int> solid;
        int bytesPerRow;
        std::vector<uint8_t> row;
    };
    // Rows are rounded up to whole bytes: 33 pixels need 5. Pixel x sits in byte x / 8 at bit x %
    // 8, so pixel 39 is bit 7 of byte 4, which gives 0x80.
    const Case cases[] = {
        {"leftmost pixel is bit 0", 8, {0}, 1, {0x01}},
        {"pixel 7 is bit 7", 8, {7}, 1, {0x80}},
        {"33 wide: pixel 32 is bit 0 of byte 5", 33, {32}, 5, {0, 0, 0, 0, 0x01}},
        {"a 32-pixel group keeps the bit order", 40, {0, 9, 31, 39}, 5, {0x01, 0x02, 0, 0x80, 0x80}},
        {"partial last byte", 10, {8, 9}, 2, {0, 0x03}},
    };
    for (const Case& c : cases) {
        const HitMask mask(RowWithSolidPixels(c.width, c.solid));
        EXPECT_EQ(mask.GetBytesPerRow(), c.bytesPerRow) << c.name;
        const std::vector<uint8_t> row(mask.GetBits().begin(), mask.GetBits().begin() + c.bytesPerRow);
        EXPECT_EQ(row, c.row) << c.name;
    }
}

TEST(HitMask, SolidFromAlphaB0) {
    // The colour bits are opposite to what brightness would suggest, white for the clear pixel and
    // black for the set one, so only alpha can decide.
    EXPECT_FALSE(HitMask(RowWithSolidPixels(1, {0}, 0xAFFFFFFFu)).IsSet(0, 0));
    EXPECT_TRUE(HitMask(RowWithSolidPixels(1, {0}, 0xB0000000u)).IsSet(0, 0));
}

TEST(HitMask, PointsOutsideCountAsSet) {
    const HitMask mask(RowWithSolidPixels(4, {}));
    EXPECT_FALSE(mask.IsSet(0, 0));
    EXPECT_TRUE(mask.IsSet(-1, 0));
    EXPECT_TRUE(mask.IsSet(4, 0));
    EXPECT_TRUE(mask.IsSet(0, 1));
}

TEST(HitMask, AllSetMask) {
    const HitMask mask(10, 3);
    // Ten pixels round up to 2 bytes, so three rows take 6, and the unused padding bits are set
    // too.
    EXPECT_EQ(mask.GetBytesPerRow(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mask.GetBits()[size_t(i)], 0xFF);
}

TEST(HitMask, LoadImageAndHitMaskPairsPictureAndMask) {
    bmtest::MemoryPictureSource files;
    Sexy::SetFileSource(&files);
    Sexy::MemoryImage image(3, 1);
    image.SetPixel(0, 0, 0xFF102030u);
    image.SetPixel(1, 0, 0x10102030u);
    image.SetPixel(2, 0, 0xC0102030u);
    files.PutImage("pics\\dot.png", image);
    std::unique_ptr<HitMask> mask;
    std::unique_ptr<Sexy::DDImage> loaded = LoadImageAndHitMask("pics\\dot", &mask);
    ASSERT_TRUE(loaded && mask);
    EXPECT_EQ(loaded->mFilePath, "pics\\dot");
    EXPECT_EQ(loaded->GetPixel(0, 0), 0xFF102030u);
    EXPECT_TRUE(mask->IsSet(0, 0));
    EXPECT_FALSE(mask->IsSet(1, 0));
    EXPECT_TRUE(mask->IsSet(2, 0));
    // A failed load must also clear the mask left by the earlier success, so picture and mask
    // never come from different files.
    EXPECT_EQ(LoadImageAndHitMask("pics\\none", &mask), nullptr);
    EXPECT_EQ(mask, nullptr);
    Sexy::SetFileSource(nullptr);
}

} // namespace

/*
 * Checks the image comparison helper by making it fail on purpose, and reads back the messages and
 * pictures it leaves behind. The images are one or two small rows of pixels built in place, so the
 * expected outcome can be worked out by hand. Each failing call is given a label, from which the
 * fixture later finds and deletes the files written.
 */
#include "platform/FileSource.h"
#include "platform/ImageLoader.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Sexy;

namespace {

MemoryImage TwoPixels(uint32_t left, uint32_t right) {
    MemoryImage image(2, 1);
    image.SetPixel(0, 0, left);
    image.SetPixel(1, 0, right);
    return image;
}

// The helper's own failures are expected here: each test labels its images after itself
// (tests run in parallel) and removes them afterwards, so that test-output/ shows only real
// failures.
class GoldenImage : public ::testing::Test {
protected:
    GoldenImage() : mLabel(std::string("selftest-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    ~GoldenImage() override {
        std::error_code ec;
        // Deletion goes by prefix, which also catches labels with a suffix. A test whose name
        // begins with the whole name of another would lose its files to that one. The error code
        // makes a missing folder an empty listing.
        for (const auto& entry : std::filesystem::directory_iterator(vftest::TestOutputFolder(), ec))
            if (entry.path().filename().string().rfind(mLabel, 0) == 0)
                std::filesystem::remove(entry.path(), ec);
    }
    std::string Label(const char* suffix = "") const { return mLabel + suffix; }

    const std::string mLabel;
};

} // namespace

TEST_F(GoldenImage, ToleranceAppliesToEveryChannelIncludingAlpha) {
    const MemoryImage expected = TwoPixels(0x80102030, 0xFF000000);
    // The largest difference is 4, in blue (0x34 against 0x30), so the tolerance is inclusive. The
    // next line differs by 5 in alpha alone.
    EXPECT_TRUE(vftest::ImagesMatch(TwoPixels(0x82122234, 0xFF000000), expected, 4));
    EXPECT_FALSE(vftest::ImagesMatch(TwoPixels(0x85102030, 0xFF000000), expected, 4, Label()));
}

TEST_F(GoldenImage, MismatchNamesTheFirstPixelAndWritesActualAndDiff) {
    const std::string base = vftest::TestOutputFolder() + "/" + Label();
    const ::testing::AssertionResult result =
        vftest::ImagesMatch(TwoPixels(0xFF000000, 0xFF00FF00), TwoPixels(0xFF000000, 0xFFFF0000), 0, Label());
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("pixel (1, 0) is 0xFF00FF00, expected 0xFFFF0000"), std::string::npos)
        << result.message();
    for (const char* suffix : {".actual.png", ".expected.png", ".diff.png"})
        EXPECT_TRUE(std::filesystem::exists(base + suffix)) << suffix;
    FolderFileSource output(vftest::TestOutputFolder());
    // LoadImage reads through the program-wide source, so that is pointed at the output folder for
    // this one call. It is reset before the assertion, whose early return would otherwise leave
    // the source set to a local that is gone.
    SetFileSource(&output);
    const auto diff = LoadImage(Label(".diff.png"));
    SetFileSource(nullptr);
    ASSERT_NE(diff, nullptr);
    EXPECT_EQ(diff->GetPixel(1, 0), 0xFFFF0000u) << "differing pixel is red";
    EXPECT_NE(diff->GetPixel(0, 0), 0xFFFF0000u) << "matching pixel is not";
}

TEST_F(GoldenImage, SizeMismatchAndGoldenFilesAreReported) {
    vftest::TempFolder temp;
    // The second pixel is fully clear, so the round trip through the PNG file has to keep alpha as
    // well as colour.
    const MemoryImage image = TwoPixels(0xFF123456, 0x00000000);
    ASSERT_TRUE(WritePNG(image, temp.File("golden.png")));
    EXPECT_TRUE(vftest::MatchesGoldenFile(image, temp.File("golden.png")));
    EXPECT_FALSE(vftest::MatchesGoldenFile(image, temp.File("missing.png"), 0, Label("-missing")));
    // Images of different sizes fail with both sizes in the message, the actual one first.
    const ::testing::AssertionResult sized = vftest::ImagesMatch(MemoryImage(3, 1), image, 0, Label("-size"));
    ASSERT_FALSE(sized);
    EXPECT_NE(std::string(sized.message()).find("3x1, expected 2x1"), std::string::npos) << sized.message();
}

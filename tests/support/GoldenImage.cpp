/*
 * Compares images pixel by pixel and turns the outcome into a googletest result. MatchesGoldenFile
 * either rewrites the stored picture or decodes it and hands over to ImagesMatch, which settles
 * the sizes first and then stops at the first pixel out of tolerance. The diff and the PNG files
 * are made only once a comparison has failed, so a match costs no drawing or writing.
 */
#include "tests/support/GoldenImage.h"

#include "platform/ImageLoader.h"
#include "platform/DiskFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vftest {

namespace {

// Outside a running test googletest has no current test info, and the label falls back to "image".
// Parameterised tests carry slashes in their names, which would otherwise act as folders in the
// output path: "Sizes/Canvas.Draws/0" becomes "Sizes_Canvas.Draws_0".
std::string CurrentTestLabel() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string label = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "image";
    for (char& c : label)
        if (c == '/' || c == '\\' || c == ' ')
            c = '_';
    return label;
}

std::string Hex(uint32_t argb) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", argb);
    return text;
}

// Both images must have the same size, because the bounds of the expected one are used to read the
// actual one too; ImagesMatch checks this before calling.
Sexy::MemoryImage MakeDiff(const Sexy::MemoryImage& actual, const Sexy::MemoryImage& expected, int tolerance) {
    Sexy::MemoryImage diff(expected.GetWidth(), expected.GetHeight());
    for (int y = 0; y < diff.GetHeight(); ++y) {
        for (int x = 0; x < diff.GetWidth(); ++x) {
            const uint32_t e = expected.GetPixel(x, y);
            if (ChannelDifference(actual.GetPixel(x, y), e) > tolerance) {
                diff.SetPixel(x, y, 0xFFFF0000u);
            } else {
                // The average brightness is squeezed into 0xC0..0xFF so that the red pixels stand
                // out. For 0xFF204060 the average is (32 + 64 + 96) / 3 = 64, and 192 + 64 / 4 =
                // 208 gives 0xFFD0D0D0.
                const uint32_t grey = (((e >> 16) & 0xFF) + ((e >> 8) & 0xFF) + (e & 0xFF)) / 3;
                const uint32_t faint = 0xC0 + grey / 4;
                diff.SetPixel(x, y, 0xFF000000u | (faint << 16) | (faint << 8) | faint);
            }
        }
    }
    return diff;
}

// A null expected or diff image is left out. The returned text is a pattern for the failure
// message, not the name of a file.
std::string WriteFailureImages(const Sexy::MemoryImage& actual, const Sexy::MemoryImage* expected,
                               const Sexy::MemoryImage* diff, const std::string& label) {
    const std::string base = TestOutputFolder() + "/" + (label.empty() ? CurrentTestLabel() : label);
    Sexy::WritePNG(actual, base + ".actual.png");
    if (expected != nullptr)
        Sexy::WritePNG(*expected, base + ".expected.png");
    if (diff != nullptr)
        Sexy::WritePNG(*diff, base + ".diff.png");
    return base + ".*.png";
}

} // namespace

// The bytes become int before the subtraction, since an unsigned difference would wrap. For
// 0xFF102030 and 0xFF13202E the channels differ by 0, 3, 0 and 2, so the result is 3.
int ChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        worst = d > worst ? d : worst;
    }
    return worst;
}


std::string TestOutputFolder() {
    const std::string folder = VF_BINARY_DIR "/test-output";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

::testing::AssertionResult ImagesMatch(const Sexy::MemoryImage& actual, const Sexy::MemoryImage& expected,
                                       int tolerance, const std::string& label) {
    // Without equal sizes the pixel loops below would have no common bounds, so no diff is made
    // here.
    if (actual.GetWidth() != expected.GetWidth() || actual.GetHeight() != expected.GetHeight()) {
        const std::string files = WriteFailureImages(actual, &expected, nullptr, label);
        return ::testing::AssertionFailure() << "image is " << actual.GetWidth() << "x" << actual.GetHeight()
                                             << ", expected " << expected.GetWidth() << "x" << expected.GetHeight()
                                             << " (see " << files << ")";
    }
    for (int y = 0; y < expected.GetHeight(); ++y) {
        for (int x = 0; x < expected.GetWidth(); ++x) {
            const uint32_t a = actual.GetPixel(x, y);
            const uint32_t e = expected.GetPixel(x, y);
            // The tolerance is inclusive: with 2, a difference of 2 still passes.
            if (ChannelDifference(a, e) <= tolerance)
                continue;
            const Sexy::MemoryImage diff = MakeDiff(actual, expected, tolerance);
            const std::string files = WriteFailureImages(actual, &expected, &diff, label);
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << Hex(a) << ", expected "
                                                 << Hex(e) << " (tolerance " << tolerance << "; see " << files
                                                 << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesGoldenFile(const Sexy::MemoryImage& actual, const std::string& goldenPath,
                                             int tolerance, const std::string& label) {
    // Only the variable's presence counts, so even an empty value or "0" rewrites the file, and
    // nothing is compared.
    if (std::getenv("VF_UPDATE_GOLDEN") != nullptr) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(goldenPath).parent_path(), ec);
        if (!Sexy::WritePNG(actual, goldenPath))
            return ::testing::AssertionFailure() << "cannot write golden file " << goldenPath;
        return ::testing::AssertionSuccess();
    }
    std::string bytes;
    if (!vf::ReadDiskFile(goldenPath, &bytes)) {
        const std::string files = WriteFailureImages(actual, nullptr, nullptr, label);
        return ::testing::AssertionFailure() << "golden file " << goldenPath << " is missing (actual image in "
                                             << files << "; set VF_UPDATE_GOLDEN=1 to create it)";
    }
    const auto expected = Sexy::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), goldenPath);
    if (expected == nullptr)
        return ::testing::AssertionFailure() << "golden file " << goldenPath << " is not a readable image";
    return ImagesMatch(actual, *expected, tolerance, label);
}

} // namespace vftest

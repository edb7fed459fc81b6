#pragma once
// Comparing drawn images with what they should be. On a mismatch the actual image, the
// expected one and a diff (differing pixels red, the rest a faint grey of the expected image)
// are written as PNG files under <build>/test-output/, named after the running test, and
// the result names the first differing pixel.
//
//   EXPECT_TRUE(vftest::ImagesMatch(canvas, expected, 2));
//   EXPECT_TRUE(vftest::MatchesGoldenFile(canvas, VF_SOURCE_DIR "/tests/golden/frame.png", 2));
//
// With the environment variable VF_UPDATE_GOLDEN set, MatchesGoldenFile (re)writes the golden
// file from the actual image and passes.

#include "platform/Image.h"

#include <gtest/gtest.h>
#include <string>

namespace vftest {

// Every channel (alpha included) of every pixel within the tolerance, and the same size.
// The label names the output files; empty means the running test's name.
::testing::AssertionResult ImagesMatch(const Sexy::MemoryImage& actual, const Sexy::MemoryImage& expected,
                                       int tolerance = 0, const std::string& label = std::string());
// The same against a PNG or JPEG file (an OS path).
::testing::AssertionResult MatchesGoldenFile(const Sexy::MemoryImage& actual, const std::string& goldenPath,
                                             int tolerance = 0, const std::string& label = std::string());

// The largest difference of one channel (alpha included) between two ARGB pixels.
int ChannelDifference(uint32_t a, uint32_t b);

// The folder the failure images go to (created when needed).
std::string TestOutputFolder();

} // namespace vftest

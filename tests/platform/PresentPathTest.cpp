/*
 * Checks the two decisions behind the way a frame is shown: how a word is read as a forced choice,
 * and how that choice, the presence of an accelerated driver and the OpenGL renderer's name
 * together pick the path. Both functions are called with plain values, so no graphics driver is
 * needed.
 */
#include "platform/PresentPath.h"

#include <gtest/gtest.h>

using namespace Sexy;

TEST(PresentPath, ForcingReadsTheTwoWordsInAnyCaseAndNothingElse) {
    EXPECT_EQ(ParsePresentForce(nullptr), PresentForce::None);
    EXPECT_EQ(ParsePresentForce(""), PresentForce::None);
    EXPECT_EQ(ParsePresentForce("framebuffer"), PresentForce::Framebuffer);
    EXPECT_EQ(ParsePresentForce("Software"), PresentForce::Framebuffer);
    EXPECT_EQ(ParsePresentForce("ACCELERATED"), PresentForce::Accelerated);
    EXPECT_EQ(ParsePresentForce("gpu"), PresentForce::Accelerated);
    // An unknown word counts as no force and leaves the choice to the driver.
    EXPECT_EQ(ParsePresentForce("opengl"), PresentForce::None);
}

TEST(PresentPath, ChoiceByForceDriverAndRendererName) {
    struct Case {
        const char* name;
        PresentForce force;
        bool accelerated;
        const char* glRenderer;
        PresentPath expected;
    };
    // The software names are found inside longer texts, as in "llvmpipe (LLVM 15.0.6, 256 bits)"
    // and "Mesa DRI swrast". A null name does not decide by itself: it gives the accelerated path
    // with an accelerated driver and the framebuffer without one. A force overrides the name in
    // both directions.
    const Case cases[] = {
        {"a real GPU keeps the accelerated renderer", PresentForce::None, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
         PresentPath::Accelerated},
        {"another vendor's GPU too", PresentForce::None, true, "NVIDIA GeForce GTX 1060/PCIe/SSE2",
         PresentPath::Accelerated},
        {"a renderer that is not OpenGL counts as real", PresentForce::None, true, nullptr, PresentPath::Accelerated},
        {"llvmpipe is a software rasteriser", PresentForce::None, true, "llvmpipe (LLVM 15.0.6, 256 bits)",
         PresentPath::Framebuffer},
        {"softpipe too", PresentForce::None, true, "softpipe", PresentPath::Framebuffer},
        {"and the old swrast", PresentForce::None, true, "Mesa DRI swrast", PresentPath::Framebuffer},
        {"and the generic software rasterizer", PresentForce::None, true, "Software Rasterizer",
         PresentPath::Framebuffer},
        {"no accelerated driver at all", PresentForce::None, false, nullptr, PresentPath::Framebuffer},
        {"forcing the framebuffer over a GPU", PresentForce::Framebuffer, true, "NVIDIA GeForce GTX 1060",
         PresentPath::Framebuffer},
        {"forcing the accelerated path over llvmpipe", PresentForce::Accelerated, true, "llvmpipe",
         PresentPath::Accelerated},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePresentPath(c.force, c.accelerated, c.glRenderer), c.expected) << c.name;
}
